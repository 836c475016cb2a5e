// The sale receipts of the Windows roll printers at the rental counter: the
// document read as the shop's rolls read it, the counter's texts added, and
// printed by the shop's layouts of 15 cm, thermal and MP20 paper.
#include "videorental/cnbalcao.h"
#include "pos/api/rawreceipt.h"
#include "shell/hub/context.h"
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace videorental::internal {

void TCnBalcao::printRoll(const QString& marker, const QString& numero, const QString& title, const SalePayments& paid)
{
    pos::ReceiptDocument d = pos::readReceiptRows(hub_, u"os"_s, u"osdet"_s, numero, u"Recno"_s);
    if (!d.found)
        return;
    d.title = title;
    d.nomeVendedor = NomeVendedor->text().trimmed().isEmpty() ? d.vendedor : NomeVendedor->text();
    d.nomeCliente = NomeCliente->text().trimmed().isEmpty() ? d.cliente : NomeCliente->text();
    d.hora = HoraNow->text();
    d.obsCupom = ObservacaoCupom->text();
    d.obsBalcao = EdObsBalcao->text();
    d.previa = PreviaPagamento->toPlainText().split(u'\n').join(u"\r\n"_s);
    d.imprimeDadosCliente = settings_.ImprimeDadosClienteMI;
    d.obsOrcamento = settings_.ObsOrcamento;
    for (size_t i = 0; i < paid.valores.size(); ++i)
        d.pagamentos[i] = paid.valores[i];
    for (size_t i = 0; i < paid.formas.size(); ++i)
        d.formas[i] = paid.formas[i];
    // A reprint from the number panel carries its mark, once: the panel's
    // title goes back to its own after the print.
    QLabel* caption = PnEstornar->findChild<QLabel*>(u"LbPnEstornar"_s);
    d.estornarCaption = caption->text();
    pos::RawReceiptPrinter printer(hub_);
    if (marker.startsWith(u"Caixa"_s))
        pos::ImprimirBobina12cmSemBarra(printer, d, marker);
    else
        pos::ImprimirBobina12cm(printer, d, marker);
    caption->setText(u"Estornar Produtos"_s);
}

} // namespace videorental::internal
