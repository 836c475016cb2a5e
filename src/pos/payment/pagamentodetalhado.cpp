// The till's detailed payment: the payment-split dialog of the finance area
// opened on the posted sale (or service order), receivable, with the sale
// defaults of the configuration.
#include "pos/payment/pagamentodetalhado.h"
#include "finance/finance_api.h"
#include "platform/db/sqltext.h"
#include "pos/api/countercontext.h"
#include "pos/counter/counterstate.h"
#include "shell/hub/context.h"
#include "data/posting.h"
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

void PagamentoMostrar(CounterContext& b, const QString& numero, const QString& cliente, const QString& vendedor)
{
    shell::HubContext& hub = b.hub();
    finance::PagamentoChamada c;
    c.documentSql = u"select * from "_s + (numero.contains(data::kind::ServiceOrder) ? u"os"_s : u"venda"_s) + u" where Numero="_s
        + db::quote(numero) + u" and Empresa="_s + db::quote(shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao));
    c.captionEnviar = u"F8 - Distribua os Valores acima para Contas a Receber / Recebidas"_s;
    c.empresa = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
    c.numero = numero;
    c.custoPrincipal = shell::cfg::text(hub.settings, shell::cfg::VendaCustoPrincipal);
    c.custoSecundario = shell::cfg::text(hub.settings, shell::cfg::VendaCustoSecundario);
    c.contaCliente = shell::cfg::text(hub.settings, shell::cfg::VendaContaCliente);
    c.formaPagamento = shell::cfg::text(hub.settings, shell::cfg::VendaFormaPagamento);
    c.abas = u"Vista-Pre-Cartao-Conta"_s;
    c.blocoBalcao = true;
    c.cliente = cliente;
    c.vendedor = vendedor;
    c.emissao = serverDate(hub);
    finance::PagamentoMostrar(hub, c, &b.counterWindow());
}

} // namespace pos::internal
