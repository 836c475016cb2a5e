// A budget from the rental counter: the lines of the sale in progress kept
// as a quote ("OR-", `os` of kind "3") for the customer, nothing paid, no
// stock moved; the sale is cleared after.
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "data/rowvalues.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "pos/api/salelines.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "videorental/cnbalcao.h"
#include "videorental/cnpagamento.h"
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace videorental::internal {

// Builds the record that BtOrcamentoClick later hands to data::post: one header from the budget's
// own fields and one line for each entry in b.itens. It writes nothing itself, but reads estoque
// once per line through hub.ZivaraRede and throws db::Error if such a read fails. b.numero must
// already be settled, because the header, each line and the guard all carry it.
data::DocumentRecord rentalBudgetDocument(shell::HubContext& hub, const RentalBudget& b)
{
    const data::DocumentKind& kind = data::documentKind(data::MovementKind::Orcamento);
    const QString date = b.data.toString(u"yyyy-MM-dd"_s);
    data::DocumentRecord r;
    r.kind = kind.code.toString();
    r.numero = b.numero;
    r.empresa = b.empresa;
    // Total is the net amount: products of 50.00 with a discount of 5.00 are stored as
    // DescontoTotal 5.00 and Total 45.00. The budget's number is written a second time, under
    // Placa.
    r.header = {{u"Numero"_s, b.numero},         {u"operador"_s, b.operador}, {u"Empresa"_s, b.empresa},
                {u"Cliente"_s, b.cliente.trimmed()}, {u"Data"_s, date},        {u"Tipo"_s, kind.tipo.toString()},
                {u"Vendedor"_s, b.vendedor.trimmed()}, {u"DescontoTotal"_s, b.desconto},
                {u"Total"_s, b.totalProdutos - b.desconto}, {u"Placa"_s, b.numero}};
    for (const data::RowValues& item : b.itens) {
        const QString codigo = item.value(u"CODIGO"_s).toString();
        db::Query p(&hub.ZivaraRede);
        if (!p.open(u"select Detalhada from estoque where Codigo="_s + db::quote(codigo) + u" and Empresa="_s
                    + db::quote(b.empresa) + u" limit 1"_s))
            throw db::Error(p.lastErrorText().toStdString());
        // Detalhada prefers the text held in estoque for this product and company; when there is
        // no such row, or its text is empty, the sale line's own DESCRICAO takes its place.
        data::RowValues l{{u"Numero"_s, b.numero},
                          {u"Data"_s, date},
                          {u"Vendedor"_s, b.vendedor.trimmed()},
                          {u"Empresa"_s, b.empresa},
                          {u"Tipo"_s, kind.tipo.toString()},
                          {u"Detalhada"_s, p.isEmpty() || p.field(0).asString().isEmpty() ? item.value(u"DESCRICAO"_s)
                                                                                             : QJsonValue(p.field(0).asString())}};
        // The sale line's values are keyed in upper case and the record's in mixed case, so
        // PrecoVenda is filled from PRECOVENDA. A name added here needs a matching upper-case
        // column in itbalcao.
        for (const char* c : {"Codigo", "Descricao", "PrecoVenda", "CodigoFornecedor", "ICMS", "Qtde", "Desconto",
                              "Acrescimo", "Total", "SitTrib", "Unidade", "VlDesconto", "VlAcrescimo"})
            l[QString::fromLatin1(c)] = item.value(QString::fromLatin1(c).toUpper());
        // With the setting off, the commission keys are left out of the line altogether rather
        // than written as zero.
        if (b.comissaoProduto) {
            l[u"Comissao"_s] = item.value(u"COMISSAO"_s);
            l[u"VlComissao"_s] = item.value(u"VLCOMISSAO"_s);
        }
        r.lines.push_back(l);
    }
    r.guards.push_back({kind.header.toString(), {{u"Numero"_s, b.numero}, {u"Empresa"_s, b.empresa}}, {}, true, {}, false});
    return r;
}

// Runs in a fixed order: settle the open line and totals, collect the lines, choose a number,
// post, offer to print, and only then clear the sale. Every early return comes before the
// clearing, so the sale's lines stay at the counter.
void TCnBalcao::BtOrcamentoClick(bool fromPreview)
{
    if (PnExcluir->isVisible()) {
        ApelidoExclusao->setFocus();
        return;
    }
    // Coming from the preview, the text already in PreviaPagamento is used as it stands, so blank
    // text stops the budget here.
    if (fromPreview && PreviaPagamento->toPlainText().trimmed().isEmpty()) {
        ui::ShowMessageBox(u"Não é possível Gerar Orçamento sem Gerar a Previa Primeiro !!! Verifique !!!"_s, u"Atenção"_s,
                           u"ERRO"_s, 0, ui::clYellow);
        SigaPrevia->setFocus();
        return;
    }
    // Four amounts go with only three payment forms, since the first slot has no combo box among
    // those passed.
    if (!fromPreview) {
        // The payment panel's slots, as the budget's payment text.
        PreviaPagamento->setPlainText(pos::slotLines({paymentAmount(u"PAGAMENTO1"_s), paymentAmount(u"PAGAMENTO2"_s),
                                                      paymentAmount(u"PAGAMENTO3"_s), paymentAmount(u"PAGAMENTO4"_s)},
                                                     {Forma2->currentText(), Forma3->currentText(), Forma4->currentText()}, 2)
                                          .join(u'\n'));
    }
    PnPrevia->hide();
    PnForma->hide();
    // A line still being edited is posted first, so that the total and the select on itbalcao
    // below can take it in.
    if (cnDb_->ItBalcao.state() == db::DatasetState::Edit || cnDb_->ItBalcao.state() == db::DatasetState::Insert)
        cnDb_->ItBalcao.post();
    // Must run before TotalProdutos is copied into the budget further down.
    SomaTotal();
    RentalBudget b;
    b.empresa = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);
    b.operador = shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario);
    b.cliente = NomeCliente->text();
    b.vendedor = NomeVendedor->text();
    b.data = workingDate();
    b.desconto = paymentAmount(u"DESCONTO"_s);
    b.totalProdutos = TotalProdutos;
    b.comissaoProduto = settings_.ComissaoProduto;
    // Lines cancelled on the coupon are no part of it.
    db::Query lines;
    if (!hub_.sql().OpenQueryRetrying(lines, hub_.ZivaraLocal,
                                      u"select * from itbalcao where "_s + pos::lineNotCancelled() + u" order by Recno"_s, false))
        return;
    for (lines.first(); !lines.eof(); lines.next())
        b.itens.push_back(data::rowValues(lines));
    data::TGenericoDb& dm = data::moduleOf(hub_);
    // A counter note just sent gives the budget its number, unless a budget
    // already has it.
    b.numero = NumeroPendente;
    // The pending number survives only if ConvOrcSemApagar is off and the lookup succeeds without
    // finding a row. The lookup does not filter on Tipo, so an os row of another kind with that
    // number and company also rules it out, and a failed lookup counts as taken.
    if (!b.numero.isEmpty() && !settings_.ConvOrcSemApagar) {
        db::Query taken;
        if (!hub_.sql().OpenQueryRetrying(taken, hub_.ZivaraRede,
                                          u"select Numero from os where Empresa="_s + db::quote(b.empresa) + u" and Numero="_s
                                              + db::quote(b.numero) + u" limit 1"_s,
                                          false)
            || !taken.isEmpty())
            b.numero.clear();
    } else {
        b.numero.clear();
    }
    // A new number is drawn only when no pending one was kept; the result may still be empty,
    // which is caught before posting.
    if (b.numero.isEmpty())
        b.numero = dm.GeraNumero(b.empresa, data::kind::Quote, u"os"_s, settings_.NumeroCaixa);
    const data::DocumentRecord record = rentalBudgetDocument(hub_, b);
    // The empty-number test comes first and short-circuits, so nothing is posted without a number.
    // On failure NumeroPendente is left as it was, and another attempt goes through the same
    // choice of number.
    if (b.numero.isEmpty()
        || !data::post(dm, data::documentKind(data::MovementKind::Orcamento), record, nullptr,
                       {.audit = u"Orçamento"_s, .subject = b.numero})) {
        ui::ShowMessageBox(nick(u", não foi possível gravar o Orçamento ["_s + b.numero + u"]: "_s + dm.lastWriteError),
                           u"Atenção"_s, u"ERRO"_s);
        return;
    }
    LastBuy->setText(b.numero);
    ui::ShowMessageBox(nick(u", Número do Orçamento = [ "_s + b.numero + u" ]."_s), u"Atenção"_s, u"ERRO"_s, 0,
                       ui::clYellow);
    // At the cashier, whose counter paper is none, the budget prints on the
    // cashier's paper.
    if (ui::ShowMessageBox(nick(u", Deseja Imprimir Orçamento ?"_s), u"Responda-me"_s, u"?"_s) == u"SIM"_s)
        NotaVenda(settings_.BalcaoPapel.trimmed().isEmpty() ? settings_.CaixaPapel : settings_.BalcaoPapel, u"Orçamento"_s);
    // Cleared once the budget is stored, whether or not it used this number, so that the next sale
    // does not pick it up.
    NumeroPendente.clear();
    // The lines printed on a coupon are not sold: the coupon goes.
    if (CupomFiscalAberto)
        cancelOpenCoupon();
    LimparDados();
    DEntrada->setFocus();
}

} // namespace videorental::internal
