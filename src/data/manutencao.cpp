// Maintenance of stored data: document counters reset from the highest
// stored numbers, short document numbers widened, and the fix-ups an upgrade
// runs (empty companies, option trees, old ledger kinds).
#include "data/genericodb.h"
#include "data/documentkinds.h"
#include "platform/db/sqltext.h"
#include "shell/routines/conversions.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/cfg.h"
#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSet>
#include <map>
#include <optional>

namespace data {

namespace {

// The SQL-wait cursor for the length of a routine.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The counter part of a document number: the eight characters after the
// kind code and the hyphen ("VN-00000123/06" gives 123).
qint64 counterPart(const QString& number) { return shell::ParseIntegerText(number.mid(3, 8)); }

// The highest stored number of a select: the number, an empty text when the
// select found no row, nothing when it could not be read.
std::optional<QString> highestNumber(shell::HubContext& hub, const QString& sql)
{
    db::Query q;
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, sql, false))
        return std::nullopt;
    if (q.isEmpty())
        return QString();
    return q.fieldByName(QStringLiteral("numero")).asString();
}

// The highest number of a kind in a table, then in its history twin when
// the table has none. Nothing when a select that was needed failed.
std::optional<QString> highestOfKind(shell::HubContext& hub, const QString& columns, const QString& table,
                                     const QString& condition, const QString& history)
{
    auto sql = [&](const QString& t) {
        return QStringLiteral("select ") + columns + QStringLiteral(" from ") + t + QStringLiteral(" where ") + condition
            + QStringLiteral(" order by numero Desc limit 0,1");
    };
    std::optional<QString> found = highestNumber(hub, sql(table));
    if (found && found->isEmpty() && !history.isEmpty())
        found = highestNumber(hub, sql(history));
    return found;
}

bool networkTableExists(shell::HubContext& hub, const QString& table)
{
    return hub.sql().TableExists(hub.ZivaraRede, QStringLiteral("select * from ") + table + QStringLiteral(" limit 0,0"));
}

// Column names (lower case) of a table of the workstation database; empty
// when it cannot be read.
QSet<QString> localColumns(shell::HubContext& hub, const QString& table)
{
    QSet<QString> out;
    db::Query q(&hub.ZivaraLocal);
    if (!q.open(QStringLiteral("select * from ") + table + QStringLiteral(" limit 0")))
        return out;
    for (const QString& name : q.fieldNames())
        out.insert(name.toLower());
    return out;
}

// Whether a row of the table meets the condition; true also when the read
// fails, so that the fix it guards still runs (and reports).
bool anyRow(db::Connection& connection, const QString& table, const QString& condition)
{
    db::Query q(&connection);
    if (!q.open(QStringLiteral("select 1 from ") + table + QStringLiteral(" where ") + condition
                + QStringLiteral(" limit 1")))
        return true;
    return !q.isEmpty();
}

// -------------------------------------------------------------- option trees

// The lines of a memo text; a final line break adds no empty line.
QStringList memoLines(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = t.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString memoText(const QStringList& lines)
{
    QString out;
    for (const QString& line : lines)
        out += line + QStringLiteral("\r\n");
    return out;
}

// The option key of a line with its braces ("{backupautomatico}"); empty
// when the line has none.
QString optionKey(const QString& line)
{
    const qsizetype open = line.indexOf(QLatin1Char('{'));
    if (open < 0)
        return {};
    const qsizetype close = line.indexOf(QLatin1Char('}'), open);
    if (close < 0)
        return {};
    return line.mid(open, close - open + 1).trimmed();
}

int linesContaining(const QStringList& lines, const QString& key)
{
    int n = 0;
    for (const QString& line : lines)
        if (line.contains(key, Qt::CaseInsensitive))
            ++n;
    return n;
}

// Every "{...}" in the lines (from each brace to the next closing one),
// case-folded: a key with its braces is in a line exactly when it is one of
// these, so that a tree of thousands of options is checked against a
// catalogue of thousands in one pass over each.
void addBracedKeys(QSet<QString>& keys, const QString& line)
{
    const QString folded = line.toCaseFolded();
    for (qsizetype open = folded.indexOf(QLatin1Char('{')); open >= 0;
         open = folded.indexOf(QLatin1Char('{'), open + 1)) {
        const qsizetype close = folded.indexOf(QLatin1Char('}'), open);
        if (close < 0)
            break;
        keys.insert(folded.mid(open, close - open + 1));
    }
}

QSet<QString> bracedKeys(const QStringList& lines)
{
    QSet<QString> keys;
    for (const QString& line : lines)
        addBracedKeys(keys, line);
    return keys;
}

// Appends the catalogue options the tree lacks (with their default) and
// removes the tree's options the catalogue no longer offers. True when the
// tree changed.
bool mergeOptionTree(QStringList& tree, const QStringList& catalogue)
{
    bool changed = false;
    QSet<QString> inTree = bracedKeys(tree);
    for (const QString& entry : catalogue) {
        if (entry.trimmed().isEmpty())
            continue;
        const QString key = optionKey(entry);
        if (key.isEmpty() || inTree.contains(key.toCaseFolded()))
            continue;
        QString line = entry.trimmed();
        line.replace(QLatin1Char('/'), QLatin1Char('['));
        line.replace(QLatin1Char('\\'), QLatin1Char(']'));
        tree << line;
        addBracedKeys(inTree, line);
        changed = true;
    }
    const QSet<QString> inCatalogue = bracedKeys(catalogue);
    for (qsizetype i = 0; i < tree.size();) {
        const QString key = optionKey(tree.at(i));
        if (!key.isEmpty() && !inCatalogue.contains(key.toCaseFolded())) {
            tree.removeAt(i);
            changed = true;
        } else {
            ++i;
        }
    }
    return changed;
}

// Shows a progress text in the file-ordering panel when it is up, else on
// the status panel; true when the status panel was used.
bool showOptionProgress(shell::HubContext& hub, const QString& orderingText, const QString& statusText)
{
    if (hub.panels().repairWindowShown()) {
        hub.panels().setRepairText(orderingText);
        return false;
    }
    hub.panels().ShowStatusPanel(statusText);
    return true;
}

} // namespace

// ================================================================== counters

void TGenericoDb::DefinindoNumeracao()
{
    shell::HubContext& hub = hub_;
    WaitCursor cursor;
    hub.hubWindow().setWindowTitle(QStringLiteral("Numeração de Movimento"));
    hub.hubWindow().setWindowTitle(QStringLiteral("Verificando Numeração de Movimento"));

    hub.sql().ExecNetworkSql(QStringLiteral("update os set Tipo=0 where numero like 'OS%'"));
    hub.sql().ExecNetworkSql(QStringLiteral("delete from seriecp where CodigoBarra='' or CodigoBarra is null"));
    hub.sql().ExecNetworkSql(QStringLiteral("delete from serievn where CodigoBarra='' or CodigoBarra is null"));
    hub.sql().ExecNetworkSql(QStringLiteral("delete from serie where CodigoBarra='' or CodigoBarra is null"));
    hub.panels().advanceStockCountStep();
    hub.sql().ExecNetworkSql(QStringLiteral("update estoque set Ativo='S' where (Ativo is null) or (Ativo='')"));
    hub.sql().ExecNetworkSql(QStringLiteral("update estoque set peso=0 where (peso is null)"));
    hub.panels().advanceStockCountStep();

    // The new counter values; a counter whose select failed keeps its value.
    std::map<QString, qint64> counters;
    // The document kinds renumbered, by the caption each is announced by:
    // their tables, `tipo`, history twin and counter are the kind table's.
    using MK = MovementKind;
    static const std::pair<MK, const char*> renumbered[] = {
        {MK::Orcamento, "Orçamento"},
        {MK::OS, "Ordem de Serviço"},
        {MK::Venda, "Venda"},
        {MK::Compra, "Compra"},
        {MK::CompraConsignada, "Compra Consignada"},
        {MK::EntradaInterno, "Entrada Interna"},
        {MK::Pedido, "Pedido"},
        {MK::DevolucaoCliente, "Devolução de Cliente"},
        {MK::DevolucaoFornecedor, "Devolução pro Fornecedor"},
        {MK::PedidoFornecedor, "Pedido de Compra"},
        {MK::VendaConsignada, "Consignação"},
        {MK::DevolucaoConsignada, "Devolução de Consignação"},
        {MK::VendaCancelada, "Nota Fiscal Cancelada"},
        {MK::PrePedido, "Pré-Pedido"},
        {MK::Expedicao, "Expedição"},
        {MK::SaidaInterno, "Saída Interna"},
    };
    auto renumber = [&](const QString& caption, const QString& table, const QString& tipo, const QString& history,
                        const QString& counter) {
        hub.hubWindow().setWindowTitle(QStringLiteral("Verificando Numeração de ") + caption);
        const std::optional<QString> number =
            highestOfKind(hub, QStringLiteral("tipo,numero"), table, QStringLiteral("Tipo=") + db::quote(tipo), history);
        if (number)
            counters[counter.toUpper()] = counterPart(*number);
    };
    for (const auto& [id, caption] : renumbered) {
        const DocumentKind& k = documentKind(id);
        renumber(QString::fromUtf8(caption), k.header.toString(), k.tipo.toString(), k.historyHeader.toString(),
                 k.counter.toString());
        // The quotes of production follow the quotes.
        if (id == MK::Orcamento)
            renumber(QStringLiteral("Produção"), QStringLiteral("producao"), QStringLiteral("3"), QString(),
                     QStringLiteral("PRODUCAOORCAMENTO"));
    }

    // Counters that change only when a stored number is found.
    auto setWhenFound = [&](const char* counter, const std::optional<QString>& number) {
        if (number && !number->isEmpty())
            counters[QLatin1String(counter)] = counterPart(*number);
    };
    if (networkTableExists(hub, QStringLiteral("selecao"))) {
        hub.hubWindow().setWindowTitle(QStringLiteral("Verificando Numeração de Seletor"));
        setWhenFound("SELETOR", highestNumber(hub, QStringLiteral("select numero from selecao order by numero desc limit 0,1")));
    }
    hub.hubWindow().setWindowTitle(QStringLiteral("Verificando Numeração de Ordem de Produção"));
    setWhenFound("PRODUCAO", highestOfKind(hub, QStringLiteral("tipo,numero"), QStringLiteral("producao"),
                                           QStringLiteral("Tipo='Z'"), QStringLiteral("prodhst")));
    hub.sql().ExecNetworkSql(QStringLiteral("Delete from produtos where Numero=''"));
    if (networkTableExists(hub, QStringLiteral("matprima")))
        hub.sql().ExecNetworkSql(QStringLiteral("Delete from matprima where Numero=''"));
    if (networkTableExists(hub, QStringLiteral("radiog"))) {
        setWhenFound("ORCAMENTO", highestOfKind(hub, QStringLiteral("tipo,numero"), QStringLiteral("radiog"),
                                                QStringLiteral("Tipo='1'"), QString()));
        setWhenFound("ATENDIMENTO", highestOfKind(hub, QStringLiteral("tipo,numero"), QStringLiteral("radiog"),
                                                  QStringLiteral("Tipo<>'1'"), QString()));
    }
    if (networkTableExists(hub, QStringLiteral("atendcli")))
        setWhenFound("devezi", highestNumber(hub, QStringLiteral("select numero from atendcli order by numero desc limit 0,1")));

    // The counters are written in one statement (the row is created when the
    // table has none).
    if (!counters.empty()) {
        QStringList columns, values, assignments;
        for (const auto& [column, value] : counters) {
            columns << column;
            values << QString::number(value);
            assignments << column + QLatin1Char('=') + QString::number(value);
        }
        db::Query probe;
        const bool opened =
            hub.sql().OpenQueryRetrying(probe, hub.ZivaraRede, QStringLiteral("select recno from contador limit 0,1"), false);
        if (opened && probe.isEmpty())
            hub.sql().ExecNetworkSql(QStringLiteral("insert into contador (") + columns.join(QLatin1Char(','))
                                     + QStringLiteral(") VALUES (") + values.join(QLatin1Char(',')) + QLatin1Char(')'));
        else if (opened)
            hub.sql().ExecNetworkSql(QStringLiteral("update contador set ") + assignments.join(QLatin1Char(',')));
    }

    // An offline till that is not a single machine keeps its companies'
    // counters.
    if (!(shell::cfg::isOn(hub, shell::cfg::localOption::caixaoff) && shell::cfg::get(hub.settings, shell::cfg::TipoMicro) != QLatin1String("UNICO"))) {
        hub.hubWindow().setWindowTitle(QStringLiteral("Verificando Numeração Multi Empresa"));
        db::Query companies;
        if (hub.sql().OpenQueryRetrying(companies, hub.ZivaraRede, QStringLiteral("select descricao from empresa"), false)) {
            hub.panels().setStockCountRange(companies.recordCount());
            // The companies' own counters of the document kinds.
            static const std::pair<MK, const char*> companyKinds[] = {
                {MK::Orcamento, "NUMEROORCAMENTO"},          {MK::OS, "NUMEROORDEMSERVICO"},
                {MK::Venda, "NUMEROVENDA"},                  {MK::Compra, "NUMEROCOMPRA"},
                {MK::EntradaInterno, "NUMEROENTRADAINTERNA"}, {MK::Pedido, "NUMEROPEDIDO"},
                {MK::DevolucaoCliente, "NUMERODEVCLIENTE"},   {MK::DevolucaoFornecedor, "NUMERODEVFORNECEDOR"},
                {MK::PedidoFornecedor, "NUMEROPEDIDOFORNECEDOR"},
            };
            for (companies.first(); !companies.eof(); companies.next()) {
                const QString company = companies.field(0).asString();
                QStringList assignments;
                for (const auto& [id, column] : companyKinds) {
                    const DocumentKind& k = documentKind(id);
                    const std::optional<QString> number = highestOfKind(
                        hub, QStringLiteral("empresa,tipo,numero"), k.header.toString(),
                        QStringLiteral("Empresa=") + db::quote(company) + QStringLiteral(" and Tipo=")
                            + db::quote(k.tipo.toString()),
                        k.historyHeader.toString());
                    if (number && !number->isEmpty())
                        assignments << QLatin1String(column) + QLatin1Char('=') + QString::number(counterPart(*number));
                }
                if (!assignments.isEmpty())
                    hub.sql().ExecNetworkSql(QStringLiteral("update empresa set ") + assignments.join(QLatin1Char(','))
                                             + QStringLiteral(" where descricao=") + db::quote(company));
                hub.panels().setStockCountPosition(companies.recNo());
            }
        }
    }
    for (db::Query* q : {&Empresa, &Validade, &ArqRedeFree, &Estoque})
        q->close();
}

void TGenericoDb::AjustaNumero()
{
    shell::HubContext& hub = hub_;
    const QString year = QDate::currentDate().toString(QStringLiteral("yyyy")).mid(2, 2);
    const QString slash12 = QStringLiteral(" where substring(%1,12,1)='/' and substring(%1,13,1)=' '");

    // Runs the statements of one table when it exists on this machine and
    // holds a row; statements naming a column the table lacks are left out.
    auto handle = [&](const QString& table, const QString& widened,
                      const std::function<void(const QSet<QString>&, const std::function<void(const QString&, const QStringList&)>&)>& body) {
        if (hub.sql().IsTableEmptyIn(table, QStringLiteral("local"), widened))
            return;
        const QSet<QString> columns = localColumns(hub, table);
        hub.panels().ShowStatusPanel(QStringLiteral("Ajustando Numeração [") + table + QLatin1Char(']'));
        QStringList statements, conditions;
        auto run = [&](const QString& sql, const QStringList& needed) {
            for (const QString& c : needed)
                if (!columns.contains(c))
                    return;
            statements << sql;
            // The read leaves out the date a year is taken from: it then
            // names only indexed columns, and finds a row whenever the
            // update would.
            static const QRegularExpression dated(QStringLiteral(" and \\w+ is not null$"));
            conditions << QLatin1Char('(') + sql.mid(sql.indexOf(QLatin1String(" where ")) + 7).remove(dated)
                    + QLatin1Char(')');
        };
        body(columns, run);
        // A table none of whose rows needs a fix is left untouched: an update
        // reads and locks every row, a read stops at the first one found.
        if (!statements.isEmpty() && anyRow(hub.ZivaraLocal, table, conditions.join(QLatin1String(" or "))))
            for (const QString& sql : statements)
                hub.sql().ExecLocalSql(sql);
        hub.panels().ShowStatusPanel(QString());
    };

    // Three zeros after the hyphen of a short number; the year of the
    // given date column where a long number has none (rows without that
    // date keep their number).
    auto widen = [](const QString& table, const QString& column, int restLength) {
        return QStringLiteral("update ") + table + QStringLiteral(" set ") + column + QStringLiteral(" = concat(substring(")
            + column + QStringLiteral(",1,3),'000',substring(") + column + QLatin1Char(',') + QStringLiteral("4,")
            + QString::number(restLength) + QStringLiteral(")) where substring(") + column + QStringLiteral(",9,1)='/'");
    };
    auto fillYear = [&](const QString& table, const QString& column, const QString& dateColumn) {
        return QStringLiteral("update ") + table + QStringLiteral(" set ") + column + QStringLiteral(" = concat(substring(")
            + column + QStringLiteral(",1,12),substring(year(") + dateColumn + QStringLiteral("),3,2))")
            + slash12.arg(column) + QStringLiteral(" and ") + dateColumn + QStringLiteral(" is not null");
    };

    handle(QStringLiteral("agenda"), QStringLiteral("vendagerada"), [&](const QSet<QString>&, const auto& run) {
        run(widen(QStringLiteral("agenda"), QStringLiteral("vendagerada"), 9), {QStringLiteral("vendagerada")});
    });

    static const QStringList documents = {
        QStringLiteral("venda"),    QStringLiteral("vendadet"),  QStringLiteral("os"),         QStringLiteral("osdet"),
        QStringLiteral("mesas"),    QStringLiteral("movihst"),   QStringLiteral("oshst"),      QStringLiteral("osdethst"),
        QStringLiteral("dethst"),   QStringLiteral("produtos"),  QStringLiteral("producao"),   QStringLiteral("prodhst"),
        QStringLiteral("prodthst"), QStringLiteral("matprima"),  QStringLiteral("seriecp"),    QStringLiteral("transito"),
        QStringLiteral("ittrans"),  QStringLiteral("atendcli"),  QStringLiteral("concluid"),   QStringLiteral("andamat"),
        QStringLiteral("andamhs"),  QStringLiteral("software"),  QStringLiteral("moviment"),   QStringLiteral("movdet"),
        QStringLiteral("radiog"),   QStringLiteral("radioghst"), QStringLiteral("fotorad"),    QStringLiteral("fotoradhst"),
        QStringLiteral("radiogdt"), QStringLiteral("radiogdthst"), QStringLiteral("processo")};
    static const QSet<QString> withPlate = {QStringLiteral("venda"), QStringLiteral("os"), QStringLiteral("movihst"),
                                            QStringLiteral("oshst"), QStringLiteral("producao"), QStringLiteral("prodhst"),
                                            QStringLiteral("transito")};
    static const QSet<QString> withoutYear = {QStringLiteral("radiogdt"), QStringLiteral("seriecp"),
                                              QStringLiteral("processo"), QStringLiteral("radiogdthst")};
    static const QSet<QString> startedOn = {QStringLiteral("atendcli"), QStringLiteral("concluid"),
                                            QStringLiteral("andamat"), QStringLiteral("andamhs")};
    static const QSet<QString> withoutCompany = {QStringLiteral("mesas"),  QStringLiteral("andamat"),
                                                 QStringLiteral("andamhs"), QStringLiteral("software"),
                                                 QStringLiteral("ittrans"), QStringLiteral("radiogdt"),
                                                 QStringLiteral("radiogdthst")};
    for (const QString& table : documents) {
        const QString widened = table == QLatin1String("mesas") ? QStringLiteral("NumeroVenda") : QStringLiteral("numero");
        handle(table, widened, [&](const QSet<QString>&, const auto& run) {
            if (table == QLatin1String("mesas")) {
                run(widen(table, QStringLiteral("NumeroVenda"), 9), {QStringLiteral("numerovenda")});
                return;
            }
            run(widen(table, QStringLiteral("numero"), 9), {QStringLiteral("numero")});
            if (table == QLatin1String("ittrans"))
                run(QStringLiteral("update ittrans set Numero = concat(substring(numero,1,12),") + db::quote(year)
                        + QLatin1Char(')') + slash12.arg(QStringLiteral("numero")),
                    {QStringLiteral("numero")});
            else if (startedOn.contains(table))
                run(fillYear(table, QStringLiteral("numero"), QStringLiteral("inicio")),
                    {QStringLiteral("numero"), QStringLiteral("inicio")});
            else if (!withoutYear.contains(table))
                run(fillYear(table, QStringLiteral("numero"), QStringLiteral("data")),
                    {QStringLiteral("numero"), QStringLiteral("data")});
            if (withPlate.contains(table)) {
                run(widen(table, QStringLiteral("placa"), 9), {QStringLiteral("placa")});
                run(fillYear(table, QStringLiteral("placa"), QStringLiteral("data")),
                    {QStringLiteral("placa"), QStringLiteral("data")});
            }
            if (!withoutCompany.contains(table)) {
                hub.panels().ShowStatusPanel(QStringLiteral("Ajustando Empresa Nula [") + table + QLatin1Char(']'));
                run(QStringLiteral("update ") + table + QStringLiteral(" set empresa='' where empresa is null"),
                    {QStringLiteral("empresa")});
            }
        });
    }

    struct Ledger {
        const char* table;
        const char* dateColumn;
    };
    static const Ledger ledgers[] = {{"bordero", "dataemissao"}, {"hstcobra", "datadocumento"}, {"ocorreu", ""},
                                     {"recpag", "datadocumento"}, {"caixa", "dataemissao"},     {"hstconta", "datadocumento"}};
    for (const Ledger& l : ledgers) {
        const QString table = QLatin1String(l.table);
        handle(table, QStringLiteral("documento"), [&](const QSet<QString>&, const auto& run) {
            run(widen(table, QStringLiteral("documento"), 15), {QStringLiteral("documento")});
            if (*l.dateColumn)
                run(fillYear(table, QStringLiteral("documento"), QLatin1String(l.dateColumn)),
                    {QStringLiteral("documento"), QLatin1String(l.dateColumn)});
        });
    }
}

// ================================================================== upgrade fix-ups

void TGenericoDb::AjustaEmpresa()
{
    WaitCursor cursor;
    static const std::pair<const char*, const char*> tables[] = {{"Venda", "venda"}, {"VendaDet", "vendadet"},
                                                                 {"Os", "os"},       {"OsDet", "osdet"},
                                                                 {"RecPag", "recpag"}, {"Estoque", "estoque"}};
    for (const auto& [caption, table] : tables) {
        hub_.hubWindow().setWindowTitle(QStringLiteral("Ajustando Empresa [") + QLatin1String(caption) + QLatin1Char(']'));
        if (anyRow(hub_.ZivaraRede, QLatin1String(table), QStringLiteral("empresa is null")))
            hub_.sql().ExecNetworkSql(QStringLiteral("update ") + QLatin1String(table)
                                      + QStringLiteral(" set empresa='' where empresa is null"));
    }
}

void TGenericoDb::VerificaConfiguracaoRedeNova(const QStringList& catalogue)
{
    shell::HubContext& hub = hub_;
    const bool status = showOptionProgress(hub, QStringLiteral("Verificando Novas Configurações Rede"),
                                           QStringLiteral("Verificando Novas Configurações"));
    PocketFree.close();
    if (!hub.sql().OpenQueryOnce(PocketFree, hub.ZivaraRede, QStringLiteral("select configuracao from configgr"), false)) {
        if (status)
            hub.panels().ShowStatusPanel(QString());
        return;
    }
    QStringList tree = PocketFree.isEmpty() ? QStringList() : memoLines(PocketFree.field(0).asString());
    PocketFree.close();

    bool changed = false;
    // A tree in which the first option occurs more than once is rebuilt from
    // the catalogue.
    const QString firstKey = catalogue.isEmpty() ? QString() : optionKey(catalogue.first());
    if (!firstKey.isEmpty() && linesContaining(tree, firstKey) > 1) {
        hub.sql().ExecNetworkSql(QStringLiteral("update configgr set configuracao=''"));
        tree.clear();
        changed = true;
    }
    if (mergeOptionTree(tree, catalogue) || changed)
        hub.sql().ExecNetworkSql(QStringLiteral("update configgr set configuracao=") + db::quote(memoText(tree)));
    if (status)
        hub.panels().ShowStatusPanel(QString());
}

void TGenericoDb::VerificaConfiguracaoLocalNova(const QStringList& catalogue)
{
    shell::HubContext& hub = hub_;
    const bool status = showOptionProgress(hub, QStringLiteral("Verificando Novas Configurações Locais"),
                                           QStringLiteral("Verificando Novas Configurações Locais"));
    ConfigFree.close();
    if (!hub.sql().OpenQueryOnce(ConfigFree, hub.ZivaraLocal, QStringLiteral("select configuracaolocal from configgrl"), false)) {
        if (status)
            hub.panels().ShowStatusPanel(QString());
        return;
    }
    QStringList tree = ConfigFree.isEmpty() ? QStringList() : memoLines(ConfigFree.field(0).asString());
    ConfigFree.close();
    if (mergeOptionTree(tree, catalogue))
        hub.sql().ExecLocalSql(QStringLiteral("update configgrl set configuracaolocal=") + db::quote(memoText(tree)));
    if (status)
        hub.panels().ShowStatusPanel(QString());
}

void TGenericoDb::Translacao()
{
    // An entry with a payment date or a paid amount is settled; one with
    // neither is open.
    static const char* const statements[] = {
        "update recpag Set Tipo='3' where (DataPagamento is not null or valorreal>0) and (Tipo='1' or Tipo='A')",
        "update recpag Set Tipo='1' where DataPagamento is null and (valorreal=0 or valorreal is null) and (Tipo='3' or Tipo='C')",
        "update recpag Set Tipo='1' where Tipo='K'",
        "update recpag Set Tipo='4' where (DataPagamento is not null or valorreal>0) and (Tipo='2' or Tipo='B')",
        "update recpag Set Tipo='2' where DataPagamento is null and (valorreal=0 or valorreal is null) and (Tipo='4' or Tipo='D')",
        "update recpag Set Tipo='3' where Tipo='Z'",
        "update recpag Set Tipo='6' where (DataPagamento is not null or valorreal>0) and (Tipo='5' or Tipo='X')",
        "update recpag Set Tipo='5' where DataPagamento is null and (valorreal=0 or valorreal is null) and (Tipo='6' or Tipo='Y')",
        "update recpag Set Tipo='4' where (DataPagamento is not null or valorreal>0) and Tipo='8'",
    };
    int step = 0;
    for (const char* sql : statements) {
        ++step;
        hub_.panels().ShowStatusPanel(QStringLiteral("Transferindo Lançamentos, Aguarde  %1/9").arg(step));
        hub_.sql().ExecNetworkSql(QLatin1String(sql));
    }
    hub_.panels().ShowStatusPanel(QString());
}

} // namespace data
