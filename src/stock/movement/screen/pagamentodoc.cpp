// The document screen's total discount: leaving its edit, spreading it over
// the product lines; and the payment of the document.
#include "stock/movement/screen/estoquesaida.h"
#include "stock/movement/screen/payment.h"
#include "stock/movement/internal.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "finance/finance_api.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "finance/api/creditrules.h"
#include <QApplication>
#include <QScopedValueRollback>
#include <QLineEdit>
#include <QTableView>
#include <cmath>
#include "shell/cfg.h"

namespace stock::internal {

using namespace Qt::StringLiterals;

namespace {

// Money compared and summed in cents.
qint64 cents(double value) { return std::llround(value * 100); }

} // namespace

// Saves a pending edit of the document header when the discount field is left, then offers to go
// on to the payment. An empty or closed document list ends it at once.
void TEstoqueSaida::DescontoTotalExit()
{
    db::Query& v = module->Venda();
    if (!v.isOpen() || v.isEmpty())
        return;
    // The grid row is refreshed after the post, so that it is redrawn from the header as saved.
    if (editing(v)) {
        v.post();
        vendaModel->refreshCurrent();
    }
    DbgRecPag->viewport()->update();
    static const QList<Kind> paid = {Kind::Venda,   Kind::VendaConsignada, Kind::SaidaInterno, Kind::EntradaInterno, Kind::Frete,
                                     Kind::Transporte, Kind::Compra,       Kind::OS,           Kind::Pedido};
    const db::Query& r = module->dataset(u"RecPag"_s);
    // A ledger dataset that is not open counts as having no payments. The question comes last in
    // the condition, so the user is asked just when the kind is in the list and no ledger row was
    // found.
    if (paid.contains(kind_) && (!r.isOpen() || r.isEmpty())
        && ask(nick() + u", não existem pagamentos associados, Gostaria de Lançar os Pagamentos agora ?"_s, u"Responda-me"_s))
        ComoPagarClick();
}

// Moves the header's total discount into the unit discounts of the product lines, in proportion to
// price times quantity. New line totals and the new header total are worked out in memory first,
// then handed over together to data::post, and the document is read again whatever the outcome.
void TEstoqueSaida::RatiarDescontoClick()
{
    // No return follows the abort, so the code relies on quietAbort leaving the method; otherwise
    // a history document would go on to be changed.
    if (historyShown()) {
        say(nick() + u", Não é possível Ratiar Desconto no Histórico !!!"_s, u"Atenção"_s, ui::clRed, u"ERRO"_s);
        DbgVenda->setFocus();
        ui::quietAbort();
    }
    db::Query& v = module->Venda();
    if (!v.isOpen() || v.isEmpty())
        return;
    // The discount is read after this post, so the amount spread is the one saved on the header.
    if (editing(v))
        v.post();
    const double discount = num(v, u"DESCONTOTOTAL"_s);
    // Written as a negated comparison so that a value that is not a number is turned away along
    // with zero and negatives.
    if (!(discount > 0)) {
        say(nick() + u", Não existe Desconto no Total Geral para ser Ratiado !!!"_s, u"Atenção"_s, ui::clRed, u"ERRO"_s);
        DbgVenda->setFocus();
        return;
    }
    if (!ask(nick() + u", Deseja Ratiar o Desconto Total entre os Produtos deste Lançamento ?"_s, u"Responda-me"_s)) {
        DbgVenda->setFocus();
        return;
    }
    const QString number = v.textOf(u"NUMERO"_s), company = v.textOf(u"EMPRESA"_s), recno = v.textOf(u"RECNO"_s);
    // The lines that take a share: goods (not services) with a price, a
    // quantity and a total, not struck out. Only they make the base, so the
    // shares add up to the whole discount.
    db::Query lines(&hub_.ZivaraRede);
    // The columns are read by position in the loop below, so their order here must match the
    // fields of Share. The join leaves out lines whose product is not found; a line without a
    // company is looked up under the document's company.
    hub_.sql().OpenQueryRetrying(lines, hub_.ZivaraRede,
                                 u"select d.recno,d.qtde,d.precovenda,d.vldesconto,d.acrescimo from "_s + TabelaDetalhe
                                     + u" d join estoque e on e.codigo=d.codigo and e.empresa=coalesce(d.empresa,"_s
                                     + db::quote(company) + u") and e.tipoproduto='Produto' where d.numero="_s + db::quote(number)
                                     + u" and (d.empresa="_s + db::quote(company)
                                     + u" or d.empresa is null) and d.total>0 and d.qtde>0 and d.precovenda>0 and "_s
                                     + notStruckCondition(u"d"_s) + u" order by d.recno"_s,
                                 true);
    // One line taking a share. The unit discount is an amount of money per unit, while the
    // surcharge is a percentage of the price.
    struct Share {
        QString recno;
        double qtde, price, unitDiscount, surcharge;
    };
    std::vector<Share> shares;
    double base = 0;
    for (lines.first(); lines.isOpen() && !lines.eof(); lines.next()) {
        shares.push_back({lines.field(0).asString(), lines.field(1).asFloat(), lines.field(2).asFloat(),
                          lines.field(3).asFloat(), lines.field(4).asFloat()});
        // The base is the gross value, before the line's own discount and surcharge, because the
        // shares below are weighted by the plain price.
        base += shares.back().qtde * shares.back().price;
    }
    // The test on the base also protects the division by it further down.
    if (shares.empty() || !(base > 0)) {
        // Nothing to carry the discount: it stays on the header.
        say(nick() + u", não existem Produtos com Preço e Quantidade para Ratiar o Desconto !!!"_s, u"Atenção"_s, ui::clRed,
            u"ERRO"_s);
        DbgVenda->setFocus();
        return;
    }
    // Each line's total is rounded; the last one takes the cents left so
    // that the lines fall by exactly the discount.
    data::DocumentRecord spread;
    spread.kind = data::documentKind(kind_).code.toString();
    spread.numero = number;
    spread.empresa = company;
    spread.headerTable = TabelaMovimento;
    spread.lineTable = TabelaDetalhe;
    // Running sums in cents: the line totals under the old unit discounts, and the totals given
    // out so far under the new ones.
    qint64 before = 0, after = 0;
    QHash<QString, double> spreadTotals;
    for (size_t i = 0; i < shares.size(); ++i) {
        const Share& s = shares[i];
        // The share is added to the discount the line already had. With a discount of 10 over 1 x
        // 30 and 2 x 35, the base is 100: the units gain 3 and 3.50, so the lines fall by 3 and 7,
        // together 10.
        const double unit = s.unitDiscount + discount / base * s.price;
        // Discount and surcharge both apply to the plain price: price 100, unit discount 10,
        // surcharge 5% and quantity 2 give (100 - 10 + 5) * 2 = 190.
        const auto lineTotal = [&](double unitDiscount) {
            return shell::RoundByPrecision(2, (s.price - unitDiscount + s.surcharge / 100 * s.price) * s.qtde);
        };
        // This must come before the last line's total is set, since that total needs the old sum
        // with the last line included.
        before += cents(lineTotal(s.unitDiscount));
        double total = lineTotal(unit);
        // Three lines of 1 x 10 with a discount of 10 round to 6.67 each, which would make 20.01.
        // The last line gets 3000 - 1000 - 1334 = 666 cents instead, so the sum is exactly 20.00.
        if (i + 1 == shares.size())
            total = double(before - cents(discount) - after) / 100;
        after += cents(total);
        spreadTotals.insert(s.recno, total);
        // The discount is stored both per unit and as a percentage of the price; the division is
        // sound because the query admits prices above 0. The unit amount is left unrounded, so the
        // last line's total can differ by cents from what its own unit discount gives.
        spread.changes.push_back({.table = TabelaDetalhe,
                                  .key = {{u"recno"_s, s.recno}},
                                  .set = {{u"vldesconto"_s, unit}, {u"desconto"_s, unit * 100 / s.price}, {u"total"_s, total}}});
    }
    // The header's total from the lines as they will stand, each line's
    // share (its taxes on top) made as its post makes it.
    db::Query all(&hub_.ZivaraRede);
    // This reads the document's lines again without the product filter, since services and lines
    // that took no share still count in the header's total. A failed read is refused here, before
    // anything is written.
    if (!hub_.sql().OpenQueryRetrying(all, hub_.ZivaraRede,
                                      u"select * from "_s + TabelaDetalhe + u" where numero="_s + db::quote(number) + u" and (empresa="_s
                                          + db::quote(company) + u" or empresa is null) and "_s + notStruckCondition(),
                                      false))
        refuse(shell::CheckUnread(TabelaDetalhe, all.lastErrorText()), u"Atenção"_s, ui::clRed, u"ERRO"_s);
    const bool retained = shell::cfg::isOn(hub_, shell::cfg::networkOption::CalcularIcmsRetido);
    LineSums sums;
    for (all.first(); !all.eof(); all.next()) {
        // The rows still hold their old totals because nothing has been posted yet, so the new
        // total is put in by record number before the line's share is computed.
        LineFigures line = lineFigures(data::columnRow(all));
        if (const auto it = spreadTotals.constFind(all.textOf(u"RECNO"_s)); it != spreadTotals.constEnd())
            line.total = *it;
        sums += lineShare(kind_, retained, line);
    }
    // The discount is not subtracted here: the line totals already carry it. For the same reason
    // the header's own discount is set to null below, or it would count twice.
    const double headerTotal = num(v, u"ACRESCIMOTOTAL"_s) + sums.total;
    spread.headerRecno = recno;
    spread.header = {{u"descontototal"_s, QJsonValue()}, {u"total"_s, headerTotal}};
    const bool written = data::post(data::moduleOf(hub_), data::documentKind(kind_), spread, nullptr,
                                    {.audit = u"Ratiar Desconto"_s, .subject = number});
    // The reload comes before the failure message, so the screen shows what is stored in either
    // case.
    reloadDocument(recno);
    if (!written)
        say(nick() + u", o Desconto não foi Ratiado: nada foi gravado !!!"_s, u"Atenção"_s, ui::clRed, u"ERRO"_s);
    DbgVenda->setFocus();
}

// Opens the list again, returns to the given record and then refreshes the grid, the dependent
// data and the debts. With an empty record number the list stays where opening left it.
void TEstoqueSaida::reloadDocument(const QString& recno)
{
    AbrirSql(listOrder);
    db::Query& v = module->Venda();
    if (v.isOpen() && !v.isEmpty() && !recno.isEmpty()) {
        // The flag is held just for the locate and gets its former value back at the end of this
        // block, so it is already restored when ScrollVenda is called below.
        const QScopedValueRollback<bool> quiet(scrolling_, true);
        v.locate(u"RECNO"_s, {recno});
    }
    vendaModel->reload();
    ScrollVenda();
    module->Debitos(u"Documento"_s);
}

// Takes the current document to the payment window: pending edits are settled, then the total,
// earlier payments and, if the option asks, the profit are checked, and last the call is filled
// from the header and the settings. The refusals have no return after them, so each must leave the
// method by itself.
void DocumentPayment::pay()
{
    shell::HubContext& hub = screen_.documentHub();
    TEstoqueArq& module = screen_.documentModule();
    if (screen_.historyShown())
        refuse(screen_.nickname() + u" Não é possível Lançar Pagamento no Histórico !!!  Verifique Por Favor."_s, u"Atenção"_s, ui::clRed);
    db::Query& v = module.Venda();
    if (!v.isOpen() || v.isEmpty())
        return;
    // The discount already granted on the lines, the base of the dialog's
    // largest discount.
    db::Query& d = module.Detalhe();
    double itemDiscount = 0;
    // The discount is the sum of unit discount times quantity over the lines: 2 units at 3 and 1
    // at 4 give 10. It stays 0 for a document without a number.
    if (v.textOf(u"NUMERO"_s).size()) {
        const std::vector<double> s = lineSums(hub, screen_.lineTable(), v.textOf(u"NUMERO"_s), v.textOf(u"EMPRESA"_s),
                                                {u"vldesconto*qtde"_s});
        itemDiscount = s.at(0);
    }
    // A line still being edited with quantity 0 is dropped instead of saved. Otherwise the edit
    // open in the active table is posted, whichever table that is.
    if (d.isOpen() && editing(d) && num(d, u"QTDE"_s) == 0) {
        d.cancel();
        screen_.reloadLinesGrid();
    } else if (db::Query* current = module.state.TabelaAtiva; current && current->isOpen() && editing(*current)) {
        current->post();
    }
    // The active table need not be the header, so the header is posted separately, before its
    // total is read below.
    if (editing(v))
        v.post();
    // Copied now because the record number is needed to find the document again after the payment
    // window.
    const QString recno = v.textOf(u"RECNO"_s), number = v.textOf(u"NUMERO"_s), company = v.textOf(u"EMPRESA"_s);
    if (!(num(v, u"TOTAL"_s) > 0))
        refuse(screen_.nickname() + u" O Total a Pagar está Zerado!!!  Verifique Por Favor."_s, u"Atenção"_s, ui::clYellow);
    // Any ledger row but freight means the document was paid (not only the
    // current one): paid again only once those rows were deleted in the
    // finance screens.
    bool paid = false;
    // The mark counts anywhere in the document text: a row "123-FR" is passed over as freight,
    // while a row "123-1" makes the document paid.
    for (const QStringList& row : screen_.rowsOf(module.dataset(u"RecPag"_s), {u"DOCUMENTO"_s}))
        paid = paid || !row.value(0).contains(u"-FR"_s);
    if (paid)
        refuse(screen_.nickname() + u" não é possível gerar pagamento pois já existem pagamentos associados a esta Nota, "_s
                   + u"para tal é necessário excluir todos os pagamentos referentes a ["_s + number + u"] no Módulo Financeiro."_s,
               u"Atenção"_s, ui::clRed, u"ERRO"_s);
    static const QList<Kind> profitChecked = {Kind::Venda, Kind::OS, Kind::VendaConsignada, Kind::Orcamento, Kind::Pedido};
    if (profitChecked.contains(screen_.documentKind()) && shell::cfg::isOn(hub, shell::cfg::networkOption::vendapedirsenhalucroabaixo))
        finance::CreditRules(hub).ChecaLucroVenda(v.textOf(u"CLIENTE"_s), number, company);

    // Kinds in this list are charged as receivables; any other kind takes the payable caption and
    // the purchase settings.
    static const QList<Kind> receivable = {Kind::Venda, Kind::OS, Kind::VendaConsignada, Kind::Pedido, Kind::SaidaInterno,
                                           Kind::DevolucaoFornecedor};
    const bool sale = receivable.contains(screen_.documentKind());
    const QString side = sale ? u"Venda"_s : u"Compra"_s;
    finance::PagamentoChamada c;
    const bool services = screen_.documentKind() == Kind::OS || screen_.documentKind() == Kind::Orcamento;
    c.documentSql = u"select * from "_s + (services ? u"os"_s : u"venda"_s) + u" where Numero="_s + db::quote(number)
                    + u" and Empresa="_s + db::quote(company);
    if (sale) {
        c.captionEnviar = u"F8 - Distribua os Valores acima para Contas a Receber / Recebidas"_s;
    } else {
        c.captionEnviar = u"F8 - Distribua os Valores acima para Contas a Pagar / Pagas"_s;
        c.abasOcultas << u"PgContaCliente"_s;
    }
    c.empresa = company;
    c.numero = number;
    // Row 0 holds the purchase settings and row 1 the sale ones. The columns must stay in the
    // order in which they are read below: main cost, secondary cost, customer account, form of
    // payment.
    const shell::cfg::TextSetting costs[2][4] = {
        {shell::cfg::CompraCustoPrincipal, shell::cfg::CompraCustoSecundario, shell::cfg::CompraContaCliente,
         shell::cfg::CompraFormaPagamento},
        {shell::cfg::VendaCustoPrincipal, shell::cfg::VendaCustoSecundario, shell::cfg::VendaContaCliente,
         shell::cfg::VendaFormaPagamento}};
    const auto& own = costs[sale ? 1 : 0];
    c.custoPrincipal = shell::cfg::text(hub.settings, own[0]);
    c.custoSecundario = shell::cfg::text(hub.settings, own[1]);
    c.contaCliente = shell::cfg::text(hub.settings, own[2]);
    c.formaPagamento = shell::cfg::text(hub.settings, own[3]);
    c.abas = u"Vista-Pre-Cartao-Conta"_s;
    c.cliente = v.textOf(u"CLIENTE"_s);
    c.vendedor = v.textOf(u"VENDEDOR"_s);
    // The issue date comes from the date setting, not from the document's own date.
    c.emissao = shell::ParseDateText(shell::cfg::text(hub.settings, shell::cfg::DataDisplay));
    c.descontoItens = itemDiscount;
    screen_.detachLedgerGrid();
    finance::PagamentoMostrar(hub, c, &screen_.documentWindow());
    // No result is taken from the payment window, so the document is read again whether or not a
    // payment was made.
    screen_.reloadDocument(recno);
    screen_.focusList();
}

} // namespace stock::internal
