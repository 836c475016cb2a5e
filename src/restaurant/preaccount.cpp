// The pre-account of a table: its layouts and its printing.
#include "restaurant/preaccount.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "data/record.h"
#include "fiscal/api/restaurant.h"
#include "fiscal/api/session.h"
#include "fiscal/api/traits.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "restaurant/orderrules.h"
#include "restaurant/kitchentickets.h"
#include "restaurant/restaurant_api.h"
#include "restaurant/tablepayment.h"
#include "restaurant/ruzavirdb.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/printers.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/rawlines.h"
#include "shell/routines/text.h"
#include <QDateTime>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

namespace {

using namespace controlByte;
// Rows are compared with this text exactly, accents and case included, before accentless() touches
// them. A service line stored under another wording would print as an ordinary item and swell the
// sub total.
const QString kServiceLine = u"TAXA DE SERVIÇOS"_s;

QString accentless(const QString& t) { return shell::RemoveAccents(t); }
// Accents go first, then the cut to n, then blanks on the left only; the right side is not filled.
// An odd remainder rounds down: 17 characters in 40 columns get (40 - 17) / 2 = 11 blanks before
// them.
QString centred(const QString& t, int n)
{
    const QString cut = accentless(t).left(n);
    return shell::rawtext::blanks((n - int(cut.length())) / 2) + cut;
}
// The quantity always takes four columns: a longer number is cut, not rounded, and a shorter one
// is filled on the right, so "1" becomes "1" and three blanks.
QString q4(double q)
{
    const QString t = shell::FormatGeneral(q).left(4);
    return t + shell::rawtext::blanks(4 - int(t.length()));
}
QString dn(const QString& text, int n)
{
    const QString cut = accentless(text).left(n);
    return cut + shell::rawtext::blanks(n - int(cut.trimmed().length()));
}
QString money2(double v, int width) { return shell::rawtext::right(shell::FormatNumberText(v, 2), width); }
QString m9(double v) { return shell::rawtext::right(shell::rawtext::amount(v), 9); }
// A slice keeps its master's recno in `lote`, so a number other than zero there marks a slice,
// while a blank link leaves the line an ordinary item.
bool isSlice(const PreAccountRow& r) { return shell::ParseIntegerText(r.lote) != 0; }

// The text must match this pattern in full after trimming; otherwise the QDateTime is invalid,
// which minutesSinceEntry tests for.
QDateTime moment(const QString& text) { return QDateTime::fromString(text.trimmed(), u"dd/MM/yyyy hh:mm:ss"_s); }

// The 48-column block of the sub total, the service and the discount, each
// line after `prefix`; `gap` is the text of the line after the service.
QStringList totalsBlock(const PreAccountSale& s, double subTotal, double service, const QString& prefix, const QString& gap)
{
    QStringList out{prefix + shell::rawtext::rule(48), prefix + u" Sub Total                          :  "_s + m9(subTotal)};
    if (service > 0)
        out << prefix + (s.servicoOpcional ? u" Servicos 10 % Opcional             :  "_s : u" Servicos 10 %                      :  "_s) + m9(service);
    // The gap line goes out even when no service line came before it, so the block has three to
    // five lines: the rule, the sub total and the gap, plus the service and the discount when they
    // are above zero.
    out << prefix + gap;
    if (s.descontoTotal > 0)
        out << prefix + u" Desconto                           :  "_s + m9(s.descontoTotal);
    return out;
}

} // namespace

// Relies on the entry stamp being the first bracketed one: "Entrada:[a]Saida:[b]" is cut after its
// first "]" to "Entrada:[a]", then the new exit stamp is added. Whatever followed that bracket is
// dropped with the old exit stamp. A text without "Saida" is kept whole.
QString withExitStamp(const QString& observacao, const QString& at)
{
    QString o = observacao;
    if (o.contains(u"Saida"_s)) {
        const qsizetype end = o.indexOf(u']');
        // With "Saida" present but no closing bracket there is no stamp to keep, so the old text
        // is discarded and only the new stamp remains.
        o = end >= 0 ? o.left(end + 1) : QString();
    }
    return o + u"Saida:["_s + at + u"]"_s;
}

qint64 minutesSinceEntry(const QString& observacao, const QString& at)
{
    const qsizetype start = observacao.indexOf(u"Entrada:["_s);
    // "Entrada:[" is 9 characters long and the stamp "dd/MM/yyyy hh:mm:ss" is 19, hence the two
    // numbers; a change to either format must change them too.
    const QDateTime entry = start < 0 ? QDateTime() : moment(observacao.mid(start + 9, 19));
    const QDateTime now = moment(at);
    if (!entry.isValid() || !now.isValid())
        return -1;
    // Real elapsed time, across month ends too.
    return entry.secsTo(now) / 60;
}

// Builds the whole bill as text and touches neither database nor printer, so every figure must
// already be in `s` and `rows`. Three layouts share one sequence, and each step picks its variant
// by `procomp`, `lx` or neither; a change to one step has to be checked against all three.
QStringList preAccountLines(const PreAccountSale& s, const std::vector<PreAccountRow>& rows, const QString& paper,
                            int footerLines)
{
    // Trimmed and upper-cased, so "procomp dos " also matches. An unknown or empty paper kind sets
    // neither flag and falls to the roll layout.
    const QString kind = paper.trimmed().toUpper();
    const bool lx = kind == u"LX 300"_s, procomp = kind == u"PROCOMP"_s || kind == u"PROCOMP DOS"_s;
    const int width = procomp ? 40 : 48;
    const QString d = shell::rawtext::rule(width);
    // Roll and dot-matrix lines carry control bytes; the 40 columns none.
    const QString dc4 = procomp ? QString() : DC4, so = procomp ? QString() : SO;
    const QString big = procomp ? QString() : ESC + SI + ESC + SO, end = procomp ? QString() : DC2 + DC4;
    const QString waiter = accentless(s.vendedor).left(18), customer = accentless(s.cliente).trimmed().left(43),
                  op = accentless(s.operador).trimmed().left(43);
    QStringList out;
    if (procomp)
        out << centred(s.empresa, 40);
    else if (lx)
        out << SI << SI + SO + accentless(s.empresa).left(25);
    else
        out << DC2 + DC4 << big + accentless(s.empresa).left(25) + end;
    out << centred(s.endereco1, width) << centred(s.endereco2, width);
    if (lx)
        out << SI + u" "_s;
    if (procomp)
        out << d << u"          Conferencia de Mesa           "_s << d;
    else if (lx)
        out << d;
    else
        out << d << u"             Conferencia de Mesa                "_s << d;
    // A destination table turns the heading into a notice of a table move, with both tables named;
    // the waiter is then left out. Otherwise the table and its waiter share one line.
    if (!s.destino.isEmpty())
        out << big + u" Mudanca de Mesa"_s + end << big + u" Mesa Origem:"_s + s.mesa + u" Destino:"_s + s.destino + end << d;
    else
        out << so + u"Mesa:"_s + s.mesa + dc4 + u"        Garcom:"_s + waiter;
    out << dc4 + u"Data    :"_s + s.date + u"  Hora : "_s + s.time << u"Operador:"_s + op.left(procomp ? 33 : 43);
    out << big + u"Numero  :"_s + s.numero + end;
    // The customer is named here and again under the signature line near the end, both only when
    // the request is for a payment.
    if (s.pagamento)
        out << u"Cliente :"_s + customer;
    if (lx)
        out << SI + u" "_s;
    out << d << (procomp ? u"QTDE DESCRICAO         P.UNIT   R$ TOTAL"_s : u"QTDE DESCRICAO              P.UNIT      R$ TOTAL"_s) << d;
    if (lx)
        out << SI + u" "_s;
    // Both sums are gathered from the rows while they are laid out. They feed only the sub total
    // and service lines; the final total comes from `s.total`.
    double service = 0, subTotal = 0;
    for (const PreAccountRow& r : rows) {
        // Service rows are taken out of the item list and added up, so several of them show as one
        // amount below the items.
        if (r.detalhada == kServiceLine) {
            service += r.total;
            continue;
        }
        // A removed line is named as such and counts in no total.
        if (r.tipo == lineType::Removed) {
            out << dc4 + q4(r.qtde) + u" "_s + dn(r.detalhada, procomp ? 17 : 20) + u" ( Cancelado )"_s;
            continue;
        }
        if (procomp) {
            // The columns fill the 40 exactly: 4 for the quantity, 17 for the name, 6 for the
            // price, 10 for the total and 3 single blanks between them. Widening one means
            // narrowing another.
            out << q4(r.qtde) + u" "_s + dn(r.detalhada, 17) + u" "_s + money2(r.precovenda, 6) + u" "_s + money2(r.total, 10);
            subTotal += r.total;
        } else if (lx) {
            subTotal += r.total;
            // A priced line prints twice on this paper: first with the name cut to 20 columns
            // beside its figures, then with the name in full. A line whose total is zero or less
            // shows only its quantity and short name.
            if (r.total > 0)
                out << DC4 + q4(r.qtde) + u" "_s + dn(r.detalhada, 20) + u" "_s + money2(r.precovenda, 8) + u"  "_s + money2(r.total, 12)
                    << DC4 + q4(r.qtde) + u" "_s + accentless(r.detalhada);
            else
                out << DC4 + q4(r.qtde) + u" "_s + dn(r.detalhada, 20);
        } else if (isSlice(r)) {
            // On the roll a slice shows only what it is: its price is not printed and its total
            // stays out of the sub total.
            out << DC4 + q4(r.qtde) + u" "_s + dn(r.detalhada, 20);
        } else {
            // The widths add up to the 48 columns: 4 + 1 + 20 + 1 + 8 + 2 + 12.
            out << DC4 + q4(r.qtde) + u" "_s + dn(r.detalhada, 20) + u" "_s + money2(r.precovenda, 8) + u"  "_s + money2(r.total, 12);
            subTotal += r.total;
        }
    }
    // Without a service charge or a discount the sub total would only repeat the total, so the
    // whole block is left out.
    if (service > 0 || s.descontoTotal > 0) {
        if (procomp) {
            out << d << u" Sub Total:                   "_s + m9(subTotal);
            if (service > 0)
                out << (s.servicoOpcional ? u" Servicos 10 % Opcional:      "_s : u" Servicos 10 %:               "_s) + m9(service);
            out << u"   "_s;
            if (s.descontoTotal > 0)
                out << u" Desconto:                    "_s + m9(s.descontoTotal);
        } else {
            out << totalsBlock(s, subTotal, service, DC4, QString());
        }
    }
    if (procomp)
        out << u"Total:                        "_s + m9(s.total) << u"      "_s;
    else
        out << SO + u"Total         :"_s + m9(s.total) << DC4;
    // The test also guards the division: with no people recorded there is no share to print. A
    // total of 90 for 4 people gives 22.5 each.
    if (s.frete > 0)
        out << dc4 + u"Qtde Pessoas:"_s + QString::number(s.frete).left(2) + u"  Valor por Pessoa: "_s
                   + shell::FormatNumberText(s.total / s.frete, 2);
    // A stay of zero minutes is not printed, even with the option on.
    if (s.permanencia && s.minutos > 0)
        out << dc4 + u"Permanencia: "_s + QString::number(s.minutos) + u" (min)"_s << dc4 + d;
    if (s.maiorValorPizza)
        out << d << (procomp ? u"Pizza varios sabores Prevalece Valor Maior"_s : u"  Pizza varios sabores Prevalece Valor da Maior "_s) << d;
    // value() gives an empty string past the end of the list, so three lines go out however many
    // messages were set.
    for (int i = 0; i < 3; ++i)
        out << accentless(s.mensagens.value(i));
    if (procomp)
        out << d << u"        "_s << u"Sistema Morvek Ruzavir-"_s + s.site;
    else
        out << d << u"-> Sistema Morvek Ruzavir - "_s + s.site + u"  <-"_s;
    if (s.pagamento)
        out << d << (procomp ? u"     "_s : QString()) << (procomp ? u"Assinatura:____________________________"_s : u"Assinatura:_____________________________________"_s)
            << u"Cliente :"_s + customer;
    if (procomp)
        out << u"     "_s << d << u"    AGUARDE A EMISSAO DO CUPOM FISCAL   "_s << d << u"     "_s;
    else if (!lx)
        out << d << u"       AGUARDE A EMISSAO DO CUPOM FISCAL        "_s << d;
    // The loop includes its upper bound: 0 gives one blank line, 3 gives four, and a negative
    // count gives none. The 40-column paper ignores the count.
    if (!procomp)
        for (int i = 0; i <= footerLines && footerLines >= 0; ++i)
            out << u" "_s;
    return out;
}

// The same bill for the fiscal printer, without control bytes because the lines go through the
// driver's report calls. The texts are written out apart from preAccountLines, so a change of
// wording or of counting rules has to be made in both.
QStringList preAccountFiscalLines(const PreAccountSale& s, const std::vector<PreAccountRow>& rows)
{
    const QString d = shell::rawtext::rule(48);
    const QString customer = u"Cliente :"_s + accentless(s.cliente).trimmed().left(43);
    QStringList out{centred(s.empresa, 48), centred(s.endereco1, 48), centred(s.endereco2, 48)};
    out << d << u"             Conferencia de Mesa                "_s << d;
    out << u"Mesa:"_s + s.mesa + u"        Garcom:"_s + accentless(s.vendedor).left(18);
    out << u"Data    :"_s + s.date + u"  Hora : "_s + s.time;
    out << u"Operador:"_s + accentless(s.operador).trimmed().left(43);
    out << u"Numero  :"_s + s.numero;
    if (s.pagamento)
        out << QString() << d << customer;
    out << d << u"QTDE DESCRICAO              P.UNIT      R$ TOTAL"_s << d;
    double service = 0, subTotal = 0;
    for (const PreAccountRow& r : rows) {
        // Removed rows are tested first, so they are named but never counted, not even as service.
        // Slices fall through all three branches: unlike on the roll, they leave no line here.
        if (r.tipo == lineType::Removed)
            out << q4(r.qtde) + u" "_s + dn(r.detalhada, 20) + u" ( Cancelado )"_s;
        else if (r.detalhada == kServiceLine)
            service += r.total;
        else if (!isSlice(r)) {
            out << q4(r.qtde) + u" "_s + dn(r.detalhada, 20) + u" "_s + money2(r.precovenda, 8) + u"  "_s + money2(r.total, 12);
            subTotal += r.total;
        }
    }
    // Called with an empty prefix, since this layout carries no control bytes, and with a single
    // blank as the gap line.
    if (service > 0 || s.descontoTotal > 0)
        out << totalsBlock(s, subTotal, service, QString(), u" "_s);
    out << u" Total da Conta                     :"_s + m9(s.total) << QString();
    if (s.frete > 0)
        out << u"Qtde Pessoas:"_s + QString::number(s.frete).left(2) + u"  Valor por Pessoa: "_s + shell::FormatNumberText(s.total / s.frete, 2);
    if (s.permanencia && s.minutos > 0)
        out << u"Permanencia: "_s + QString::number(s.minutos) + u" (min)"_s << d;
    if (s.maiorValorPizza)
        out << d << u"  Pizza varios sabores Prevalece Valor da Maior"_s << d;
    for (int i = 0; i < 3; ++i)
        out << accentless(s.mensagens.value(i));
    out << d << (u"-> Sistema Morvek Ruzavir - "_s + s.site + u"  <-"_s).left(48);
    if (s.pagamento)
        out << d << QString() << u"Assinatura:_____________________________________"_s << customer;
    out << d << u"       AGUARDE A EMISSAO DO CUPOM FISCAL        "_s;
    for (int i = 0; i < 5; ++i)
        out << u" "_s;
    return out;
}

// The driver comes from the current fiscal session; without either there is nothing to print on
// and the answer is false, with no message. After that the printer's family decides how the report
// is sent.
bool PreContaFiscal(shell::HubContext& hub, const QStringList& lines, bool reportErrors)
{
    const QString model = shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal);
    fiscal::FiscalSession* session = fiscal::currentSession();
    fiscal::FiscalDriver* driver = session ? session->driver() : nullptr;
    if (!driver)
        return false;
    // Called only by the families that need the port opened here, and before any line is sent. The
    // user hears of a failure only when `reportErrors` is set; the caller gets false either way.
    const auto portOpen = [&] {
        if (fiscal::AbrePortaFiscal(hub, u"Tef"_s))
            return true;
        if (reportErrors)
            ui::ShowMessageBox(shell::currentNickname() + u", Erro ao Inicializar Porta da Impressora !!!"_s, u"Atenção"_s, u"ERRO"_s, 0,
                               ui::clRed);
        return false;
    };
    switch (fiscal::printerTraits(model).family) {
    case fiscal::PrinterFamily::Daruma:
        // This driver takes the whole list in one call and its count decides the result; the port
        // is not opened here.
        return driver->printReportLines(lines) > 0;
    case fiscal::PrinterFamily::Yanco:
        // The thermal Bematech models: the report of the card slips, line by line.
        if (!portOpen())
            return false;
        // No opening call comes before the lines for this family, unlike the next one; the closing
        // call is needed by both.
        for (const QString& line : lines)
            driver->printManagementReportLine(line);
        driver->closeManagementReport();
        return true;
    case fiscal::PrinterFamily::UranoFit:
    case fiscal::PrinterFamily::ElginFit:
        if (!portOpen())
            return false;
        driver->openManagementReport();
        for (const QString& line : lines)
            driver->printManagementReportLine(line);
        driver->closeManagementReport();
        return true;
    default:
        return false;
    }
}

QString preAccountPrinterMissing()
{
    return shell::currentNickname()
           + u"  foi solicitada a Pré-Conta porém não foi configurado a impressora onde deve ser impressa: escolha em "
             u"Configuração › Ruzavir › Pré-Conta a \"Impressora onde deve Imprimir Pré-Conta\" e o \"Tipo Impressora Pré-Conta\" !!!"_s;
}

// Works in a fixed order: find the sale, read its lines and header, build the rows, write the
// header and the table's state, and print last. Each step before printing can end it with false,
// so no paper goes out for a bill that was not recorded.
bool ImprimirPreContaNova(TRuzavirDb& db, const PreAccountRequest& rq)
{
    shell::HubContext& hub = db.hub();
    using namespace shell::cfg;
    const QString company = text(hub.settings, EmpresaPadrao);
    QString numero = rq.numero;
    db::Query q;
    // A sale number in the request wins. Only without one is the table's current sale looked up,
    // and a table with none ends the call quietly.
    if (numero.isEmpty() && hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, u"select numerovenda from mesas where mesa="_s + db::quote(rq.mesa) + u" limit 1"_s, false)
        && !q.isEmpty())
        numero = q.field(0).asString().trimmed();
    if (numero.isEmpty())
        return false;
    const QString where = u" where empresa="_s + db::quote(company) + u" and numero="_s + db::quote(numero);
    db::Query lines;
    if (!hub.sql().OpenQueryRetrying(lines, hub.ZivaraRede, u"select * from vendadet"_s + where + u" order by recno"_s, false)
        || lines.isEmpty()) {
        // Only a caller that named the sale is told it was not found; a request by table just gets
        // false.
        if (!rq.numero.isEmpty())
            ui::ShowMessageBox(u"Não foi encontrada venda de ["_s + company + u" "_s + rq.numero + u"], Pré conta não impressa !!!"_s,
                               u"Alerta"_s, u"ERRO"_s, 0, ui::clRed);
        return false;
    }
    db::Query sale;
    if (!hub.sql().OpenQueryRetrying(sale, hub.ZivaraRede, u"select * from venda"_s + where + u" limit 1"_s, false) || sale.isEmpty())
        return false;

    // The lines as the bill shows them, equal items merged when asked.
    const bool merge = isOn(hub, networkOption::PreContaAgruparItens);
    std::vector<PreAccountRow> rows;
    for (lines.first(); !lines.eof(); lines.next()) {
        PreAccountRow r{lines.textOf(u"DESCRICAO"_s), lines.textOf(u"CODIGO"_s), lines.textOf(u"LOTE"_s), lines.textOf(u"TIPO"_s),
                        lines.numberOf(u"QTDE"_s), lines.numberOf(u"PRECOVENDA"_s), lines.numberOf(u"TOTAL"_s)};
        // Pizza masters and slices carry a link and are never merged, and removed lines stay apart
        // so they can still be shown as cancelled. One unit at 8 and then two at 16 of the same
        // code become 3 at 24, under the first line's name and unit price.
        if (merge && r.lote.trimmed().isEmpty() && r.tipo != lineType::Removed) {
            auto same = std::find_if(rows.begin(), rows.end(), [&](const PreAccountRow& o) { return o.codigo == r.codigo && o.tipo != lineType::Removed && o.lote.trimmed().isEmpty(); });
            if (same != rows.end()) {
                same->qtde += r.qtde;
                same->total += r.total;
                continue;
            }
        }
        // A pizza's master line is shown under its product's sub-group. If the query fails or the
        // sub-group is blank, the line keeps its own description.
        if (r.lote == PizzaMaster) {
            db::Query sub;
            // The product of the line's own company: another company may have
            // a product of the same code.
            hub.sql().OpenQueryRetrying(sub, hub.ZivaraRede,
                                        u"select subgrupo from estoque where codigo="_s + db::quote(r.codigo) + u" and empresa="_s
                                            + db::quote(lines.textOf(u"EMPRESA"_s)) + u" limit 1"_s,
                                        false);
            const QString group = sub.isOpen() && !sub.isEmpty() ? sub.field(0).asString().trimmed() : QString();
            if (!group.isEmpty())
                r.detalhada = group;
            r.tipo.clear();
        }
        rows.push_back(r);
    }

    // The people, the exit stamp and the minutes, and the table asking for the bill.
    const QString at = text(hub.settings, DataHoraDisplay).trimmed().isEmpty()
                           ? QDateTime::currentDateTime().toString(u"dd/MM/yyyy hh:mm:ss"_s)
                           : text(hub.settings, DataHoraDisplay).trimmed();
    const QString observacao = withExitStamp(sale.textOf(u"OBSERVACAO"_s), at);
    // Measured on the stored text, whose entry stamp withExitStamp leaves in place. Without a
    // readable entry, or with one later than now, the minutes already kept in `icmsfrete` are
    // used; the post below writes them to that same column.
    qint64 minutes = minutesSinceEntry(sale.textOf(u"OBSERVACAO"_s), at);
    if (minutes < 0)
        minutes = qint64(sale.numberOf(u"ICMSFRETE"_s));
    int people = int(sale.numberOf(u"FRETE"_s));
    // A number of people given in the request replaces the stored one; a blank leaves it as it
    // was. `frete` holds people here, not freight.
    if (!rq.pessoas.trimmed().isEmpty())
        people = int(shell::ParseIntegerText(rq.pessoas));
    // The sale's header with the total of its lines, and the table's
    // state: one post of the sale's kind. The bill shows the total written.
    const double total = saleTotalOf(lineSum(hub, LineSum::Total, numero, company), sale.numberOf(u"DESCONTOTOTAL"_s));
    data::DocumentRecord bill = saleRecord(sale.textOf(u"NUMERO"_s));
    bill.headerRecno = sale.textOf(u"RECNO"_s);
    bill.header = {{u"frete"_s, people}, {u"observacao"_s, observacao}, {u"icmsfrete"_s, double(minutes)}, {u"total"_s, total}};
    // The table's state travels in the same record as the header, so the table is not marked as
    // asking for the bill unless the sale is written too.
    bill.changes = {{.table = u"mesas"_s, .key = {{u"mesa"_s, rq.mesa}}, .set = {{u"situacao"_s, tableState::Bill}}}};
    data::TGenericoDb& dm = data::moduleOf(hub);
    if (!data::post(dm, saleKind(), bill, nullptr, {.audit = u"Pré-Conta"_s, .subject = bill.numero})) {
        // Nothing written: the table is not asking for the bill, and no bill goes out.
        ui::ShowMessageBox(shell::currentNickname() + u", não foi possível gravar a Pré-Conta da Mesa ["_s + rq.mesa + u"]: "_s
                               + dm.lastWriteError + u". Pré-Conta não impressa. Tente novamente !!!"_s,
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        return false;
    }
    // Shown only after the post succeeded, so the screen does not display a total that was
    // refused.
    db.showStoredTotal(numero, total);

    PreAccountSale s;
    s.mesa = rq.mesa;
    s.destino = rq.destino;
    s.numero = numero;
    s.operador = rq.operador;
    s.vendedor = sale.textOf(u"VENDEDOR"_s);
    s.cliente = sale.textOf(u"CLIENTE"_s);
    s.date = text(hub.settings, DataDisplay);
    s.time = at.mid(at.indexOf(u' ') + 1, 6);
    s.empresa = text(hub.settings, NomeEmpresa);
    s.endereco1 = text(hub.settings, EnderecoEmpresa1);
    s.endereco2 = text(hub.settings, EnderecoEmpresa2);
    s.pagamento = rq.pagamento;
    s.descontoTotal = sale.numberOf(u"DESCONTOTOTAL"_s);
    s.total = total;
    s.frete = people;
    s.minutos = minutes;
    s.mensagens = {text(hub.settings, Fiscal01), text(hub.settings, Fiscal02), text(hub.settings, Fiscal03)};
    s.servicoOpcional = isOn(hub, networkOption::MensagemServicoOpcional);
    s.permanencia = isOn(hub, networkOption::imprimepermanencia);
    s.maiorValorPizza = isOn(hub, networkOption::MaiorValorPizza);

    // On the fiscal printer, where this workstation asks for it and has one.
    if (db.settings().precontaFiscal && !text(hub.settings, ImpressoraFiscal).trimmed().isEmpty()) {
        // A port that will not open is reported only when the request named its sale.
        PreContaFiscal(hub, preAccountFiscalLines(s, rows), !rq.numero.isEmpty());
        return true;
    }
    // The printer asked for, else this workstation's pre-account printer, else the default one.
    const QString printer = rq.impressora.trimmed().isEmpty() ? receiptPrinter(hub) : installedPrinter(hub, rq.impressora);
    QStringList paper;
    // Counts as the footer does: 0 still gives one blank line, and a negative number gives none.
    for (int i = 0; i <= rq.topLines && rq.topLines >= 0; ++i)
        paper << u" "_s;
    paper << preAccountLines(s, rows, rq.papel, rq.footerLines);
    shell::rawtext::printLinesTo(hub, printer, u"Pré-Conta"_s, paper);
    return true;
}

// The order of the tests matters: a printer that keeps table accounts is asked first, whatever
// paper is set. `discount` is used only there; the other way takes the discount from the sale
// itself.
void printTableBill(TRuzavirDb& db, const PreAccountRequest& rq, double discount)
{
    // The printer keeps the table's account: it prints the conference itself.
    if (fiscal::printerTraits(db.settings().impressoraFiscal).family == fiscal::PrinterFamily::Restaurant)
        fiscal::BemaRestPrintTableCheck(db.hub(), rq.mesa, discount);
    else if (!rq.papel.isEmpty() || db.settings().precontaFiscal)
        ImprimirPreContaNova(db, rq);
    else
        ui::ShowMessageBox(preAccountPrinterMissing(), u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
}

// Two writes in sequence: first the service charge is replaced and the total corrected, then
// ImprimirPreContaNova reads the lines again and so prints the new charge. Swapping them would
// print the old one.
bool CriarPreContaTerminal(TRuzavirDb& db, const QString& mesa, const QString& pessoas, const QString& impressora,
                           const QString& papel)
{
    shell::HubContext& hub = db.hub();
    using namespace shell::cfg;
    const QString table = tableKey(mesa);
    hub.auditLog().WriteAuditLog(u"Ruzavir"_s, u"Pocket Pré Conta Terminal "_s + table);
    db::Query q;
    const QString company = text(hub.settings, EmpresaPadrao);
    // The join drops a table whose sale number has no sale in this company, so such a table gives
    // false like one that is not found.
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, u"select v.numero,v.data,v.vendedor,v.empresa from mesas m join venda v on v.numero=m.numerovenda "
                                                        "and v.empresa="_s + db::quote(company) + u" where m.mesa="_s + db::quote(table) + u" limit 1"_s, false)
        || q.isEmpty())
        return false;
    const QString numero = q.field(0).asString(), date = q.textOf(u"data"_s), waiter = q.field(2).asString();
    const bool service = !isOn(hub, networkOption::desativarservicoopcional);
    // Worked out before the write and captured by the layout below, so the inserted line and the
    // total use the same amount.
    const double amount = serviceChargeOf(lineSum(hub, LineSum::ServiceBase, numero, company));
    const data::RowValues chargeLine = serviceChargeLine(hub, company, numero, date, amount, waiter);
    // The service charge laid out again inside the write, under its locks.
    const std::function<data::DocumentRecord(const std::vector<data::RowValues>&)> layout = [&](const std::vector<data::RowValues>&) {
        data::DocumentRecord r = saleRecord(numero, company);
        // The service charge lines there go; the new one is laid out anew.
        if (!removeLinesOfCode(hub, r, numero, company, specialCode::ServiceCharge, true))
            throw db::Error("the service charge lines were not read");
        const bool charging = service && amount > 0;
        if (charging)
            r.inserts.push_back({u"vendadet"_s, {chargeLine}, {}});
        // The total of the lines as the write leaves them, less the sale's
        // discount, read under the write's own lock.
        db::Query now(&hub.ZivaraRede), sale(&hub.ZivaraRede);
        if (!now.open(lineSumSql(LineSum::Items, numero, company, true)))
            throw db::Error(now.lastErrorText().toStdString());
        // "for update" keeps the sale's row locked until the transaction ends, so the discount
        // read here cannot change before the total is stored.
        if (!sale.open(u"select coalesce(descontototal,0) from venda where numero="_s + db::quote(numero) + u" and empresa="_s
                       + db::quote(company) + u" for update"_s))
            throw db::Error(sale.lastErrorText().toStdString());
        const double lines = now.isEmpty() ? 0 : now.field(0).asFloat();
        const double discount = sale.isEmpty() ? 0 : sale.field(0).asFloat();
        // The new charge is still only an insert in the record, so its amount is added by hand:
        // items of 100 with a charge of 10 give 110, from which the discount is then taken.
        r.changes.push_back({.table = u"venda"_s,
                             .key = {{u"numero"_s, numero}, {u"empresa"_s, company}},
                             .set = {{u"total"_s, saleTotalOf(lines + (charging ? amount : 0), discount)}}});
        return r;
    };
    // A read that fails inside the write ends it, nothing written; nor is a
    // bill printed without its service: the table stays as it was.
    data::TGenericoDb& dm = data::moduleOf(hub);
    QString error;
    bool written = false;
    // The layout reports failed reads by throwing, while a refused write comes back as false. Both
    // end with `written` false and a text in `error`, so one message below covers them.
    try {
        written = data::post(dm, saleKind(), {}, layout, {.audit = u"Pré-Conta"_s, .subject = numero});
        error = dm.lastWriteError;
    } catch (const db::Error& e) {
        hub.auditLog().WriteAuditLog(u"Pré-Conta"_s, numero + u": "_s + QString::fromUtf8(e.what()));
        error = QString::fromUtf8(e.what());
    }
    if (!written) {
        ui::ShowMessageBox(shell::currentNickname() + u", não foi possível gravar a Taxa de Serviço da Pré-Conta da Mesa ["_s + table
                               + u"]: "_s + error + u". Pré-Conta não impressa. Tente novamente !!!"_s,
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        return false;
    }
    // The sale number is left out, so it is looked up again from the table.
    return ImprimirPreContaNova(db, {.mesa = table, .operador = waiter, .pessoas = pessoas, .impressora = impressora, .papel = papel});
}

} // namespace restaurant::internal
