/*
 * Lets the user pick one of four fuel reports and a period, fill in the extra values that report
 * takes, and preview it. The text of the current list entry drives everything: it selects the page
 * of extra fields, and on confirmation it decides which builder runs. The fields' texts go to that
 * builder as typed, without being parsed here. The builder returns a banded report for the
 * preview, or null, which leaves the screen open for another try.
 */
#include "fuel/relatoriopetrax.h"
#include "fuel/fuelbooks.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/form.h"
#include "platform/ui/quietabort.h"
#include "reports/api/reportlayer.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/menu/screens.h"
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace fuel::internal {

using namespace Qt::StringLiterals;

namespace {

// These texts are both the labels in the list and the keys compared in selectReport and SigaClick.
// A new report needs its text in the list and a branch in both methods.
const QString kLmc = u"LMC - Livro de Movimentação de Combustivel"_s;
const QString kLmpCompra = u"LMP Compra"_s;
const QString kLmpVenda = u"LMP Venda"_s;
const QString kVenda = u"Venda de Combustivel"_s;

// Takes its initial text in the same dd/MM/yyyy layout as the mask, so the slashes fall in place.
// SigaClick passes the text on, slashes included.
QLineEdit* dateEdit(QWidget* parent, const QString& name, const QDate& day)
{
    QLineEdit* e = ui::edit(parent, name, 90);
    e->setInputMask(u"99/99/9999"_s);
    e->setText(day.toString(u"dd/MM/yyyy"_s));
    return e;
}

} // namespace

TRelatorioPetrax::TRelatorioPetrax(shell::HubContext& hub, QWidget* parent) : ui::Screen(parent), hub_(hub)
{
    setObjectName(u"RelatorioPetrax"_s);
    setWindowTitle(u"Geração de Relatórios"_s);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* list = new QGroupBox(u"Tipo de Relatório"_s, this);
    auto* listLayout = new QVBoxLayout(list);
    LbRelatorio = new QListWidget(list);
    LbRelatorio->setObjectName(u"LbRelatorio"_s);
    LbRelatorio->addItems({kLmc, kLmpCompra, kLmpVenda, kVenda});
    // The list orders itself by text, so a row number says nothing about which report it holds;
    // the code compares texts instead.
    LbRelatorio->setSortingEnabled(true);
    LbRelatorio->sortItems();
    listLayout->addWidget(LbRelatorio);
    top->addWidget(list, 1);

    auto* period = new QGroupBox(u" Período a Analisar "_s, this);
    auto* periodLayout = new QFormLayout(period);
    const QDate today = QDate::currentDate();
    // The period starts as the current month so far: opened on 17 March, it reads 01/03 to 17/03
    // of that year.
    EdInicio = dateEdit(period, u"EdInicio"_s, QDate(today.year(), today.month(), 1));
    EdFim = dateEdit(period, u"EdFim"_s, today);
    periodLayout->addRow(u"Início"_s, EdInicio);
    periodLayout->addRow(u"Fim"_s, EdFim);
    top->addWidget(period);
    layout->addLayout(top);

    // One page of complements per book; the sales report has none.
    Complementos = new QStackedWidget(this);
    auto* compra = new QGroupBox(u"Complemento LMP Compra"_s, Complementos);
    auto* compraLayout = new QFormLayout(compra);
    EdEstoqueAbertura = ui::edit(compra, u"EdEstoqueAbertura"_s, 120);
    EdFolhaCompra = ui::edit(compra, u"EdFolhaCompra"_s, 60);
    EdOutrasEntradas = ui::edit(compra, u"EdOutrasEntradas"_s, 120);
    EdEstoqueMedio = ui::edit(compra, u"EdEstoqueMedio"_s, 120);
    compraLayout->addRow(u"Estoque Abertura"_s, EdEstoqueAbertura);
    compraLayout->addRow(u"Folha Número"_s, EdFolhaCompra);
    compraLayout->addRow(u"Outras Entradas"_s, EdOutrasEntradas);
    compraLayout->addRow(u"Estoque Físico Médio"_s, EdEstoqueMedio);
    auto* lmc = new QGroupBox(u"Complemento LMC"_s, Complementos);
    auto* lmcLayout = new QFormLayout(lmc);
    EdFolhaInicial = ui::edit(lmc, u"EdFolhaInicial"_s, 60);
    EdFolhaInicial->setText(u"1"_s);
    MmObservacoesLmc = new QPlainTextEdit(lmc);
    MmObservacoesLmc->setObjectName(u"MmObservacoesLmc"_s);
    lmcLayout->addRow(u"Folha Inicial Número"_s, EdFolhaInicial);
    lmcLayout->addRow(u"Observações"_s, MmObservacoesLmc);
    auto* venda = new QGroupBox(u"Complemento LMP Venda"_s, Complementos);
    auto* vendaLayout = new QFormLayout(venda);
    EdFolhaVenda = ui::edit(venda, u"EdFolhaVenda"_s, 60);
    EdOutrasSaidas = ui::edit(venda, u"EdOutrasSaidas"_s, 120);
    MmObservacoesVenda = new QPlainTextEdit(venda);
    MmObservacoesVenda->setObjectName(u"MmObservacoesVenda"_s);
    vendaLayout->addRow(u"Folha Número"_s, EdFolhaVenda);
    vendaLayout->addRow(u"Outras Saidas"_s, EdOutrasSaidas);
    vendaLayout->addRow(u"Observações"_s, MmObservacoesVenda);
    // The order of these four calls fixes the indexes selectReport uses: 0 purchases, 1 LMC, 2
    // sales book, 3 the empty page.
    Complementos->addWidget(compra);
    Complementos->addWidget(lmc);
    Complementos->addWidget(venda);
    Complementos->addWidget(new QWidget(Complementos));
    layout->addWidget(Complementos);

    Gauge = new QProgressBar(this);
    Gauge->setObjectName(u"Gauge"_s);
    Gauge->setRange(0, 4);
    Gauge->setValue(0);
    layout->addWidget(Gauge);
    auto* buttons = new QHBoxLayout;
    BtSiga = ui::button(this, u"BtSiga"_s, u"&Siga"_s);
    BtEsc = ui::button(this, u"BtEsc"_s, u"Esc"_s);
    buttons->addStretch();
    buttons->addWidget(BtSiga);
    buttons->addWidget(BtEsc);
    layout->addLayout(buttons);
    setEscapeButton(BtEsc);
    connect(BtSiga, &QPushButton::clicked, this, ui::guarded([this] { SigaClick(); }));
    connect(BtEsc, &QPushButton::clicked, this, &QWidget::close);
    // Connected before the first row is chosen, so that choice already runs selectReport.
    // Otherwise the stack would stay on page 0, the purchases, while the list shows the LMC
    // selected.
    connect(LbRelatorio, &QListWidget::currentRowChanged, this, [this] { selectReport(); });
    LbRelatorio->setCurrentRow(0);
    resize(620, 420);
}

TRelatorioPetrax* TRelatorioPetrax::DefineForm(shell::HubContext& hub, QWidget* parent)
{
    bool created = false;
    auto* screen = shell::Screens::openSingle<TRelatorioPetrax>(
        [&] {
            auto* s = new TRelatorioPetrax(hub, parent);
            // Closing, by Esc too, destroys the screen and whatever was typed in it.
            s->setAttribute(Qt::WA_DeleteOnClose);
            return s;
        },
        &created);
    // Only a new screen is placed and shown; one already open keeps its position and is just
    // brought forward.
    if (created) {
        shell::PlaceUnderTopBar(screen, hub);
        screen->show();
    }
    screen->raise();
    screen->activateWindow();
    screen->LbRelatorio->setFocus();
    return screen;
}

void TRelatorioPetrax::selectReport()
{
    // With no current item the text is empty, matches no report and ends on the empty page 3.
    const QString chosen = LbRelatorio->currentItem() ? LbRelatorio->currentItem()->text() : QString();
    Complementos->setCurrentIndex(chosen == kLmpCompra ? 0 : chosen == kLmc ? 1 : chosen == kLmpVenda ? 2 : 3);
}

void TRelatorioPetrax::SigaClick()
{
    const QString chosen = LbRelatorio->currentItem() ? LbRelatorio->currentItem()->text() : QString();
    // The run's work tables go when the preview closes.
    reports::internal::RunTables run(hub_);
    Gauge->setValue(1);
    // Stays null when no text matches, which then ends the same way as a builder that returns
    // nothing. Being declared after the run, it is released before it on every return.
    std::shared_ptr<report::BandedReport> report;
    if (chosen == kLmc)
        report = RelLmc(hub_, run, EdInicio->text(), EdFim->text(), EdFolhaInicial->text(), MmObservacoesLmc->toPlainText());
    else if (chosen == kLmpCompra)
        report = RelLmpCompra(hub_, run,
                              {.start = EdInicio->text(), .end = EdFim->text(), .opening = EdEstoqueAbertura->text(),
                               .sheet = EdFolhaCompra->text(), .otherEntries = EdOutrasEntradas->text(), .averageStock = EdEstoqueMedio->text()});
    else if (chosen == kLmpVenda)
        report = RelLmpVenda(hub_, run,
                             {.start = EdInicio->text(), .end = EdFim->text(), .sheet = EdFolhaVenda->text(),
                              .otherExits = EdOutrasSaidas->text(), .observations = MmObservacoesVenda->toPlainText()});
    else if (chosen == kVenda)
        report = RelVendaCombustivel(hub_, run, EdInicio->text(), EdFim->text());
    // Full for a finished report, back to zero for none.
    Gauge->setValue(report ? 4 : 0);
    if (!report) {
        // The LMC alone returns the cursor to its first sheet number, ready to be corrected.
        if (chosen == kLmc)
            EdFolhaInicial->setFocus();
        return;
    }
    reports::internal::showReport(this, report, u"V"_s, &hub_);
    // Ready for another run, as the screen stays open after the preview call returns.
    Gauge->setValue(0);
}

} // namespace fuel::internal
