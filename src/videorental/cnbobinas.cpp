// The sale receipts of the Windows roll printers at the rental counter: the
// document read as the shop's rolls read it, the counter's texts added, and
// printed by the shop's layouts of 15 cm, thermal and MP20 paper; and the
// plain receipt of the non-fiscal Bematech paper.
#include "videorental/cnbalcao.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "pos/api/rawreceipt.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace videorental::internal {

// Reads the stored sale, lays the counter's on-screen texts over it and sends it to one of two
// layouts. A number that is not found prints nothing and leaves the number panel's title as it
// was.
void TCnBalcao::printRoll(const QString& marker, const QString& numero, const QString& title, const SalePayments& paid)
{
    pos::ReceiptDocument d = pos::readReceiptRows(hub_, u"os"_s, u"osdet"_s, numero, u"Recno"_s);
    if (!d.found)
        return;
    // A budget's roll is headed by the counter's title.
    d.title = marker == u"BalcaoBOBINA 15 cm"_s && !settings_.TituloBalcao.trimmed().isEmpty() ? settings_.TituloBalcao : title;
    // What is on the screen wins over what the sale has stored. The blank test trims, so a field
    // holding only spaces falls back to the stored name.
    d.nomeVendedor = NomeVendedor->text().trimmed().isEmpty() ? d.vendedor : NomeVendedor->text();
    d.nomeCliente = NomeCliente->text().trimmed().isEmpty() ? d.cliente : NomeCliente->text();
    d.hora = HoraNow->text();
    d.obsCupom = ObservacaoCupom->text();
    d.obsBalcao = EdObsBalcao->text();
    // The edit box separates its lines with a bare line feed; the document gets carriage return
    // and line feed, so "a" and "b" on two lines become "a\r\nb".
    d.previa = PreviaPagamento->toPlainText().split(u'\n').join(u"\r\n"_s);
    d.imprimeDadosCliente = settings_.ImprimeDadosClienteMI;
    d.obsOrcamento = settings_.ObsOrcamento;
    // Amounts and forms are copied by position, so slot n of the payment stays slot n on the
    // receipt. The document's arrays must be at least as long as those in paid.
    for (size_t i = 0; i < paid.valores.size(); ++i)
        d.pagamentos[i] = paid.valores[i];
    for (size_t i = 0; i < paid.formas.size(); ++i)
        d.formas[i] = paid.formas[i];
    // A reprint from the number panel carries its mark, once: the panel's
    // title goes back to its own after the print.
    QLabel* caption = PnEstornar->findChild<QLabel*>(u"LbPnEstornar"_s);
    // The title is read before printing because it is reset afterwards; the panel must contain the
    // label LbPnEstornar, which is used without a test.
    d.estornarCaption = caption->text();
    pos::RawReceiptPrinter printer(hub_);
    // Markers beginning with "Caixa" take the layout without the bar, all others the common one.
    // The whole marker is passed on in both cases.
    if (marker.startsWith(u"Caixa"_s))
        pos::ImprimirBobina12cmSemBarra(printer, d, marker);
    else
        pos::ImprimirBobina12cm(printer, d, marker);
    caption->setText(u"Estornar Produtos"_s);
}

// Builds the receipt as a list of lines and prints nothing itself. A sale that cannot be read
// still gives a complete receipt, with blank texts and zero amounts, because each read below has a
// fallback.
QStringList TCnBalcao::bematechNonFiscalReceipt(const QString& numero, const QString& title)
{
    namespace r = pos::receipt;
    constexpr int W = 52;
    // Header and items share this filter on company and number, so the same number in another
    // company is not picked up.
    const QString where = u" where Empresa="_s + db::quote(shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao))
                          + u" and Numero="_s + db::quote(numero);
    db::Query header, lines, customer;
    hub_.sql().OpenQueryRetrying(header, hub_.ZivaraRede, u"select * from os"_s + where + u" limit 1"_s, false);
    hub_.sql().OpenQueryRetrying(lines, hub_.ZivaraRede, u"select * from osdet"_s + where + u" order by Recno"_s, false);
    const bool found = header.isOpen() && !header.isEmpty();
    const auto text = [&](const QString& name) { return found ? header.fieldByName(name).asString() : QString(); };
    const auto amount = [&](const QString& name) { return found ? header.fieldByName(name).asFloat() : 0.0; };
    // The sale keeps the customer's name, not a key, so the record is looked up by Fantasia and a
    // single row is taken.
    hub_.sql().OpenQueryRetrying(customer, hub_.ZivaraRede,
                                 u"select * from cliente where Fantasia="_s + db::quote(text(u"Cliente"_s)) + u" limit 1"_s,
                                 false);
    const bool hasCustomer = customer.isOpen() && !customer.isEmpty();
    const auto client = [&](const QString& name) {
        // 43 characters plus a label of nine, such as "Endereco:", fill the 52 columns of the
        // paper exactly.
        return r::plain(hasCustomer ? customer.fieldByName(name).asString() : QString()).trimmed().left(43);
    };
    const bool hasLines = lines.isOpen() && !lines.isEmpty();
    const QString seller = r::plain(text(u"Vendedor"_s)).trimmed();
    // The coupon's own note comes first; the counter's note is used when that one is empty.
    const QString note = ObservacaoCupom->text().isEmpty() ? EdObsBalcao->text() : ObservacaoCupom->text();
    const QString ruleLine = r::rule(W);
    // The SI control character is put in front after the name has been centred, so it does not
    // count in the 52 columns. The sale number is taken from the first item, not the header, and
    // stays blank when there are no items.
    QStringList out{u" "_s, u" "_s, u" "_s,
                    QString(QChar(r::SI)) + r::C(shell::cfg::text(hub_.settings, shell::cfg::NomeEmpresa), W),
                    r::C(shell::cfg::text(hub_.settings, shell::cfg::EnderecoEmpresa1), W),
                    r::C(shell::cfg::text(hub_.settings, shell::cfg::EnderecoEmpresa2), W), u" "_s, r::CU(title, W), u" "_s,
                    ruleLine,
                    u"Data    :"_s + shell::cfg::text(hub_.settings, shell::cfg::DataDisplay) + u"  Hora : "_s + HoraNow->text(),
                    u"Vendedor:"_s + seller.left(43),
                    u"Número :"_s + (hasLines ? lines.fieldByName(u"Numero"_s).asString() : QString()) + u" Vendedor:"_s + seller,
                    u"Cliente:"_s + r::plain(text(u"Cliente"_s)).trimmed(), u"Obs.    : "_s + r::plain(note), ruleLine,
                    u"ITEM    CODIGO     P.UNIT     DESC.    "_s + shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda)
                        + u"      TOTAL"_s,
                    ruleLine};
    if (hasLines)
        for (lines.first(); !lines.eof(); lines.next()) {
            // Each item takes two rows, the description and then the figures. The unit is padded
            // to three columns, so "UN" gets one blank and the prices stay aligned. The 18 blanks
            // between unit price and total leave the discount column empty.
            const QString unit = lines.fieldByName(u"Unidade"_s).asString();
            out << r::plain(lines.fieldByName(u"Descricao"_s).asString().left(W));
            out << r::L(r::Q(lines.fieldByName(u"Qtde"_s).asFloat()), 5) + u" "_s
                       + r::L(r::plain(lines.fieldByName(u"Codigo"_s).asString()), 10) + u" "_s + r::plain(unit)
                       + r::blanks(3 - int(unit.size())) + u" "_s + r::N(lines.fieldByName(u"PrecoVenda"_s).asFloat())
                       + r::blanks(18) + r::N(lines.fieldByName(u"Total"_s).asFloat());
        }
    out << ruleLine;
    // The stored total is already net, so the discount is added back to show the gross: a total of
    // 90 with a discount of 10 prints 100, 10 and 90.
    const double total = amount(u"Total"_s), discount = amount(u"DescontoTotal"_s);
    if (discount > 0)
        out << u"Total:"_s + r::N(total + discount) + u"   Desconto: "_s + r::N(discount) + u" A Pagar: "_s + r::N(total);
    else
        out << u" Total a Pagar: "_s + r::R(r::N(total), 9);
    out << ruleLine;
    // The name comes from the screen and the remaining details from the customer's record, which
    // leaves blanks after the labels when there is no such record.
    if (settings_.ImprimeDadosClienteMI)
        out << u"Cliente :"_s + r::plain(NomeCliente->text()).trimmed().left(43) << u"Endereco:"_s + client(u"Endereco"_s)
            << u"Compleme:"_s + client(u"Referencia"_s) << u"Bairro  :"_s + client(u"Bairro"_s)
            << u"Cidade  :"_s + client(u"Cidade"_s) << u"Estado  :"_s + client(u"Estado"_s)
            << u"Fone Res:"_s + client(u"FoneResidencial"_s) << u"Fone Com:"_s + client(u"FoneComercial"_s)
            << u"Contato :"_s + client(u"Apelido"_s);
    out << QString() << u"        Este Cupom nao tem validade Fiscal"_s << QString() << r::rule(W, u'*');
    // Blank lines at the end feed the paper on, so that the last text clears the print head.
    for (int i = 0; i < 11; ++i)
        out << QString();
    return out;
}

void TCnBalcao::ImprimirVendaBematechNaoFiscal(const QString& numero, const QString& title)
{
    // The lines go to the printer just as built; this method adds no layout of its own.
    pos::RawReceiptPrinter printer(hub_);
    printer.print(bematechNonFiscalReceipt(numero, title));
}

} // namespace videorental::internal
