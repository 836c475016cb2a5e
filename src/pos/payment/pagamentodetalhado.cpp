// The counters' detailed payment: the payment-split dialog of the finance
// area opened on the posted sale (or service order), receivable, with the
// sale defaults of the configuration.
#include "finance/finance_api.h"
#include "platform/db/sqltext.h"
#include "pos/api/paymentrules.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "shell/hub/context.h"
#include "data/posting.h"
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos {

// Packs the sale's data and the configured sale defaults into one PagamentoChamada and hands it to
// the dialog. It returns no outcome: detailedPaymentSent learns that from the PagamentoLancado
// setting.
void showSalePaymentSplit(shell::HubContext& hub, const SalePaymentSplit& s, QWidget* parent)
{
    // A sale that names no company falls back to the workstation's default, and the same value
    // then selects the document and goes to the dialog.
    const QString empresa = s.empresa.isEmpty() ? shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao) : s.empresa;
    finance::PagamentoChamada c;
    // A number containing the service-order kind is looked up in `os`, any other in `venda`.
    // Number and company together select the document, both quoted because they are spliced into
    // the SQL text.
    c.documentSql = u"select * from "_s + (s.numero.contains(data::kind::ServiceOrder) ? u"os"_s : u"venda"_s)
                    + u" where Numero="_s + db::quote(s.numero) + u" and Empresa="_s + db::quote(empresa);
    c.captionEnviar = u"F8 - Distribua os Valores acima para Contas a Receber / Recebidas"_s;
    c.empresa = empresa;
    c.numero = s.numero;
    c.custoPrincipal = shell::cfg::text(hub.settings, shell::cfg::VendaCustoPrincipal);
    c.custoSecundario = shell::cfg::text(hub.settings, shell::cfg::VendaCustoSecundario);
    c.contaCliente = shell::cfg::text(hub.settings, shell::cfg::VendaContaCliente);
    c.formaPagamento = shell::cfg::text(hub.settings, shell::cfg::VendaFormaPagamento);
    c.abas = u"Vista-Pre-Cartao-Conta"_s;
    c.blocoBalcao = s.counterBlock;
    c.cliente = s.cliente;
    c.vendedor = s.vendedor;
    c.emissao = s.emissao;
    finance::PagamentoMostrar(hub, c, parent);
}

bool detailedPaymentSent(shell::HubContext& hub, const SalePaymentSplit& split, QWidget* parent)
{
    // Reset before the dialog opens: an "S" left by an earlier sale would make a dialog closed
    // without sending count as sent.
    shell::cfg::setText(hub.settings, shell::cfg::PagamentoLancado, u"N"_s);
    showSalePaymentSplit(hub, split, parent);
    // Any value but "N" counts as sent.
    if (shell::cfg::text(hub.settings, shell::cfg::PagamentoLancado) != u"N"_s)
        return true;
    ui::ShowMessageBox(shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario)
                           + u", você não lançou o Pagamento Detalhado portanto o Sistema não poderá liberar a Venda "_s
                             u"enquanto você não completar a Operação !!!"_s,
                       u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    return false;
}

} // namespace pos
