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

// Copies the current sale into a new dispatch document and links the two by writing each one's
// number into the other's Placa. Checks and the question come first, then pending edits are stored
// and a number is drawn. postFromSource then hands the stored header to a callback that fills the
// record to be written. Refusals from the screen and from the write share one exit, and only a
// write that went through reaches the reload and the success message.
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
    // Placa receives the dispatch number further down, and that number is expected to contain the
    // dispatch mark. This early test spares the user the question.
    if (v.textOf(u"PLACA"_s).contains(data::kind::Dispatch))
        stop(sent);
    if (!ask(nick() + u" Confirma enviar Produtos para Expedição ?"_s, u"Responda-me"_s, ui::clYellow)) {
        DbgVenda->setFocus();
        ui::quietAbort();
    }
    // The copy is made from the stored rows, so an edit still open on the header has to be posted
    // first or the dispatch would miss it.
    if (editing(v)) {
        v.post();
        vendaModel->refreshCurrent();
    }
    const QString company = v.textOf(u"EMPRESA"_s), source = v.textOf(u"NUMERO"_s), recno = v.textOf(u"RECNO"_s);
    const QString number = data::moduleOf(hub_).GeraNumero(company, data::kind::Dispatch, u"Venda"_s);
    // Without a number nothing has been written yet, so the method simply ends.
    if (number.isEmpty())
        return;
    const data::DocumentKind& dispatch = data::documentKind(Kind::Expedicao);
    const DocumentWrite written = postFromSource(
        hub_, dispatch, TabelaMovimento, recno, source, number, company, u"Expedição"_s,
        [&](const data::RowValues& header, data::DocumentRecord& r) {
            // Dispatched meanwhile elsewhere stops it.
            if (text(header, u"PLACA"_s).contains(data::kind::Dispatch))
                refuseInWrite(sent);
            const QString tipo = dispatch.tipo.toString();
            // The listed fields are taken over from the sale and the second list sets the rest.
            // The header total is 0, although the lines below keep their own Total.
            r.header = copyOfRow(header,
                                 {u"data"_s, u"nf"_s, u"natureza"_s, u"empresa"_s, u"cliente"_s, u"vendedor"_s, u"operador"_s,
                                  u"observacao"_s},
                                 {{u"numero"_s, number}, {u"Total"_s, 0}, {u"tipo"_s, tipo}, {u"placa"_s, source}});
            // The change to the sale travels in the same record as the new document. It is keyed
            // by recno and leaves the mark that stops a second dispatch.
            r.changes.push_back({.table = TabelaMovimento, .key = {{u"recno"_s, recno}}, .set = {{u"Placa"_s, number}}});
            // Lines are matched by number and company together, and the order by recno keeps them
            // in the sale's sequence.
            for (const data::RowValues& l : rowsInWrite(hub_, u"select * from "_s + TabelaDetalhe + u" where Numero="_s + db::quote(source)
                                                                  + u" and Empresa="_s + db::quote(company) + u" order by recno"_s))
                r.lines.push_back(copyOfRow(l,
                                            {u"data"_s, u"Total"_s, u"qtde"_s, u"codigo"_s, u"empresa"_s, u"descricao"_s,
                                             u"codigofornecedor"_s, u"unidade"_s},
                                            {{u"numero"_s, number}, {u"tipo"_s, tipo}}));
        });
    // A refusal is a rule that said no, such as a dispatch made meanwhile, and shows its own text;
    // a failure is a write that went wrong and is reported as such.
    if (!written.refusal.isEmpty())
        stop(written.refusal);
    if (!written.failure.isEmpty())
        refuseFailedPost(hub_, u"a Expedição"_s, written.failure);
    // The sale is reloaded, not the dispatch, so the list shows its new Placa.
    reloadDocument(recno);
    say(nick() + u" A Venda Foi Enviada para Expedição com Sucesso !!!"_s, u"Atenção"_s, ui::clGreen);
    DbgVenda->setFocus();
}

} // namespace stock::internal
