// The front screen's discount and surcharge of one line (F10): a percentage
// or an amount per unit off the unit price, a percentage or an amount added
// to the line, within the shop's maximum discount unless a supervisor
// releases more.
#include "restaurant/salao.h"
#include "shell/components/popuppanel.h"
#include "restaurant/ruzavirdb.h"
#include "pos/api/fieldpanel.h"
#include "pos/api/linediscount.h"
#include "pos/api/linerules.h"
#include "pos/api/moneykeys.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

void TRestaurante::buildDiscountPanel()
{
    PnDesconto = shell::popupPanel(this, u"PnDesconto"_s);
    LbDescontoDescricao = ui::label(PnDesconto, u"LbDescontoDescricao"_s);
    LbDescontoTotal = ui::label(PnDesconto, u"LbDescontoTotal"_s);
    LbDescontoQtde = ui::label(PnDesconto, u"LbDescontoQtde"_s);
    DescontoP = ui::edit(PnDesconto, u"DescontoP"_s, 90);
    DescontoR = ui::edit(PnDesconto, u"DescontoR"_s, 90);
    AcrescimoP = ui::edit(PnDesconto, u"AcrescimoP"_s, 90);
    AcrescimoR = ui::edit(PnDesconto, u"AcrescimoR"_s, 90);
    PnDesconto->setLayout(pos::fieldPanelForm(
        *PnDesconto, {.title = u"Desconto / Acréscimo"_s,
                      .beside = LbDescontoDescricao,
                      .rows = {{u"Total"_s, LbDescontoTotal}, {u"Qtde"_s, LbDescontoQtde}, {u"Desconto %"_s, DescontoP},
                               {u"Desconto R$"_s, DescontoR}, {u"Acréscimo %"_s, AcrescimoP}, {u"Acréscimo R$"_s, AcrescimoR}},
                      .buttons = {{u"DescontoSaida"_s, u"Esc"_s, {}, [this] { DescontoSaidaClick(); }}}}));
    for (QLineEdit* e : {DescontoP, DescontoR, AcrescimoP, AcrescimoR})
        e->installEventFilter(this);
    connect(buttons.value(u"Desconto"_s), &QPushButton::clicked, this, ui::guarded([this] { DescontoClick(); }));
}

void TRestaurante::DescontoClick()
{
    db::Query& d = db_.VendaDet;
    if (!d.isOpen() || d.isEmpty()) {
        ui::ShowMessageBox(shell::withNickname(u"Não Existem Itens Lançados para dar Desconto/Acréscimo !!!"_s), u"Operação Incorreta"_s,
                           u"ERRO"_s, 0, ui::clRed);
        return;
    }
    LbDescontoDescricao->setText(d.textOf(u"DESCRICAO"_s));
    LbDescontoTotal->setText(shell::FormatNumberText(d.numberOf(u"TOTAL"_s), 2));
    LbDescontoQtde->setText(shell::FormatGeneral(d.numberOf(u"QTDE"_s)));
    pos::showLineDiscountAmounts(&d, {DescontoP, DescontoR, AcrescimoP, AcrescimoR});
    discountRecno_ = d.textOf(u"RECNO"_s);
    showCentred(PnDesconto, DescontoP);
}

void TRestaurante::DescontoSaidaClick()
{
    PnDesconto->hide();
    discountRecno_.clear();
    DbgVenda->setFocus();
}

void TRestaurante::installDiscountKeys()
{
    // Enter: the next field (leaving this one runs its rule), or the
    // field's rule and the panel closed; "." types ",", Esc leaves.
    const auto value = [](QLineEdit* box) { return shell::ParseFloatText(box->text()); };
    const auto last = [this](QLineEdit* box) {
        return [this, box] {
            DescontoExit(box);
            DescontoSaidaClick();
        };
    };
    const std::pair<QLineEdit*, std::function<void()>> enters[] = {
        {DescontoP, [=, this] { (value(DescontoP) > 0 ? AcrescimoP : DescontoR)->setFocus(); }},
        {DescontoR, [this] { AcrescimoP->setFocus(); }},
        {AcrescimoP, [=, this] { value(AcrescimoP) == 0 ? AcrescimoR->setFocus() : last(AcrescimoP)(); }},
        {AcrescimoR, last(AcrescimoR)},
    };
    for (const auto& [box, enter] : enters)
        new pos::MoneyPanelKeys(this, {.order = {box}, .confirm = enter, .leave = [this] { DescontoSaidaClick(); }});
}

// The rule of a field left: its value and the one it derives written on
// the line; the surcharge is an amount for the whole line.
bool TRestaurante::DescontoExit(QWidget* sender)
{
    if (sender != DescontoP && sender != DescontoR && sender != AcrescimoP && sender != AcrescimoR)
        return false;
    db::Query& d = db_.VendaDet;
    if (!PnDesconto->isVisible() || discountRecno_.isEmpty() || !d.isOpen() || d.isEmpty()
        || (d.textOf(u"RECNO"_s) != discountRecno_ && !d.locate(u"RECNO"_s, {discountRecno_})))
        return true;
    const pos::LineDiscountRules rules{
        .maximum = shell::ParseFloatText(shell::cfg::text(hub_.settings, shell::cfg::DescontoMaximo)),
        .unlimited = hub_.rights().UserHasRight(u"RuzavirDesconto"_s),
        // No negative amount: a negative surcharge would be a discount no one released.
        .take = [&](const QString& column, const QString& text) {
            pos::SaleLineRules(hub_, d).setDiscountOrSurcharge(column, text, {});
        },
        .release = [this](const QString&, const QString&, const QString& detail) {
            return authorize(u"Senha para Desconto"_s, u"ruzavirdesconto"_s, detail);
        },
        .decimals = shell::MoneyDecimals(), .valuePercentDecimals = 2, .refusalKeepsLine = true,
        .releaseDetail = [&](bool byValue) {
            return (byValue ? u"Liberado Desconto Venda "_s : u"Liberada Desconto Venda "_s) + d.textOf(u"NUMERO"_s) + u" "_s
                   + db_.VendaX.textOf(u"PLACA"_s);
        },
        .percentRefusal = u", o valor do desconto tem que ser menor que o valor do prooduto."_s,
        .valueRefusal = u", o valor do desconto tem que ser menor que o valor do produto."_s,
        .surchargeOnLine = true};
    const pos::LineDiscountLine line{d, hub_};
    const pos::LineDiscountFields fields{DescontoP, DescontoR, AcrescimoP, AcrescimoR};
    bool taken = true;
    const bool ok = ui::runGuarded([&] {
        // The routine's own focus moves run no field's rule.
        const QScopedValueRollback<bool> quiet(refocusing_, true);
        taken = pos::takeLineDiscountField(sender, line, fields, rules);
    });
    if (!ok)
        d.cancel();  // refused: the line as it was
    else if (d.state() == db::DatasetState::Edit)
        d.post();
    LbDescontoTotal->setText(shell::FormatNumberText(d.numberOf(u"TOTAL"_s), 2));
    if (!ok || !taken) {
        refocus(sender);
        ui::quietAbort();
    }
    return true;
}

} // namespace restaurant::internal
