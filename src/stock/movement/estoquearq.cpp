// The movement data module: its datasets, the field handlers by name and
// their wiring, the handlers every dataset shares and the tidy-up after a
// cancel.
#include "stock/movement/internal.h"
#include <QRegularExpression>
#include "data/ledger.h"
#include "finance/api/paymentlayout.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include "shell/cfg.h"

namespace stock {

using namespace internal;

// ------------------------------------------------------------------ kinds

QString kindCode(Kind kind) { return data::documentKind(kind).tipo.toString(); }
bool isCustomerKind(Kind kind) { return data::documentKind(kind).customer; }

// ------------------------------------------------------------------ helpers

namespace internal {

// The user's nickname from the settings, which the messages below put in front of their text.
QString nickname(shell::HubContext& hub) { return shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario); }

// Shows the box and drops its answer, so the caller carries on afterwards. Use refuse where the
// operation has to stop.
void say(const QString& text, const QString& caption, ui::TColor colour, const QString& kind)
{
    ui::ShowMessageBox(text, caption, kind, 0, colour, 0);
}

// Only the answer "SIM" counts as yes; whatever else the box returns is a no.
bool ask(const QString& text, const QString& caption, ui::TColor colour)
{
    return ui::ShowMessageBox(text, caption, QStringLiteral("?"), 0, colour, 0) == QLatin1String("SIM");
}

// Shows the message and then aborts through quietAbort. Callers rely on not coming back from here:
// the lines after a refuse take the refused case as gone, and storeAndValidate catches QuietAbort
// to put a field's old value back.
void refuse(const QString& text, const QString& caption, ui::TColor colour, const QString& kind)
{
    say(text, caption, colour, kind);
    ui::quietAbort();
}

double typedNumber(const QString& text, const QString& label, QWidget* edit)
{
    // Blank text is a plain zero and raises no message.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    double v = 0;
    if (shell::TryTextToFloat(t, v))
        return v;
    // Second try with the first point taken out as a thousands mark: "1.234,56" is tried again as
    // "1234,56". Just one point is removed, so "1.234.567,89" is tried as "1234.567,89".
    QString withoutMark = t;
    const qsizetype dot = withoutMark.indexOf(QLatin1Char('.'));
    if (dot >= 0 && shell::TryTextToFloat(withoutMark.remove(dot, 1), v))
        return v;
    // Neither reading worked, so the text goes to ValidateAmountText with the label and the edit
    // it came from. If that returns, the number is 0.
    shell::ValidateAmountText(t, label, edit);
    return 0;
}

double num(const db::Query& d, const QString& field)
{
    const int i = d.fieldIndex(field);
    // A field the select did not bring reads as 0, and so does an empty dataset that is only
    // browsing. An empty dataset in insert or edit is still read, because the row being typed has
    // values before it is posted.
    return i < 0 || (d.isEmpty() && d.state() == db::DatasetState::Browse) ? 0.0 : d.field(i).asFloat();
}

QString txt(const db::Query& d, const QString& field) { return d.textOf(field); }

// Opens the select and tells whether there is a row to read. False covers both a failed read and
// an empty result, so a caller that must tell them apart cannot use this. On true the query stays
// open on its first row.
bool firstRow(shell::HubContext& hub, db::Query& q, const QString& sql)
{
    // The query is moved to the network connection whatever it was made with, so a caller may hand
    // in one of its own datasets.
    q.setConnection(&hub.ZivaraRede);
    return hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, sql, false) && !q.isEmpty();
}

QString firstValue(shell::HubContext& hub, const QString& sql)
{
    db::Query q(&hub.ZivaraRede);
    // Empty text stands for a failed read, no row and a blank value alike.
    return firstRow(hub, q, sql) ? q.field(0).asString().trimmed() : QString();
}

// Turns the document numbers held in destinatario into a quoted list for an SQL "in (...)". "[12]
// [ 15 ]" gives the two numbers 12 and 15, trimmed, quoted and joined by a comma; an empty pair of
// brackets adds nothing. A text with an opening bracket but no closed pair gives an empty result.
QString linkedDocuments(const QString& destinatario)
{
    QStringList numbers;
    static const QRegularExpression bracketed(QStringLiteral("\\[([^\\]]*)\\]"));
    for (auto it = bracketed.globalMatch(destinatario); it.hasNext();)
        if (const QString n = it.next().captured(1).trimmed(); !n.isEmpty())
            numbers << db::quote(n);
    // A text written without brackets is one number.
    if (numbers.isEmpty() && !destinatario.contains(u'[') && !destinatario.trimmed().isEmpty())
        numbers << db::quote(destinatario.trimmed());
    return numbers.join(u',');
}

// Number of the linked header with the lowest recno in that company, or empty text when none of
// the linked numbers exists there.
QString linkedHeaderFound(shell::HubContext& hub, const QString& company, const QString& destinatario)
{
    const QString linked = linkedDocuments(destinatario);
    // An empty list would leave "in ()", which MySQL rejects as a syntax error.
    if (linked.isEmpty())
        return {};
    return firstValue(hub, QStringLiteral("select numero from venda where empresa=") + db::quote(company)
                               + QStringLiteral(" and numero in (") + linked + QStringLiteral(") order by recno limit 1"));
}

bool locateProduct(shell::HubContext& hub, db::Query& estoque, const QString& column, const QString& value,
                   const QString& company, const QString& columns, int rows)
{
    // The search is dropped only when both value and company are empty. An empty value with a
    // company still runs, and looks for products whose column is empty.
    if (value.isEmpty() && company.isEmpty())
        return false;
    // Only value and company are quoted. column and columns go into the statement as they are, so
    // they have to be column names written in code, not text that was typed.
    QString sql = QStringLiteral("select ") + columns + QStringLiteral(" from estoque where ") + column + QLatin1Char('=') + db::quote(value);
    if (!company.isEmpty())
        sql += QStringLiteral(" and Empresa=") + db::quote(company);
    // A row limit below 1 is raised to 1. The found rows stay open in estoque for the caller to
    // read.
    return firstRow(hub, estoque, sql + QStringLiteral(" limit 0,") + QString::number(std::max(rows, 1)));
}

bool isService(const db::Query& estoque)
{
    // The select that opened estoque has to include TIPOPRODUTO. The comparison is exact, accent
    // and capital included, and a closed or empty dataset counts as no service.
    return estoque.isOpen() && !estoque.isEmpty() && txt(estoque, QStringLiteral("TIPOPRODUTO")) == QStringLiteral("Serviço");
}

// Checks a typed salesperson and returns the name to store. Only the blank case writes to the
// dataset; otherwise storing is left to the caller, who also learns through registered whether the
// name was found. An unregistered name is still returned, so accepting it is the caller's choice.
QString typedSalesperson(shell::HubContext& hub, db::Query& d, const QString& text, bool& registered)
{
    // Set before the early return, so the caller does not read a value left from an earlier call.
    registered = false;
    if (text.trimmed().isEmpty()) {
        // Without a salesperson there is no commission either, so the rate and the amount are
        // emptied along with the name.
        for (const char* f : {"VENDEDOR", "COMISSAO", "VLCOMISSAO"})
            d.fieldByName(QLatin1String(f)).setNull();
        return {};
    }
    const QString name = shell::UpperCaseNoQuotes(text);
    db::Query s(&hub.ZivaraRede);
    registered = firstRow(hub, s, QStringLiteral("select demissao from vendedor where Nome=") + db::quote(name) + QStringLiteral(" limit 0,1"));
    // A filled demissao means the person was dismissed. The refusal comes before the return, so
    // the caller never receives the name to store.
    if (registered && !s.field(0).asString().isEmpty())
        refuse(nickname(hub) + QStringLiteral(", Funcionário/Vendedor foi demitido não será possível usar esse nome !!!"),
               QStringLiteral("Atenção"), ui::clRed);
    return name;
}

// The freight of document 123 is kept in the ledger as "123-FR". Reading and writing must both
// build the name here, or the freight rows are not found again.
QString freightDocument(const QString& number) { return number + QStringLiteral("-FR"); }

namespace {
QString unpaidPayable()
{
    // A null ValorReal and one of zero or less both mean that nothing was paid. The listing of
    // open freight and the delete statement share this condition, so what is offered as open is
    // also what can be deleted.
    return QStringLiteral("tipo=") + db::quote(data::ledger::Payable) + QStringLiteral(" and (ValorReal is null or ValorReal<=0)");
}
} // namespace

namespace {
// The document's freight payables of `condition`, whoever they are made out to.
QList<std::pair<QString, double>> freightPayables(shell::HubContext& hub, const QString& number, const QString& company,
                                                  const QString& condition)
{
    // Each pair is the row's recno and its ValorPrevisto, in the order of the select below.
    QList<std::pair<QString, double>> out;
    db::Query q(&hub.ZivaraRede);
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                     QStringLiteral("select recno,valorprevisto from recpag where Empresa=") + db::quote(company)
                                         + QStringLiteral(" and Documento=") + db::quote(freightDocument(number)) + QStringLiteral(" and ")
                                         + condition,
                                     false))
        return out;
    for (q.first(); !q.eof(); q.next())
        out.push_back({q.field(0).asString(), q.field(1).asFloat()});
    return out;
}
} // namespace

// The document's unpaid freight payables, without the rows whose recno is in besides. With rows 7
// and 9 open and 7 in besides, only 9 comes back.
QList<std::pair<QString, double>> openFreightPayables(shell::HubContext& hub, const QString& number, const QString& company,
                                                      const QStringList& besides)
{
    QList<std::pair<QString, double>> out;
    for (const auto& row : freightPayables(hub, number, company, unpaidPayable()))
        if (!besides.contains(row.first))
            out.push_back(row);
    return out;
}

// Tells whether freight was ever put in the ledger for the document. Paid rows count as well as
// open ones, unlike in openFreightPayables, so a freight already settled is not taken for a
// missing one.
bool freightPayableWritten(shell::HubContext& hub, const QString& number, const QString& company)
{
    return !freightPayables(hub, number, company,
                            QStringLiteral("tipo in (") + db::quote(data::ledger::Payable) + QLatin1Char(',') + db::quote(data::ledger::Paid)
                                + QLatin1Char(')'))
                .isEmpty();
}

QString deleteOpenPayableSql(const QString& recno)
{
    // The unpaid condition is repeated next to the recno: if the row was paid after it was listed,
    // the statement matches nothing and the payment stays.
    return QStringLiteral("delete from recpag where recno=") + db::quote(recno) + QStringLiteral(" and ") + unpaidPayable();
}

bool ownLedgerDocument(const QString& documento, const QString& number, const QString& nf)
{
    // Ledger rows carry the document's number, or its NF, followed by an optional suffix, hence
    // the prefix test; "123-FR" belongs to 123. The empty checks are needed because every text
    // starts with an empty one, which would make each ledger row the document's own.
    return (!number.isEmpty() && documento.startsWith(number)) || (!nf.isEmpty() && documento.startsWith(nf));
}

// Works out how much of the document's total is not covered by ledger rows of its own, and queues
// the removal of that share from the customer's account row. With a total of 100 and own rows of
// 60, the share is 40. Nothing is written here: the change is added to r, and failures are
// reported through w.
void takeAccountShare(db::WriteStatements& w, const QString& company, const QString& customer, const QString& number,
                      const QString& nf, double total, bool byAmount, data::DocumentRecord& r)
{
    // An earlier failure in w ends the work here. Without a customer or a number there is no
    // account row to look for.
    if (!w.ok() || customer.isEmpty() || number.isEmpty())
        return;
    QString own = QStringLiteral("Documento like '") + db::likeEscape(number) + QStringLiteral("%'");
    // The parentheses keep the "or" together; without them the NF half would escape the company
    // and customer conditions joined with "and" below.
    if (!nf.isEmpty())
        own = QLatin1Char('(') + own + QStringLiteral(" or Documento like '") + db::likeEscape(nf) + QStringLiteral("%')");
    // Sum of the document's own rows, current and archived. A row moved to the history still
    // covers its part of the total, so both tables are read.
    double held = 0;
    for (const QString table : {QStringLiteral("recpag"), QStringLiteral("hstconta")}) {
        // Reads on the writer's own connection, so the sum includes what the same transaction has
        // already changed.
        db::Query q(&w.connection());
        if (!q.open(QStringLiteral("select coalesce(sum(ValorPrevisto),0) from ") + table + QStringLiteral(" where Empresa=")
                    + db::quote(company) + QStringLiteral(" and Cliente=") + db::quote(customer) + QStringLiteral(" and ") + own)) {
            // A folder that never archived a row has no history table yet.
            constexpr int noSuchTable = 1146;
            // Only the history table may be missing. The same error on recpag, or any other error
            // on either table, fails the whole write, because a sum cut short would make the share
            // too large.
            if (table == QLatin1String("hstconta") && q.lastErrorNumber() == noSuchTable)
                continue;
            w.fail(table + QStringLiteral(": ") + q.lastErrorText(), q.lastErrorNumber());
            return;
        }
        held += q.field(0).asFloat();
    }
    const double share = total - held;
    // Less than half a cent is rounding, not a debt. A negative share, where the own rows exceed
    // the total, stops here too.
    if (share < 0.005)
        return;
    db::Query row(&w.connection());
    // The total is passed as a way to find the account row only if the caller allows it and the
    // document has no rows of its own. With 60 of 100 already held, 0 is passed instead, as the
    // account part would then not equal the total.
    if (!row.open(data::lockSql(finance::accountRowLock(company, customer, number, byAmount && held < 0.005 ? total : 0)))) {
        w.fail(QStringLiteral("recpag: ") + row.lastErrorText(), row.lastErrorNumber());
        return;
    }
    // No account row means nothing to take off, which is not an error.
    if (!row.isEmpty())
        r.changes.push_back(finance::accountShareTaken(data::rowValues(row), number, share));
}

// Follows a change of document number into the customer's account row, whose Historico names the
// documents it holds. Like takeAccountShare it only queues the change in r and reports failures
// through w.
void renameAccountReference(db::WriteStatements& w, const QString& company, const QString& customer, const QString& number,
                            const QString& renamed, data::DocumentRecord& r)
{
    if (!w.ok() || customer.isEmpty() || number.isEmpty() || renamed.isEmpty())
        return;
    db::Query row(&w.connection());
    // The row is looked up by the old number, since its text has not been changed yet.
    if (!row.open(data::lockSql(finance::accountRowLock(company, customer, number)))) {
        w.fail(QStringLiteral("recpag: ") + row.lastErrorText(), row.lastErrorNumber());
        return;
    }
    if (row.isEmpty())
        return;
    // The new text is built from the row as just read under the lock, so entries other documents
    // have added to the same Historico are kept.
    const data::RowValues locked = data::rowValues(row);
    // Keyed by recno, so just this one account row is changed.
    r.changes.push_back({.table = QStringLiteral("recpag"),
                         .key = {{QStringLiteral("recno"), locked.value(QStringLiteral("RECNO"))}},
                         .set = {{QStringLiteral("Historico"),
                                  finance::renamedAccountReference(locked.value(QStringLiteral("HISTORICO")).toString(), number, renamed)}}});
}

// A line with TIPO "R" is struck: it stays in the table but counts for no sum. notStruckCondition
// says the same in SQL, and the two have to change together.
bool isStruckTipo(const QString& tipo) { return tipo == QLatin1String("R"); }

bool isStruckLine(const db::Query& line) { return isStruckTipo(txt(line, QStringLiteral("TIPO"))); }

QString notStruckCondition(const QString& alias)
{
    // Lines with a null tipo count as not struck. Without the coalesce, null<>'R' gives null and
    // SQL would drop those lines. With alias "d" the text is coalesce(d.tipo,'')<>'R'.
    return QStringLiteral("coalesce(") + (alias.isEmpty() ? QString() : alias + QLatin1Char('.')) + QStringLiteral("tipo,'')<>'R'");
}

// Sums several expressions over a document's lines in one read and returns them in the order
// given. Lines without a company are counted with those of the given one, and struck lines are
// left out. At least one expression is needed, as the select would otherwise have no columns.
std::vector<double> lineSums(shell::HubContext& hub, const QString& table, const QString& number,
                             const QString& company, const QStringList& expressions)
{
    // Sized up front, so the caller can index one result for each expression even when no row
    // comes back.
    std::vector<double> out(size_t(expressions.size()), 0.0);
    QStringList sums;
    for (const QString& e : expressions)
        sums << QStringLiteral("sum(") + e + QLatin1Char(')');
    db::Query q(&hub.ZivaraRede);
    // A refused read is no sum of nothing: the total, the payment or the
    // credit check made of it would be wrong, so it stops here.
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                     QStringLiteral("select ") + sums.join(QLatin1Char(',')) + QStringLiteral(" from ") + table
                                         + QStringLiteral(" where Numero=") + db::quote(number) + QStringLiteral(" and (empresa=")
                                         + db::quote(company) + QStringLiteral(" or empresa is null) and ") + notStruckCondition(),
                                     false))
        refuse(shell::CheckUnread(table, q.lastErrorText()), QStringLiteral("Atenção"), ui::clRed, QStringLiteral("ERRO"));
    if (q.isEmpty())
        return out;
    // Column i of the select is the sum of expression i.
    for (int i = 0; i < int(out.size()); ++i)
        out[size_t(i)] = q.field(i).asFloat();
    return out;
}

} // namespace internal

// ------------------------------------------------------------------ handler names

namespace {

using SetTextMember = void (TEstoqueArq::*)(db::Query&, const QString&, const QString&);
using ValidateMember = void (TEstoqueArq::*)(db::Query&, const QString&);

// Takes the text and the member pointer from the same word, so a handler's name in the tables
// cannot differ from the member it calls.
#define ZIVARA_NAMED(name) {QStringLiteral(#name), &TEstoqueArq::name}

// The handlers of one signature by their lower-case names.
template <class Member>
QHash<QString, Member> byName(std::initializer_list<std::pair<QString, Member>> list)
{
    // Keys are lower case and the look-ups lower their argument, so the case used in a wiring
    // table does not matter. A name listed twice keeps its last member.
    QHash<QString, Member> h;
    for (const auto& [name, member] : list)
        h.insert(name.toLower(), member);
    return h;
}

// The handlers that can be wired for typed text, built on the first call and kept. A new one has
// to be listed here before a wiring table may name it, otherwise setOnSetText throws.
const QHash<QString, SetTextMember>& setTextMembers()
{
    static const auto m = byName<SetTextMember>({
            ZIVARA_NAMED(ReadOnly), ZIVARA_NAMED(Maiusculas), ZIVARA_NAMED(DataValida), ZIVARA_NAMED(DataNula),
            ZIVARA_NAMED(DataHoraNula),
            ZIVARA_NAMED(RecPagDataPagamentoSetText), ZIVARA_NAMED(VendaVendedorSetText), ZIVARA_NAMED(AlteraLivre),
            ZIVARA_NAMED(VendaDescontoTotalSetText), ZIVARA_NAMED(VendaAcrescimoTotalSetText),
            ZIVARA_NAMED(VendaFRETESetText), ZIVARA_NAMED(VendaVlComissaoSetText), ZIVARA_NAMED(VendaNFSetText),
            ZIVARA_NAMED(VendaDetCODIGOSetText), ZIVARA_NAMED(VendaDetCODIGOFORNECEDORSetText),
            ZIVARA_NAMED(VendaDetDESCRICAOSetText), ZIVARA_NAMED(VendaDetQTDESetText), ZIVARA_NAMED(TotalProduto),
            ZIVARA_NAMED(CompraPrecoVendaSetText),
            ZIVARA_NAMED(TotalInvertido), ZIVARA_NAMED(VendaDetDESCONTOSetText), ZIVARA_NAMED(VendaDetVLDESCONTOSetText),
            ZIVARA_NAMED(VendaDetACRESCIMOSetText), ZIVARA_NAMED(VendaDetIPISetText), ZIVARA_NAMED(VendaDetVLIPISetText),
            ZIVARA_NAMED(VendaDetUNIDADESetText), ZIVARA_NAMED(VendaDetVENDEDORSetText),
            ZIVARA_NAMED(VendaDetVLCOMISSAOSetText), ZIVARA_NAMED(OsDetTERMINOSERVICOSetText)});
    return m;
}

// The same for the checks that run after a value is stored. They take no text because the new
// value is already in the field when they are called.
const QHash<QString, ValidateMember>& validateMembers()
{
    static const auto m = byName<ValidateMember>({
            ZIVARA_NAMED(ExisteCFOP), ZIVARA_NAMED(VendaClienteValidate), ZIVARA_NAMED(Venda1ClienteValidate),
            ZIVARA_NAMED(CompraFornecedorValidate), ZIVARA_NAMED(VendaVendedorValidate),
            ZIVARA_NAMED(VendaComissaoValidate), ZIVARA_NAMED(VendaDetCODIGOValidate),
            ZIVARA_NAMED(VendaDetDESCRICAOValidate), ZIVARA_NAMED(VendaDetVENDEDORValidate),
            ZIVARA_NAMED(VendaDetCOMISSAOValidate), ZIVARA_NAMED(VendaEmpresaValidate), ZIVARA_NAMED(VendaPlacaValidate),
            ZIVARA_NAMED(VendadestinatarioValidate), ZIVARA_NAMED(VendaDetLUCROPRESUMIDOValidate),
            ZIVARA_NAMED(OsDetALTURAValidate), ZIVARA_NAMED(EstoquePRECOCUSTOValidate)});
    return m;
}

#undef ZIVARA_NAMED

// The datasets of the module: name, database ('R' network, 'L'
// workstation, 'T' scratch) and design-time select.
struct DatasetSpec {
    const char* name;
    // The constructor tests for 'L' and 'T' only; any other letter ends on the network connection.
    char base;
    // Given to the query but not opened at creation. Most of these have no condition and would
    // read the whole table, so a select for the current document is set before opening.
    const char* sql;
};

// The order here is the order datasetNames() returns. Some tables appear under several names, such
// as venda for Venda and Venda1, so that two independent cursors can stand on different rows.
constexpr DatasetSpec kDatasets[] = {
    {"RecPag", 'R', "select * from RecPag"},
    {"Venda", 'R', "select * from venda"},
    {"VendaDet", 'R', "select * from vendadet"},
    {"OsDet", 'R', "select * from osdet"},
    {"Venda1", 'R', "Select * from Venda"},
    {"Detalhe1", 'R', "select * from vendadet"},
    {"Vendedor", 'R', "select * from vendedor"},
    {"Fornec", 'R', "select * from Fornec"},
    {"Cliente", 'R', "select * from Cliente"},
    {"CliPot", 'R', "select * from clipot order by fantasia"},
    {"Estado", 'R', "select * from estado order by descricao"},
    {"EmpresaV", 'T', "select * from empresav order by descricao"},
    {"Tributo", 'R', "select * from tributo order by codigo"},
    {"Natureza", 'R', "select  * from natureza order by codigo"},
    {"Estoque", 'R', "select * from estoque order by codigo,empresa"},
    {"Kit", 'R', "select * from Kit order by kitcodigo"},
    {"KitTmp", 'T', "select * from KitProd order by KitCodigo"},
    {"SerieCp", 'R', "select * from seriecp order by Empresa,Numero,Codigo"},
    {"Serie", 'R', "select * from serie"},
    {"Validade", 'R', "select * from validade order by empresa,codigo"},
    {"DetalheTmp", 'T', "select * from detalhe"},
    {"ImpTmp", 'T', "select * from vendadet"},
    {"ConfigNSF", 'L', "select * from ConfigNSF"},
    {"Etiqueta", 'T', "select * from Etiqueta"},
    {"Forma", 'R', "select * from Formapag"},
};

// Field handlers of the design: dataset, field, OnSetText, OnValidate.
struct FieldWiring {
    // Empty in the item table, where the constructor supplies the name of each item dataset.
    const char* dataset;
    const char* field;
    // An empty text here or in validate means that the field has no handler of that sort.
    const char* setText;
    const char* validate;
};

// Wiring for the header and for two dates of its ledger rows. ReadOnly only stops typed text: code
// that writes with setFieldValue passes it by, which is how a calculated TOTAL can still be
// stored.
constexpr FieldWiring kHeaderFields[] = {
    {"Venda", "EMPRESA", "Maiusculas", ""},
    {"Venda", "NUMERO", "ReadOnly", ""},
    {"Venda", "OPERADOR", "ReadOnly", ""},
    {"Venda", "DATA", "DataValida", ""},
    {"Venda", "CLIENTE", "Maiusculas", "VendaClienteValidate"},
    {"Venda", "destinatario", "Maiusculas", "VendadestinatarioValidate"},
    {"Venda", "VENDEDOR", "VendaVendedorSetText", "VendaVendedorValidate"},
    {"Venda", "COMISSAO", "", "VendaComissaoValidate"},
    {"Venda", "VLCOMISSAO", "VendaVlComissaoSetText", ""},
    {"Venda", "NF", "VendaNFSetText", ""},
    {"Venda", "SERIE", "Maiusculas", ""},
    {"Venda", "CUPOMFISCAL", "Maiusculas", ""},
    {"Venda", "TOTAL", "ReadOnly", ""},
    {"Venda", "DESCONTOTOTAL", "VendaDescontoTotalSetText", ""},
    {"Venda", "OBSERVACAO", "AlteraLivre", ""},
    {"Venda", "ACRESCIMOTOTAL", "VendaAcrescimoTotalSetText", ""},
    {"Venda", "emissao", "DataHoraNula", ""},
    {"RecPag", "DATAVENCIMENTO", "DataNula", ""},
    {"RecPag", "DATAPAGAMENTO", "RecPagDataPagamentoSetText", ""},
};

// The handlers both item datasets share.
constexpr FieldWiring kItemFields[] = {
    {"", "CODIGO", "VendaDetCODIGOSetText", "VendaDetCODIGOValidate"},
    {"", "CODIGOFORNECEDOR", "VendaDetCODIGOFORNECEDORSetText", "VendaDetCODIGOValidate"},
    {"", "DESCRICAO", "VendaDetDESCRICAOSetText", "VendaDetDESCRICAOValidate"},
    {"", "UNIDADE", "VendaDetUNIDADESetText", ""},
    {"", "DESCONTO", "VendaDetDESCONTOSetText", ""},
    {"", "VLDESCONTO", "VendaDetVLDESCONTOSetText", ""},
    {"", "ACRESCIMO", "VendaDetACRESCIMOSetText", ""},
    {"", "NATUREZA", "Maiusculas", "ExisteCFOP"},
    {"", "PRECOVENDA", "ReadOnly", ""},
    {"", "LOTE", "Maiusculas", ""},
    {"", "VENDEDOR", "VendaDetVENDEDORSetText", "VendaDetVENDEDORValidate"},
    {"", "COMISSAO", "", "VendaDetCOMISSAOValidate"},
    {"", "VLCOMISSAO", "VendaDetVLCOMISSAOSetText", ""},
    {"", "EMPRESABAIXA", "ReadOnly", ""},
    {"", "RECNO", "ReadOnly", ""},
};

// The handlers of one dataset's own fields.
constexpr FieldWiring kOwnFields[] = {
    {"VendaDet", "QTDE", "VendaDetQTDESetText", ""},
    {"VendaDet", "IPI", "VendaDetIPISetText", ""},
    {"VendaDet", "VLIPI", "VendaDetVLIPISetText", ""},
    {"VendaDet", "TOTAL", "ReadOnly", ""},
    {"VendaDet", "LUCROPRESUMIDO", "", "VendaDetLUCROPRESUMIDOValidate"},
    {"OsDet", "ALTURA", "", "OsDetALTURAValidate"},
    {"OsDet", "TERMINOSERVICO", "OsDetTERMINOSERVICOSetText", ""},
    {"Estoque", "PRECOCUSTO", "", "EstoquePRECOCUSTOValidate"},
};

} // namespace

// ------------------------------------------------------------------ creation

TEstoqueArq::TEstoqueArq(shell::HubContext& hub, MovementScreen& screen)
    : p_(std::make_unique<Private>()), hub_(hub), screen_(screen)
{
    remembered.SequenciaItem.clear();
    for (const DatasetSpec& s : kDatasets) {
        // The scratch and workstation databases are separate connections, so a dataset placed on
        // the wrong one would read a different table of the same name.
        db::Connection* c = s.base == 'L' ? &hub.ZivaraLocal : s.base == 'T' ? &hub.Tmp : &hub.ZivaraRede;
        auto q = std::make_unique<db::Query>(c);
        q->sql = QString::fromUtf8(s.sql);
        p_->names << QString::fromUtf8(s.name);
        // Each query lives behind its own pointer, so its address stays fixed. The handler maps
        // use that address as their key, and state keeps plain pointers to it.
        p_->datasets.emplace(QString::fromUtf8(s.name).toLower(), std::move(q));
    }
    using E = db::QueryEvents;
    using T = TEstoqueArq;
    // Sets a list of events on one dataset. Each entry pairs a slot of QueryEvents with a member
    // of this class, and bound turns the member into a callable. A slot listed twice would keep
    // the later member.
    auto wireDataset = [this](const QString& name, std::initializer_list<std::pair<DatasetHandler E::*, DatasetMember>> list) {
        db::Query& d = dataset(name);
        for (const auto& [slot, member] : list)
            d.events.*slot = bound(member);
    };
    wireDataset(QStringLiteral("RecPag"), {{&E::beforeDelete, &T::RecPagBeforeDelete}});
    wireDataset(QStringLiteral("SerieCp"), {{&E::afterInsert, &T::SerieCpAfterInsert},
                                            {&E::beforeEdit, &T::SerieCpBeforeEdit},
                                            {&E::beforePost, &T::SerieCpBeforePost},
                                            {&E::afterPost, &T::SerieCpAfterPost},
                                            {&E::beforeDelete, &T::SerieCpBeforeDelete},
                                            {&E::afterDelete, &T::SerieCpAfterDelete}});
    wireDataset(QStringLiteral("Detalhe1"), {{&E::beforePost, &T::Detalhe1BeforePost},
                                             {&E::afterPost, &T::Detalhe1AfterPost}});
    wireDataset(QStringLiteral("Validade"), {{&E::afterInsert, &T::ValidadeAfterInsert},
                                             {&E::beforePost, &T::ValidadeBeforePost}});
    // The header shares AntesIncluir, VendaAfterEdit and Cancel with the item datasets below, so a
    // change to one of those affects both levels.
    wireDataset(QStringLiteral("Venda"), {{&E::beforeInsert, &T::AntesIncluir},
                                          {&E::afterInsert, &T::VendaAfterInsert},
                                          {&E::beforeEdit, &T::VendaBeforeEdit},
                                          {&E::afterEdit, &T::VendaAfterEdit},
                                          {&E::beforeScroll, &T::VendaBeforeScroll},
                                          {&E::beforePost, &T::VendaBeforePost},
                                          {&E::afterPost, &T::VendaAfterPost},
                                          {&E::afterCancel, &T::Cancel},
                                          {&E::beforeDelete, &T::VendaBeforeDelete},
                                          {&E::afterDelete, &T::VendaAfterDelete}});
    // Product lines and service-order lines get the same handlers; a handler that must treat them
    // differently has to look at the dataset it receives.
    for (const char* items : {"VendaDet", "OsDet"})
        wireDataset(QString::fromUtf8(items), {{&E::beforeScroll, &T::DetalheScroll},
                                               {&E::beforeInsert, &T::AntesIncluir},
                                               {&E::afterInsert, &T::DetalheAfterInsert},
                                               {&E::beforeEdit, &T::VendaDetBeforeEdit},
                                               {&E::afterEdit, &T::VendaAfterEdit},
                                               {&E::beforePost, &T::VendaDetBeforePost},
                                               {&E::beforeDelete, &T::VendaDetBeforeDelete},
                                               {&E::afterDelete, &T::VendaDetAfterDelete},
                                               {&E::afterCancel, &T::Cancel}});
    // A header and a line are written from their fields: the dataset makes
    // no statement of its own for them.
    for (const char* items : {"VendaDet", "OsDet"})
        dataset(QString::fromUtf8(items)).events.writeFields = [this](db::Query& d) { return writeLine(d); };
    dataset(QStringLiteral("Venda")).events.writeFields = [this](db::Query& d) { return writeHeader(d); };
    // A copied line and a serial are written with their stock; a deletion
    // with its reversal.
    for (const char* items : {"Detalhe1", "SerieCp"})
        dataset(QString::fromUtf8(items)).events.writeRow = [this](db::Query& d, const QString& statement) {
            return writeItem(d, statement);
        };
    for (const char* rows : {"Venda", "VendaDet", "OsDet", "SerieCp"})
        dataset(QString::fromUtf8(rows)).events.deleteRow = [this](db::Query& d, const QString& statement) {
            writeDeletion(d, statement);
        };
    // Wires one table row, skipping empty handler names. A name missing from the handler maps
    // throws here, so a misspelt entry shows as soon as the module is created and not when
    // somebody types in the field.
    auto wireField = [this](const QString& datasetName, const FieldWiring& w) {
        db::Query& d = dataset(datasetName);
        if (*w.setText)
            setOnSetText(d, QString::fromUtf8(w.field), QString::fromUtf8(w.setText));
        if (*w.validate)
            setOnValidate(d, QString::fromUtf8(w.field), QString::fromUtf8(w.validate));
    };
    for (const FieldWiring& w : kHeaderFields)
        wireField(QString::fromUtf8(w.dataset), w);
    // The dataset column of these rows is blank, so every row is applied once to VendaDet and once
    // to OsDet.
    for (const char* items : {"VendaDet", "OsDet"})
        for (const FieldWiring& w : kItemFields)
            wireField(QString::fromUtf8(items), w);
    // Comes after the shared rows: if a field were listed in both tables, the dataset's own entry
    // would win.
    for (const FieldWiring& w : kOwnFields)
        wireField(QString::fromUtf8(w.dataset), w);
    // Must follow the header wiring, which gives emissao its normal date handler. A user without
    // the right gets ReadOnly in its place; done earlier, the loop would overwrite it.
    if (!hub.rights().UserHasRight(QStringLiteral("movimentoemissaoalterar")))
        setOnSetText(Venda(), QStringLiteral("emissao"), QStringLiteral("ReadOnly"));
    // Read once at creation and remembered; rows added to kitprima later do not change it here.
    remembered.KitPrimaVazia = hub.sql().IsNetworkTableEmpty(QStringLiteral("kitprima"), QStringLiteral("recno"), QString());
    // Starting state: lines are product lines and the active table is the header. Both pointers
    // refer to queries this object owns.
    state.DetalheAtual = &dataset(QStringLiteral("VendaDet"));
    state.TabelaAtiva = &Venda();
}

// Defined here and not in the class because unique_ptr needs the full Private type to delete it.
TEstoqueArq::~TEstoqueArq() = default;

// Finds a dataset by name without regard to case. An unknown name is a mistake in the code, so it
// throws instead of returning something the caller would have to test.
db::Query& TEstoqueArq::dataset(const QString& name) const
{
    const auto it = p_->datasets.find(internal::lowerName(name));
    if (it == p_->datasets.end())
        throw db::Error("TEstoqueArq: no dataset " + name.toStdString());
    return *it->second;
}

QStringList TEstoqueArq::datasetNames() const { return p_->names; }

QString TEstoqueArq::nameOf(const db::Query& d) const
{
    // Compares addresses, not names or SQL. A query that does not belong to the module gives an
    // empty name.
    for (const QString& n : p_->names)
        if (&dataset(n) == &d)
            return n;
    return {};
}

db::Query& TEstoqueArq::Detalhe() const
{
    // The item dataset in use, which may be VendaDet or OsDet. VendaDet is the fallback while no
    // pointer is set.
    return state.DetalheAtual ? *state.DetalheAtual : dataset(QStringLiteral("VendaDet"));
}

// ------------------------------------------------------------------ field handlers

TEstoqueArq::SetTextHandler TEstoqueArq::setTextHandler(const QString& name)
{
    // An unknown name gives an empty function, which the caller must test before calling. A found
    // one holds this module's pointer and must not outlive it.
    const SetTextMember m = setTextMembers().value(name.toLower(), nullptr);
    if (!m)
        return {};
    return [this, m](db::Query& d, const QString& f, const QString& t) { (this->*m)(d, f, t); };
}

TEstoqueArq::ValidateHandler TEstoqueArq::validateHandler(const QString& name)
{
    // Works as setTextHandler does, for the checks that run after storing.
    const ValidateMember m = validateMembers().value(name.toLower(), nullptr);
    if (!m)
        return {};
    return [this, m](db::Query& d, const QString& f) { (this->*m)(d, f); };
}

// Binds a member to this object; the datasets that keep the result are owned by the module.
TEstoqueArq::DatasetHandler TEstoqueArq::bound(DatasetMember member)
{
    return [this, member](db::Query& d) { (this->*member)(d); };
}

void TEstoqueArq::setOnSetText(db::Query& d, const QString& field, const QString& handler)
{
    // Checked when the handler is set, so a wrong name fails at once. setFieldText can then call
    // the looked-up handler without testing it.
    if (!handler.isEmpty() && !setTextMembers().contains(handler.toLower()))
        throw db::Error("TEstoqueArq: no OnSetText handler " + handler.toStdString());
    // An empty name takes the handler off; the field then stores typed text directly.
    if (handler.isEmpty())
        p_->setText[&d].remove(field.toLower());
    else
        p_->setText[&d].insert(field.toLower(), handler);
}

void TEstoqueArq::setOnValidate(db::Query& d, const QString& field, const QString& handler)
{
    if (!handler.isEmpty() && !validateMembers().contains(handler.toLower()))
        throw db::Error("TEstoqueArq: no OnValidate handler " + handler.toStdString());
    // As with OnSetText, an empty name removes the check and leaves the stored value unexamined.
    if (handler.isEmpty())
        p_->validate[&d].remove(field.toLower());
    else
        p_->validate[&d].insert(field.toLower(), handler);
}

QString TEstoqueArq::onSetText(const db::Query& d, const QString& field) const
{
    // Uses value() and not the index operator, so asking about an unwired dataset adds no entry
    // and simply returns empty text.
    return p_->setText.value(&d).value(field.toLower());
}

QString TEstoqueArq::onValidate(const db::Query& d, const QString& field) const
{
    return p_->validate.value(&d).value(field.toLower());
}

// The way in for text a user typed. A wired handler decides what is stored, if anything, and
// stores it through setFieldValue or storeAndValidate. A handler must not call back here for the
// same field, as it would call itself without end.
void TEstoqueArq::setFieldText(db::Query& d, const QString& field, const QString& typed)
{
    const QString handler = onSetText(d, field);
    if (handler.isEmpty())
        setFieldValue(d, field, typed);
    else
        setTextHandler(handler)(d, field, typed);
}

// Every value set through this class passes here: the store runs first, then the field's check,
// which reads the new value from the field. If the check refuses, the old value goes back and the
// abort continues to the caller. OnSetText is not involved.
void TEstoqueArq::storeAndValidate(db::Query& d, const QString& field, const std::function<void(const db::Field&)>& store)
{
    const db::Field f = d.fieldByName(field);
    // Kept apart from the text, so that a field that was null returns to null and not to an empty
    // text.
    const bool wasNull = f.isNull();
    const QString old = f.asString();
    store(f);
    const QString handler = onValidate(d, field);
    if (handler.isEmpty())
        return;
    // Read back after storing, because the field may hold the value in another form than it was
    // given. The comparison below needs the form the field returns.
    const QString stored = f.asString();
    // A check may set other fields and so enter this function again. The outer old value is kept
    // to be put back when the inner call is done.
    const QString outer = p_->validatingOld;
    // Where the running check finds the value the field had before.
    p_->validatingOld = old;
    try {
        validateHandler(handler)(d, field);
    } catch (const ui::QuietAbort&) {
        p_->validatingOld = outer;
        // The old value returns only if the row is still being edited and the field still holds
        // what was stored. With "AB" replaced by "CD", a refusal brings "AB" back; but if the
        // check itself put "EF" there, or cancelled the edit, its result is left alone.
        if (d.state() != db::DatasetState::Browse && d.state() != db::DatasetState::Inactive && f.asString() == stored) {
            if (wasNull)
                f.setNull();
            else
                f.setAsString(old);
        }
        // Passed on so that the code that set the field stops as well, instead of going on with a
        // refused value.
        throw;
    }
    p_->validatingOld = outer;
}

// Stores without the OnSetText handler but with the OnValidate check. Empty text becomes null, so
// clearing a field and never filling it end the same.
void TEstoqueArq::setFieldValue(db::Query& d, const QString& field, const QString& value)
{
    storeAndValidate(d, field, [&](const db::Field& f) {
        if (value.isEmpty())
            f.setNull();
        else
            f.setAsString(value);
    });
}

void TEstoqueArq::setFieldFloat(db::Query& d, const QString& field, double value)
{
    // A zero is stored as 0, not as null, unlike an empty text in setFieldValue.
    storeAndValidate(d, field, [&](const db::Field& f) { f.setAsFloat(value); });
}

// What Suspended puts back: the dataset's events and its two handler maps, held as copies. Module
// and dataset are references, so both must outlive the suspension.
struct TEstoqueArq::Suspended::Saved {
    TEstoqueArq& module;
    db::Query& dataset;
    db::QueryEvents events;
    QHash<QString, QString> setText, validate;
};

TEstoqueArq::Suspended::Suspended(TEstoqueArq& module, db::Query& d)
    : saved_(std::make_unique<Saved>(Saved{module, d, d.events, module.p_->setText.value(&d), module.p_->validate.value(&d)}))
{
    // The events also hold writeFields, writeRow and deleteRow, so while suspended the module's
    // own writing of rows is off together with the notifications. The copy was taken in the
    // initialiser, before this line clears it.
    d.events = {};
    module.p_->setText.remove(&d);
    module.p_->validate.remove(&d);
}

TEstoqueArq::Suspended::~Suspended()
{
    // Replaces whatever is set now, so a handler wired while the dataset was suspended is lost at
    // this point.
    saved_->dataset.events = saved_->events;
    saved_->module.p_->setText.insert(&saved_->dataset, saved_->setText);
    saved_->module.p_->validate.insert(&saved_->dataset, saved_->validate);
}

// ------------------------------------------------------------------ shared handlers

void TEstoqueArq::ReadOnly(db::Query&, const QString&, const QString&)
{
    // Nothing is stored, so the field keeps its value and the refusal is all that happens.
    refuse(nickname(hub_) + QStringLiteral(" os Campos em Cinza não podem ser Alterados !!!"), QStringLiteral("Atenção"),
           ui::clYellow);
}

void TEstoqueArq::Maiusculas(db::Query& d, const QString& field, const QString& text)
{
    // On the header a customer may be entered only once the company is filled. The rule is left
    // out for DevolucaoConsignada and when the company column is not shown, as the user could not
    // fill it then. Other fields and datasets skip the test.
    if (field.compare(QLatin1String("CLIENTE"), Qt::CaseInsensitive) == 0 && &d == &Venda()
        && screen_.kind() != Kind::DevolucaoConsignada && screen_.columnShown(d, QStringLiteral("EMPRESA"))
        && txt(d, QStringLiteral("EMPRESA")).trimmed().isEmpty())
        refuse(nickname(hub_) + QStringLiteral(" defina primeiro a Empresa !!!"), QStringLiteral("Atenção"), ui::clYellow,
               QStringLiteral("ERRO"));
    setFieldValue(d, field, shell::StripSqlChars(text.trimmed()));
}

void TEstoqueArq::DataValida(db::Query& d, const QString& field, const QString& text)
{
    // Changing the header's date takes either of the two rights. A row being inserted is exempt,
    // since its date is being given for the first time.
    if (&d == &Venda() && field.compare(QLatin1String("DATA"), Qt::CaseInsensitive) == 0 && !state.DireitoAlterar
        && !state.DireitoMudarAntigo
        && !(state.TabelaAtiva && state.TabelaAtiva->state() == db::DatasetState::Insert)) {
        // Uses say and a separate abort, not refuse, because the edit has to be cancelled between
        // the message and the abort.
        say(nickname(hub_) + QStringLiteral(" Você não tem Direito a Alterar esta Tabela, operação Abortarda !!!"),
            QStringLiteral("Operação Incorreta !!!"), ui::clRed);
        screen_.CancelarClick();
        ui::quietAbort();
    }
    QDate date;
    // An unreadable date empties the field after the message and does not abort, so the entry goes
    // on with no date.
    if (!shell::TryTextToDate(text, date)) {
        say(QStringLiteral("Data Invalida !!!"), QStringLiteral("Atenção"), ui::clRed);
        setFieldValue(d, field, QString());
        return;
    }
    storeAndValidate(d, field, [&](const db::Field& f) { f.setAsDate(date); });
}

void TEstoqueArq::DataNula(db::Query& d, const QString& field, const QString& text)
{
    QDate date;
    // The first two characters are the day. If they are blank, as in an untouched mask such as "
    // /  /    ", the date is cleared without a message.
    if (text.left(2).trimmed().isEmpty()) {
        setFieldValue(d, field, QString());
    } else if (!shell::TryTextToDate(text, date)) {
        say(QStringLiteral("Data Invalida !!!"), QStringLiteral("Atenção"), ui::clRed);
        setFieldValue(d, field, QString());
    } else {
        storeAndValidate(d, field, [&](const db::Field& f) { f.setAsDate(date); });
    }
}

void TEstoqueArq::RecPagDataPagamentoSetText(db::Query& d, const QString& field, const QString& text)
{
    // A mask with only slashes and spaces left means the payment is taken back. The paid amount
    // goes to 0 with the date, so the row no longer shows a payment.
    if (text.trimmed().remove(QLatin1Char('/')).trimmed().isEmpty()) {
        setFieldValue(d, field, QString());
        d.fieldByName(QStringLiteral("VALORREAL")).setAsFloat(0);
        return;
    }
    QDate date;
    // An unconvertible date is said, not let through as an error.
    if (!shell::TryTextToDate(text, date))
        refuse(QStringLiteral("Data Invalida !!!"), QStringLiteral("Atenção"), ui::clRed);
    storeAndValidate(d, field, [&](const db::Field& f) { f.setAsDate(date); });
    // A payment date with no amount is taken as payment in full: with 150 expected and 0 paid, 150
    // is filled in. An amount already there, say 100, is kept as a partial payment.
    if (num(d, QStringLiteral("VALORREAL")) == 0)
        d.fieldByName(QStringLiteral("VALORREAL")).setAsFloat(num(d, QStringLiteral("VALORPREVISTO")));
}

// Runs before an insert on the header and on the item datasets; while the screen does not show its
// include button, the insert is dropped without a message.
void TEstoqueArq::AntesIncluir(db::Query&)
{
    if (!screen_.includeVisible())
        ui::quietAbort();
}

void TEstoqueArq::AborteInclusao(db::Query& d)
{
    // Lets an insert through only into an empty dataset with the include button both visible and
    // enabled; if one of the three fails, it stops quietly.
    if (!(d.isEmpty() && screen_.includeEnabled() && screen_.includeVisible()))
        ui::quietAbort();
}

// Clears the status text that VendaAfterEdit sets, once the cursor moves to another line.
void TEstoqueArq::DetalheScroll(db::Query&) { screen_.setStatusText(0, QString()); }

// Takes a picture of the values before an edit, for later comparison. It serves header and lines
// alike: the item values come from the current line even when the header is edited, and the
// company comes from the header.
void TEstoqueArq::VendaAfterEdit(db::Query&)
{
    screen_.setStatusText(0, QStringLiteral("Alteração"));
    const db::Query& item = Detalhe();
    remembered.CodigoAnterior = txt(item, QStringLiteral("CODIGO"));
    remembered.CodigoFornecedorAnterior = txt(item, QStringLiteral("CODIGOFORNECEDOR"));
    remembered.DescricaoAnterior = txt(item, QStringLiteral("DESCRICAO"));
    remembered.QtdeAnterior = num(item, QStringLiteral("QTDE"));
    remembered.EmpresaAnterior = txt(Venda(), QStringLiteral("EMPRESA"));
}

void TEstoqueArq::RecPagBeforeDelete(db::Query&)
{
    // The ledger rows follow the screen's delete button: while it is disabled, they cannot be
    // deleted either.
    if (!screen_.deleteEnabled())
        ui::quietAbort();
}

// Runs after a cancel on the header or on a line. It reopens the second item dataset if it was
// closed, and forgets what was remembered for the edit.
void TEstoqueArq::Cancel(db::Query&)
{
    db::Query& detalhe1 = dataset(QStringLiteral("Detalhe1"));
    // Only on the select the screen gave the item dataset: the design-time
    // one would read every item of every document.
    if (!detalhe1.isOpen() && Detalhe().isOpen())
        hub_.sql().OpenQueryRetrying(detalhe1, hub_.ZivaraRede, Detalhe().sql, false);
    screen_.setStatusText(0, QString());
    // Only the salesperson, NF, customer and company are cleared. The item values stay until the
    // next edit overwrites them.
    remembered.VendedorAnterior.clear();
    remembered.NFAnterior.clear();
    remembered.ClienteAnterior.clear();
    remembered.EmpresaAnterior.clear();
    // A cancelled insert takes its line away again, so the count in the caption is written anew; a
    // closed item dataset counts as 0.
    showItemCount(Detalhe().isOpen() ? Detalhe().recordCount() : 0);
}

} // namespace stock
