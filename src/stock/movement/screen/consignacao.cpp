// Consignments on the document screen: what came back of a consignment
// (its link to its returns), the sale filled from the goods a customer holds
// on consignment, a consignment turned into a sale, an order or a sale with
// an internal entry, and a return turned into a sale or an internal exit.
// Each conversion draws its numbers first and writes in one transaction.
#include "stock/movement/screen/estoquesaida.h"
#include "stock/movement/screen/documentwrite.h"
#include "data/documentkinds.h"
#include "stock/movement/screen/invoicing.h"
#include "stock/movement/internal.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "data/rowvalues.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <cmath>
#include <map>
#include "shell/cfg.h"

namespace stock::internal {

using namespace Qt::StringLiterals;

namespace {

// Quantities closer than this count as equal. The search in ConsignmentInvoicing::take writes the
// same 0.00005 as text in its SQL, so the two must be changed together.
constexpr double kEpsilon = 0.00005;

// A row as text, by upper-case column.
using RecordRow = QHash<QString, QString>;

// Reads the whole result into memory, with the column names in upper case whatever the SQL wrote,
// so callers must ask in upper case. A query that cannot be opened aborts, so an empty list means
// that there are no rows and not that the reading failed.
std::vector<RecordRow> readRows(shell::HubContext& hub, db::Connection& connection, const QString& sql)
{
    std::vector<RecordRow> out;
    db::Query q(&connection);
    if (!hub.sql().OpenQueryRetrying(q, connection, sql, true))
        ui::quietAbort();
    for (q.first(); !q.eof(); q.next()) {
        RecordRow r;
        for (const QString& f : q.fieldNames())
            r.insert(f.toUpper(), q.textOf(f));
        out.push_back(std::move(r));
    }
    return out;
}

// A column that the query did not select reads as empty text and raises no error, so a misspelt
// name goes unnoticed.
double amount(const RecordRow& r, const QString& column) { return shell::ParseFloatText(r.value(column)); }

using StoredRow = data::RowValues;

// Going through an integer keeps the text in plain digits: 1234567 stays "1234567", where the
// default text of a double would be "1.23457e+06". The result is compared with links stored as
// text and used as a map key, so the form matters.
QString recnoOf(const StoredRow& row) { return QString::number(qint64(number(row, u"RECNO"_s))); }

QString tipoOf(Kind kind) { return data::documentKind(kind).tipo.toString(); }

QString todayIso() { return QDate::currentDate().toString(Qt::ISODate); }

// Changes one row, found by its recno.
data::RowChange rowSet(const QString& table, const QString& recno, const StoredRow& set)
{
    return {.table = table, .key = {{u"recno"_s, recno}}, .set = set};
}

// The key may match more than one row: with numero and empresa it removes all the lines of a
// document, with recno a single row.
data::RowChange rowRemoved(const QString& table, const StoredRow& key)
{
    return {.table = table, .key = key, .remove = true};
}

// The amounts of the audit line: two decimals, thousands marks.
QString auditAmount(double value) { return shell::FormatNumberText(value, 2); }

} // namespace

// ------------------------------------------------------------------ relation

bool TEstoqueSaida::CriaRelacaoDevolucaoConsignacao(const QString& company, const QString& number, const QString& mode)
{
    // Works out what is still with the customer from a consignment and its returns, stores it on
    // the consignment and fills the work table detx for consignmentLookup. It gives false when the
    // consignment is not found or the write fails, and true even when there are no lines. The mode
    // has no effect.
    Q_UNUSED(mode);
    // An empty number is harmless on a consignment and just gives false. On another kind the user
    // is told, the grid gets the focus and the whole action is aborted.
    if (number.trimmed().isEmpty()) {
        if (kind_ == Kind::VendaConsignada)
            return false;
        say(nick() + u" o número da venda consignada deve ser colocada no Objeto, Verifique !!!"_s, u"Atenção"_s, ui::clYellow);
        DbgVenda->setFocus();
        ui::quietAbort();
    }
    // The table is created only when it does not exist, so the rows of an earlier call must be
    // deleted. This happens before the consignment is looked for: when the method gives false
    // after this point, detx is empty and shows nothing of another document.
    hub_.Tmp.execute(u"create table if not exists detx (recno int not null auto_increment primary key, codigo varchar(20), "
                     "CodigoFornecedor varchar(30), descricao varchar(120), unidade varchar(6), desconto double, acrescimo double, "
                     "qtde double, classificacaofiscal varchar(20), precovenda double) ENGINE=MyISAM"_s);
    hub_.sql().ExecTmpSql(u"delete from detx"_s);
    const QString recno = firstValue(hub_, u"select recno from venda where empresa="_s + db::quote(company) + u" and numero="_s
                                               + db::quote(number) + u" limit 1"_s);
    if (recno.isEmpty())
        return false;

    const std::vector<RecordRow> lines =
        readRows(hub_, hub_.ZivaraRede,
                 u"select recno,codigo,codigofornecedor,descricao,unidade,desconto,acrescimo,qtde,precovenda,total from vendadet "
                 "where empresa="_s
                     + db::quote(company) + u" and numero="_s + db::quote(number) + u" order by recno"_s);
    // The related documents, and what the returns among them brought back
    // of each line: every return line that names the line, summed.
    QString related;
    // The placa column of a return holds the number of its consignment. Documents of other kinds
    // that name it are listed too, giving a text such as [12][15].
    for (const RecordRow& r : readRows(hub_, hub_.ZivaraRede,
                                 u"select numero from venda where empresa="_s + db::quote(company) + u" and placa="_s
                                     + db::quote(number) + u" and numero<>"_s + db::quote(number) + u" order by recno"_s))
        related += u'[' + r.value(u"NUMERO"_s) + u']';
    // Each line of the consignment starts at zero, so the keys of this map are also the list of
    // valid links for the loop below.
    std::map<QString, double> back;
    for (const RecordRow& r : lines)
        back[r.value(u"RECNO"_s)] = 0;
    double returned = 0;
    for (const RecordRow& r : readRows(hub_, hub_.ZivaraRede,
                                 u"select d.classificacaofiscal,d.qtde,d.total from vendadet d join venda v on v.numero=d.numero "
                                 "and v.empresa=d.empresa where v.empresa="_s
                                     + db::quote(company) + u" and v.placa="_s + db::quote(number) + u" and "_s
                                     + data::kindIn({Kind::DevolucaoConsignada}, u"v.tipo"))) {
        // A return line names its consignment line by recno in CLASSIFICACAOFISCAL. A line whose
        // link is not in the map counts neither in the quantity nor in the returned amount.
        auto at = back.find(r.value(u"CLASSIFICACAOFISCAL"_s).trimmed());
        if (at == back.end())
            continue;
        at->second += amount(r, u"QTDE"_s);
        returned += amount(r, u"TOTAL"_s);
    }
    double linesTotal = 0;
    QStringList scratch;
    data::DocumentRecord r;
    r.kind = data::kind::Consignment;
    r.numero = number;
    r.empresa = company;
    for (const RecordRow& l : lines) {
        // A line of 10 with returns of 3 and 4 leaves 3 outside. Returns of more than the line's
        // quantity give 0, never a negative amount.
        const double out = std::max(0.0, amount(l, u"QTDE"_s) - back[l.value(u"RECNO"_s)]);
        linesTotal += amount(l, u"TOTAL"_s);
        // The reducaobase column is used here to keep the quantity still outside.
        r.changes.push_back(rowSet(u"vendadet"_s, l.value(u"RECNO"_s), {{u"reducaobase"_s, out}}));
        // The values must follow the column list of the insert into detx below. The recno of the
        // line goes into classificacaofiscal, which is the link that a return line will carry.
        scratch << u"("_s
                       + QStringList{db::quote(l.value(u"CODIGO"_s)), db::quote(l.value(u"CODIGOFORNECEDOR"_s)),
                                     db::quote(l.value(u"DESCRICAO"_s)), db::quote(l.value(u"UNIDADE"_s)),
                                     db::sqlNumber(amount(l, u"DESCONTO"_s)), db::sqlNumber(amount(l, u"ACRESCIMO"_s)),
                                     db::sqlNumber(out), db::quote(l.value(u"RECNO"_s)), db::sqlNumber(amount(l, u"PRECOVENDA"_s))}
                             .join(u',')
                       + u')';
    }
    // With headerRecno set, the existing header is updated. It keeps the returned amount in
    // icmsfrete, the related documents in destinatario and the difference as total: lines of 500
    // with 120 returned give 380.
    r.headerRecno = recno;
    r.header = {{u"icmsfrete"_s, returned}, {u"destinatario"_s, related}, {u"total"_s, linesTotal - returned}};
    // detx is filled only after the write succeeded, so the look-up never offers quantities that
    // were not stored on the consignment.
    if (!data::post(data::moduleOf(hub_), data::documentKind(Kind::VendaConsignada), r, nullptr,
                    {.audit = u"Consignação"_s, .subject = number}))
        return false;
    if (!scratch.isEmpty())
        hub_.sql().ExecTmpSql(u"insert into detx (codigo,CodigoFornecedor,descricao,unidade,desconto,acrescimo,qtde,classificacaofiscal,"
                              "precovenda) values "_s
                              + scratch.join(u','));
    return true;
}

// ------------------------------------------------------------------ dispatch

bool TEstoqueSaida::runConsignmentConversion(const QString& chosen)
{
    // The choices are recognised by their visible text, so these literals must match the entries
    // offered to the user letter by letter. False means that the choice is none of these; true
    // means that it belongs here, even when there was no document to convert.
    if (chosen == u"Consignação -> Venda"_s)
        featureOf<ConsignmentInvoicing>(*this)->open();
    else if (chosen == u"Venda Consignada -> Venda"_s || chosen == u"Venda Consignada -> Pedido"_s)
        SigaConverterConsignacaoVenda();
    else if (chosen == u"Venda Consignada -> Venda e Entrada Interna"_s)
        SigaConverterConsignacaoVendaInterna();
    else if (chosen == u"Devolução de Venda Consignada -> Venda"_s || chosen == u"Devolução de Venda Consignada -> Saída Interna"_s) {
        // Both conversions of a return need the consignment named in PLACA. It is looked up here
        // once, and the two methods called below rely on it and look up its recno without testing
        // the result.
        db::Query& v = module->Venda();
        if (!v.isOpen() || v.isEmpty())
            return true;
        const QString consignment = v.textOf(u"PLACA"_s).trimmed();
        if (consignment.isEmpty()
            || firstValue(hub_, u"select recno from venda where empresa="_s + db::quote(v.textOf(u"EMPRESA"_s)) + u" and numero="_s
                                    + db::quote(consignment) + u" limit 1"_s)
                   .isEmpty())
            refuse(nick() + u" a Venda Consignada ["_s + consignment + u"] não foi encontrada Verifique !!!"_s, u"Atenção"_s, ui::clRed);
        // Of the two texts that reach this point only the one for a sale ends in "Venda"; the
        // other ends in "Saída Interna".
        if (chosen.endsWith(u"Venda"_s))
            SigaConverterDevolucaoConsignada();
        else
            SigaConverterDevolucaoSaidaInterna();
    } else
        return false;
    return true;
}

namespace {

// A document a conversion reads under its lock before laying out: its
// recno and number.
struct Locked {
    QString recno, number;
};

using Layout = std::function<data::DocumentRecord(const std::vector<StoredRow>& headers)>;

// One conversion posted by the kind of the document it makes: the headers
// read for update first, then `layout` on them inside the write (again when
// the write is tried once more). A header gone meanwhile (another
// workstation converted or deleted it) refuses the whole; a failure is
// audited, nothing written, and shown.
void postConversion(shell::HubContext& hub, const QString& nick, const QString& what, Kind made, const std::vector<Locked>& headers,
                    const Layout& layout)
{
    // The locks are taken in the order of `headers`, and the layout receives the rows in that same
    // order. A layout that uses headers.front() therefore depends on which document its caller
    // names first.
    const data::DocumentKind& kind = data::documentKind(made);
    std::vector<data::RowLock> locks;
    for (const Locked& h : headers)
        locks.push_back({u"venda"_s, {{u"recno"_s, h.recno}}});
    data::TGenericoDb& dm = data::moduleOf(hub);
    // Stands between the write and the layout, so that the layout is called only when every header
    // was found and can read them without a test. As it may run more than once, a layout must
    // start its sums from zero on each run.
    const auto laid = [&](const std::vector<StoredRow>& locked) {
        for (size_t i = 0; i < headers.size(); ++i)
            if (i >= locked.size() || locked[i].isEmpty()) {
                data::DocumentRecord gone;
                gone.kind = kind.code.toString();
                // The row with this key was just found to be gone, so the guard cannot be met. It
                // is there to make the write refuse with this text, which names the document
                // concerned, and the record carries no changes.
                gone.guards.push_back({.table = u"venda"_s,
                                       .key = {{u"recno"_s, headers[i].recno}},
                                       .refusal = nick + u" o documento ["_s + headers[i].number
                                                  + u"] já foi convertido ou excluído em outra estação !!!"_s});
                return gone;
            }
        return layout(locked);
    };
    // The callers get no result and report success right after this call, so a failed write has to
    // leave through refuse below.
    if (data::post(dm, kind, locks, Layout(laid), {.audit = u"Conversão de Consignação"_s, .subject = what, .steps = "consignacao"}))
        return;
    refuse(nick + u", a conversão não foi gravada, nada foi alterado: "_s + serverText(dm.lastWriteError), u"Atenção"_s, ui::clRed,
           u"ERRO"_s);
}

// A new document's header: its kind's number kind, number and company.
data::DocumentRecord madeDocument(Kind kind, const QString& number, const QString& company)
{
    data::DocumentRecord r;
    r.kind = data::documentKind(kind).code.toString();
    r.numero = number;
    r.empresa = company;
    return r;
}

// The number of a return of the consignment, other than the one of recno
// `besides` (empty: any), that names it; empty when none does.
QString returnNaming(shell::HubContext& hub, const QString& company, const QString& consignment, const QString& besides)
{
    // Only the return with the lowest recno is read. A failed reading aborts in readRows, which
    // matters because callers delete a consignment's header when the answer is empty.
    const std::vector<RecordRow> rows =
        readRows(hub, hub.ZivaraRede,
                 u"select numero from venda where empresa="_s + db::quote(company) + u" and placa="_s + db::quote(consignment) + u" and "_s
                     + data::kindIn({Kind::DevolucaoConsignada})
                     + (besides.isEmpty() ? QString() : u" and recno<>"_s + db::quote(besides)) + u" order by recno limit 1"_s);
    return rows.empty() ? QString() : rows.front().value(u"NUMERO"_s);
}

// Whether a return other than the one being converted still names the
// consignment: while one does, the consignment's header stays.
bool namedByOtherReturns(shell::HubContext& hub, const QString& company, const QString& consignment, const QString& retRecno)
{
    // While a layout runs, the return being converted is still stored and would name the
    // consignment itself, so it is left out by its recno.
    return !returnNaming(hub, company, consignment, retRecno).isEmpty();
}

} // namespace

// ------------------------------------------------------------------ consignment into a sale or an order

void TEstoqueSaida::SigaConverterConsignacaoVenda()
{
    // Turns the consignment on the screen into a sale or a customer order, either by moving its
    // marked lines to a new document or by changing the consignment itself into that document. A
    // consignment that already has a return is refused before a number is drawn.
    db::Query& v = module->Venda();
    if (!v.isOpen() || v.isEmpty())
        return;
    if (editing(v))
        v.post();
    // Two choices lead to this method, so whatever is not the sale is the customer order.
    const bool sale = conversionChoice() == u"Venda Consignada -> Venda"_s;
    const QString source = v.textOf(u"NUMERO"_s), company = v.textOf(u"EMPRESA"_s), recno = v.textOf(u"RECNO"_s);
    // Goods already given back are not sold: a consignment with a return
    // is converted through its return, which sells only what stayed out.
    if (const QString ret = returnNaming(hub_, company, source, QString()); !ret.isEmpty())
        refuse(nick() + u", a Venda Consignada ["_s + source + u"] tem a devolução ["_s + ret
                   + u"], converta pela devolução (Devolução de Venda Consignada -> Venda) !!!"_s,
               u"Atenção"_s, ui::clRed);
    const QString newNumber = data::moduleOf(hub_).GeraNumero(company, sale ? data::kind::Sale : data::kind::CustomerOrder, u"venda"_s);
    if (newNumber.isEmpty())
        return;
    const Kind made = sale ? Kind::Venda : Kind::Pedido;
    const QString tipo = tipoOf(made);
    postConversion(hub_, nick(), source + u" -> "_s + newNumber, made, {{recno, source}}, [&](const std::vector<StoredRow>& headers) {
        data::DocumentRecord r = madeDocument(made, newNumber, company);
        const std::vector<StoredRow> lines = rowsInWrite(hub_, u"select recno,converte,total from vendadet where numero="_s + db::quote(source)
                                                            + u" and empresa="_s + db::quote(company) + u" order by recno"_s);
        // Lines marked with * in CONVERTE decide the course. With 5 lines, 2 marked move to a new
        // document, while 0 or 5 marked convert the whole consignment; moving all of them would
        // leave an empty header behind.
        QStringList marked;
        double markedTotal = 0;
        for (const StoredRow& l : lines)
            if (text(l, u"CONVERTE"_s) == u"*"_s) {
                marked << recnoOf(l);
                markedTotal += number(l, u"TOTAL"_s);
            }
        if (!marked.isEmpty() && marked.size() < qsizetype(lines.size())) {
            // The marked lines move to a new document; the rest stay.
            static const QStringList copied = {u"nf"_s, u"empresa"_s, u"cliente"_s, u"observacao"_s, u"vendedor"_s,
                                               u"descontototal"_s, u"comissao"_s, u"vlcomissao"_s, u"natureza"_s};
            // The new header's total is that of the marked lines only, and its placa keeps the
            // number of the consignment they came from.
            r.header = copyOfRow(headers.front(), copied,
                              {{u"numero"_s, newNumber}, {u"operador"_s, nick()}, {u"data"_s, todayIso()}, {u"total"_s, markedTotal},
                               {u"tipo"_s, tipo}, {u"placa"_s, source}});
            // The amount is added as a negative to the stored total instead of setting a new one:
            // 300 with 120 marked becomes 180.
            r.changes.push_back({.table = u"venda"_s, .key = {{u"recno"_s, recno}}, .add = {{u"total"_s, -markedTotal}}});
            // The lines keep their recno and only change number and type. Their mark is cleared,
            // so that it does not stay on the new document.
            for (const QString& line : std::as_const(marked))
                r.changes.push_back(rowSet(u"vendadet"_s, line, {{u"numero"_s, newNumber}, {u"tipo"_s, tipo}, {u"converte"_s, QString()}}));
            return r;
        }
        // The whole consignment becomes the new document, its ledger rows
        // renumbered with it.
        r.headerRecno = recno;
        // The header is updated in place, so its recno now belongs to the sale or order, and placa
        // remembers the number it had as a consignment.
        r.header = {{u"placa"_s, source}, {u"numero"_s, newNumber}, {u"tipo"_s, tipo}};
        r.changes.push_back({.table = u"vendadet"_s,
                             .key = {{u"numero"_s, source}, {u"empresa"_s, company}},
                             .set = {{u"numero"_s, newNumber}, {u"tipo"_s, tipo}}});
        // Takes the ledger row with exactly this number and those with the suffix -F, so number 12
        // brings 12 and 12-F2 but not 123. The suffix is kept: 12-F2 becomes 80-F2 when the new
        // number is 80.
        for (const StoredRow& l : rowsInWrite(hub_, u"select recno,documento from recpag where empresa="_s + db::quote(company)
                                                 + u" and (documento="_s + db::quote(source) + u" or documento like "_s
                                                 + db::quote(db::likeText(source) + u"-F%"_s) + u")"_s))
            r.changes.push_back(rowSet(u"recpag"_s, recnoOf(l),
                                       {{u"documento"_s, newNumber + instalmentSuffix(text(l, u"DOCUMENTO"_s))}, {u"operador"_s, nick()}}));
        return r;
    });
    findChild<QWidget*>(u"PnConverter"_s)->hide();
    say((sale ? u"Gerado Venda Número ("_s : u"Gerado Pedido Número ("_s) + newNumber + u") "_s, u"Sucesso !!!"_s, ui::clGreen);
    // The recno shown before may now be a sale or an order, so it is not reloaded as in the other
    // conversions; the screen is given the consignment kind again.
    DefineNota(Kind::VendaConsignada);
    // The abort is also the normal end after a success: it stops whatever the calling code would
    // do next with the document as it was before.
    ui::quietAbort();
}

// ------------------------------------------------------------------ consignment into a sale and an internal entry

void TEstoqueSaida::SigaConverterConsignacaoVendaInterna()
{
    // Creates a sale and an internal entry with the same lines and quantities. The consignment is
    // not emptied: it keeps its lines and total, and only its operador and placa change.
    db::Query& v = module->Venda();
    if (!v.isOpen() || v.isEmpty())
        return;
    if (editing(v))
        v.post();
    const QString source = v.textOf(u"NUMERO"_s), company = v.textOf(u"EMPRESA"_s), recno = v.textOf(u"RECNO"_s);
    data::TGenericoDb& dm = data::moduleOf(hub_);
    const QString sale = dm.GeraNumero(company, data::kind::Sale, u"venda"_s);
    if (sale.isEmpty())
        return;
    // Both numbers are drawn before the write begins, so when either is empty the method ends with
    // nothing written.
    const QString entry = dm.GeraNumero(company, data::kind::InternalEntry, u"venda"_s);
    if (entry.isEmpty())
        return;
    postConversion(hub_, nick(), source + u" -> "_s + sale + u", "_s + entry, Kind::Venda, {{recno, source}},
                   [&](const std::vector<StoredRow>& headers) {
        const StoredRow& consignment = headers.front();
        const QString day = todayIso();
        data::DocumentRecord r = madeDocument(Kind::Venda, sale, company);
        data::DocumentRecord in = madeDocument(Kind::EntradaInterno, entry, company);
        // Both headers take total and discount from the consignment and point back to it through
        // placa. The commission, natureza and observacao go only to the sale.
        r.header = copyOfRow(consignment,
                          {u"empresa"_s, u"cliente"_s, u"vendedor"_s, u"natureza"_s, u"observacao"_s, u"comissao"_s, u"vlcomissao"_s,
                           u"total"_s, u"descontototal"_s},
                          {{u"numero"_s, sale}, {u"operador"_s, nick()}, {u"placa"_s, source}, {u"data"_s, day},
                           {u"tipo"_s, tipoOf(Kind::Venda)}});
        in.header = copyOfRow(consignment, {u"empresa"_s, u"cliente"_s, u"vendedor"_s, u"total"_s, u"descontototal"_s},
                           {{u"numero"_s, entry}, {u"operador"_s, nick()}, {u"placa"_s, source}, {u"data"_s, day},
                            {u"tipo"_s, tipoOf(Kind::EntradaInterno)}});
        // The columns common to the lines of both documents; the sale's lines add the tax
        // situation and the commission.
        static const QStringList both = {u"total"_s,     u"codigo"_s,      u"descricao"_s, u"qtde"_s,      u"empresa"_s,
                                         u"precovenda"_s, u"codigofornecedor"_s, u"desconto"_s, u"vldesconto"_s, u"acrescimo"_s,
                                         u"vlacrescimo"_s, u"unidade"_s,   u"detalhada"_s, u"vendedor"_s};
        for (const StoredRow& l : rowsInWrite(hub_, u"select * from vendadet where numero="_s + db::quote(source) + u" and empresa="_s
                                                 + db::quote(company) + u" order by recno"_s)) {
            r.lines.push_back(copyOfRow(l, both + QStringList{u"sittrib"_s, u"comissao"_s, u"vlcomissao"_s},
                                     {{u"numero"_s, sale}, {u"tipo"_s, tipoOf(Kind::Venda)}, {u"data"_s, day}}));
            in.lines.push_back(copyOfRow(l, both, {{u"numero"_s, entry}, {u"tipo"_s, tipoOf(Kind::EntradaInterno)}, {u"data"_s, day}}));
        }
        // The entry travels inside the sale's record, so that one write stores both. It is moved
        // in only after its lines are complete, because `in` must not be used afterwards.
        r.linked.push_back(std::move(in));
        // From here the consignment names the sale made from it. Its recno is unchanged, which is
        // why it can be reloaded below.
        r.changes.push_back(rowSet(u"venda"_s, recno, {{u"operador"_s, nick()}, {u"placa"_s, sale}}));
        return r;
    });
    findChild<QWidget*>(u"PnConverter"_s)->hide();
    reloadDocument(recno);
    say(u"Gerado Venda Número ("_s + sale + u") Entrada Interna ("_s + entry + u")"_s, u"Sucesso !!!"_s, ui::clGreen);
    ui::quietAbort();
}

// ------------------------------------------------------------------ a return into a sale

void TEstoqueSaida::SigaConverterDevolucaoConsignada()
{
    // Sells what stayed with the customer: the consignment's lines less what its returns brought
    // back, counting all of them and not only the one on the screen. The consignment's lines and
    // this return are then deleted. That a document is open was checked in
    // runConsignmentConversion.
    db::Query& v = module->Venda();
    if (editing(v))
        v.post();
    const QString ret = v.textOf(u"NUMERO"_s), company = v.textOf(u"EMPRESA"_s), retRecno = v.textOf(u"RECNO"_s);
    const QString consignment = v.textOf(u"PLACA"_s).trimmed();
    // Read now because the return is deleted by the conversion, and the audit line at the end
    // still needs its total.
    const double retTotal = num(v, u"TOTAL"_s);
    const QString consignmentRecno = firstValue(hub_, u"select recno from venda where empresa="_s + db::quote(company)
                                                          + u" and numero="_s + db::quote(consignment) + u" limit 1"_s);
    // A consignment another of its returns already turned into a sale has
    // no line left to sell.
    const QString lineCount = u"select count(*) from vendadet where numero="_s + db::quote(consignment) + u" and empresa="_s
                              + db::quote(company);
    // When another return was converted first, the emptied consignment was left with the sale's
    // number in placa. That number is shown here if there is one.
    const auto refuseConverted = [&] {
        const QString into = firstValue(hub_, u"select placa from venda where recno="_s + db::quote(consignmentRecno)).trimmed();
        refuse(nick() + u" a Venda Consignada ["_s + consignment + u"] já foi convertida"_s
                   + (into.isEmpty() ? QString() : u" na Venda ["_s + into + u"]"_s) + u", não há mais itens a converter !!!"_s,
               u"Atenção"_s, ui::clRed);
    };
    // Tested before a number is drawn. The same condition is guarded again inside the write, since
    // another workstation can convert between the two.
    if (firstValue(hub_, lineCount).toInt() == 0)
        refuseConverted();
    // The sale is dated with the working date of the settings, and with today's date only when
    // that text is not a valid date.
    const QDate working = shell::ParseDateText(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay));
    const QString date = (working.isValid() ? working : QDate::currentDate()).toString(Qt::ISODate);
    const QString sale = data::moduleOf(hub_).GeraNumero(company, data::kind::Sale, u"venda"_s);
    if (sale.isEmpty())
        return;
    double consignmentTotal = 0;
    // The consignment is named first, so headers.front() in the layout is its header and not that
    // of the return.
    postConversion(hub_, nick(), consignment + u" / "_s + ret + u" -> "_s + sale, Kind::Venda,
                   {{consignmentRecno, consignment}, {retRecno, ret}}, [&](const std::vector<StoredRow>& headers) {
        const StoredRow& header = headers.front();
        // Set rather than added to, so a second run of the layout does not double it. It is kept
        // outside the layout for the audit line.
        consignmentTotal = number(header, u"TOTAL"_s);
        data::DocumentRecord r = madeDocument(Kind::Venda, sale, company);
        // What every return of the consignment brought back of each line.
        std::map<QString, double> back;
        // The sums are grouped by the link as stored, but the map uses the trimmed text. Two
        // groups may therefore fall on one key, which is why the quantity is added and not set.
        for (const RecordRow& b : readRows(hub_, hub_.ZivaraRede,
                                     u"select d.classificacaofiscal,sum(d.qtde) as qtde from vendadet d join venda v on "
                                     "v.numero=d.numero and v.empresa=d.empresa where v.empresa="_s
                                         + db::quote(company) + u" and v.placa="_s + db::quote(consignment)
                                         + u" and "_s + data::kindIn({Kind::DevolucaoConsignada}, u"v.tipo")
                                         + u" group by d.classificacaofiscal"_s))
            back[b.value(u"CLASSIFICACAOFISCAL"_s).trimmed()] += amount(b, u"QTDE"_s);
        // One key for two uses: the guard, which needs at least one line to be there, and the
        // removal of the consignment's lines further down.
        const StoredRow consignmentLines{{u"numero"_s, consignment}, {u"empresa"_s, company}};
        // Another workstation that converted a return of it meanwhile left
        // it without lines.
        r.guards.push_back({.table = u"vendadet"_s,
                            .key = consignmentLines,
                            .refusal = u"a Venda Consignada ["_s + consignment + u"] já foi convertida em outra estação"_s});
        static const QStringList copied = {u"icms"_s,       u"codigo"_s,   u"descricao"_s,  u"sittrib"_s,    u"empresa"_s,
                                           u"precovenda"_s, u"codigofornecedor"_s, u"desconto"_s, u"vldesconto"_s, u"acrescimo"_s,
                                           u"vlacrescimo"_s, u"unidade"_s, u"detalhada"_s,  u"vendedor"_s,   u"comissao"_s,
                                           u"vlcomissao"_s};
        double saleTotal = 0;
        for (const StoredRow& l : rowsInWrite(hub_, u"select * from vendadet where numero="_s + db::quote(consignment) + u" and empresa="_s
                                                 + db::quote(company) + u" order by recno"_s)) {
            // A line of 10 with 3 brought back sells 7. A line with no return reads 0 from the map
            // and is sold whole, and one that came back completely gives no line in the sale.
            const double qtde = number(l, u"QTDE"_s);
            const double sold = qtde - back[recnoOf(l)];
            if (sold > kEpsilon) {
                // A line sold whole keeps its stored total. For a part the total is worked out
                // from the unit values: 7 sold at 10 with a discount of 1 and a surcharge of 0.50
                // give 66.50.
                const double total = std::abs(sold - qtde) < kEpsilon
                                         ? number(l, u"TOTAL"_s)
                                         : sold * number(l, u"PRECOVENDA"_s) - sold * number(l, u"VLDESCONTO"_s)
                                               + sold * number(l, u"VLACRESCIMO"_s);
                r.lines.push_back(copyOfRow(l, copied,
                                         {{u"numero"_s, sale}, {u"data"_s, date}, {u"tipo"_s, tipoOf(Kind::Venda)}, {u"qtde"_s, sold},
                                          {u"total"_s, total}}));
                saleTotal += total;
            }
        }
        // The total is the sum of the sold lines; the consignment's own total and its discount are
        // not copied, since they belong to the full quantity.
        r.header = copyOfRow(header,
                          {u"nf"_s, u"empresa"_s, u"cliente"_s, u"vendedor"_s, u"natureza"_s, u"observacao"_s, u"comissao"_s,
                           u"vlcomissao"_s},
                          {{u"numero"_s, sale}, {u"operador"_s, nick()}, {u"placa"_s, consignment}, {u"data"_s, date},
                           {u"tipo"_s, tipoOf(Kind::Venda)}, {u"total"_s, saleTotal}});
        // All lines go, sold or returned, because the sale now has its own copies. A later attempt
        // through another return finds no lines and is refused.
        r.changes.push_back(rowRemoved(u"vendadet"_s, consignmentLines));
        // The other returns of the consignment still name it: it stays,
        // emptied and pointing to the sale, until none does.
        if (namedByOtherReturns(hub_, company, consignment, retRecno))
            r.changes.push_back(rowSet(u"venda"_s, consignmentRecno, {{u"total"_s, 0}, {u"placa"_s, sale}}));
        else
            r.changes.push_back(rowRemoved(u"venda"_s, {{u"recno"_s, consignmentRecno}}));
        // The converted return is removed with its lines, so the screen cannot go back to it and
        // is reloaded below without a recno.
        r.changes.push_back(rowRemoved(u"vendadet"_s, {{u"empresa"_s, company}, {u"numero"_s, ret}}));
        r.changes.push_back(rowRemoved(u"venda"_s, {{u"recno"_s, retRecno}}));
        return r;
    });
    // Reached only when the conversion was written. Both totals were read before their documents
    // were emptied or deleted.
    hub_.auditLog().WriteAuditLog(u"Conversão de Consignação"_s, u"Convertido "_s + consignment + u"  R$ "_s + auditAmount(consignmentTotal)
                                                                     + u"\r\n"_s + u"Devolução Associada "_s + ret + u"  R$ "_s + auditAmount(retTotal));
    findChild<QWidget*>(u"PnConverter"_s)->hide();
    reloadDocument(QString());
    say(u"Gerado Venda Número ("_s + sale + u") "_s, u"Sucesso !!!"_s, ui::clGreen);
    ui::quietAbort();
}

// ------------------------------------------------------------------ a return into an internal exit

void TEstoqueSaida::SigaConverterDevolucaoSaidaInterna()
{
    // Turns what came back into an internal exit and takes it off the consignment. The goods on
    // the exit are copied from the consignment's lines; the return only says which line and how
    // much. The return itself stays stored.
    db::Query& v = module->Venda();
    if (editing(v))
        v.post();
    const QString ret = v.textOf(u"NUMERO"_s), company = v.textOf(u"EMPRESA"_s), retRecno = v.textOf(u"RECNO"_s);
    const QString consignment = v.textOf(u"PLACA"_s).trimmed();
    const QString consignmentRecno = firstValue(hub_, u"select recno from venda where empresa="_s + db::quote(company)
                                                          + u" and numero="_s + db::quote(consignment) + u" limit 1"_s);
    const QString exitNumber = data::moduleOf(hub_).GeraNumero(company, data::kind::InternalExit, u"venda"_s);
    if (exitNumber.isEmpty())
        return;
    // Here the return is named first, the reverse of the conversion into a sale, so
    // headers.front() is the return's header, from which the exit's header is made.
    postConversion(hub_, nick(), ret + u" -> "_s + exitNumber, Kind::SaidaInterno, {{retRecno, ret}, {consignmentRecno, consignment}},
                   [&](const std::vector<StoredRow>& headers) {
        const StoredRow& header = headers.front();
        data::DocumentRecord r = madeDocument(Kind::SaidaInterno, exitNumber, company);
        static const QStringList copied = {u"data"_s,     u"codigo"_s,   u"codigofornecedor"_s, u"descricao"_s, u"detalhada"_s,
                                           u"unidade"_s,  u"desconto"_s, u"acrescimo"_s,        u"icms"_s,      u"precovenda"_s,
                                           u"vendedor"_s, u"lote"_s,     u"empresa"_s};
        // The consignment's lines as the return's lines leave them, in
        // recno order.
        struct Held {
            // The row keeps the line as read, while qtde and total go down as return lines draw on
            // it. Two return lines for the same consignment line thus share one remainder.
            StoredRow row;
            double qtde, total;
            bool changed = false, gone = false;
        };
        std::vector<Held> held;
        for (StoredRow& l : rowsInWrite(hub_, u"select * from vendadet where numero="_s + db::quote(consignment) + u" and empresa="_s
                                           + db::quote(company) + u" order by recno"_s))
            held.push_back({l, number(l, u"QTDE"_s), number(l, u"TOTAL"_s)});
        double exitTotal = 0;
        for (const StoredRow& l : rowsInWrite(hub_, u"select * from vendadet where numero="_s + db::quote(ret) + u" and empresa="_s
                                                 + db::quote(company) + u" order by recno"_s)) {
            // The consignment line the return line names, else the first of
            // its product.
            const QString named = text(l, u"CLASSIFICACAOFISCAL"_s).trimmed(), supplierCode = text(l, u"CODIGOFORNECEDOR"_s);
            // Lines already used up are passed over in both searches, so a second return line of
            // the same product goes on to the next consignment line. The supplier code is compared
            // only when the return line has one.
            auto found = std::find_if(held.begin(), held.end(), [&](const Held& h) { return !h.gone && !named.isEmpty() && recnoOf(h.row) == named; });
            if (found == held.end())
                found = std::find_if(held.begin(), held.end(), [&](const Held& h) {
                    return !h.gone && text(h.row, u"CODIGO"_s) == text(l, u"CODIGO"_s)
                           && (supplierCode.isEmpty() || text(h.row, u"CODIGOFORNECEDOR"_s) == supplierCode);
                });
            if (found == held.end())
                continue;
            Held& c = *found;
            // A return line takes no more than what the line still holds: 8 returned against 5
            // held move 5. Leaving on nothing moved also keeps a quantity of zero out of the
            // division below.
            const double moved = std::min(c.qtde, number(l, u"QTDE"_s));
            if (moved <= kEpsilon)
                continue;
            const bool whole = moved > c.qtde - kEpsilon;
            // A part takes its share of the total: from a line of 10 worth 90, a return of 4 moves
            // 36 and leaves 6 worth 54. The last part takes the whole remaining total, so no
            // rounding difference stays behind.
            const double total = whole ? c.total : c.total * moved / c.qtde;
            r.lines.push_back(copyOfRow(c.row, copied,
                                     {{u"numero"_s, exitNumber}, {u"tipo"_s, tipoOf(Kind::SaidaInterno)}, {u"qtde"_s, moved},
                                      {u"total"_s, total}}));
            if (whole)
                c.gone = true;
            else {
                c.qtde -= moved;
                c.total -= total;
                c.changed = true;
            }
            exitTotal += total;
        }
        // A flag of its own is needed beside the sum, because lines that remain can have a total
        // of zero and the consignment must still be kept for them.
        double left = 0;
        bool anyLeft = false;
        for (const Held& h : held) {
            if (h.gone)
                r.changes.push_back(rowRemoved(u"vendadet"_s, {{u"recno"_s, recnoOf(h.row)}}));
            else {
                // Lines that no return line touched are not written again, but their totals still
                // count in what is left.
                if (h.changed)
                    r.changes.push_back(rowSet(u"vendadet"_s, recnoOf(h.row), {{u"total"_s, h.total}, {u"qtde"_s, h.qtde}}));
                left += h.total;
                anyLeft = true;
            }
        }
        // The discount and surcharge are those of the return: goods of 36 with a discount of 2 and
        // a surcharge of 1 make a total of 35.
        r.header = copyOfRow(header,
                          {u"nf"_s, u"empresa"_s, u"cliente"_s, u"observacao"_s, u"vendedor"_s, u"descontototal"_s,
                           u"acrescimototal"_s, u"comissao"_s, u"vlcomissao"_s, u"natureza"_s},
                          {{u"numero"_s, exitNumber}, {u"operador"_s, nick()}, {u"data"_s, todayIso()}, {u"placa"_s, ret},
                           {u"total"_s, exitTotal - number(header, u"DESCONTOTOTAL"_s) + number(header, u"ACRESCIMOTOTAL"_s)},
                           {u"tipo"_s, tipoOf(Kind::SaidaInterno)}});
        // The return now names the exit instead of the consignment. Queries that look for returns
        // by placa no longer find it, so its quantities, already taken off the lines, are not
        // subtracted a second time.
        r.changes.push_back(rowSet(u"venda"_s, retRecno, {{u"placa"_s, exitNumber}}));
        // The consignment keeps what did not come back, and goes with its
        // last line unless another return still names it.
        if (!anyLeft && !namedByOtherReturns(hub_, company, consignment, retRecno))
            r.changes.push_back(rowRemoved(u"venda"_s, {{u"recno"_s, consignmentRecno}}));
        else
            r.changes.push_back(rowSet(u"venda"_s, consignmentRecno, {{u"total"_s, left}}));
        return r;
    });
    findChild<QWidget*>(u"PnConverter"_s)->hide();
    // The return still exists, so the screen can stay on it.
    reloadDocument(retRecno);
    say(u"Gerado Saída Interna Número ("_s + exitNumber + u") "_s, u"Sucesso !!!"_s, ui::clGreen);
    ui::quietAbort();
}

// ------------------------------------------------------------------ a sale from the customer's consignments

ConsignmentInvoicing::ConsignmentInvoicing(DocumentContext& screen) : screen_(screen)
{
    // Builds the panel once and leaves it hidden. After that, open fills the work table and shows
    // it, take writes the typed quantities into the sale, and leave closes it.
    TEstoqueArq& module = screen_.documentModule();
    using namespace ui::layout;
    panel_ = ui::panel(&screen_.documentWindow(), u"PnFaturamento"_s);
    QLabel* title = ui::label(panel_, u"LbFaturamento"_s, u"Faturamento de Consignação"_s);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    byDescription_ = ui::edit(panel_, u"BuscaDescricao"_s, 220);
    byCode_ = ui::edit(panel_, u"BuscaCodigo"_s, 140);
    grid_ = new QTableView(panel_);
    grid_->setObjectName(u"DbgFaturamento"_s);
    model_ = new ui::QueryGridModel(grid_);
    // The work rows are a dataset of the module, and the cell editor and the search keep a
    // reference to it. It must therefore be the same object for as long as the panel exists.
    db::Query& work = module.dataset(u"ImpTmp"_s);
    const auto right = int(Qt::AlignRight | Qt::AlignVCenter);
    // The VLIPI column of the work table serves as the quantity sold, and it is the one column
    // opened for typing. The cell editor below rejects the others as well.
    model_->bind(work, {{u"NUMERO"_s, u"Número"_s},
                                {u"CODIGO"_s, u"Código"_s},
                                {u"CODIGOFORNECEDOR"_s, u"Cód Fábrica"_s},
                                {u"DESCRICAO"_s, u"Descrição do Produto"_s},
                                {u"QTDE"_s, u"Qtde"_s, false, right},
                                {u"VLIPI"_s, u"Qtde Vendida"_s, true, right},
                                {u"PRECOVENDA"_s, u"R$ Venda"_s, false, right, false,
                                 [](const db::Field& f) { return money(f.asFloat()); }}});
    // The grid counts rows from 0 and the query from 1, hence row + 1. False leaves the cell
    // unchanged.
    model_->setCellEditor([this, &work](int row, const QString& field, const QString& text) {
        if (field.compare(u"VLIPI"_s, Qt::CaseInsensitive) != 0 || !work.moveTo(row + 1))
            return false;
        // A point typed in the cell is the decimal comma: "1.5" sold is 1,5.
        const double sold = shell::ValidTypedAmount(text, u"Qtde Vendida"_s, nullptr, true);
        // No more is sold than the customer holds.
        if (sold < 0 || sold > num(work, u"QTDE"_s) + kEpsilon)
            refuse(screen_.nickname() + u" a Qtde Vendida não pode ser maior que a Qtde Consignada !!!"_s, u"Atenção"_s, ui::clRed);
        // The value is posted at once, because take reads the typed quantities from the table with
        // a query and not from the grid.
        work.edit();
        work.fieldByName(u"VLIPI"_s).setAsFloat(sold);
        work.post();
        return true;
    });
    grid_->setModel(model_);
    grid_->verticalHeader()->hide();
    grid_->setColumnWidth(3, 260);
    // The search edits move to the first row whose description or factory
    // code starts with what is typed.
    const auto search = [this, &work](const QString& field, const QString& typed) {
        if (!work.isOpen() || typed.isEmpty())
            return;
        // Row r of the query is row r - 1 of the model. An empty search text leaves the selection
        // where it is.
        for (int r = 1; r <= work.recordCount(); ++r) {
            work.moveTo(r);
            if (work.textOf(field).startsWith(typed, Qt::CaseInsensitive)) {
                grid_->setCurrentIndex(model_->index(r - 1, model_->columnOf(u"VLIPI"_s)));
                return;
            }
        }
    };
    QObject::connect(byDescription_, &QLineEdit::textEdited, panel_, [search](const QString& t) { search(u"DESCRICAO"_s, t); });
    QObject::connect(byCode_, &QLineEdit::textEdited, panel_, [search](const QString& t) { search(u"CODIGOFORNECEDOR"_s, t); });
    QPushButton* go = ui::button(panel_, u"FaturamentoSiga"_s, u"Siga"_s);
    go->setToolTip(u"Transfere"_s);
    QPushButton* esc = ui::button(panel_, u"FaturamentoSaida"_s, u"Esc"_s);
    esc->setToolTip(u"Saída "_s);
    QObject::connect(go, &QPushButton::clicked, panel_, [this] { ui::runGuarded([this] { take(); }); });
    QObject::connect(esc, &QPushButton::clicked, panel_, [this] { ui::runGuarded([this] { leave(); }); });
    Column{Margins{8, 8, 8, 8},
           Spacing{4},
           title,
           ui::layout::Row{ui::label(panel_, u"LbBuscaDescricao"_s, u"Busca por Descrição"_s), byDescription_,
               ui::label(panel_, u"LbBuscaCodigo"_s, u"Busca por Cód Fábrica"_s), byCode_, Stretch{}},
           grid_,
           ui::layout::Row{Stretch{}, go, esc}}
        .attachTo(panel_);
    panel_->resize(900, 420);
    panel_->setFrameShape(QFrame::Box);
    panel_->setAutoFillBackground(true);
    panel_->hide();
}

void ConsignmentInvoicing::open()
{
    // Lists what the customer of the current sale still holds on consignment, ready for the sold
    // quantities to be typed. Nothing is written to the documents here, apart from posting a
    // header that was being edited.
    shell::HubContext& hub = screen_.documentHub();
    TEstoqueArq& module = screen_.documentModule();
    db::Query& v = module.Venda();
    if (!v.isOpen() || v.isEmpty())
        return;
    if (editing(v))
        v.post();
    const QString company = v.textOf(u"EMPRESA"_s), customer = v.textOf(u"CLIENTE"_s);
    // The sale must have no lines yet, because take sets the header's total to the sum of the
    // lines it transfers; lines entered before would be left out of that total.
    if (!firstValue(hub, u"select recno from vendadet where numero="_s + db::quote(v.textOf(u"NUMERO"_s)) + u" and empresa="_s
                              + db::quote(company) + u" limit 1"_s)
             .isEmpty()) {
        say(screen_.nickname() + u" já existem itens na Venda. Só é possível Converter sem itens Lançados !!!"_s, u"Atenção"_s, ui::clRed);
        screen_.focusList();
        ui::quietAbort();
    }
    // Rows of an earlier opening would otherwise be listed together with the new ones.
    hub.sql().ClearWorkTable(u"VendaDet"_s, u"Tmp"_s);
    if (firstValue(hub, u"select recno from venda where "_s + data::kindIn({Kind::VendaConsignada}) + u" limit 1"_s).isEmpty()) {
        say(screen_.nickname() + u" não existem itens Consignados para Este Cliente !!!"_s, u"Atenção"_s, ui::clRed);
        screen_.focusList();
        ui::quietAbort();
    }
    // The customer's consignment lines of the sale's company, each with
    // what the customer still holds of it: its quantity less what the
    // returns naming it brought back (the line's quantity kept beside it, to
    // know the line again).
    QStringList rows;
    for (const RecordRow& l : readRows(hub, hub.ZivaraRede,
                                 u"select d.numero,d.codigo,d.desconto,d.vldesconto,d.acrescimo,d.vlacrescimo,d.codigofornecedor,"
                                 "d.descricao,d.qtde,d.precovenda,"_s
                                     + consignedStillOut(u"d"_s)
                                     + u" as fora from vendadet d join venda v on v.numero=d.numero and "
                                       "v.empresa=d.empresa where "_s
                                     + data::kindIn({Kind::VendaConsignada}, u"d.tipo") + u" and "_s
                                     + data::kindIn({Kind::VendaConsignada}, u"v.tipo") + u" and v.cliente="_s
                                     + db::quote(customer) + u" and v.empresa="_s + db::quote(company) + u" order by d.recno"_s)) {
        // Lines of which nothing is outside any more are not offered.
        const double out = amount(l, u"FORA"_s);
        if (out <= kEpsilon)
            continue;
        // The work row gives three columns another use: qtde is what is still outside, reducaobase
        // the line's full quantity and vlipi the quantity sold. A line of 10 with 3 brought back
        // is stored as 7, 10 and 0. The order must follow the insert below.
        rows << u"("_s
                    + QStringList{db::quote(l.value(u"NUMERO"_s)), db::quote(l.value(u"CODIGO"_s)),
                                  db::sqlNumber(amount(l, u"DESCONTO"_s)),
                                  db::sqlNumber(amount(l, u"VLDESCONTO"_s)),
                                  db::sqlNumber(amount(l, u"ACRESCIMO"_s)),
                                  db::sqlNumber(amount(l, u"VLACRESCIMO"_s)), db::quote(l.value(u"CODIGOFORNECEDOR"_s)),
                                  db::quote(l.value(u"DESCRICAO"_s)), db::sqlNumber(out), db::sqlNumber(amount(l, u"QTDE"_s)),
                                  db::sqlNumber(amount(l, u"PRECOVENDA"_s)), u"0"_s}
                          .join(u',')
                    + u')';
    }
    if (!rows.isEmpty())
        hub.sql().ExecTmpSql(u"insert into vendadet (numero,codigo,desconto,vldesconto,acrescimo,vlacrescimo,codigofornecedor,descricao,"
                              "qtde,reducaobase,precovenda,vlipi) values "_s
                              + rows.join(u','));
    db::Query& work = module.dataset(u"ImpTmp"_s);
    hub.sql().OpenQueryRetrying(work, hub.Tmp, u"select * from vendadet order by recno"_s, true);
    // The model has to be reloaded after the query was opened again, so that the row count tested
    // below is that of the new list.
    model_->reload();
    screen_.documentWindow().findChild<QWidget*>(u"PnConverter"_s)->hide();
    screen_.showPanel(*panel_, grid_);
    if (!work.isEmpty())
        work.first();
    if (model_->rowCount() > 0)
        grid_->setCurrentIndex(model_->index(0, model_->columnOf(u"VLIPI"_s)));
    grid_->setFocus();
    ui::quietAbort();
}

void ConsignmentInvoicing::take()
{
    // Moves the typed quantities from the consignments into the sale that is on the screen. That
    // sale already has its number, so none is drawn. Each consignment line is then reduced or
    // removed, and the totals of the consignments concerned are worked out again.
    shell::HubContext& hub = screen_.documentHub();
    TEstoqueArq& module = screen_.documentModule();
    db::Query& work = module.dataset(u"ImpTmp"_s);
    // A row still being edited is stored first, because the quantities are read back by SQL.
    if (editing(work))
        work.post();
    db::Query& v = module.Venda();
    if (!work.isOpen() || !v.isOpen() || v.isEmpty())
        return;
    const QString sale = v.textOf(u"NUMERO"_s), company = v.textOf(u"EMPRESA"_s), recno = v.textOf(u"RECNO"_s);
    const QDate saleDate = v.fieldByName(u"DATA"_s).asDate();
    // Read once, before the write, so that a repeated run of the layout works from the same typed
    // quantities. Rows with nothing sold are left out.
    const std::vector<RecordRow> typed =
        readRows(hub, hub.Tmp,
                 u"select numero,codigo,codigofornecedor,qtde,reducaobase,vlipi from vendadet where vlipi>0 order by recno"_s);
    static const QStringList copied = {u"empresa"_s,   u"codigo"_s,   u"codigofornecedor"_s, u"descricao"_s, u"unidade"_s,
                                       u"desconto"_s,  u"acrescimo"_s, u"icms"_s,            u"ipi"_s,       u"vlipi"_s,
                                       u"sittrib"_s,   u"precovenda"_s, u"vendedor"_s,       u"comissao"_s,  u"vlcomissao"_s,
                                       u"detalhada"_s, u"vldesconto"_s, u"vlacrescimo"_s};
    postConversion(hub, screen_.nickname(), sale, Kind::Venda, {{recno, sale}}, [&](const std::vector<StoredRow>&) {
        data::DocumentRecord r = madeDocument(Kind::Venda, sale, company);
        double saleTotal = 0;
        // What is left of each consignment line taken (gone: all of it sold).
        struct Left {
            // Kept for each consignment line taken, because the stored rows still show the old
            // values while the record is being laid out.
            double qtde, total;
            bool gone;
        };
        std::map<QString, Left> taken;
        QStringList touched;
        for (const RecordRow& t : typed) {
            // What the customer held as listed, and the line's quantity.
            const double sold = amount(t, u"VLIPI"_s), held = amount(t, u"QTDE"_s), listed = amount(t, u"REDUCAOBASE"_s);
            // Guards the same limit as the cell editor: a row selling more than the customer held
            // is passed over.
            if (sold > held + kEpsilon)
                continue;
            // The consignment line as it was listed; one changed meanwhile,
            // or by a line typed before, is passed over.
            QStringList passed;
            // The changes are only collected here, not yet carried out, so a line already taken
            // would be found again. With two equal lines of 10 of one product, both typed rows
            // would otherwise draw on the first of them.
            for (const auto& [line, left] : taken)
                passed << db::quote(line);
            // The line is recognised by its document, product, full quantity and quantity still
            // outside. A sale or return made meanwhile alters one of these quantities, and the
            // typed row is then skipped without a message. The coalesce lets a null factory code
            // match an empty one.
            const std::vector<StoredRow> found = rowsInWrite(
                hub, u"select * from vendadet where "_s + data::kindIn({Kind::VendaConsignada}) + u" and empresa="_s + db::quote(company)
                         + u" and numero="_s + db::quote(t.value(u"NUMERO"_s)) + u" and codigo="_s + db::quote(t.value(u"CODIGO"_s))
                         + u" and coalesce(codigofornecedor,'')="_s + db::quote(t.value(u"CODIGOFORNECEDOR"_s)) + u" and abs(qtde-"_s
                         + db::sqlNumber(listed) + u")<0.00005 and abs("_s + consignedStillOut(u"vendadet"_s) + u"-"_s + db::sqlNumber(held)
                         + u")<0.00005"_s
                         + (passed.isEmpty() ? QString() : u" and recno not in ("_s + passed.join(u',') + u')')
                         + u" order by recno limit 1"_s);
            if (found.empty())
                continue;
            const StoredRow& c = found.front();
            // Price, discount and surcharge are those stored on the consignment line now, not the
            // values listed in the work table.
            const double total = sold * number(c, u"PRECOVENDA"_s) - sold * number(c, u"VLDESCONTO"_s)
                                 + sold * number(c, u"VLACRESCIMO"_s);
            r.lines.push_back(copyOfRow(c, copied,
                                     {{u"numero"_s, sale}, {u"data"_s, saleDate.toString(Qt::ISODate)}, {u"tipo"_s, tipoOf(Kind::Venda)},
                                      {u"qtde"_s, sold}, {u"total"_s, total}}));
            saleTotal += total;
            // The consignment keeps what was not sold, at its own price.
            const bool all = std::abs(sold - listed) <= kEpsilon;
            const double lineTotal = number(c, u"TOTAL"_s);
            // The total left is in proportion: 90 for 10, with 7 sold, leaves 27 for 3. A line
            // sold whole gets 0 without the division.
            taken[recnoOf(c)] = {listed - sold, all ? 0 : lineTotal * (listed - sold) / listed, all};
            if (all)
                r.changes.push_back(rowRemoved(u"vendadet"_s, {{u"recno"_s, recnoOf(c)}}));
            else
                r.changes.push_back(rowSet(u"vendadet"_s, recnoOf(c),
                                           {{u"total"_s, taken[recnoOf(c)].total}, {u"qtde"_s, listed - sold}}));
            if (!touched.contains(t.value(u"NUMERO"_s)))
                touched << t.value(u"NUMERO"_s);
        }
        r.headerRecno = recno;
        // The header of the sale is updated through its recno, and its total becomes the sum of
        // the lines transferred.
        r.header = {{u"total"_s, saleTotal}};
        // Every consignment touched gets its total again.
        for (const QString& consignment : std::as_const(touched)) {
            // The rows read here still have their old totals, so the lines taken are replaced by
            // their values from the map. A line of 90 reduced to 27, one of 50 not touched and one
            // of 40 sold whole give 77.
            double total = 0;
            for (const StoredRow& l : rowsInWrite(hub, u"select recno,total from vendadet where numero="_s + db::quote(consignment)
                                                    + u" and empresa="_s + db::quote(company)))
                if (const auto at = taken.find(recnoOf(l)); at == taken.end())
                    total += number(l, u"TOTAL"_s);
                else if (!at->second.gone)
                    total += at->second.total;
            // A consignment that lost its last line keeps its header, with a total of 0.
            r.changes.push_back({.table = u"venda"_s,
                                 .key = {{u"numero"_s, consignment}, {u"empresa"_s, company}},
                                 .set = {{u"total"_s, total}}});
        }
        return r;
    });
    // Reached only after the write succeeded; a refused one leaves the panel open with the
    // quantities as typed.
    leave();
    screen_.reloadDocument(recno);
}

void ConsignmentInvoicing::leave()
{
    // Serves both the Esc button and the end of take. The model is reloaded after the query is
    // closed, so that the grid does not go on showing its rows. What was typed stays in the work
    // table until open clears it.
    TEstoqueArq& module = screen_.documentModule();
    panel_->hide();
    module.dataset(u"ImpTmp"_s).close();
    model_->reload();
    module.dataset(u"Venda1"_s).close();
    screen_.focusList();
}

// ------------------------------------------------------------------ look-ups of a return

bool TEstoqueSaida::consignmentLookup(bool list, const QString& column)
{
    // Answers the look-up key on a return: in the document list it chooses the consignment, in the
    // items it chooses a line of it. True means that the key was dealt with here, even when
    // nothing was chosen; false leaves it to the caller.
    if (kind_ != Kind::DevolucaoConsignada)
        return false;
    db::Query& v = module->Venda();
    if (list && column == u"PLACA"_s) {
        if (!v.isOpen())
            return true;
        // The look-up writes the chosen number straight into PLACA of this row, so the row must be
        // in edit mode before it opens.
        if (!editing(v))
            v.edit();
        shell::OpenF3Lookup(hub_, u"venda"_s, u"Rede"_s, u"Numero"_s, u"Empresa"_s, u"Cliente"_s, u"Vendas Consignadas"_s, 140, 100,
                            160, 420, shell::FieldTarget{&v, u"PLACA"_s}, u"Numero"_s, u"where "_s + data::kindIn({data::MovementKind::VendaConsignada}), nullptr, QString(), true);
        vendaModel->refreshCurrent();
        const QString chosen = v.textOf(u"PLACA"_s).trimmed();
        if (chosen.isEmpty())
            return true;
        if (editing(v))
            v.post();
        reloadDocument(v.textOf(u"RECNO"_s));
        // The reload may leave the list on another row, so the return is found again by the
        // consignment it names. The scrolling flag is held during the move and restored at the end
        // of the block, and ScrollVenda then runs once for the final row.
        if (!v.isEmpty()) {
            const QScopedValueRollback<bool> quiet(scrolling_, true);
            v.locate(u"PLACA"_s, {chosen});
        }
        ScrollVenda();
        focusGrid(Grid::Items, itemModel->fieldName(0), true);
        return true;
    }
    if (!list && column == u"CODIGO"_s) {
        db::Query& d = module->Detalhe();
        // The look-up writes into an item row, so an empty item list first gets a new one.
        if (d.isOpen() && d.isEmpty())
            IncluirClick();
        const QString consignment = v.textOf(u"PLACA"_s).trimmed();
        // Rebuilt at each look-up, so returns stored since the last one are counted. The result
        // can be ignored: when it is false, detx was left empty and the look-up offers nothing. A
        // return that names no consignment is aborted inside the call.
        CriaRelacaoDevolucaoConsignacao(v.textOf(u"EMPRESA"_s), consignment, u"x"_s);
        hub_.sql().ExecTmpSql(u"delete from detx where qtde<=0"_s);
        if (!editing(d))
            d.edit();
        // The user sees code, quantity and description, but what goes into the item is the recno
        // of the consignment line. CriaRelacaoDevolucaoConsignacao later adds up the returned
        // quantities by that link.
        shell::OpenF3Lookup(hub_, u"detx"_s, u"Tmp"_s, u"Codigo"_s, u"Qtde"_s, u"descricao"_s,
                            u"Relação de Itens Consignados na Venda ["_s + consignment + u"]"_s, 120, 80, 220, 440,
                            shell::FieldTarget{&d, u"CLASSIFICACAOFISCAL"_s}, u"classificacaofiscal"_s, QString(), nullptr,
                            u"classificacaofiscal"_s, true);
        // An empty link means that no line was chosen, and the item is then left as it was.
        const QString link = d.textOf(u"CLASSIFICACAOFISCAL"_s).trimmed();
        if (editing(d) && !link.isEmpty()) {
            db::Query row(&hub_.Tmp);
            if (hub_.sql().OpenQueryRetrying(row, hub_.Tmp,
                                             u"select * from detx where classificacaofiscal="_s + db::quote(link) + u" limit 1"_s, false)
                && !row.isEmpty()) {
                // The quantity copied is what is still outside, so the return starts with the
                // whole remainder. Columns that the item table does not have are skipped.
                for (const char* f : {"CodigoFornecedor", "Unidade", "Desconto", "Acrescimo", "PrecoVenda", "Descricao", "Qtde",
                                      "classificacaofiscal", "codigo"}) {
                    const QString field = QString::fromLatin1(f);
                    if (d.hasField(field))
                        d.fieldByName(field).setAsString(row.textOf(field));
                }
                // The discount is a percentage here: 3 units at 10 with a discount of 10 give 27.
                if (d.hasField(u"TOTAL"_s))
                    d.fieldByName(u"TOTAL"_s).setAsFloat(num(d, u"QTDE"_s) * num(d, u"PRECOVENDA"_s) * (1 - num(d, u"DESCONTO"_s) / 100));
            }
        }
        itemModel->refreshCurrent();
        // The cursor goes to the quantity, so that a smaller one can be typed when only a part
        // came back.
        focusGrid(Grid::Items, u"QTDE"_s, true);
        return true;
    }
    return false;
}

} // namespace stock::internal
