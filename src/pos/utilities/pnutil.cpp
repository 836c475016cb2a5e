// The counter's utilities panel: seven tabs of buttons, each opening what
// it names, and the common Esc of the counter's pop-up panels.
#include "pos/utilities/pnutil.h"
#include "platform/ui/form.h"
#include "platform/ui/quietabort.h"
#include "pos/counter/balcao.h"
#include "pos/cash/cash.h"
#include "pos/cash/fechamento.h"
#include "pos/receipts/notafiscalbalcao.h"
#include "pos/receipts/notavenda.h"
#include "pos/counter/teclas.h"
#include "pos/utilities/vendas.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/dazivid.h"
#include "shell/menu/screens.h"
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

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// Runs what another part of the program publishes under `key` (a stand-in
// naming it while that part is not built), the panel hidden first.
void openFromPanel(TBalcao& counter, const QString& key)
{
    counter.PnUtil->hide();
    openOperation(counter, key);
}

// Esc on the panel or any of its buttons closes the pop-up panels; F2
// opens the till report.
class UtilKeys : public QObject {
public:
    explicit UtilKeys(TBalcao& counter) : QObject(&counter), counter_(counter) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            ui::runGuarded([this] { SaidaClick(counter_); });
            return true;
        }
        // F2 on the panel: the till report, as on its button.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2
            && counter_.PnUtil->isVisible()) {
            ui::runGuarded([this] { openFromPanel(counter_, u"TBalcao.SangriaAcessoClick"_s); });
            return true;
        }
        if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TBalcao& counter_;
};

QTabWidget* pages(TBalcao& counter) { return counter.PnUtil->findChild<QTabWidget*>(u"PgUtil"_s); }

QPushButton* exchangeButton(TBalcao& counter)
{
    return counter.PnUtil->findChild<QPushButton*>(u"BtInternet"_s);
}

} // namespace

void buildUtilPanel(TBalcao& counter)
{
    QFrame* panel = counter.PnUtil;
    auto* layout = qobject_cast<QVBoxLayout*>(panel->layout());
    auto* keys = new UtilKeys(counter);

    // The card buttons put on the panel before it is laid out.
    const QStringList cardNames{u"CancelaBanese"_s, u"FechamentoBanese"_s, u"ReimpressãoBanese"_s};
    std::vector<QPushButton*> cards;
    for (const QString& name : cardNames)
        if (auto* b = panel->findChild<QPushButton*>(name))
            cards.push_back(b);
    for (int i = layout->count() - 1; i >= 1; --i) {
        QLayoutItem* item = layout->takeAt(i);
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
    QObject::connect(exit, &QPushButton::clicked, &counter, ui::guarded([&counter] { SaidaClick(counter); }));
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
    auto page = [&](const QString& caption) {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        l->setAlignment(Qt::AlignTop);
        tabs->addTab(w, caption);
        return l;
    };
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
        b->show();
        return b;
    };
    auto run = [&counter](QPushButton* b, void (*handler)(TBalcao&)) {
        QObject::connect(b, &QPushButton::clicked, &counter, ui::guarded([&counter, handler] { handler(counter); }));
    };
    auto forward = [&counter](QPushButton* b, const QString& key) {
        QObject::connect(b, &QPushButton::clicked, &counter, ui::guarded([&counter, key] { openFromPanel(counter, key); }));
    };

    QPushButton* fresh = nullptr;
    QVBoxLayout* main = page(u"&1 Principal"_s);
    run(add(main, counter.BtCaixaRetirada, u"BtCaixaRetirada"_s, u"&Retirada"_s), &BtRetiradaClick);
    counter.BtCaixaRetirada->setToolTip(u"Retirada de Dinheiro no Caixa"_s);
    run(add(main, counter.BtCaixaEntrada, u"BtCaixaEntrada"_s, u"&Entrada"_s), &BtRecebimentoClick);
    counter.BtCaixaEntrada->setToolTip(u"Entrada de Dinheiro no Caixa"_s);
    run(add(main, counter.BtCaixaNotaFiscal, u"BtCaixaNotaFiscal"_s, u"&Nota Fiscal"_s), [](TBalcao& c) {
        c.PnUtil->hide();
        BtCaixaNotaFiscalClick(c);
    });
    forward(add(main, fresh = nullptr, u"BtFuncoesImpressoraFiscal"_s, u"F12 Funcoes Impressora Fiscal"_s),
            u"TBalcao.BtFuncoesImpressoraFiscalClick"_s);
    run(add(main, fresh = nullptr, u"BtCaixaEditarMovimento"_s, u"Movimento de Vendas"_s), [](TBalcao& c) {
        c.PnUtil->hide();
        shell::Screens::open(c.hub(), u"TEstoqueSaida"_s, {}, &c);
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
    run(add(others, counter.BtCaixaPapeImpressao, u"BtCaixaPapeImpressao"_s, u"Papel de Impressão"_s), [](TBalcao& c) {
        c.PnUtil->hide();
        BtCaixaPapeImpressaoClick(c);
    });
    // The TEF administration and the calculator stay with the others.
    add(others, counter.AdminCancHiperTEF, u"AdminCancHiperTEF"_s, counter.AdminCancHiperTEF->text());
    add(others, counter.Maquina, u"Maquina"_s, counter.Maquina->text());

    buildCashPanels(counter);
    buildClosingPanel(counter);

    panel->installEventFilter(keys);
    tabs->installEventFilter(keys);
    tabs->tabBar()->installEventFilter(keys);
}

void applyUtilRights(TBalcao& counter)
{
    shell::TFormDazivid& hub = counter.hub();
    const bool cashier = counterModule().ModoAtendimento == u"CAIXA"_s;
    counter.BtCaixaRetirada->setEnabled(cashier && hub.UserHasRight(u"caixaexefetivasangria"_s));
    counter.BtCaixaEntrada->setEnabled(cashier && hub.UserHasRight(u"caixaexefetivasuprimento"_s));
}

void UtilClick(TBalcao& counter)
{
    if (QPushButton* meter = counter.PnUtil->findChild<QPushButton*>(u"BtEncerrante"_s))
        meter->setEnabled(counter.PnTelaPetrax->isVisible());
    counter.PnUtil->adjustSize();
    QTabWidget* tabs = pages(counter);
    QPushButton* exchange = exchangeButton(counter);
    const bool exchangeShown = tabs && exchange && tabs->currentWidget() == exchange->parentWidget();
    shell::ShowCenteredPanel(counter.PnUtil, exchangeShown ? static_cast<QWidget*>(exchange) : tabs, counter.width(),
                             counter.height(), true);
    counter.PnUtil->raise();
}

void closeOnEsc(TBalcao& counter, QWidget* widget)
{
    widget->installEventFilter(new UtilKeys(counter));
}

void SaidaClick(TBalcao& counter)
{
    if (auto* number = counter.PnEstornar->findChild<QLineEdit*>(u"NumVendaEstornar"_s))
        number->setInputMask({});
    for (QFrame* p : {counter.PnFechamento, counter.PnCancelaBanese, counter.PnExcluirVenda,
                      counter.PnUtil, counter.PnCodigoFabrica, counter.PnEstornar, counter.PnReceber,
                      counter.PnRetirada, counter.pnCat52, counter.PnAdmTEF})
        p->hide();
    counter.hideFeaturePanels();
    focusEntry(counter);
}

} // namespace pos::internal
