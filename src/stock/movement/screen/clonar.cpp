// A copy of the current quote, service order, supplier order or
// consignment under a new number: its header and every line, written in one
// transaction.
#include "stock/movement/screen/estoquesaida.h"
#include "stock/movement/screen/documentwrite.h"
#include "stock/movement/internal.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include <QTableView>

namespace stock::internal {

using namespace Qt::StringLiterals;

namespace {

const QString kClonedHeaderColumns = u"Empresa,nf,data,tipo,total,descontototal,acrescimototal,cliente,vendedor,natureza,comissao,"
                               "vlcomissao,placa,observacao"_s;
const QString kClonedLineColumns = u"numero,data,total,icms,qtde,ipi,precovenda,vlipi,desconto,vldesconto,acrescimo,vlacrescimo,"
                             "comissao,vlcomissao,codigo,SitTrib,tipo,descricao,CodigoFornecedor,Unidade,Detalhada,Converte,"
                             "IcmsSubstituicao,mva,LucroPresumido"_s;

} // namespace

void TEstoqueSaida::BtClonarClick()
{
    db::Query& v = module->Venda();
    if (!v.isOpen() || v.isEmpty())
        refuse(nick() + u", o Arquivo está vazio não é possível Clonar  !!!"_s, u"Atenção"_s, ui::clRed, u"ERRO"_s);
    QString question, numberKind, numberTable, done;
    switch (kind_) {
    case Kind::Orcamento:
        question = u", Deseja Clonar este Orçamento ?"_s;
        numberKind = data::kind::Quote;
        numberTable = u"Os"_s;
        done = u"Orçamento (%1) Clonado para (%2)"_s;
        break;
    case Kind::VendaConsignada:
        question = u", Deseja Clonar esta Venda Consignada ?"_s;
        numberKind = data::kind::Consignment;
        numberTable = u"venda"_s;
        done = u"Venda Consignada (%1) Clonada para (%2)"_s;
        break;
    case Kind::PedidoFornecedor:
        question = u", Deseja Clonar este Pedido de Fornecedor ?"_s;
        numberKind = data::kind::SupplierOrder;
        numberTable = u"venda"_s;
        done = u"Pedido para Fornecedor (%1) Clonado para (%2)"_s;
        break;
    default:
        question = u", Deseja Clonar esta Ordem de Serviço ?"_s;
        numberKind = data::kind::ServiceOrder;
        numberTable = u"Os"_s;
        done = u"Ordem de Serviço (%1) Clonado para (%2)"_s;
        break;
    }
    if (!ask(nick() + question, u"Responda-me"_s))
        ui::quietAbort();
    if (editing(v)) {
        v.post();
        vendaModel->refreshCurrent();
    }
    const QString company = v.textOf(u"EMPRESA"_s), source = v.textOf(u"NUMERO"_s), recno = v.textOf(u"RECNO"_s);
    const QString number = data::moduleOf(hub_).GeraNumero(company, numberKind, numberTable);
    if (number.isEmpty())
        return;
    const QString nickText = nick();
    const DocumentWrite written = writeDocument(hub_, [&](db::WriteStatements& w) -> QString {
        w.exec(u"insert into "_s + TabelaMovimento + u" ("_s + kClonedHeaderColumns + u",operador,numero) select "_s + kClonedHeaderColumns
               + u","_s + db::quote(nickText) + u","_s + db::quote(number) + u" from "_s + TabelaMovimento + u" where recno="_s
               + db::quote(recno));
        if (w.affectedRows() != 1)
            return nickText + u" o documento ["_s + source + u"] foi excluído em outra estação !!!"_s;
        w.exec(u"insert into "_s + TabelaDetalhe + u" (Empresa,"_s + kClonedLineColumns + u") select "_s + db::quote(company) + u","_s
               + QString(kClonedLineColumns).replace(u"numero,"_s, db::quote(number) + u","_s) + u" from "_s + TabelaDetalhe
               + u" where numero="_s + db::quote(source) + u" and empresa="_s + db::quote(company) + u" order by recno"_s);
        // The total from the lines, less the discount and plus the
        // surcharge of the header.
        w.exec(u"update "_s + TabelaMovimento + u" set total=(select coalesce(sum(coalesce(total,0)+coalesce(vlipi,0)),0) from "_s
               + TabelaDetalhe + u" where numero="_s + db::quote(number) + u" and empresa="_s + db::quote(company)
               + u")-coalesce(descontototal,0)+coalesce(acrescimototal,0) where numero="_s + db::quote(number)
               + u" and empresa="_s + db::quote(company));
        return {};
    });
    if (!written.refusal.isEmpty())
        refuse(written.refusal, u"Atenção"_s, ui::clRed, u"ERRO"_s);
    if (!written.failure.isEmpty())
        refuseFailedWrite(hub_, u"Clonar"_s, u"a cópia"_s, written.failure);
    say(done.arg(source, number), u"Sucesso !!!"_s, ui::clGreen);
    reloadDocument(recno);
}

} // namespace stock::internal
