// The payment of a rental sale: its plan, its document and its pending mark
// (the road that runs them is TCnBalcao::ExecutarPagamentoClick, in
// cnpagamentotela.cpp).
#include "videorental/cnpagamento.h"
#include "pos/api/cashrows.h"
#include "fiscal/api/traits.h"
#include "data/documentkinds.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QHash>

using namespace Qt::StringLiterals;

namespace videorental::internal {

namespace {

// Used for the seller's commission and the ticket debit, so that both amounts go through the same
// truncation before they are written.
double cut(double v) { return shell::TruncateToDecimals(v); }
// An invalid date gives an empty string instead of a malformed one.
QString day(const QDate& d) { return d.isValid() ? d.toString(u"yyyy-MM-dd"_s) : QString(); }

} // namespace

bool payableOnReturn(const QString& observacao, bool hasLedgerRows)
{
    // The mark is looked for anywhere in the note because rentalSaleDocument puts it after the
    // observation's own text.
    return observacao.contains(kPagamentoNaDevolucao) && !hasLedgerRows;
}

std::vector<std::optional<OpenRentalLine>> openRentalLines(shell::HubContext& hub, const std::vector<data::RowValues>& itens)
{
    QHash<QString, QList<OpenRentalLine>> open;
    std::vector<std::optional<OpenRentalLine>> taken;
    for (const data::RowValues& item : itens) {
        const QString codigo = item.value(u"CODIGO"_s).toString(), numero = item.value(u"NUMERO"_s).toString();
        // The separator keeps pairs apart that would join to the same text, such as rental 1 with
        // title 23 and rental 12 with title 3.
        const QString key = numero + u'\x1f' + codigo;
        // The test is on the key, not on an empty list: a list already used up must not be read
        // again, or the same lines would be handed out twice.
        if (!open.contains(key)) {
            db::Query q(&hub.ZivaraRede);
            // On a rental line InicioServico holds the planned return and TerminoServico the
            // actual one, so a null TerminoServico means the title is still out. Ordering by Recno
            // makes repeated reads hand out lines in the same order.
            if (!q.open(u"select Recno,InicioServico from osdet where Numero="_s + db::quote(numero) + u" and Codigo="_s
                        + db::quote(codigo) + u" and "_s + data::kindIn({data::MovementKind::OS})
                        + u" and TerminoServico is null and InicioServico is not null order by Recno"_s))
                throw db::Error(q.lastErrorText().toStdString());
            // This creates the entry even when the query finds no rows, which records the pair as
            // read.
            auto& lines = open[key];
            for (q.first(); !q.eof(); q.next())
                lines.append({q.field(0).asInteger(), q.field(1).asDateTime()});
        }
        auto& lines = open[key];
        taken.push_back(lines.isEmpty() ? std::nullopt : std::optional<OpenRentalLine>(lines.takeFirst()));
    }
    return taken;
}

namespace {

// The returned titles close their open rental lines; a title with none
// left gets a guard that refuses the post, and each line closed a guard that
// it is still open when the return commits.
void closeRentalLines(shell::HubContext& hub, const RentalSale& s, data::DocumentRecord& r)
{
    // Read again here although checkRentalPress did so earlier in the same key press: another
    // counter may have taken the title back since then.
    const std::vector<std::optional<OpenRentalLine>> open = openRentalLines(hub, s.itens);
    for (size_t i = 0; i < s.itens.size(); ++i) {
        const data::RowValues& item = s.itens[i];
        const QString codigo = item.value(u"CODIGO"_s).toString(), numero = item.value(u"NUMERO"_s).toString();
        const QString refusal = u"o título ["_s + codigo + u"] da locação ["_s + numero + u"] já foi devolvido"_s;
        if (!open[i]) {
            r.guards.push_back({u"osdet"_s, {{u"Recno"_s, -1}}, {}, false, refusal, false});
            continue;
        }
        // The null TerminoServico is part of the key, so both the guard and the update address the
        // line only while it is still open.
        const data::RowValues openLine{{u"Recno"_s, open[i]->recno}, {u"TerminoServico"_s, QJsonValue::Null}};
        // Still open when the return is written, held to its commit.
        r.guards.push_back({u"osdet"_s, openLine, {}, false, refusal, true});
        data::RowChange close;
        close.table = u"osdet"_s;
        close.key = openLine;
        close.set = {{u"TerminoServico"_s, s.momento.toString(u"yyyy-MM-dd HH:mm:ss"_s)}};
        r.changes.push_back(close);
        // Needs r.lines to run parallel to s.itens. The planned day replaces the Lote set from
        // TANQUE; a return planned for 5 March gives "05/03".
        r.lines[i][u"Lote"_s] = open[i]->planned.toString(u"dd/MM"_s);
    }
}

} // namespace

// Lays the whole sale out in memory: the database is read here, but the writes are only collected
// in the record for data::post. The number must already be in the sale, since the header, lines,
// ledger and guard all carry it.
data::DocumentRecord rentalSaleDocument(shell::HubContext& hub, const RentalSale& s)
{
    const data::DocumentKind& kind =
        data::documentKind(s.devolucao ? data::MovementKind::DevolucaoCliente : data::MovementKind::OS);
    data::DocumentRecord r;
    r.kind = kind.code.toString();
    r.numero = s.numero;
    r.empresa = s.empresa;
    // Goods brought back count as a discount, capped at the goods total so that they never reduce
    // the rentals. With goods 50, rentals 20, discount 5 and returned goods 60, the discount is
    // min(50, 65) = 50 and the total 20.
    const double descontoTotal = std::min(s.totalProdutos, s.desconto + s.totalDevolvido);
    const double total = std::max(0.0, s.totalLocacao + s.totalProdutos - descontoTotal);
    data::RowValues h;
    h[u"Numero"_s] = s.numero;
    h[u"operador"_s] = s.operador;
    h[u"Empresa"_s] = s.empresa;
    h[u"Cliente"_s] = s.cliente.trimmed();
    h[u"Data"_s] = day(s.data);
    h[u"Tipo"_s] = kind.tipo.toString();
    h[u"Serie"_s] = u"  "_s;
    h[u"Vendedor"_s] = s.vendedor.trimmed();
    h[u"DescontoTotal"_s] = descontoTotal;
    h[u"Total"_s] = total;
    // The sale names the goods brought back with it (F3 undoes both), else
    // the note or budget it came from when no observation is written.
    const bool named = s.observacao.trimmed().isEmpty() && !s.pendente.trimmed().isEmpty();
    h[u"Placa"_s] = !s.numeroDevolucao.isEmpty() ? s.numeroDevolucao : named ? s.pendente.trimmed() : s.numero;
    if (!s.observacao.trimmed().isEmpty())
        h[u"Observacao"_s] = u"("_s + s.observacao + u")"_s;
    // Appended after the observation, if there is one; trimming drops the leading blank when the
    // mark stands alone.
    if (s.pagamentoNaDevolucao)
        h[u"Observacao"_s] = (h.value(u"Observacao"_s).toString() + u" "_s + kPagamentoNaDevolucao.toString()).trimmed();
    bool whole = false;
    // Text that is not a whole number converts to 0, so an empty, non-numeric or zero coupon
    // leaves the column out.
    if (s.cupom.trimmed().toLongLong(&whole) > 0 && whole)
        h[u"CupomFiscal"_s] = s.cupom.trimmed();
    if (s.totalDevolvido > 0)
        h[u"Observacao"_s] = u"Houve Troca de "_s + shell::cfg::text(hub.settings, shell::cfg::GlobalMoeda) + u" "_s
                             + shell::FormatNumberText(s.totalDevolvido, 2) + u" (Comissão Sobre Saldo)."_s;
    // These were filled above for both kinds; a return's header goes without them.
    if (s.devolucao)
        for (const char* c : {"Serie", "Placa", "DescontoTotal", "Observacao"})
            h.remove(QString::fromLatin1(c));
    // Commission on the sale as a whole, used when it is not reckoned product by product. The
    // total is already net of discount and returned goods: 80 at 5 percent gives 4.
    if (!s.comissaoProduto && !s.devolucao) {
        QString sql = u"select Percentual from vendedor where Nome="_s + db::quote(s.vendedor.trimmed());
        if (shell::cfg::text(hub.settings, shell::cfg::MultiEmpresa) == u"S"_s)
            sql += u" and Empresa="_s + db::quote(s.empresa);
        db::Query q(&hub.ZivaraRede);
        if (!q.open(sql))
            throw db::Error(q.lastErrorText().toStdString());
        if (!q.isEmpty() && q.field(0).asFloat() > 0) {
            h[u"Comissao"_s] = q.field(0).asFloat();
            h[u"VlComissao"_s] = cut(total * q.field(0).asFloat() / 100);
        }
    }
    r.header = h;

    // The customer's electronic-ticket credit moves by `valor`, its reason kept.
    const auto credit = [&](double valor, const QString& motivo) {
        // A history row and the balance change always go together. A purchase passes a positive
        // value, a payment a negative one.
        r.inserts.push_back({u"creditos"_s,
                             {data::RowValues{{u"Fantasia"_s, s.cliente.trimmed()},
                                              {u"Data"_s, s.momento.toString(u"yyyy-MM-dd HH:mm:ss"_s)},
                                              {u"Valor"_s, valor},
                                              {u"Motivo"_s, motivo}}},
                             {}});
        // The value is added to the balance, not set, so no balance read earlier is written back
        // over a newer one.
        r.changes.push_back({.table = u"cliente"_s, .key = {{u"Fantasia"_s, s.cliente.trimmed()}}, .add = {{u"Credito"_s, valor}}});
    };
    for (const data::RowValues& item : s.itens) {
        const QString codigo = item.value(u"CODIGO"_s).toString();
        const QString empresaBaixa = item.value(u"EMPRESABAIXA"_s).toString().trimmed();
        const QString stockCompany = empresaBaixa.isEmpty() ? s.empresa : empresaBaixa;
        const double qtde = item.value(u"QTDE"_s).toDouble();
        db::Query p(&hub.ZivaraRede);
        if (!p.open(u"select TipoProduto,Unidade from estoque where Codigo="_s + db::quote(codigo) + u" and Empresa="_s
                    + db::quote(stockCompany) + u" limit 1"_s))
            throw db::Error(p.lastErrorText().toStdString());
        // A product not found in that company moves no stock and no credit, but its line is still
        // written below.
        if (!p.isEmpty()) {
            const QString unidade = item.value(u"UNIDADE"_s).toString();
            if (p.field(0).asString() != u"Serviço"_s) {
                double moved = 0;
                bool moves = true;
                // A quantity in another unit is converted through Relacao: 2 of a unit with
                // Relacao 12 move 24. If that unit is not registered, no stock row is made at all.
                if (unidade == p.field(1).asString())
                    moved = qtde;
                else {
                    db::Query u(&hub.ZivaraRede);
                    if (!u.open(u"select Relacao from unidade where Descricao="_s + db::quote(unidade) + u" limit 1"_s))
                        throw db::Error(u.lastErrorText().toStdString());
                    moves = !u.isEmpty();
                    moved = moves ? u.field(0).asFloat() * qtde : 0;
                }
                if (moves)
                    r.estoque.append(QJsonObject{{u"codigo"_s, codigo}, {u"empresa"_s, stockCompany}, {u"qtde"_s, moved}});
            } else if (codigo.startsWith(u"TE-"_s)) {
                // An electronic ticket: the customer's credit grows by its value.
                const double valor = shell::ParseFloatText(codigo.mid(3, 5));
                // The value is the five characters after the prefix, so TE-00050 is worth 50.
                credit(valor, u"Compra de Ticket Eletrônico ("_s + codigo + u")"_s);
            }
        }
        data::RowValues l;
        l[u"Data"_s] = day(s.data);
        l[u"Numero"_s] = s.numero;
        for (const char* c : {"Codigo", "Descricao", "PrecoVenda", "CodigoFornecedor", "ICMS", "Qtde", "Desconto",
                              "Acrescimo", "Total", "SitTrib", "Unidade", "VlDesconto", "VlAcrescimo"}) {
            const QString column = QString::fromLatin1(c);
            // The counter's rows are keyed in upper case. A column missing from the item is left
            // out of the line, not written as null.
            if (item.contains(column.toUpper()))
                l[column] = item.value(column.toUpper());
        }
        l[u"Detalhada"_s] = item.value(u"DESCRICAO"_s);
        l[u"Empresa"_s] = s.empresa;
        l[u"Lote"_s] = item.value(u"TANQUE"_s);
        // This makes the line an open rental: openRentalLines finds only lines with InicioServico
        // filled, so goods without a planned return are never taken for titles.
        if (!item.value(u"FIMSERVICO"_s).toString().isEmpty() && !s.devolucao)
            l[u"InicioServico"_s] = item.value(u"FIMSERVICO"_s);
        if (!empresaBaixa.isEmpty() && empresaBaixa != s.empresa)
            l[u"EmpresaBaixa"_s] = empresaBaixa;
        l[u"Tipo"_s] = kind.tipo.toString();
        if (s.devolucao)
            l[u"Vendedor"_s] = s.vendedor.trimmed();
        else if (s.totalDevolvido == 0 && s.comissaoProduto) {
            l[u"Vendedor"_s] = s.vendedor.trimmed();
            l[u"Comissao"_s] = item.value(u"COMISSAO"_s);
            l[u"VlComissao"_s] = item.value(u"VLCOMISSAO"_s);
        }
        r.lines.push_back(l);
    }

    // Must follow the loop above, which pushes exactly one line per item; closeRentalLines writes
    // into those lines by index.
    if (s.devolucao)
        closeRentalLines(hub, s, r);

    // What the customer's electronic-ticket credit paid leaves that credit.
    if (s.ticket > 0.001)
        credit(-cut(s.ticket), u"Pagamento com Ticket Eletrônico ("_s + s.numero + u")"_s);

    // The ledger: the plan's rows (those received at once only when the
    // counter sends them), the coupon named in their history.
    if (s.lancarRecPag && !s.pagamentoNaDevolucao && s.totalProdutos + s.totalLocacao - s.totalDevolvido > 0) {
        const std::vector<QJsonObject> rows = pos::saleLedgerRows(
            {.numero = s.numero, .empresa = s.empresa, .cliente = s.cliente.trimmed(), .data = s.data, .cupom = s.cupom,
             .operador = s.operador, .till = s.caixa,
             .custoPrincipal = s.custoPrincipal, .custoSecundario = s.custoSecundario,
             .momento = s.momento.toString(u"yyyy-MM-dd HH:mm:ss"_s), .enviarAvista = s.enviarAvista},
            s.plano);
        // The plan's rows go in before the fees are worked out, because cardFeeRows is given
        // r.recpag.
        r.recpag.insert(r.recpag.end(), rows.begin(), rows.end());
        // Each card row's fee beside it, as at every counter.
        const std::vector<QJsonObject> fees = pos::cardFeeRows(
            hub, s.empresa, s.operador, pos::planCardFees(s.numero, s.cliente.trimmed(), s.plano), r.recpag, false);
        r.recpag.insert(r.recpag.end(), fees.begin(), fees.end());
    }

    // The cash book: one row per used slot, numbered by the slot, and the
    // change. Rentals paid at their return are not received now.
    const double basis = s.totalProdutos + (s.pagamentoNaDevolucao ? 0 : s.totalLocacao);
    // Nothing is written when the returned goods exactly cover the basis, or when the split dialog
    // will send the rows. The change uses the same amount due as composePayment: goods 30, rentals
    // 20, discount 5 and ticket 10 leave 35 due.
    if (basis - s.totalDevolvido != 0 && !s.detalhado)
        r.caixa = pos::saleCashRows({.till = s.caixa, .company = s.empresa, .operador = s.operador, .saleNumber = s.numero,
                                     .customer = s.cliente, .seller = s.vendedor, .day = day(s.data),
                                     .moment = s.momento.toString(u"yyyy-MM-dd HH:mm:ss"_s), .total = basis,
                                     .totalDevolucao = s.totalDevolvido,
                                     .troco = changeOf(basis - s.desconto - s.totalDevolvido - s.ticket, s.pagamentos),
                                     .desconto = s.desconto, .pagamentos = s.pagamentos, .formas = s.formas,
                                     .suffixBySlot = true});
    // Posted once: a sale of this number already there was written by an
    // attempt whose commit was not seen.
    const data::RowGuard posted{kind.header.toString(), {{u"Numero"_s, s.numero}, {u"Empresa"_s, s.empresa}}, {}, true, {}, false};
    // Placed ahead of the title guards: when a return already written is posted again, its rental
    // lines are closed and those guards would refuse it.
    r.guards.insert(r.guards.begin(), posted);
    return r;
}

// The pay key, the recovery and the posting all reach the mark through this path; if it changed, a
// mark left at the old place would not be found.
QString rentalPendingMarkPath(const shell::HubContext& hub) { return hub.inProgramFolder(u"txt/locacaopendente.txt"_s); }

bool slotNeedsFormCode(const QString& model, int slot)
{
    const fiscal::PrinterTraits& traits = fiscal::printerTraits(model.trimmed());
    // The slot matters only for the ElginIf500 family: with the trait off, slot 1 answers true and
    // slot 2 false. composePayment asks for slots 1 to 5, the fifth being the ticket credit.
    return traits.needsPaymentFormCode || traits.family == fiscal::PrinterFamily::Sweda
           || (slot == 1 && traits.family == fiscal::PrinterFamily::ElginIf500);
}

} // namespace videorental::internal
