#include "shell/routines/staffpasswords.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include <QCryptographicHash>
#include <QHash>
#include <openssl/crypto.h>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

bool sameText(const QByteArray& a, const QByteArray& b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

// A terminal finds its waiter by the password alone, trying row after row:
// each hash costs the full work factor. A password once matched is
// remembered for the run as a quick digest beside its hash (in memory
// only), so that the next logins decide every remembered row at once.
QByteArray quickDigest(const QString& stored, const QString& typed)
{
    return QCryptographicHash::hash(stored.trimmed().toUtf8() + '\0' + typed.trimmed().toUtf8(), QCryptographicHash::Sha256);
}

QHash<QString, QByteArray>& matched()
{
    static QHash<QString, QByteArray> digests;
    return digests;
}

// The stand-in the register wrote for "no password yet".
bool noPassword(const QString& stored)
{
    const QString text = stored.trimmed();
    return text.isEmpty() || text == QStringView(kStaffPasswordShown);
}

// The row's text becomes its hash, unless someone changed it meanwhile.
void replaceStored(db::Connection& network, qint64 recno, const QString& stored, const QString& typed)
{
    const QString hash = HashPassword(typed.trimmed());
    if (hash.isEmpty())
        return;
    network.execute(u"update vendedor set senha="_s + db::quote(hash) + u" where recno="_s + QString::number(recno)
                    + u" and senha="_s + db::quote(stored));
}

// The row's password against the typed one, replaced by a hash when asked.
bool matchRow(db::Connection& network, const db::Query& row, const QString& typed)
{
    const QString stored = row.textOf(u"senha"_s);
    const PasswordCheck check = CheckStaffPassword(typed, stored);
    if (check.matches && check.replace)
        replaceStored(network, row.fieldByName(u"recno"_s).asInteger(), stored, typed);
    return check.matches;
}

} // namespace

QString StaffPasswordToStore(const QString& typed)
{
    const QString text = typed.trimmed();
    return text.isEmpty() ? QString() : HashPassword(text);
}

PasswordCheck CheckStaffPassword(const QString& typed, const QString& stored)
{
    if (typed.trimmed().isEmpty() || noPassword(stored))
        return {};
    if (IsPasswordHash(stored)) {
        const QString key = stored.trimmed();
        auto& digests = matched();
        if (const auto known = digests.constFind(key); known != digests.cend())
            return {.matches = sameText(*known, quickDigest(key, typed)), .replace = false};
        const PasswordCheck check = CheckPassword(typed, stored);
        if (check.matches) {
            if (digests.size() > 4096)
                digests.clear();
            digests.insert(key, quickDigest(key, typed));
        }
        return check;
    }
    // A damaged hash matches nothing; any other text is a password of an
    // older version, kept as typed.
    if (stored.trimmed().startsWith(u"pbkdf2$"_s))
        return {};
    return {.matches = sameText(stored.trimmed().toUtf8(), typed.trimmed().toUtf8()), .replace = true};
}

bool VerifyStaffPassword(db::Connection& network, const QString& name, const QString& typed)
{
    if (typed.trimmed().isEmpty())
        return false;
    for (const QString key : {u"nome"_s, u"apelido"_s}) {
        db::Query row(&network);
        if (!row.open(u"select recno,senha from vendedor where "_s + key + u"="_s + db::quote(name) + u" limit 1"_s))
            return false;
        if (row.isEmpty() || noPassword(row.textOf(u"senha"_s)))
            continue;
        return matchRow(network, row, typed);
    }
    return false;
}

StaffLogin FindStaffByPassword(db::Connection& network, const QString& typed)
{
    StaffLogin login;
    if (typed.trimmed().isEmpty())
        return login;
    db::Query rows(&network);
    if (!rows.open(u"select recno,nome,senha from vendedor where coalesce(senha,'')<>'' order by recno"_s)) {
        login.failed = true;
        return login;
    }
    for (rows.first(); !rows.eof(); rows.next())
        if (matchRow(network, rows, typed)) {
            login.found = true;
            login.name = rows.textOf(u"nome"_s);
            return login;
        }
    return login;
}

int HashClearStaffPasswords(db::Connection& network)
{
    db::Query rows(&network);
    if (!rows.open(u"select recno,senha from vendedor where coalesce(senha,'')<>''"_s))
        return -1;
    int changed = 0;
    for (rows.first(); !rows.eof(); rows.next()) {
        const QString stored = rows.textOf(u"senha"_s);
        if (IsPasswordHash(stored) || stored.trimmed().startsWith(u"pbkdf2$"_s))
            continue;
        // The stand-in of "no password yet" is no password anyone chose.
        const QString now = noPassword(stored) ? QString() : HashPassword(stored.trimmed());
        if (now.isEmpty() && !noPassword(stored))
            continue;   // no hash to be had now: the next upgrade tries again
        if (network
                .execute(u"update vendedor set senha="_s + db::quote(now) + u" where recno="_s
                         + QString::number(rows.fieldByName(u"recno"_s).asInteger()) + u" and senha="_s + db::quote(stored))
                .ok)
            ++changed;
    }
    return changed;
}

} // namespace shell
