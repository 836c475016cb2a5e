// A copy of the current quote, service order, supplier order or
// consignment under a new number: its header and every line, and the goods
// of a kind that moves stock, written in one transaction.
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
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QJsonObject>
#include <QTableView>
#include <cmath>
#include <map>

namespace stock::internal {

using namespace Qt::StringLiterals;

namespace {

// The source's date is among the copied columns, so the copy keeps it. The total is listed too,
// but BtClonarClick gives its own value for it, together with numero and operador.
const QStringList kClonedHeaderColumns = {u"Empresa"_s,  u"nf"_s,       u"data"_s,    u"tipo"_s,     u"total"_s,
                                         u"descontototal"_s, u"acrescimototal"_s, u"cliente"_s, u"vendedor"_s, u"natureza"_s,
                                         u"comissao"_s, u"vlcomissao"_s, u"placa"_s,   u"observacao"_s};
// The recno is left out because it identifies the source's row. Empresa and numero are given at
// the copying, since the number must be the new one.
const QStringList kClonedLineColumns = {u"data"_s,      u"total"_s,     u"icms"_s,    u"qtde"_s,       u"ipi"_s,
                                       u"precovenda"_s, u"vlipi"_s,     u"desconto"_s, u"vldesconto"_s, u"acrescimo"_s,
                                       u"vlacrescimo"_s, u"comissao"_s, u"vlcomissao"_s, u"codigo"_s,    u"SitTrib"_s,
                                       u"tipo"_s,      u"descricao"_s, u"CodigoFornecedor"_s, u"Unidade"_s, u"Detalhada"_s,
                                       u"Converte"_s,  u"IcmsSubstituicao"_s, u"mva"_s, u"LucroPresumido"_s};

} // namespace

// Copies the document on the screen in this order: ask, store pending edits, draw the number, work
// out the stock the source took, then write. The stock is worked out before the write, and the
// write checks that the source is still the same.
void TEstoqueSaida::BtClonarClick()
{
    db::Query& v = module->Venda();
    if (!v.isOpen() || v.isEmpty())
        refuse(nick() + u", o Arquivo está vazio não é possível Clonar  !!!"_s, u"Atenção"_s, ui::clRed, u"ERRO"_s);
    QString question, numberKind, numberTable, done;
    // The default branch serves every kind not named above it, with the texts and the number kind
    // of a service order. Quotes and service orders are numbered on Os, the other two on venda.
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
    // The copy is made from the stored rows, so a header still being edited is posted first;
    // otherwise its last changes would not be in the copy.
    if (editing(v)) {
        v.post();
        vendaModel->refreshCurrent();
    }
    const QString company = v.textOf(u"EMPRESA"_s), source = v.textOf(u"NUMERO"_s), recno = v.textOf(u"RECNO"_s);
    // Without a number nothing has been written yet, and the method ends here.
    const QString number = data::moduleOf(hub_).GeraNumero(company, numberKind, numberTable);
    if (number.isEmpty())
        return;
    const QString nickText = nick();
    // The same statement serves the reading before the write and the one inside it, so that both
    // look at the same set of lines.
    const QString linesSql = u"select * from "_s + TabelaDetalhe + u" where numero="_s + db::quote(source) + u" and empresa="_s
                             + db::quote(company) + u" order by recno"_s;
    // A kind that moves stock takes the copy's goods as each line of the
    // source took them (a unit not registered refuses before anything is
    // written): the copy's deletion then gives back only what it took.
    const data::DocumentKind& own = data::documentKind(kind_);
    // What one source line took from stock. The code, unit and quantity are kept only to recognise
    // the line again inside the write; moved is what the copy will take, and product is empty when
    // nothing moved.
    struct Taken {
        QString product, code, unit;
        double qtde = 0, moved = 0;
    };
    std::map<QString, Taken> read;  // by the source line's recno
    if (own.stock != 0) {
        db::Query lines(&hub_.ZivaraRede);
        if (!hub_.sql().OpenQueryRetrying(lines, hub_.ZivaraRede, linesSql, false))
            ui::quietAbort();
        for (lines.first(); !lines.eof(); lines.next()) {
            db::Query product(&hub_.ZivaraRede);
            const double moved = module->storedLineStock(lines, product);
            // The values follow the order of the members of Taken. The product's recno is read
            // only for a line that moved stock.
            read[lines.textOf(u"RECNO"_s)] = {moved != 0 ? product.textOf(u"RECNO"_s) : QString(), lines.textOf(u"CODIGO"_s),
                                              lines.textOf(u"UNIDADE"_s), num(lines, u"QTDE"_s), moved};
        }
    }
    const DocumentWrite written = postFromSource(
        hub_, own, TabelaMovimento, recno, source, number, company, u"Clonar"_s,
        [&](const data::RowValues& header, data::DocumentRecord& r) {
            r.headerTable = TabelaMovimento;
            r.lineTable = TabelaDetalhe;
            double lines = 0;
            const std::vector<data::RowValues> locked = rowsInWrite(hub_, linesSql);
            // An equal count here and a match by recno for each locked line below together show
            // that no line was added or removed since the first reading.
            if (own.stock != 0 && locked.size() != read.size())
                refuseInWrite(nickText + u" o documento ["_s + source + u"] foi alterado em outra estação, clone de novo !!!"_s);
            for (const data::RowValues& l : locked) {
                r.lines.push_back(copyOfRow(l, kClonedLineColumns, {{u"Empresa"_s, company}, {u"numero"_s, number}}));
                // Two lines of 100 and 50, the first with a VLIPI of 10, give 160; a header
                // discount of 10 and a surcharge of 5 then make the copy's total 155.
                lines += internal::number(l, u"TOTAL"_s) + internal::number(l, u"VLIPI"_s);
                if (own.stock == 0)
                    continue;
                const auto at = read.find(text(l, u"RECNO"_s));
                // A line whose code, unit or quantity changed has made the moved amount out of
                // date, so the whole copy is refused. The quantities are doubles, hence the small
                // tolerance instead of an equality test.
                if (at == read.end() || at->second.code != text(l, u"CODIGO"_s) || at->second.unit != text(l, u"UNIDADE"_s)
                    || std::abs(at->second.qtde - internal::number(l, u"QTDE"_s)) > 1e-9)
                    refuseInWrite(nickText + u" o documento ["_s + source + u"] foi alterado em outra estação, clone de novo !!!"_s);
                // The copy posts the moved amount, not the line's quantity: a line of 2 units that
                // took 24 from stock takes 24 again. Lines that moved nothing get no stock entry.
                if (at->second.moved != 0)
                    r.estoque.append(QJsonObject{{u"recno"_s, at->second.product},
                                                 {u"codigo"_s, at->second.code},
                                                 {u"empresa"_s, company},
                                                 {u"qtde"_s, at->second.moved},
                                                 {u"casas"_s, shell::MoneyDecimals()}});
            }
            // The total from the lines, less the discount and plus the
            // surcharge of the header.
            r.header = copyOfRow(header, kClonedHeaderColumns,
                                 {{u"operador"_s, nickText},
                                  {u"numero"_s, number},
                                  {u"total"_s, lines - internal::number(header, u"DESCONTOTOTAL"_s)
                                                   + internal::number(header, u"ACRESCIMOTOTAL"_s)}});
        });
    // A refusal is a sentence for the user and is shown as it is; a failure goes to
    // refuseFailedPost together with the name of what was being written.
    if (!written.refusal.isEmpty())
        refuse(written.refusal, u"Atenção"_s, ui::clRed, u"ERRO"_s);
    if (!written.failure.isEmpty())
        refuseFailedPost(hub_, u"a cópia"_s, written.failure);
    say(done.arg(source, number), u"Sucesso !!!"_s, ui::clGreen);
    // The recno is the source's, so the screen stays on the document that was cloned and not on
    // the copy.
    reloadDocument(recno);
}

} // namespace stock::internal
