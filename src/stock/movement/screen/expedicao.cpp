// The dispatch of a sale: an Expedição document with the quantities of
// every line, tied to the sale through the sale's Placa.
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
#include "shell/hub/context.h"
#include <QTableView>

namespace stock::internal {

using namespace Qt::StringLiterals;

void TEstoqueSaida::BtExpedicaoClick()
{
    db::Query& v = module->Venda();
    if (!v.isOpen() || v.isEmpty())
        return;
    const QString sent = nick() + u" esta Venda já foi Eviada para a Expedição !!!"_s;
    const auto stop = [this](const QString& text) {
        say(text, u"Atenção"_s, ui::clRed, u"ERRO"_s);
        DbgVenda->setFocus();
        ui::quietAbort();
    };
    if (v.textOf(u"PLACA"_s).contains(data::kind::Dispatch))
        stop(sent);
    if (!ask(nick() + u" Confirma enviar Produtos para Expedição ?"_s, u"Responda-me"_s, ui::clYellow)) {
        DbgVenda->setFocus();
        ui::quietAbort();
    }
    if (editing(v)) {
        v.post();
        vendaModel->refreshCurrent();
    }
    const QString company = v.textOf(u"EMPRESA"_s), source = v.textOf(u"NUMERO"_s), recno = v.textOf(u"RECNO"_s);
    const QString number = data::moduleOf(hub_).GeraNumero(company, data::kind::Dispatch, u"Venda"_s);
    if (number.isEmpty())
        return;
    const DocumentWrite written = writeDocument(hub_, [&](db::WriteStatements& w) -> QString {
        // The sale under its lock: dispatched meanwhile elsewhere stops it.
        db::Query header(&hub_.ZivaraRede);
        if (!firstRow(hub_, header, u"select placa from "_s + TabelaMovimento + u" where recno="_s + db::quote(recno) + u" for update"_s))
            return nick() + u" o documento ["_s + source + u"] foi excluído em outra estação !!!"_s;
        if (header.field(0).asString().contains(data::kind::Dispatch))
            return sent;
        w.exec(u"insert into venda (numero,data,Total,nf,natureza,empresa,tipo,cliente,vendedor,operador,observacao,placa) select "_s
               + db::quote(number) + u",data,0,nf,natureza,empresa,'E',cliente,vendedor,operador,observacao,numero from "_s
               + TabelaMovimento + u" where recno="_s + db::quote(recno));
        w.exec(u"update "_s + TabelaMovimento + u" set Placa="_s + db::quote(number) + u" where recno="_s + db::quote(recno));
        w.exec(u"insert into vendadet (numero,data,Total,qtde,codigo,empresa,tipo,descricao,codigofornecedor,unidade) select "_s
               + db::quote(number) + u",data,Total,qtde,codigo,empresa,'E',descricao,codigofornecedor,unidade from "_s + TabelaDetalhe
               + u" where Numero="_s + db::quote(source) + u" and Empresa="_s + db::quote(company) + u" order by recno"_s);
        return {};
    });
    if (!written.refusal.isEmpty())
        stop(written.refusal);
    if (!written.failure.isEmpty())
        refuseFailedWrite(hub_, u"Expedição"_s, u"a Expedição"_s, written.failure);
    reloadDocument(recno);
    say(nick() + u" A Venda Foi Enviada para Expedição com Sucesso !!!"_s, u"Atenção"_s, ui::clGreen);
    DbgVenda->setFocus();
}

} // namespace stock::internal
