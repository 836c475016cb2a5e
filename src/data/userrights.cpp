// Every user's rights lines brought in line with the rights catalogue: new
// rights added with their default, withdrawn rights removed.
#include "data/genericodb.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/cfg.h"
#include <QFrame>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>

namespace data {

using namespace Qt::StringLiterals;

namespace {

// The text between the first "{" and the following "}".
QString rightKey(const QString& line)
{
    // The closing brace is searched for only after the opening one, so a stray "}" earlier in the
    // line is ignored. A missing brace gives an empty key, which the callers treat as a line that
    // names no right.
    const qsizetype open = line.indexOf(u'{');
    if (open < 0)
        return {};
    const qsizetype close = line.indexOf(u'}', open + 1);
    return close < 0 ? QString() : line.mid(open + 1, close - open - 1).trimmed();
}

// The stored line of a catalogue line for a new right of a user.
QString newRightLine(const QString& catalogueLine, bool supervisor)
{
    // The text after "#" in a catalogue line is the default state and never reaches the user's
    // line. With "Vendas{V1}#T" an ordinary user gets "Vendas{V1}[T]", and with no "#" the state
    // is F. A supervisor gets [T] whatever the default says.
    const qsizetype hash = catalogueLine.indexOf(u'#');
    if (supervisor)
        return (hash < 0 ? catalogueLine : catalogueLine.left(hash)) + u"[T]"_s;
    if (hash < 0)
        return catalogueLine + u"[F]"_s;
    // Only the one character after "#" counts, and a "#" that ends the line falls back to F.
    const QString state = hash + 1 < catalogueLine.size() ? QString(catalogueLine.at(hash + 1)) : u"F"_s;
    return catalogueLine.left(hash) + u"["_s + state + u"]"_s;
}

} // namespace

// Compares keys only, so the state a user already has for a right is never reset to the
// catalogue's default. Each user's lines go through two passes, first adding what is missing and
// then removing what the catalogue no longer has.
void TGenericoDb::VerificaDireitosNovos()
{
    CarregaCatalogos();
    const QStringList catalogue = catalogueLines(shell::cfg::SenhaBase);
    QSet<QString> catalogueKeys;
    for (const QString& line : catalogue) {
        // Keys are lowered on both sides, so a difference in case alone neither adds nor removes a
        // right.
        const QString key = rightKey(line).toLower();
        if (!key.isEmpty())
            catalogueKeys.insert(key);
    }
    // Without its catalogue the program would take every right for withdrawn.
    if (catalogueKeys.isEmpty())
        return;

    if (!hub_.sql().OpenQueryOnce(SenhaFree, hub_.ZivaraRede, u"select apelido,tipousuario,direitos from senhagr"_s, false))
        return;
    const bool onWindow = shell::Panels::of(hub_).repairWindowShown();
    // "\r\n" comes first in the alternation so that a Windows line end counts as one break, not as
    // two with an empty line between.
    static const QRegularExpression lineEnd(u"\r\n|\n|\r"_s);

    // The rows are read first: the updates run on the same connection.
    struct User {
        QString nickname;
        bool supervisor;
        QString rights;
    };
    QList<User> users;
    for (SenhaFree.first(); !SenhaFree.eof(); SenhaFree.next())
        users.append({SenhaFree.fieldByName(u"apelido"_s).asString(),
                      SenhaFree.fieldByName(u"tipousuario"_s).asString().trimmed().toUpper() == u"SUPERVISOR"_s,
                      SenhaFree.fieldByName(u"direitos"_s).asString()});
    SenhaFree.close();

    for (const User& user : users) {
        const QString progress = u"Verificando Novos Direitos de "_s + user.nickname;
        if (onWindow) {
            shell::Panels::of(hub_).setRepairText(progress);
        } else {
            hub_.panels().ShowStatusPanel(progress);
        }

        QStringList lines = user.rights.split(lineEnd);
        // A text that ends in a line end splits into one extra empty entry. Dropping it keeps new
        // rights from following a blank line, and makes a user with no rights text start from an
        // empty list.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        QSet<QString> userKeys;
        for (const QString& line : lines)
            if (line.contains(u'{'))
                userKeys.insert(rightKey(line).toLower());

        bool changed = false;
        for (const QString& line : catalogue) {
            const QString key = rightKey(line).toLower();
            if (key.isEmpty() || userKeys.contains(key))
                continue;
            lines << newRightLine(line, user.supervisor);
            // Remembering the key at once means that a key repeated in the catalogue is added a
            // single time, from its first line.
            userKeys.insert(key);
            changed = true;
        }
        // The index moves on only when the line stays, because removal shifts the next line into
        // the same place. Lines without a key, such as headings, are kept.
        for (qsizetype i = 0; i < lines.size();) {
            const QString key = rightKey(lines[i]).toLower();
            if (!key.isEmpty() && !catalogueKeys.contains(key)) {
                lines.removeAt(i);
                changed = true;
            } else {
                ++i;
            }
        }
        if (!changed)
            continue;
        // Each line, the last included, is closed with "\r\n", whatever line ends the stored text
        // had. Users without a change are not written at all.
        QString text;
        for (const QString& line : lines)
            text += line + u"\r\n"_s;
        hub_.sql().ExecNetworkSql(u"update senhagr set direitos="_s + db::quote(text) + u" where apelido="_s
                                  + db::quote(user.nickname));
    }
    if (!onWindow)
        hub_.panels().ShowStatusPanel(QString());
}

} // namespace data
