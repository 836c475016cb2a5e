// The counter's utilities panel: seven tabs of buttons, each opening what
// it names, and the common Esc of the counter's pop-up panels.
#include "pos/utilities/pnutil.h"
#include "platform/ui/form.h"
#include "platform/ui/quietabort.h"
#include "pos/cash/cash.h"
#include "pos/cash/fechamento.h"
#include "pos/receipts/notafiscalbalcao.h"
#include "pos/receipts/notavenda.h"
#include "pos/reports/tillreports.h"
#include "pos/utilities/cartaobanese.h"
#include "pos/api/tillpanels.h"
#include "pos/utilities/vendas.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/menu/screens.h"
#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// The tab widget is looked up by object name, since it is made inside buildUtilPanel and kept in
// no field. The result is null until that has run, and UtilClick tests for it.
QTabWidget* pages(TillPanels& counter) { return counter.PnUtil->findChild<QTabWidget*>(u"PgUtil"_s); }

// Found by name like the tab widget. The button becomes a child of its tab page when add() puts it
// in the page's layout, and UtilClick relies on that parent.
QPushButton* exchangeButton(TillPanels& counter)
{
    return counter.PnUtil->findChild<QPushButton*>(u"BtInternet"_s);
}

} // namespace

// Works in three stages: the old layout is taken apart with its buttons kept alive, the title bar
// and tabs are put in its place, and each button is moved or made on its page by add() and given
// its handler by run() or forward(). Buttons that TillPanels already made are moved, so
// connections made on them earlier stay in force.
void buildUtilPanel(TillPanels& counter)
{
    QFrame* panel = counter.PnUtil;
    auto* layout = qobject_cast<QVBoxLayout*>(panel->layout());
    // One key filter serves the panel, the tabs and each button that add() handles.
    QObject* keys = utilKeys(counter);

    // The card buttons put on the panel before it is laid out.
    const QStringList cardNames{u"CancelaBanese"_s, u"FechamentoBanese"_s, u"ReimpressãoBanese"_s};
    std::vector<QPushButton*> cards;
    // The pointers are collected in the order of cardNames, which is also their order on the tab.
    // A card that is not on the panel is skipped.
    for (const QString& name : cardNames)
        if (auto* b = panel->findChild<QPushButton*>(name))
            cards.push_back(b);
    // Counts down from the last item, so taking one out does not shift those still to come, and
    // stops at 1 because item 0 is the title, handled below.
    for (int i = layout->count() - 1; i >= 1; --i) {
        QLayoutItem* item = layout->takeAt(i);
        // For a nested layout, its labels are deleted but its other widgets are not. Deleting a
        // layout item frees only the item, so those buttons remain children of the panel until
        // add() moves them.
        if (QLayout* inner = item->layout())
            while (QLayoutItem* child = inner->takeAt(0)) {
                if (auto* label = qobject_cast<QLabel*>(child->widget()))
                    delete label;
                delete child;
            }
        delete item;
    }

    // The title bar: its exit button beside the caption.
    auto* exit = ui::button(panel, u"UtilSaida"_s, u"Sair ( Esc )"_s, Qt::NoFocus);
    QObject::connect(exit, &QPushButton::clicked, &counter, ui::guarded([&counter] { SaidaClick(counter.counter); }));
    // By now the title is the only item left. Its label moves into a row with the exit button, and
    // stretch 1 gives the label the spare width. Only the emptied item is deleted, not the label.
    if (QLayoutItem* titleItem = layout->takeAt(0)) {
        auto* bar = new QHBoxLayout;
        bar->addWidget(titleItem->widget(), 1);
        bar->addWidget(exit);
        delete titleItem;
        layout->addLayout(bar);
    }

    auto* tabs = new QTabWidget(panel);
    tabs->setObjectName(u"PgUtil"_s);
    tabs->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(tabs);
    tabs->setMinimumWidth(620);
    // Makes a tab and returns its layout, top-aligned so that a few buttons do not spread over the
    // height. The digit after & in the caption is the tab's Alt shortcut.
    auto page = [&](const QString& caption) {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        l->setAlignment(Qt::AlignTop);
        tabs->addTab(w, caption);
        return l;
    };
    // Takes the pointer by reference: a null one receives a new button, and any other button is
    // moved here under the given name and caption. StrongFocus replaces the NoFocus given at
    // creation, so the keyboard can reach the buttons in the tabs.
    auto add = [&](QVBoxLayout* l, QPushButton*& b, const QString& name, const QString& caption) {
        if (!b)
            b = new QPushButton;
        b->setParent(nullptr);
        b->setObjectName(name);
        b->setText(caption);
        b->setFocusPolicy(Qt::StrongFocus);
        b->setMinimumHeight(30);
        b->installEventFilter(keys);
        l->addWidget(b);
        // Changing a widget's parent hides it, so a moved button has to be shown again.
        b->show();
        return b;
    };
    // The handler is a plain function pointer, so a lambda passed here must capture nothing. With
    // the TillPanels as receiver, the connection ends when it is destroyed, and the captured
    // reference is not used after that.
    auto run = [&counter](QPushButton* b, void (*handler)(CounterContext&)) {
        QObject::connect(b, &QPushButton::clicked, &counter,
                         ui::guarded([&counter, handler] { handler(counter.counter); }));
    };
    // For buttons whose work is a registered screen or operation: openFromPanel hides this panel
    // and then opens the key, which the lambda holds as its own copy.
    auto forward = [&counter](QPushButton* b, const QString& key) {
        QObject::connect(b, &QPushButton::clicked, &counter, ui::guarded([&counter, key] { openFromPanel(counter, key); }));
    };

    // For buttons that have no field in TillPanels. The argument "fresh = nullptr" yields the
    // variable itself, so add() sees null and makes a new button. Without the reset, the previous
    // button would be moved and renamed instead.
    QPushButton* fresh = nullptr;
    QVBoxLayout* main = page(u"&1 Principal"_s);
    run(add(main, counter.BtCaixaRetirada, u"BtCaixaRetirada"_s, u"&Retirada"_s), &BtRetiradaClick);
    counter.BtCaixaRetirada->setToolTip(u"Retirada de Dinheiro no Caixa"_s);
    run(add(main, counter.BtCaixaEntrada, u"BtCaixaEntrada"_s, u"&Entrada"_s), &BtRecebimentoClick);
    counter.BtCaixaEntrada->setToolTip(u"Entrada de Dinheiro no Caixa"_s);
    run(add(main, counter.BtCaixaNotaFiscal, u"BtCaixaNotaFiscal"_s, u"&Nota Fiscal"_s), [](CounterContext& c) {
        tillPanels(c).PnUtil->hide();
        BtCaixaNotaFiscalClick(c);
    });
    forward(add(main, fresh = nullptr, u"BtFuncoesImpressoraFiscal"_s, u"F12 Funcoes Impressora Fiscal"_s),
            u"TBalcao.BtFuncoesImpressoraFiscalClick"_s);
    run(add(main, fresh = nullptr, u"BtCaixaEditarMovimento"_s, u"Movimento de Vendas"_s), [](CounterContext& c) {
        tillPanels(c).PnUtil->hide();
        shell::Screens::open(c.hub(), u"TEstoqueSaida"_s, {}, &c.counterWindow());
    });
    // The capture itself is the fiscal hooks' (one handler of the button).
    add(main, counter.Sintegra60, u"Sintegra60"_s, u"Gerar 60A"_s);
    forward(add(main, fresh = nullptr, u"BtTabelaImpressora"_s, u"Tabela de Impressora"_s),
            u"TBalcao.BtTabelaImpressoraClick"_s);
    forward(add(main, fresh = nullptr, u"BtRelatorioCaixa"_s, u"F2 - Gerar Relatório de Movimento de Caixa em Tela"_s),
            u"TBalcao.SangriaAcessoClick"_s);

    QVBoxLayout* closing = page(u"&2 Fechamento de Caixa"_s);
    run(add(closing, counter.BtFechamentoOperadora, u"BtFechamentoOperadora"_s,
            u"Fec&Hamento de Caixa Pelo(a) Usuário(a)"_s),
        &BtFechamentoOperadoraClick);
    run(add(closing, counter.BtFechamentoSupervisor, u"BtFechamentoSupervisor"_s,
            u"Conferência de Caixa Su&Pervisor(a)"_s),
        &BtFechamentoSupervisorClick);
    forward(add(closing, counter.BtCaixaEditarCaixa, u"BtCaixaEditarCaixa"_s, u"Editar Arquivo de &Movimento de Caixa"_s),
            u"TApuracaoCaixa.EditarCaixa"_s);

    run(add(page(u"&3 Transferência via FTP"_s), fresh = nullptr, u"BtInternet"_s, u"Enviar / Receber dados via Internet"_s),
        &BtRivunaClick);
    forward(add(page(u"&4 Nota Fiscal Paulista"_s), fresh = nullptr, u"BtNotaFiscalPaulista"_s,
                u"Gerar Arquivo Nota Fiscal Paulista"_s),
            u"TBalcao.BtNotaFiscalPaulistaClick"_s);

    QVBoxLayout* banese = page(u"&5 Cartão Banese"_s);
    // The cards keep their own names and captions and get no handler here. add() needs a pointer
    // it can refer to, hence the local copy.
    for (QPushButton* b : cards) {
        QPushButton* card = b;
        add(banese, card, b->objectName(), b->text());
    }
    forward(add(page(u"&6 Petrax"_s), fresh = nullptr, u"BtEncerrante"_s, u"Encerrante"_s), u"TBalcao.BtEncerranteClick"_s);

    QVBoxLayout* others = page(u"&7 Outras Funcionalidades"_s);
    run(add(others, counter.BtCaixaReimprimirVenda, u"BtCaixaReimprimirVenda"_s, u"Re&Imprimir Venda"_s),
        &BtCaixaReimprimirVendaClick);
    run(add(others, counter.Estorno, u"Estorno"_s, u"Estornar de Produtos"_s), &EstornoClick);
    counter.Estorno->setToolTip(u"Estorno  Parcial de Produtos"_s);
    run(add(others, counter.BtCaixaExcluirVenda, u"BtCaixaExcluirVenda"_s, u"E&xcluir Operação"_s),
        &BtCaixaExcluirVendaClick);
    run(add(others, counter.BtCaixaPapeImpressao, u"BtCaixaPapeImpressao"_s, u"Papel de Impressão"_s), [](CounterContext& c) {
        tillPanels(c).PnUtil->hide();
        BtCaixaPapeImpressaoClick(c);
    });
    // The TEF administration and the calculator stay with the others.
    add(others, counter.AdminCancHiperTEF, u"AdminCancHiperTEF"_s, counter.AdminCancHiperTEF->text());
    // The calculator's click was connected in the TillPanels constructor and survives the move, so
    // connecting it here would open it twice.
    add(others, counter.Maquina, u"Maquina"_s, counter.Maquina->text());

    buildCashPanels(counter);
    buildClosingPanel(counter);

    // A key press goes first to the widget that has the focus. A QTabWidget passes its focus to
    // its tab bar, so the bar needs the filter as well, or Esc and F2 would be missed there.
    panel->installEventFilter(keys);
    tabs->installEventFilter(keys);
    tabs->tabBar()->installEventFilter(keys);
}

// Both buttons need the CAIXA mode and their own right. In another mode they are disabled and the
// rights are not even asked for.
void applyUtilRights(CounterContext& counter)
{
    shell::HubContext& hub = counter.hub();
    const bool cashier = counter.serviceMode() == u"CAIXA"_s;
    TillPanels& c = tillPanels(counter);
    c.BtCaixaRetirada->setEnabled(cashier && hub.rights().UserHasRight(u"caixaexefetivasangria"_s));
    c.BtCaixaEntrada->setEnabled(cashier && hub.rights().UserHasRight(u"caixaexefetivasuprimento"_s));
}

void UtilClick(CounterContext& context)
{
    TillPanels& counter = tillPanels(context);
    // Asked again at each opening, because the nozzle screen may have come or gone since the last
    // one.
    if (QPushButton* meter = counter.PnUtil->findChild<QPushButton*>(u"BtEncerrante"_s))
        meter->setEnabled(context.nozzleScreenShown());
    counter.PnUtil->adjustSize();
    QTabWidget* tabs = pages(counter);
    QPushButton* exchange = exchangeButton(counter);
    // True when the tab in front is the page that holds the exchange button. That button is then
    // handed to ShowCenteredPanel instead of the tabs. The cast gives both branches of the choice
    // one common type.
    const bool exchangeShown = tabs && exchange && tabs->currentWidget() == exchange->parentWidget();
    shell::ShowCenteredPanel(counter.PnUtil, exchangeShown ? static_cast<QWidget*>(exchange) : tabs, counter.tillWidth(),
                             counter.tillHeight(), true);
    counter.PnUtil->raise();
}

// Sets the buttons from the counter's rights, its mode and two settings, and leaves the withdrawal
// and entry buttons to applyUtilRights. It only enables or disables, so a button without
// permission stays visible.
void TillPanels::applyRights()
{
    const CounterRights& r = counter.rights();
    const bool cashier = counter.serviceMode() == u"CAIXA"_s;
    // A setting of blanks only counts as no fiscal printer: "  " trims to empty, and reprinting
    // and the paper choice below stay enabled. With a printer named, both are disabled.
    const bool fiscalPrinter = !shell::cfg::text(counter.hub().settings, shell::cfg::ImpressoraFiscal).trimmed().isEmpty();
    BtCaixaNotaFiscal->setEnabled(r.MovimentoVer);
    BtCaixaEditarCaixa->setEnabled(r.caixaeditacaixa);
    AdminCancHiperTEF->setEnabled(!shell::cfg::text(counter.hub().settings, shell::cfg::TipoTef).trimmed().isEmpty() && r.CaixaAdministrativaTef);
    Estorno->setEnabled(r.CaixaEstornar);
    BtCaixaExcluirVenda->setEnabled(r.ExcluirVenda);
    BtFechamentoSupervisor->setEnabled(cashier && r.Supervisor);
    BtFechamentoOperadora->setEnabled(cashier);
    BtCaixaReimprimirVenda->setEnabled(!fiscalPrinter);
    BtCaixaPapeImpressao->setEnabled(!fiscalPrinter);
    applyUtilRights(counter);
}

// The TillPanels must exist before the card buttons, and those before the layout, which looks them
// up by name. Ownership passes to the caller. The reference held by the click handler stays valid,
// since returning the pointer does not move the object.
std::unique_ptr<CounterFeature> installTillTools(CounterContext& counter)
{
    auto tools = std::make_unique<TillPanels>(counter);
    TillPanels& c = *tools;
    wireBanese(c);
    buildUtilPanel(c);
    // If the counter has no button of that name, nothing is connected, and the panel opens only
    // through a direct call of UtilClick.
    if (QAbstractButton* util = counter.counterButton(u"Util"_s))
        QObject::connect(util, &QAbstractButton::clicked, &c, ui::guarded([&c] { UtilClick(c.counter); }));
    return tools;
}

} // namespace pos::internal
