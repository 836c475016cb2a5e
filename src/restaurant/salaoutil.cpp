// The front screen's utilities panel (F11): the kitchen reprint, the till
// movement's editor, the calendar and the branch data exchange; the till's
// withdrawal, receipt and report have their own panels.
#include "restaurant/salao.h"
#include "fiscal/api/session.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/branchexchange.h"
#include "shell/dialogs/calendario.h"
#include "shell/hub/context.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/text.h"
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

// Every button's action runs through ui::guarded and is captured with this object, so the panel
// and its buttons must not outlive it. The "Util" button has to be in buttons already, since its
// click is connected here.
void TRestaurante::buildUtilPanel()
{
    PnUtil = ui::panel(this, u"PnUtil"_s);
    PnUtil->setFrameShape(QFrame::Box);
    PnUtil->setAutoFillBackground(true);
    PnUtil->hide();
    auto* column = new QVBoxLayout(PnUtil);
    column->addWidget(ui::label(PnUtil, u"LbUtil"_s, u"Ferramentas Uteis"_s));
    const auto add = [&](const char* name, const QString& caption, std::function<void()> action) {
        QPushButton* b = ui::button(PnUtil, QString::fromLatin1(name), caption);
        column->addWidget(b);
        // With the filter installed, this object's eventFilter sees each button's events before
        // the button does.
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, ui::guarded(std::move(action)));
        return b;
    };
    add("BtSairUtil", u"Sair ( Esc )"_s, [this] { SaidaClick(); });
    add("BtRivuna", u"Enviar / Receber dados via Internet"_s, [this] { BtRivunaClick(); });
    add("BtCalendario", u"Calendário"_s, [this] {
        // The panel is hidden before the calendar opens, and the focus goes back to DbMesa once
        // the call returns, as a hidden panel can't keep it.
        PnUtil->hide();
        shell::ShowCalendarPopup(hub_, nullptr, {}, 0, 0);
        refocus(DbMesa);
    });
    BtEdicaoCaixa = add("BtEdicaoCaixa", u"Editar Arquivo de Movimento de Caixa"_s, [this] {
        PnUtil->hide();
        shell::Screens::open(hub_, QString(pos::screens::EditarCaixa), {u"Caixa"_s}, this);
        refocus(DbMesa);
    });
    BtRetirada = add("BtRetirada", u"&Retirada Caixa"_s, [this] { pos::openMoneyPanel(*this, moneyPanel(pos::MoneyWay::Out)); });
    BtRecebimento = add("BtRecebimento", u"&Entrada Caixa"_s, [this] { pos::openMoneyPanel(*this, moneyPanel(pos::MoneyWay::In)); });
    BtRelato = add("BtRelato", u"Relatórios"_s, [this] { BtRelatoClick(); });
    add("BtReimpressaoCozinha", u"Reimpressão pra Co&zinha"_s, [this] {
        PnUtil->hide();
        ImpClick(true, true);
    });
    add("BtSintegra60", u"Gerar 60A"_s, [this] {
        PnUtil->hide();
        fiscal::Sintegra60Click(hub_);
        refocus(DbMesa);
    });
    add("BtFuncoesImpressoraFiscal", u"Impressora Fiscal"_s, [this] {
        PnUtil->hide();
        shell::Screens::open(hub_, QString(fiscal::screens::EditarFuncoesFiscais), {}, this);
    });
    connect(buttons.value(u"Util"_s), &QPushButton::clicked, this, ui::guarded([this] { UtilClick(); }));
    buildTillPanels();
}

// The three buttons are set again at each opening, because BtRivunaClick may have left
// BtRecebimento disabled and cfg_.editarCaixa may have changed since the panel was built.
void TRestaurante::UtilClick()
{
    BtRetirada->setEnabled(true);
    BtRecebimento->setEnabled(true);
    BtEdicaoCaixa->setEnabled(cfg_.editarCaixa);
    showCentred(PnUtil, BtRelato);
}

void TRestaurante::BtRivunaClick()
{
    // Hiding the panel and switching the buttons is left to the ready callback. An exchange that
    // never calls it leaves the panel as it was, while refocus follows as soon as the call
    // returns.
    pos::runBranchExchange(hub_, {.missing = pos::exchangeProgramMissing(u"Zivara"_s), .parent = this, .ready = [this] {
                                      PnUtil->hide();
                                      BtRetirada->setEnabled(true);
                                      // This holds until UtilClick next opens the panel and
                                      // enables the button again.
                                      BtRecebimento->setEnabled(false);
                                  }});
    refocus(tableField());
}

} // namespace restaurant::internal
