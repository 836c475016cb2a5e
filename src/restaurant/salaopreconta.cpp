// The front screen's pre-account: the service charge, the people and the
// discount written with the table asking for the bill, the bill printed; a
// table already asking for it made active again.
#include "restaurant/salao.h"
#include "restaurant/preaccount.h"
#include "restaurant/orderrules.h"
#include "restaurant/ruzavirdb.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "data/rowqueries.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QCheckBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

// Works as a toggle on the table typed in the box. A table in the Bill state is offered for
// revival and the method ends there; any other table gets its service, discount, people, total and
// state in one post, and then its printed bill. The checks count on refuse not coming back, so a
// table without lines or a failed write never reaches the printer.
void TRestaurante::PrecontaSigaClick()
{
    // The table's row gives both the state and the sale number, so the sale billed is the one tied
    // to the table typed here, not whichever table has the focus.
    const QString mesa = tableKey(EdMesaPreconta->text());
    const QHash<QString, QString> row = tableRow(mesa);
    const QString numero = row.value(u"numerovenda"_s).trimmed();
    const QString where = u" where numero="_s + db::quote(numero) + u" and empresa="_s + db::quote(company());
    data::TGenericoDb& dm = data::moduleOf(hub_);
    if (row.value(u"situacao"_s) == tableState::Bill) {
        // A declined question or a failed post returns false, and the screen is then left
        // unrefreshed because the table is still asking for the bill.
        if (reviveTable(mesa, company(), numero,
                        {.question = u"Deseja reverter a Pré-Conta ["_s + mesa + u"] e tornar a Mesa Ativa outra vez ?"_s,
                         .audit = u"Pré-Conta"_s,
                         .dropsDiscount = true})) {
            db_.Scroll();
            MontaMesa(DbMesa);
        }
        EdMesaPreconta->setFocus();
        return;
    }
    // The empty number is tested first, which spares a query for a sale that does not exist. One
    // row is enough to know that there is something to bill.
    if (numero.isEmpty() || !data::anyNetworkRow(hub_, u"select recno from vendadet"_s + where + u" limit 1"_s))
        refuse(u", Não Existem Produtos nesta Mesa para Impressão/Fechamento de Conta !!!"_s.mid(2), EdMesaPreconta);

    // The service charge, the people and the discount, with the table asking for the bill.
    const bool charge = CkTaxaServico->isVisible() && !CkTaxaServico->isChecked();
    // The tick means "without service", so an unticked, visible box charges it. A hidden box
    // charges nothing, whatever its tick says.
    const double service = charge ? serviceChargeOf(db_.ValorSemCourvert(numero)) : 0;
    // The discount is worked out on the sum of the items alone, so the service charge neither
    // raises a percentage discount nor lowers the percentage derived from a money one.
    const double withoutService = lineSum(hub_, LineSum::Items, numero, company());
    const double pct = shell::ParseFloatText(EdDescontoPreConta->text());
    const double money = shell::ParseFloatText(EdDescontoReal->text());
    // Both values are posted even when no discount was typed. Their null then clears what an
    // earlier pre-account may have stored in the two columns.
    QJsonValue serie, desconto;  // none: null
    double descontoTotal = 0;
    // The percentage wins when both boxes are filled, and the money box is zeroed to show it. With
    // items of 120 and 10 typed, serie keeps the typed text and the discount is 120 * 10 / 100 =
    // 12.
    if (pct != 0) {
        serie = EdDescontoPreConta->text();
        descontoTotal = shell::TruncateToDecimals(withoutService * pct / 100);
        desconto = descontoTotal;
        EdDescontoReal->setText(u"0,00"_s);
    } else if (money > 0 && withoutService > 0) {
        // Here the money typed is the discount and the percentage is derived from it: 15 on items
        // of 120 gives 15 * 100 / 120 = 12.5, stored with two decimals. The test that
        // withoutService is above zero also guards this division.
        descontoTotal = money;
        desconto = money;
        serie = shell::FormatNumberText(shell::TruncateToDecimals(money * 100 / withoutService), 2);
    }
    const QString date = db_.VendaX.textOf(u"DATA"_s);
    // The service line, the discount, people and the total they leave, the
    // table asking for the bill: one post of the sale's kind.
    data::DocumentRecord r = saleRecord(numero, company());
    if (charge)
        serviceChanges(r, numero, service, date);
    // With the service charged, its new line exists only in the record and not yet in the
    // database, so the sum is built from the items plus the service. Without it, this post leaves
    // the lines alone and their stored sum can be used.
    const double total =
        saleTotalOf(charge ? withoutService + service : lineSum(hub_, LineSum::Total, numero, company()), descontoTotal);
    // The number of people at the table is kept in the frete column. The total goes in the same
    // change as the discount, so the two cannot be stored out of step.
    r.changes.push_back({.table = u"venda"_s,
                         .key = {{u"numero"_s, numero}, {u"empresa"_s, company()}},
                         .set = {{u"serie"_s, serie},
                                 {u"descontototal"_s, desconto},
                                 {u"frete"_s, shell::ParseIntegerText(DbOcupantes->text())},
                                 {u"total"_s, total}}});
    // The table's state travels in the same record as the sale, so a table is marked as asking for
    // the bill together with the figures it will be billed for.
    r.changes.push_back({.table = u"mesas"_s, .key = {{u"mesa"_s, mesa}, {u"empresa"_s, company()}}, .set = {{u"situacao"_s, tableState::Bill}}});
    const bool written = data::post(dm, saleKind(), r, nullptr, {.audit = u"Pré-Conta"_s, .subject = numero});
    if (!written)
        refuse(u"não foi possível gravar a Pré-Conta: "_s + dm.lastWriteError, EdMesaPreconta);
    // The figure posted is handed over as it is, and this comes after the write has been checked,
    // so a total that was not stored is not shown as stored.
    db_.showStoredTotal(numero, total);

    printTableBill(db_, {.mesa = mesa, .numero = numero, .operador = shell::currentNickname(), .papel = db_.settings().precontaPapel,
                         .topLines = cfg_.linhasTopo, .footerLines = cfg_.linhasRodape},
                   descontoTotal);
    db_.Scroll();
    MontaMesa(DbMesa);
    EdMesaPreconta->setFocus();
}

// Asks, posts and then totals. A false result means that the table was left as it was, by the
// user's answer or by a failed post. The sale is looked up under company(), while the table row
// uses tableCompany, so the caller may revive a table kept under another company.
bool TRestaurante::reviveTable(const QString& mesa, const QString& tableCompany, const QString& numero, const TableRevival& how)
{
    data::DocumentRecord r = saleRecord(numero, company());
    // Up to this point the record lives in memory, so stopping on a declined question leaves
    // nothing to undo.
    if (!layOutRevival(r, mesa, tableCompany, numero, how))
        return false;
    data::TGenericoDb& dm = data::moduleOf(hub_);
    if (!data::post(dm, saleKind(), r, nullptr, {.audit = how.audit, .subject = numero})) {
        // Nothing written: the table is still asking for the bill.
        ui::ShowMessageBox(shell::withNickname(u"não foi possível tornar a Mesa ["_s + mesa + u"] Ativa outra vez: "_s
                                               + dm.lastWriteError + u". Tente novamente !!!"_s),
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        refocus(tableField());
        return false;
    }
    // The table is active again; its total is told where it stays as it was.
    if (!db_.SomaTotal(numero))
        ui::ShowMessageBox(shell::withNickname(db_.totalNotWritten(numero)), u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
    // True even when the total could not be written: the post has already made the table active,
    // and the caller must refresh the screen for that.
    return true;
}

// Fills the record without posting it, so the caller decides when the changes are written and can
// add its own to the same post.
bool TRestaurante::layOutRevival(data::DocumentRecord& r, const QString& mesa, const QString& tableCompany,
                                 const QString& numero, const TableRevival& how)
{
    // Any answer other than SIM, closing the box included, counts as a no.
    if (ui::ShowMessageBox(shell::withNickname(how.question), u"Atenção"_s, u"?"_s, 0, ui::clYellow) != u"SIM"_s)
        return false;
    // A failed read must stop the revival. Going on would make the table active with the service
    // charge still among its lines.
    if (!removeLinesOfCode(hub_, r, numero, company(), specialCode::ServiceCharge))
        refuse(u"não foi possível ler a Taxa de Serviço da Venda ["_s + numero + u"]. Tente novamente !!!"_s, tableField());
    r.changes.push_back(
        {.table = u"mesas"_s, .key = {{u"mesa"_s, mesa}, {u"empresa"_s, tableCompany}}, .set = {{u"situacao"_s, tableState::Busy}}});
    // Both columns are cleared together because serie holds the percentage of the very amount in
    // descontototal.
    if (how.dropsDiscount)
        r.changes.push_back({.table = u"venda"_s,
                             .key = {{u"numero"_s, numero}, {u"empresa"_s, company()}},
                             .set = {{u"serie"_s, QJsonValue()}, {u"descontototal"_s, QJsonValue()}}});
    return true;
}

// Adds to a record that the caller posts. That lets the pre-account put the service in the same
// post as the discount and the state, while writeServiceLine posts it alone. An amount of zero
// leaves just the removals, which is how the service is taken away.
void TRestaurante::serviceChanges(data::DocumentRecord& r, const QString& numero, double amount, const QString& date)
{
    // The lines there go; a line of the amount takes their place. Lines
    // that could not be read would stay beside it: nothing is written.
    if (!removeLinesOfCode(hub_, r, numero, company(), specialCode::ServiceCharge))
        refuse(u"não foi possível ler a Taxa de Serviço da Venda ["_s + numero + u"]. Tente novamente !!!"_s, tableField());
    if (amount > 0)
        r.inserts.push_back({u"vendadet"_s, {serviceChargeLine(hub_, company(), numero, date, amount, NomeVendedor->text())}, {}});
}

// Replaces or removes the service line in a post of its own. The result speaks for that post
// alone, not for the total recalculated after it.
bool TRestaurante::writeServiceLine(const QString& numero, double amount)
{
    data::DocumentRecord r = saleRecord(numero, company());
    serviceChanges(r, numero, amount, db_.VendaX.textOf(u"DATA"_s));
    // Taking the service off a sale that has none leaves the record empty. That counts as written,
    // and no post is made for it.
    const bool written = (r.changes.empty() && r.inserts.empty())
                      || data::post(data::moduleOf(hub_), saleKind(), r, nullptr, {.audit = u"Serviço"_s, .subject = numero});
    // The total is summed after the post because it depends on the lines just changed. This and
    // the scroll run on a failed post too.
    db_.SomaTotal(numero);
    db_.Scroll();
    return written;
}

// Reads nothing but the tick, so it has to be called after the tick is changed, as AltS does.
void TRestaurante::paintServiceBox()
{
    // Service on: purple with white; off: black with yellow; the bar says which.
    const bool off = CkTaxaServico->isChecked();
    CkTaxaServico->setText(off ? u"&Sem Serviço"_s : u"Com &Serviço 10 %"_s);
    CkTaxaServico->setStyleSheet(off ? u"QCheckBox { background: black; color: yellow; }"_s
                                     : u"QCheckBox { background: #800080; color: white; }"_s);
}

void TRestaurante::AltS()
{
    // Ticked: the table goes without the service, which Alt+S charges again;
    // taking it away is released by a password.
    const QString numero = NumeroVenda->text().trimmed();
    // Read before the box is flipped, so a ticked box means that this key press puts the service
    // back.
    const bool charge = CkTaxaServico->isChecked();
    if (!charge
        && !authorize(u"Senha para Tirar Serviço"_s, u"ruzavirtirarservico"_s,
                      u"Liberada alteração de taxa de serviço na Venda "_s + numero + u" "_s + db_.VendaX.textOf(u"PLACA"_s)))
        ui::quietAbort();
    // Without a sale there is no line to write, and the key changes just the box, which the
    // pre-account reads later.
    if (!numero.isEmpty())
        writeServiceLine(numero, charge ? serviceChargeOf(db_.ValorSemCourvert(numero)) : 0);
    {
        // setChecked emits toggled. Blocking the signals keeps a change made by the code from
        // being taken for one made by the user.
        const QSignalBlocker quiet(CkTaxaServico);
        CkTaxaServico->setChecked(!charge);
    }
    paintServiceBox();
    tableField()->setFocus();
}

// Refuses the mouse: the service is switched through AltS, where the password is asked. The click
// has already flipped the tick by the time this runs, so flipping it once more restores the state
// and the colours need no repainting.
void TRestaurante::CkTaxaServicoClick()
{
    {
        const QSignalBlocker quiet(CkTaxaServico);
        CkTaxaServico->setChecked(!CkTaxaServico->isChecked());
    }
    ui::ShowMessageBox(shell::withNickname(u"Use as teclas combinadas ( ALT + S ) para ativar e desativar a taxa de Serviço !!!"_s),
                       u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
    refocus(DbMesa);
    ui::quietAbort();
}

// Switches the service from the payment side. It goes by the line stored in the sale, not by the
// tick: a line found is removed, none found means one is charged.
void TRestaurante::BtServicoClick()
{
    const QString numero = db_.VendaX.textOf(u"NUMERO"_s).trimmed();
    if (numero.isEmpty())
        ui::quietAbort();
    PnForma->hide();
    const bool has = data::anyNetworkRow(hub_, u"select recno from vendadet where codigo="_s + db::quote(specialCode::ServiceCharge)
                                                   + u" and numero="_s + db::quote(numero) + u" limit 1"_s);
    writeServiceLine(numero, has ? 0 : serviceChargeOf(db_.ValorSemCourvert(numero)));
    // Comes after the service has been dealt with, so the payment starts from the sale as it then
    // stands.
    ComoPagarClick();
    EdMesaPagamento->setText(mesaFocada_);
}

// Checks the tip against the change due to the customer and stores it as a line of the sale. A tip
// of zero removes the line.
void TRestaurante::EdRepiqueExit()
{
    const double tip = shell::TruncateToDecimals(shell::ParseFloatText(EdRepique->text()));
    EdRepique->setText(shell::FormatNumberText(tip, 2));
    const QString numero = db_.VendaX.textOf(u"NUMERO"_s).trimmed();
    db::Query c;
    // Stays zero when the local row cannot be read, so a tip is then refused on any sale with a
    // positive total.
    double paid = 0;
    if (hub_.sql().OpenQueryRetrying(c, hub_.ZivaraLocal, u"select * from cfbalcao limit 1"_s, false) && !c.isEmpty())
        for (int i = 1; i <= 12; ++i)
            paid += c.numberOf(u"PAGAMENTO"_s + QString::number(i));
    const double total = db_.VendaX.numberOf(u"TOTAL"_s);
    const auto showChange = [&](double shownTip) {
        // The small addition repairs binary fractions before the cut: 7.5999... would be cut to
        // 7.59, and with it the result is 7.60. With a tip of 5 the change is 2.60.
        troco_ = shell::TruncateToDecimals(paid - total - shownTip + 1e-9);  // 100 - 92,40 is 7,5999...
        LbTroco->setText(u"Troco R$ "_s + shell::FormatNumberText(troco_, 2));
    };
    showChange(tip);
    // The second margin lets the tip equal the change: on a change of 7.60 a tip of 7.60 passes
    // and 8 is refused. A tip of zero skips the test, so leaving the box is possible before enough
    // has been paid.
    if (tip > 0 && tip > shell::TruncateToDecimals(paid - total + 1e-9) + 1e-9)
        refuse(u"o valor do Repique não pode ser maior que o troco !!!"_s, EdRepique);
    const QString empresa = db_.VendaX.textOf(u"EMPRESA"_s), date = db_.VendaX.textOf(u"DATA"_s), tipo = db_.VendaX.textOf(u"TIPO"_s);
    if (!numero.isEmpty()) {
        // The tip line replaced: one post of the sale's kind.
        data::DocumentRecord r = saleRecord(numero, empresa);
        if (!removeLinesOfCode(hub_, r, numero, empresa, specialCode::Tip))
            refuse(u"não foi possível ler o Repique da Venda ["_s + numero + u"]. Tente novamente !!!"_s, EdRepique);
        if (tip > 0)
            r.inserts.push_back(
                {u"vendadet"_s, {specialLine(empresa, numero, date, specialCode::Tip, specialCode::Tip, tip, tipo, NomeVendedor->text())}, {}});
        data::TGenericoDb& dm = data::moduleOf(hub_);
        // With no old tip line and no new one there is nothing to post, and leaving the box empty
        // writes nothing.
        if ((!r.changes.empty() || !r.inserts.empty())
            && !data::post(dm, saleKind(), r, nullptr, {.audit = u"Repique"_s, .subject = numero})) {
            // Nothing written: the change and the total are shown without the tip.
            EdRepique->setText(u"0,00"_s);
            // The stored change must be put right before refuse leaves the method, since troco_
            // would otherwise keep a tip that was not written.
            showChange(0);
            ValorTotal->setText(shell::FormatNumberText(total, 2));
            refuse(u"não foi possível gravar o Repique da Venda ["_s + numero + u"]: "_s + dm.lastWriteError + u". Tente novamente !!!"_s,
                   EdRepique);
        }
    }
    ValorTotal->setText(shell::FormatNumberText(total, 2));
}

} // namespace restaurant::internal
