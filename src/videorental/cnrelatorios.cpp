// The rental till's reports: the report panel (F2 of the fiscal panel) with
// its period, operator, company and till, and the three reports it runs (the
// till report of a period, the sales statement and the receipts detail),
// built by the shop's till reports with the rental's way of counting; and
// the till movement editor of the supervisor's page.
#include "videorental/cnbalcao.h"
#include "platform/ui/form.h"
#include "platform/ui/quietabort.h"
#include "pos/api/tillreportpanel.h"
#include "pos/api/tillreportparts.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

using namespace Qt::StringLiterals;

namespace videorental::internal {


void TCnBalcao::installTillReports()
{
    QFrame* panel = PnSangria;
    panel->findChild<QLabel*>(u"LbPnSangria"_s)->setText(u"Relatório de Movimento de Caixa"_s);
    delete panel->findChild<QLabel*>(u"LbAvisoPnSangria"_s);
    const pos::TillReportWidgets f =
        pos::layOutReportFields(*panel, {.user = u"Operador"_s, .serviceOrders = false, .upperOperator = true});
    std::tie(CkCaixaTela, CkTotalIndependente, CkDetalheRecebimento) = std::tuple(f.movement, f.statement, f.receipts);
    std::tie(DataInicioSangria, DataFimSangria, EdCaixa, CbOperador, CbEmpresa) =
        std::tuple(f.start, f.end, f.till, f.operators, f.companies);
    std::tie(CkOperador, CkVendas, CkProdutos, CkDiretoImpressora) =
        std::tuple(f.all, static_cast<QCheckBox*>(f.sales), f.products, f.direct);
    PnMemoSangria = popUp(u"PnMemoSangria"_s, u"Relatório na Impressora Fiscal"_s);

    tillReports = new pos::TillReportController(
        hub_, *this,
        {.window = this,
         .panel = PnSangria,
         .memoPanel = PnMemoSangria,
         .reportButton = Sangria,
         .tillNumber = [this] { return NumCaixa->text(); },
         .hasRight = [this] { return DireitoAbortarVenda; },
         // A releaser who holds the right, on the release panel; its
         // release opens the reports.
         .release =
             [this](const QString& caption, const QString&) {
                 PnCupom->hide();
                 openRelease(caption);
                 return false;
             },
         // The lists as they are now.
         .fillLists = [this] { pos::fillReportLists(hub_, *CbOperador, *CbEmpresa); },
         .show =
             [this](QFrame& p, QWidget& focus) {
                 PnCupom->hide();
                 showPopUp(&p, &focus);
             },
         .focusBack = [this] { DEntrada->setFocus(); },
         .options =
             [this] {
                 pos::TillReportOptions o = pos::readReportOptions(*PnSangria);
                 o.rentalCounting = true;
                 return o;
             },
         // One till and one operator exactly, of every company.
         .rules = {.receiptsOfEveryCompany = true, .waitCursor = true},
         .fiscalLines =
             [this] {
                 return std::optional(pos::tillTotalsByForm(
                     hub_, shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao).trimmed(), NumCaixa->text().trimmed()));
             }});

    QPushButton* leave = panel->findChild<QPushButton*>(u"SangriaSaida"_s);
    leave->disconnect(this);
    auto* layout = static_cast<QVBoxLayout*>(panel->layout());
    layout->insertLayout(1, f.grid);
    layout->insertWidget(2, pos::addReportButtons(*panel, *tillReports, leave).run);
    panel->setMinimumWidth(440);
    // The direct print keeps the report to the start date too.
    connect(CkDiretoImpressora, &QCheckBox::clicked, this, [this] {
        if (!CkOperador->isChecked())
            DataFimSangria->setText(DataInicioSangria->text());
    });
    tillReports->installKeys(pos::reportFieldOrder(f));

    // F2 of the fiscal panel, its F7, and the supervisor's movement editor.
    connect(Sangria, &QPushButton::clicked, this, ui::guarded([this] { tillReports->SangriaAcessoClick(); }));
    const pos::TillMemo memo =
        pos::addTillMemoPanel(*PnMemoSangria, *tillReports, {.print = u"SigaMemoSangria"_s, .leave = u"SaidaMemoSangria"_s});
    MemoSangria = memo.memo;
    for (QWidget* w : {static_cast<QWidget*>(memo.memo), static_cast<QWidget*>(memo.print), static_cast<QWidget*>(memo.leave)})
        PnMemoSangria->layout()->addWidget(w);
    SangriaImp->disconnect(this);
    connect(SangriaImp, &QPushButton::clicked, this, ui::guarded([this] { tillReports->SangriaTelaFiscal(); }));
    EdicaoCaixa->disconnect(this);
    connect(EdicaoCaixa, &QPushButton::clicked, this, ui::guarded([this] {
                PnUtil->hide();
                EdicaoCaixaClick();
            }));
}

void TCnBalcao::EdicaoCaixaClick()
{
    setCursor(Qt::WaitCursor);
    shell::Screens::open(hub_, pos::screens::EditarCaixa, {u"Caixa"_s}, this);
    unsetCursor();
}

} // namespace videorental::internal
