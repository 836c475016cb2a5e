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

const QStringList kClonedHeaderColumns = {u"Empresa"_s,  u"nf"_s,       u"data"_s,    u"tipo"_s,     u"total"_s,
                                         u"descontototal"_s, u"acrescimototal"_s, u"cliente"_s, u"vendedor"_s, u"natureza"_s,
                                         u"comissao"_s, u"vlcomissao"_s, u"placa"_s,   u"observacao"_s};
const QStringList kClonedLineColumns = {u"data"_s,      u"total"_s,     u"icms"_s,    u"qtde"_s,       u"ipi"_s,
                                       u"precovenda"_s, u"vlipi"_s,     u"desconto"_s, u"vldesconto"_s, u"acrescimo"_s,
                                       u"vlacrescimo"_s, u"comissao"_s, u"vlcomissao"_s, u"codigo"_s,    u"SitTrib"_s,
                                       u"tipo"_s,      u"descricao"_s, u"CodigoFornecedor"_s, u"Unidade"_s, u"Detalhada"_s,
                                       u"Converte"_s,  u"IcmsSubstituicao"_s, u"mva"_s, u"LucroPresumido"_s};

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
    const DocumentWrite written = postFromSource(
        hub_, data::documentKind(kind_), TabelaMovimento, recno, source, number, company, u"Clonar"_s,
        [&](const data::RowValues& header, data::DocumentRecord& r) {
            r.headerTable = TabelaMovimento;
            r.lineTable = TabelaDetalhe;
            double lines = 0;
            for (const data::RowValues& l : rowsInWrite(hub_, u"select * from "_s + TabelaDetalhe + u" where numero="_s + db::quote(source)
                                                                  + u" and empresa="_s + db::quote(company) + u" order by recno"_s)) {
                r.lines.push_back(copyOfRow(l, kClonedLineColumns, {{u"Empresa"_s, company}, {u"numero"_s, number}}));
                lines += internal::number(l, u"TOTAL"_s) + internal::number(l, u"VLIPI"_s);
            }
            // The total from the lines, less the discount and plus the
            // surcharge of the header.
            r.header = copyOfRow(header, kClonedHeaderColumns,
                                 {{u"operador"_s, nickText},
                                  {u"numero"_s, number},
                                  {u"total"_s, lines - internal::number(header, u"DESCONTOTOTAL"_s)
                                                   + internal::number(header, u"ACRESCIMOTOTAL"_s)}});
        });
    if (!written.refusal.isEmpty())
        refuse(written.refusal, u"Atenção"_s, ui::clRed, u"ERRO"_s);
    if (!written.failure.isEmpty())
        refuseFailedPost(hub_, u"a cópia"_s, written.failure);
    say(done.arg(source, number), u"Sucesso !!!"_s, ui::clGreen);
    reloadDocument(recno);
}

} // namespace stock::internal
