// Every right key the program checks has a line in the rights catalogue, so
// that a user can be granted it: the keys are collected from the sources
// (the checks and the tables that carry keys) and looked up in the
// catalogue compiled into the program.
#include "shell/menu/menuprincipal.h"
#include "sourcedir.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

QString sourceRoot() { return testing_support::projectSourceDir(); }

QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The catalogue lines, as the program loads them.
QStringList catalogueLines()
{
    QStringList lines;
    for (const QString& line : readText(sourceRoot() + QStringLiteral("/src/data/catalogos/senhabase.txt")).split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}

QString keyOf(const QString& line) { return line.section(u'{', 1).section(u'}', 0, 0).toLower(); }

// The arguments of the call whose "(" is at `open`, split at the commas of
// its own level; string literals are skipped whole.
QStringList arguments(const QString& text, qsizetype open)
{
    QStringList out;
    QString current;
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"') {
            const qsizetype start = i;
            for (++i; i < text.size() && text.at(i) != u'"'; ++i)
                if (text.at(i) == u'\\')
                    ++i;
            current += text.mid(start, i - start + 1);
            continue;
        }
        if (c == u'(' || c == u'[' || c == u'{') {
            if (depth++ > 0)
                current += c;
        } else if (c == u')' || c == u']' || c == u'}') {
            if (--depth == 0) {
                out << current.trimmed();
                return out;
            }
            current += c;
        } else if (c == u',' && depth == 1) {
            out << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    return out;
}

QStringList literals(const QString& text)
{
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QStringList out;
    for (const QRegularExpressionMatch& m : literal.globalMatch(text))
        out << m.captured(1);
    return out;
}

// Whether the argument is made of written keys only (a literal, or the
// choice between literals), not composed or handed in.
bool writtenKeys(const QString& arg)
{
    static const QRegularExpression literal(QStringLiteral(R"re((?:\bu)?"((?:[^"\\]|\\.)*)"(_s\b)?)re"));
    static const QRegularExpression wrapping(
        QStringLiteral(R"(QStringLiteral|QLatin1String|QString::fromLatin1|QString::fromUtf8|[\s():])"));
    QString rest = arg;
    rest.remove(literal);
    rest.remove(wrapping);
    return rest.isEmpty() && !literals(arg).isEmpty();
}

struct Checked {
    QMap<QString, QString> keys;  // key (lower case) -> where it is checked
    QStringList unread;           // checks whose key is not written at the call
};

// Calls that take a right key, and which argument is the key: the hub's
// test and release, the fiscal panel's and the payment panel's releases,
// and the counter's opening, which reads its rights through a `has` of its
// own.
const struct {
    const char* name;
    int keyArgument;
} kChecks[] = {{"UserHasRight", 0}, {"AuthorizeBySupervisor", 1}, {"authorize", 1}, {"has", 0}, {"NicknameHasRight", 1}};

// Calls that pass on a key they were handed, or read it from one of the
// tables collected below, or compose it (the composed keys are listed in
// kComposedKeys).
const QStringList kForwarders = {
    QStringLiteral("shell/hub/dazivid.h: key"),
    QStringLiteral("shell/hub/dazivid.h: rightKey"),
    QStringLiteral("fiscal/panel/pncupom.cpp: key"),
    QStringLiteral("pos/payment/pagamento.cpp: key"),
    QStringLiteral("restaurant/salao.cpp: right"),
    QStringLiteral("finance/creditrules.cpp: key"),
    QStringLiteral("finance/account/vidacliente.cpp: r.key"),
    QStringLiteral("pos/counter/abertura.cpp: QString::fromLatin1(key)"),
    QStringLiteral("videorental/cnbalcao.cpp: QString::fromLatin1(key)"),
    // the fiscal panel's release, forwarded by the rental counter's port
    QStringLiteral("videorental/cncaixa.cpp: key"),
    // the line discount's release, its key set by each counter's rules
    QStringLiteral("pos/counter/descontos.cpp: rules.right"),
    QStringLiteral("shell/menu/menuprincipal.cpp: QLatin1String(e.right)"),
    QStringLiteral("shell/menu/menuprincipal.cpp: prefix + QLatin1String(action)"),
    QStringLiteral("shell/dialogs/calendario.cpp: QLatin1String(entry->right)"),
    QStringLiteral("lookup/screen/entryopening.cpp: r"),
    QStringLiteral("shell/components/registerframe.cpp: v.right"),
    // the rights a register declares on the register screen, collected below
    QStringLiteral("shell/components/registerscreen.cpp: right"),
    QStringLiteral("stock/movement/screen/kinds.cpp: key"),
    QStringLiteral("stock/movement/screen/estoquesaida.cpp: own->second"),
    QStringLiteral("stock/movement/exclusao.cpp: state.DireitoExcluir"),
    QStringLiteral("stock/movement/screen/cancelamentodoc.cpp: screen_.cancelRight()"),
    QStringLiteral("lookup/screen/entryopening.cpp: QString::fromUtf8(def.nomeTabela) + QStringLiteral(\"durediv\")"),
    QStringLiteral("finance/ledger/cprcontas.cpp: m.viewRight.toString()"),
    QStringLiteral("finance/ledger/cprcontas.cpp: key.toString()"),
    QStringLiteral("finance/ledger/cprarquivos.cpp: right"),
    // the workshop screen's release, asked by its data module with the key written there
    QStringLiteral("workshop/oficinaservico.cpp: direito"),
    // the rental counter's line discount release: the key written at its
    // caller (cinelarcaixadesconto)
    QStringLiteral("videorental/cndesconto.cpp: right"),
    // the lookup tables' view rights, the same keys the main menu's editors check
    QStringLiteral("finance/ledger/cprcontas.cpp: QString::fromUtf16(t->right)"),
    // the configuration's and the users editor's openers: the keys of their
    // menu buttons, written beside the openers
    QStringLiteral("admin/admin_api.cpp: right"),
};

// The keys made by adding an action to a word: the vehicle lists of the
// menu, and the activities button of the lookup tables that show it by
// right (their table name followed by "durediv").
const QStringList kComposedKeys = {
    QStringLiteral("oficinaveiculosincluir"), QStringLiteral("oficinaveiculosexcluir"),
    QStringLiteral("oficinaveiculosimprimir"), QStringLiteral("oficinaveiculosalterar"),
    QStringLiteral("petraxveiculoincluir"),   QStringLiteral("petraxveiculoexcluir"),
    QStringLiteral("petraxveiculoimprimir"),  QStringLiteral("petraxveiculoalterar"),
    QStringLiteral("sindicatodocumentodurediv"),
};

Checked collectCheckedKeys()
{
    Checked c;
    const QString src = sourceRoot() + QStringLiteral("/src");
    QDirIterator it(src, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString file = QDir(src).relativeFilePath(path);
        if (file.startsWith(QLatin1String("shell/hub/rights.")))
            continue;
        const QString text = readText(path);
        // The rights of a register's verbs, declared with the verb.
        static const QRegularExpression verbRight(QStringLiteral(R"re(\.right\s*=\s*(?:u?"(\w+)"_s|QStringLiteral\("(\w+)"\)))re"));
        for (const QRegularExpressionMatch& m : verbRight.globalMatch(text))
            c.keys.insert((m.captured(1) + m.captured(2)).toLower(), file);
        // The rights of a register on the register screen, declared with it:
        // .open = {u"FornecedorVer"_s}, .insert = {...}, .alter, .remove.
        static const QRegularExpression registerRights(QStringLiteral(R"re(\.(?:open|insert|alter|remove)\s*=\s*\{([^{}]*)\})re"));
        for (const QRegularExpressionMatch& m : registerRights.globalMatch(text))
            for (const QString& key : literals(m.captured(1)))
                c.keys.insert(key.toLower(), file);
        // A `has` is a right check only where it is defined as one.
        const bool ownHas = text.contains(QRegularExpression(QStringLiteral(R"(auto has = \[[^\]]*\]\([^)]*\) \{ return hub_?\.UserHasRight)")));
        for (const auto& check : kChecks) {
            const QString name = QLatin1String(check.name);
            if (name == QLatin1String("has") && !ownHas)
                continue;
            const QRegularExpression call(QStringLiteral("\\b") + name + QStringLiteral("\\s*\\("));
            for (const QRegularExpressionMatch& m : call.globalMatch(text)) {
                const QStringList args = arguments(text, m.capturedEnd() - 1);
                if (args.size() <= check.keyArgument)
                    continue;
                QString arg = args[check.keyArgument];
                if (arg.startsWith(QLatin1String("const ")))
                    continue;  // the declaration
                // Of a choice, the keys it chooses between.
                if (const qsizetype question = arg.indexOf(u'?'); question >= 0)
                    arg = arg.mid(question + 1);
                if (!writtenKeys(arg)) {
                    if (!kForwarders.contains(file + QStringLiteral(": ") + arg))
                        c.unread << file + QStringLiteral(": ") + arg;
                    continue;
                }
                for (const QString& key : literals(arg))
                    c.keys.insert(key.toLower(), file);
            }
        }
    }

    // The menu's buttons.
    for (const shell::LaunchEntry& e : shell::launchTable())
        if (*e.right)
            c.keys.insert(QString::fromUtf8(e.right).toLower(), QStringLiteral("shell/menu/launchtable.cpp"));
    // The look-up windows opened from the fields: {"table", "view key", ...
    static const QRegularExpression lookupRow(QStringLiteral(R"re(\{"\w+", "(\w+)", ")re"));
    for (const QRegularExpressionMatch& m :
         lookupRow.globalMatch(readText(src + QStringLiteral("/shell/dialogs/calendario.cpp"))))
        c.keys.insert(m.captured(1).toLower(), QStringLiteral("shell/dialogs/calendario.cpp"));
    // The lookup tables' offers of Excluir, Incluir, Imprimir and Alterar:
    // four keys, or the words for everyone, nobody, the supervisors and
    // unchanged.
    static const QRegularExpression offers(
        QStringLiteral(R"re(\{\s*("\w*"|[ENSU]),\s*("\w*"|[ENSU]),\s*("\w*"|[ENSU]),\s*("\w*"|[ENSU])\s*\})re"));
    for (const QRegularExpressionMatch& m : offers.globalMatch(readText(src + QStringLiteral("/lookup/screen/entries.cpp"))))
        for (int i = 1; i <= 4; ++i)
            if (m.captured(i).startsWith(u'"'))
                c.keys.insert(m.captured(i).mid(1, m.captured(i).size() - 2).toLower(),
                              QStringLiteral("lookup/screen/entries.cpp"));
    // The ledger screen's modes: the rights of each mode's buttons.
    static const QRegularExpression ledgerRight(QStringLiteral(R"re(u"([Cc]pr\w+)")re"));
    for (const QRegularExpressionMatch& m : ledgerRight.globalMatch(readText(src + QStringLiteral("/finance/ledger/ledgerlist.cpp"))))
        c.keys.insert(m.captured(1).toLower(), QStringLiteral("finance/ledger/ledgerlist.cpp"));
    for (const QString& key : kComposedKeys)
        c.keys.insert(key, QStringLiteral("composed"));
    // Not a key: the release by any supervisor.
    c.keys.remove(QStringLiteral("supervisor"));
    return c;
}

TEST(RightsCatalogue, EveryCheckedRightHasACatalogueLine)
{
    const Checked checked = collectCheckedKeys();
    // The collection reads the sources: it must have found the known checks.
    ASSERT_TRUE(checked.keys.contains(QStringLiteral("caixaimprimeleiturax")));
    ASSERT_TRUE(checked.keys.contains(QStringLiteral("incluirunidade")));
    ASSERT_TRUE(checked.keys.contains(QStringLiteral("caixaexcluiritem")));
    ASSERT_TRUE(checked.keys.contains(QStringLiteral("cepver")));
    ASSERT_TRUE(checked.keys.contains(QStringLiteral("caixaver")));

    EXPECT_TRUE(checked.unread.isEmpty())
        << "rights checked with a key written elsewhere; add its keys here:\n"
        << qPrintable(checked.unread.join(u'\n'));

    QSet<QString> catalogue;
    for (const QString& line : catalogueLines())
        catalogue.insert(keyOf(line));
    QStringList missing;
    for (auto it = checked.keys.cbegin(); it != checked.keys.cend(); ++it)
        if (!catalogue.contains(it.key()))
            missing << it.key() + QStringLiteral(" (") + it.value() + u')';
    EXPECT_TRUE(missing.isEmpty()) << "checked rights without a catalogue line:\n" << qPrintable(missing.join(u'\n'));
}

TEST(RightsCatalogue, EachKeyHasOneLine)
{
    // A key on two lines would be granted on one and refused on the other.
    const QStringList lines = catalogueLines();
    ASSERT_GT(lines.size(), 300);
    QMap<QString, int> seen;
    for (const QString& line : lines)
        ++seen[keyOf(line)];
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << qPrintable(it.key());
}

} // namespace
