// Item cancellation of a table's order and its voucher.
#include "restaurant/itemcancel.h"
#include "restaurant/tablepayment.h"
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "data/rowvalues.h"
#include "fiscal/api/restaurant.h"
#include "fiscal/api/traits.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "restaurant/orderrules.h"
#include "restaurant/ruzavirdb.h"
#include "restaurant/transfers.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/rawlines.h"
#include "shell/routines/text.h"
#include <QDateTime>
#include <cmath>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

namespace {

// Numeric columns go through FormatGeneral, so a RECNO or NUMERO held as a number still yields
// usable key text. A null or missing column comes back as empty text, which the callers test for.
QString text(const data::RowValues& row, const char* column)
{
    const QJsonValue v = row.value(QLatin1String(column));
    if (v.isDouble())
        return shell::FormatGeneral(v.toDouble());
    return v.toString();
}
// Accepts a column held either as a number or as text, since a row may carry both kinds; text goes
// through the shell's parser.
double number(const data::RowValues& row, const char* column)
{
    const QJsonValue v = row.value(QLatin1String(column));
    return v.isDouble() ? v.toDouble() : shell::ParseFloatText(v.toString());
}
// The line columns the cancelled-items line copies.
const char* const kCopiedLine[] = {"CODIGO", "CODIGOFORNECEDOR", "SITTRIB", "UNIDADE", "VENDEDOR", "EMPRESA",
                                   "DETALHADA", "DESCRICAO", "PRECOVENDA", "ICMS", "DESCONTO", "VLDESCONTO",
                                   "ACRESCIMO", "VLACRESCIMO", "COMISSAO", "VLCOMISSAO"};
// The header columns the cancelled-items header copies.
const char* const kCopiedHeader[] = {"EMPRESA", "PLACA", "CLIENTE", "VENDEDOR", "NF", "CUPOMFISCAL", "SERIE",
                                     "OBSERVACAO"};

} // namespace

// One match is enough. The code is compared without regard to case, but the description must match
// exactly, accent and capitals included, once trimmed. cancelItem asks this only when the whole
// line goes, so cancelling part of such a line takes the normal path with a cancellation document.
bool leavesNoTrail(const QString& codigo, const QString& descricao)
{
    return codigo.trimmed().compare(specialCode::Tip, Qt::CaseInsensitive) == 0
           || descricao.trimmed() == u"TAXA DE SERVIÇOS"_s;
}

// Builds the records without touching the database: the cancellation document comes back with the
// changes to the original sale linked to it, and cancelItem posts them together. The quantity must
// already have passed cancellationRefusal, because nothing here checks it.
data::DocumentRecord layOutCancellation(const CancellationLayout& in)
{
    const double q = number(in.line, "QTDE");
    const double price = number(in.line, "PRECOVENDA");
    const double oldTotal = number(in.line, "TOTAL");
    // With 3 units on the line, cancelling 3 takes it whole, while cancelling 2 splits it and
    // leaves 1 on the sale.
    const bool whole = in.quantity >= q;
    // Each part keeps the discount of its units and its share of the
    // surcharge and of the waiter's commission (a line without one keeps none).
    const LineSplit split = splitLine(q, price, number(in.line, "VLDESCONTO"), number(in.line, "VLACRESCIMO"),
                                      number(in.line, "VLCOMISSAO"), in.quantity, in.decimals);
    // A null commission is kept apart from a zero one, so a partial cancellation does not write a
    // commission onto a line that never had any.
    const QJsonValue commission = in.line.value(u"VLCOMISSAO"_s);
    const bool commissioned = !commission.isNull() && !commission.isUndefined();
    // A whole line carries its stored total over unchanged; recomputing it from price and quantity
    // could differ by a rounding.
    const double cancelledTotal = whole ? oldTotal : split.taken.total;
    const QString recno = text(in.line, "RECNO");
    const QString numero = text(in.line, "NUMERO");
    // The header may be empty, as cancelItem goes on when it finds no sale row, so the company
    // then comes from the line.
    const QString empresa = text(in.header, "EMPRESA").isEmpty() ? text(in.line, "EMPRESA") : text(in.header, "EMPRESA");

    data::DocumentRecord cv;
    cv.kind = data::kind::CancelledSale;
    cv.numero = in.cancelNumber;
    cv.empresa = empresa;
    // Columns absent from the source row are skipped, so they are not written as nulls in the new
    // document.
    for (const char* c : kCopiedHeader)
        if (in.header.contains(QLatin1String(c)))
            cv.header.insert(QLatin1String(c), in.header.value(QLatin1String(c)));
    cv.header.insert(u"NUMERO"_s, in.cancelNumber);
    // The first ten characters of the moment are its date: "2024-05-03 14:20:00" gives
    // "2024-05-03". This is the clock's date, while the line below takes the working date, and the
    // two can differ.
    cv.header.insert(u"DATA"_s, in.moment.left(10));
    cv.header.insert(u"TIPO"_s, data::documentKind(data::MovementKind::VendaCancelada).tipo.toString());
    cv.header.insert(u"TOTAL"_s, cancelledTotal);
    data::RowValues line;
    // This copy must come before the inserts below, which replace the copied surcharge and
    // commission when the line is split.
    for (const char* c : kCopiedLine)
        if (in.line.contains(QLatin1String(c)))
            line.insert(QLatin1String(c), in.line.value(QLatin1String(c)));
    line.insert(u"NUMERO"_s, in.cancelNumber);
    line.insert(u"DATA"_s, in.date);
    line.insert(u"TIPO"_s, lineType::Cancelled);
    line.insert(u"QTDE"_s, in.quantity);
    if (!whole) {
        line.insert(u"VLACRESCIMO"_s, split.taken.vlAcrescimo);
        if (commissioned)
            line.insert(u"VLCOMISSAO"_s, split.taken.vlComissao);
    }
    line.insert(u"TOTAL"_s, cancelledTotal);
    cv.lines.push_back(line);

    // What the sale moves: its line, its total, the stock and the cash book.
    LineLayout l;
    // layOutLine works from a before and after pair. Cancelling 2 of 5 units gives previousQtde 5
    // and qtde 3; cancelling all 5 gives qtde 0 and total 0.
    l.recno = recno;
    l.codigo = text(in.line, "CODIGO");
    // Stock goes back to the company named in EMPRESABAIXA, or to the line's own company when that
    // column is blank.
    l.stockCompany = text(in.line, "EMPRESABAIXA").trimmed().isEmpty() ? text(in.line, "EMPRESA") : text(in.line, "EMPRESABAIXA");
    l.previousQtde = q;
    l.qtde = whole ? 0 : q - in.quantity;
    l.previousTotal = oldTotal;
    l.total = whole ? 0 : split.rest.total;
    l.countsInTotal = countsIn(LineSum::Total, text(in.line, "CODIGO"), text(in.line, "TIPO"));
    l.numero = numero;
    l.empresa = text(in.line, "EMPRESA");
    l.decimals = in.decimals;
    const data::LineRecord moved = layOutLine(l);

    data::DocumentRecord sale;
    sale.kind = data::kind::Sale;
    sale.numero = numero;
    sale.empresa = empresa;
    sale.estoque = moved.estoque;
    // The line's row has three possible ends: a partial cancellation rewrites it with what
    // remains, markRemoved keeps it under the removed type, and otherwise it is deleted.
    data::RowChange row{.table = u"vendadet"_s, .key = {{u"recno"_s, recno}}};
    if (!whole) {
        row.set = {{u"QTDE"_s, l.qtde}, {u"VLACRESCIMO"_s, split.rest.vlAcrescimo}, {u"TOTAL"_s, l.total}};
        if (commissioned)
            row.set.insert(u"VLCOMISSAO"_s, split.rest.vlComissao);
    } else if (in.markRemoved)
        row.set = {{u"TIPO"_s, lineType::Removed}};
    else
        row.remove = true;
    sale.changes.push_back(row);
    for (const data::RowChange& c : moved.changes)
        sale.changes.push_back(c);
    // DOCUMENTO carries the number of the original sale, not of the cancellation. The table part
    // is cut from the plate, up to four characters from the fifth on, so "ABCD0012" gives "0012".
    sale.caixa.push_back({{u"NUMEROCAIXA"_s, in.till},
                          {u"NUMERODOCUMENTO"_s, text(in.header, "PLACA").mid(4, 4).trimmed()},
                          {u"DATAEMISSAO"_s, in.date},
                          {u"DATAHORAEMISSAO"_s, in.moment},
                          {u"EMPRESA"_s, in.defaultCompany},
                          {u"CLIENTE"_s, text(in.header, "CLIENTE")},
                          {u"DOCUMENTO"_s, u"CV("_s + numero + u")"_s},
                          {u"OPERADOR"_s, in.nickname},
                          {u"FORMAPAGAMENTO"_s, text(in.line, "DESCRICAO")},
                          {u"VENDEDOR"_s, text(in.line, "VENDEDOR")},
                          {u"VALOR"_s, in.quantity}});
    // cancelItem reaches the sale through linked.front(), so the sale has to stay the first linked
    // record.
    cv.linked.push_back(sale);
    return cv;
}

// Returns the slip as text lines and prints nothing. A quantidade of exactly "0" means the whole
// line was cancelled, and the quantity and total then come from the line itself.
QStringList cancellationVoucher(const QString& mesa, const VoucherLine& line, const QString& quantidade,
                                const QString& date, const QString& time, const QString& till, int topLines,
                                int footerLines)
{
    using namespace shell::rawtext;
    const QString so = QString(QChar(0x0E)), dc4 = QString(QChar(0x14)), dashes = rule(48);
    QStringList out;
    // The bound is inclusive: a topLines of 2 gives three blank lines, 0 gives one and a negative
    // value gives none. The footer loop counts the same way.
    for (int i = 0; i <= topLines && topLines >= 0; ++i)
        out << u" "_s;
    out << dc4 + dashes << u"              CANCELAMENTO DE ITENS             "_s << dashes;
    out << so + u"Mesa:"_s + mesa;
    out << so + u"Garcom:"_s + shell::RemoveAccents(line.vendedor).left(16);
    out << dc4 + u"Data:"_s + date + u"  Hora: "_s + time + u" Caixa:"_s + till;
    out << dashes << u"DESCRICAO          QTDE     P.UNIT     R$ TOTAL"_s << dashes;
    const QString d18 = shell::RemoveAccents(line.descricao).left(18);
    // The quantity is cut to the four characters its column holds. For a partial cancellation the
    // total multiplies this printed quantity by the printed price, so the slip agrees with itself:
    // 2 units at 7.50 show 15.00.
    const QString qty = (quantidade == u"0"_s ? line.qtde : quantidade).left(4);
    const double total = quantidade == u"0"_s ? line.total
                                             : shell::ParseFloatText(qty) * shell::ParseFloatText(amount(line.precovenda));
    // The columns add up to the 48 characters of the dashed rules: 18 + 1 + 4 + 1 + 11 + 1 + 12.
    // Changing one width means adjusting another and the heading above.
    out << d18 + blanks(18 - d18.trimmed().length()) + u" "_s + qty + blanks(4 - qty.length()) + u" "_s
               + right(amount(line.precovenda), 11) + u" "_s + right(amount(total), 12);
    out << dashes << u" "_s << u" "_s << u" "_s << u"  Assinatura Gerente:___________________________"_s << u" "_s;
    for (int i = 0; i <= footerLines && footerLines >= 0; ++i)
        out << u" "_s;
    return out;
}

// Just asks and changes nothing. Any answer other than "SIM" counts as a no.
bool askItemRemoval(const LineQuestions& how, const QString& descricao)
{
    return ui::ShowMessageBox(shell::withNickname(u"Deseja Excluir o item [ "_s + descricao + u" ] ?"_s), how.caption, u"?"_s, 0, how.look)
        == u"SIM"_s;
}

// Also just a question; the release itself is done by freeEmptiedTable.
bool askTableRelease(const LineQuestions& how, const QString& plate)
{
    return ui::ShowMessageBox(shell::withNickname(u"Deseja Liberar Mesa [ "_s + plate + u" ] ?"_s), how.caption, u"?"_s, 0, how.look)
        == u"SIM"_s;
}

// Detaches the sale from the table and resets the table's row in a single post, whose result is
// returned. It does not look for remaining items, so the caller must know that the table is empty.
// Without a sale number only the table row changes, and the audit names the table instead.
bool freeEmptiedTable(shell::HubContext& hub, const QString& mesa, const QString& numero, const QString& empresa,
                      const QString& audit)
{
    data::DocumentRecord r = saleRecord(numero);
    // Without this test an empty number would become the key of the update and could match sales
    // stored without one.
    if (!numero.isEmpty())
        r.changes.push_back({.table = u"venda"_s,
                             .key = {{u"numero"_s, numero}, {u"empresa"_s, empresa}},
                             .set = {{u"placa"_s, u""_s}, {u"vendedor"_s, u""_s}, {u"operador"_s, u""_s},
                                     {u"descontototal"_s, 0}, {u"frete"_s, 0}, {u"icmsfrete"_s, 0}}});
    r.changes.push_back({.table = u"mesas"_s, .key = {{u"mesa"_s, mesa}, {u"empresa"_s, empresa}}, .set = freedTable()});
    return data::post(data::moduleOf(hub), saleKind(), r, nullptr, {.audit = audit, .subject = numero.isEmpty() ? mesa : numero});
}

// Returns the text to show the user, or nullopt when the cancellation may go ahead. A line already
// cancelled is reported first, whatever the quantity. On a line of 3 units, 3 passes, 4 is refused
// as too many, and 0 or less is refused as wrong.
std::optional<QString> cancellationRefusal(const QString& tipo, const QString& descricao, double lineQuantity,
                                           double quantity)
{
    if (const auto r = RestaurantRules::alreadyCancelled(tipo, descricao))
        return r->text;
    if (quantity > lineQuantity)
        return u"quantidade não pode ser maior que o lançado na venda !!!"_s;
    if (quantity <= 0)
        return u"quantidade errada !!!"_s;
    return std::nullopt;
}

// Reads the line and its sale, refuses bad requests, then either deletes a trail-free line or
// posts a full cancellation, and lastly handles the printers. On failure it returns false and
// fills error, which may be null.
bool cancelItem(TRuzavirDb& db, const CancelRequest& rq, QString* error)
{
    shell::HubContext& hub = db.hub();
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    db::Query lineQ, headerQ;
    // A query that fails to open and a line that no longer exists give the same message.
    if (!hub.sql().OpenQueryRetrying(lineQ, hub.ZivaraRede, u"select * from vendadet where recno="_s + db::quote(rq.recno), false)
        || lineQ.isEmpty())
        return fail(u"o Ítem não foi encontrado na venda"_s);
    const data::RowValues line = data::rowValues(lineQ);
    const double q = lineQ.numberOf(u"QTDE"_s);
    if (const auto why = cancellationRefusal(lineQ.textOf(u"TIPO"_s), lineQ.textOf(u"DESCRICAO"_s), q, rq.quantity))
        return fail(*why);
    const QString numero = lineQ.textOf(u"NUMERO"_s);
    // A missing sale header does not stop the cancellation; the layout then works from an empty
    // header and the line's company.
    hub.sql().OpenQueryRetrying(headerQ, hub.ZivaraRede,
                                u"select * from venda where numero="_s + db::quote(numero) + u" limit 1"_s, false);
    const data::RowValues header = headerQ.isOpen() && !headerQ.isEmpty() ? data::rowValues(headerQ) : data::RowValues{};
    const QString codigo = lineQ.textOf(u"CODIGO"_s), descricao = lineQ.textOf(u"DESCRICAO"_s);
    // The same comparison is made in layOutCancellation, and both must agree, as this one chooses
    // the audit text, the fiscal call and the voucher.
    const bool whole = rq.quantity >= q;
    const RestaurantSettings& st = db.settings();
    data::TGenericoDb& dm = data::moduleOf(hub);

    if (whole && leavesNoTrail(codigo, descricao)) {
        // The tip and the service charge go without a trail.
        LineLayout l;
        l.recno = rq.recno;
        l.codigo = codigo;
        // Both quantities are equal, so the layout is given no change in units; the row itself
        // goes through the delete added below.
        l.previousQtde = l.qtde = q;
        l.previousTotal = lineQ.numberOf(u"TOTAL"_s);
        // The tip stands beside the total: its line takes nothing off it.
        l.countsInTotal = countsIn(LineSum::Total, codigo, lineQ.textOf(u"TIPO"_s));
        l.numero = numero;
        l.empresa = lineQ.textOf(u"EMPRESA"_s);
        l.decimals = st.decimals;
        data::LineRecord r = layOutLine(l);
        r.changes.push_back({.table = u"vendadet"_s, .key = {{u"recno"_s, rq.recno}}, .remove = true});
        // The caller's extra changes join the same post here as on the normal path, so they are
        // not written separately from the item's removal.
        r.changes.insert(r.changes.end(), rq.alsoChanges.begin(), rq.alsoChanges.end());
        if (!data::post(dm, saleKind(), r, nullptr, {.audit = u"Restaurante"_s, .subject = u"Exclusão do item da venda "_s + numero}))
            return fail(u"não foi possível excluir o Ítem: "_s + dm.lastWriteError);
        return true;
    }

    using namespace shell::cfg;
    CancellationLayout in;
    in.line = line;
    in.header = header;
    in.quantity = rq.quantity;
    // With this setting at "PAF" the sale keeps the cancelled row, marked as removed, instead of
    // losing it.
    in.markRemoved = text(hub.settings, VersaoEspecial).trimmed().compare(u"PAF"_s, Qt::CaseInsensitive) == 0;
    // The date comes from the configured working day, and from the system clock when that text
    // does not parse.
    const QDate working = shell::ParseDateText(text(hub.settings, DataDisplay));
    in.date = (working.isValid() ? working : QDate::currentDate()).toString(Qt::ISODate);
    // The clock is read once, so the document, the cash book entry and the voucher show the same
    // moment.
    const QDateTime now = QDateTime::currentDateTime();
    in.moment = now.toString(u"yyyy-MM-dd hh:mm:ss"_s);
    in.till = st.numeroCaixa;
    in.nickname = text(hub.settings, ApelidoUsuario).trimmed();
    in.defaultCompany = text(hub.settings, EmpresaPadrao);
    in.decimals = st.decimals;
    try {
        // Numbering can throw a database error, which is turned into an ordinary failure here. The
        // sale has not been changed yet at this point.
        in.cancelNumber = dm.GeraNumero(in.defaultCompany, data::kind::CancelledSale, u"venda"_s, st.numeroCaixa);
    } catch (const db::Error& e) {
        return fail(u"não foi possível numerar o cancelamento: "_s + QString::fromUtf8(e.what()));
    }
    const QString placa = text(header, "PLACA");
    data::DocumentRecord cancellation = layOutCancellation(in);
    std::vector<data::RowChange>& saleChanges = cancellation.linked.front().changes;
    saleChanges.insert(saleChanges.end(), rq.alsoChanges.begin(), rq.alsoChanges.end());
    const QString value = shell::FormatNumberText(number(cancellation.header, "TOTAL"), 2);
    // The table shown comes from the request's device, then from the front screen's focused table,
    // and last from the plate without its first five characters.
    const QString shownTable = !rq.deviceTable.isEmpty() ? rq.deviceTable
                               : db.frontScreen()          ? db.frontScreen()->MesaFocada()
                                                           : placa.mid(5);
    // Detail text given by the caller wins. Otherwise a partial cancellation also records its
    // quantity and table, which the text for a whole line leaves out.
    const QString detail = !rq.auditDetail.isEmpty() ? rq.auditDetail
                         : whole ? u"Ítem="_s + descricao + u"  Valor="_s + value + u" "_s + placa
                                 : u"Ítem="_s + descricao + u"\r\nQtde="_s + shell::FormatGeneral(rq.quantity) + u"\r\nValor="_s
                                       + value + u"\r\nMesa:"_s + shownTable;
    // The cancellation document and the linked sale go in one call, and printing waits until it
    // succeeds, so a refused post leaves no paper behind.
    if (!data::post(dm, data::documentKind(data::MovementKind::VendaCancelada), cancellation, nullptr,
                    {.audit = u"Restaurante"_s, .subject = u"Cancelamento do item da venda "_s + numero,
                     .doneAudit = u"Exclusão Ítem"_s, .doneDetail = detail}))
        return fail(u"não foi possível cancelar o Ítem: "_s + dm.lastWriteError);
    // A line gone whole leaves the table's account on the printer that keeps one.
    if (whole && rq.deviceTable.isEmpty() && fiscal::printerTraits(st.impressoraFiscal).family == fiscal::PrinterFamily::Restaurant
        && db.frontScreen() && !db.frontScreen()->onDeliveryPage())
        fiscal::BemaRestCancelTableItem(hub, db.frontScreen()->MesaFocada(),
                                        {lineQ.textOf(u"CODIGO"_s), descricao, lineQ.textOf(u"SITTRIB"_s), q, lineQ.numberOf(u"PRECOVENDA"_s),
                                         surchargePerUnit(lineQ.numberOf(u"VLACRESCIMO"_s), q), lineQ.numberOf(u"VLDESCONTO"_s)});

    // The voucher after the commit, of the line as it was.
    if (st.imprimeCancelamento && text(hub.settings, EstadoEmpresa).trimmed().compare(u"MINAS GERAIS"_s, Qt::CaseInsensitive) != 0) {
        // These values come from the query read before the post, so the slip shows the original
        // quantity and total. A whole line is passed on as "0", the voucher's sign to use them as
        // they stand.
        VoucherLine v{lineQ.textOf(u"VENDEDOR"_s), shell::FormatGeneral(q), descricao, lineQ.numberOf(u"PRECOVENDA"_s),
                      lineQ.numberOf(u"TOTAL"_s)};
        // On the pre-account printer as the receipts are, the default one
        // when it is not installed.
        printReceiptLines(hub, receiptPrinter(hub), u"Cancelamento de Ítem"_s,
                          cancellationVoucher(rq.mesaLabel, v, whole ? u"0"_s : shell::FormatGeneral(rq.quantity),
                                              now.toString(u"dd/MM/yyyy"_s), now.toString(u"hh:mm:ss"_s), st.numeroCaixa,
                                              rq.topLines, rq.footerLines));
    }
    // The results of the fiscal and voucher calls are not looked at: once the post has gone
    // through, the item counts as cancelled.
    return true;
}

} // namespace restaurant::internal
