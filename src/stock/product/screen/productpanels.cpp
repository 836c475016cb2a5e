// The serial-number and clone panels of the product register.
#include "stock/product/screen/estoquecadastro.h"
#include "stock/product/screen/productcaptions.h"
#include "shell/components/registerframe.h"
#include "stock/product/productrules.h"
#include "stock/labels/paineisetiqueta.h"
#include "stock/product/screen/kindcolours.h"
#include "stock/product/productfilter.h"
#include "stock/product/clone.h"
#include "stock/product/pictures.h"
#include "platform/ui/filedialog.h"
#include "platform/print/pages.h"
#include "printing/api/preview.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/cursor.h"
#include "platform/ui/controltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "platform/print/systemprinters.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/calendario.h"
#include "shell/dialogs/f3combo.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/cfg.h"
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QGroupBox>
#include <QDir>
#include <QStyle>
#include <QVBoxLayout>

namespace stock::internal {

using namespace Qt::StringLiterals;
// Runs two panels that open over the register: one lists the serial rows of the product under the
// cursor, the other collects the cloning options and hands them to ProductCloner. Each panel is
// built hidden, shown by its own button handler and closed by its own exit handler. The serial
// grid reads the module's shared Serie query, so its model is reloaded whenever that query is
// opened or closed here. The builders have to run before the click handlers, which use the widgets
// without testing for them.
void TEstoqueCadastro::buildSerialPanel()
{
    PnSerie = ui::panel(this, u"PnSerie"_s);
    PnSerie->setFrameShape(QFrame::Box);
    PnSerie->setAutoFillBackground(true);
    auto* m = new ui::QueryGridModel(this);
    // The model stays bound to the module's Serie query. The handlers below only reopen or close
    // that query and then call reload(); the field names here must be among the columns the select
    // brings back.
    m->bind(module->Serie, {{.field = u"CODIGOBARRA"_s, .title = u"Código de Barra"_s}, {.field = u"numero"_s, .title = u"numero"_s}});
    DbgSerie = new QTableView(PnSerie);
    DbgSerie->setObjectName(u"DbgSerie"_s);
    DbgSerie->setModel(m);
    DbgSerie->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbgSerie->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbgSerie->setMinimumSize(420, 220);
    DbgSerie->installEventFilter(this);
    DbgSerie->horizontalHeader()->setStretchLastSection(true);
    QPushButton* exit = ui::button(PnSerie, u"SaidaProdutosAssociados"_s, u"Esc"_s);
    connect(exit, &QPushButton::clicked, this, [this] { SaidaProdutosAssociadosClick(); });
    using namespace ui::layout;
    Column{ui::label(PnSerie, u"LbPnSerie"_s, u"Produtos Associados"_s), DbgSerie, Row{Stretch{}, exit}}.attachTo(PnSerie);
    // Hidden at once, since a child widget would otherwise appear together with the form.
    PnSerie->hide();
}

void TEstoqueCadastro::BtSerieClick()
{
    db::Query& q = module->Estoque;
    // A closed list is caught first, so currentRow() is asked only of an open query. Without a
    // product in focus the panel stays shut.
    if (!q.isOpen() || !q.currentRow())
        return;
    // Matched on code and company together: for product 15 of company 2, serials kept under code
    // 15 in another company stay out.
    hub_.sql().OpenQueryRetrying(module->Serie, hub_.ZivaraRede,
                                 u"select * from serie where Codigo="_s + db::quote(q.textOf(u"CODIGO"_s)) + u" and Empresa="_s
                                     + db::quote(q.textOf(u"EMPRESA"_s)) + u" order by Empresa,Codigo,CodigoBarra"_s,
                                 true);
    // The cast is unchecked and relies on buildSerialPanel having set a QueryGridModel. Putting a
    // proxy model in the grid would break this line and the one in the exit handler.
    static_cast<ui::QueryGridModel*>(DbgSerie->model())->reload();
    PnSerie->adjustSize();
    shell::ShowCenteredPanel(PnSerie, DbgSerie, width(), height(), true);
}

void TEstoqueCadastro::SaidaProdutosAssociadosClick()
{
    // The query is closed before the reload, so the grid lets go of the old product's serials
    // before the panel is hidden.
    module->Serie.close();
    static_cast<ui::QueryGridModel*>(DbgSerie->model())->reload();
    PnSerie->hide();
    // recNo() is taken as counting from one and model rows count from zero: record 7 selects row
    // 6, and a record number of 0 is held at row 0.
    DbgEstoque->setCurrentIndex(model->index(std::max(0, module->Estoque.recNo() - 1), 1));
    DbgEstoque->setFocus();
}

// Makes the run and exit buttons of a panel and returns them in that order; placing them in a
// layout is left to the caller. Only the run action goes through runGuarded, the exit action is
// called directly.
std::pair<QPushButton*, QPushButton*> TEstoqueCadastro::panelButtons(QFrame* panel, const QString& runName,
                                                                     const QString& runCaption, const QString& exitName,
                                                                     std::function<void()> run, std::function<void()> exit)
{
    QPushButton* go = ui::button(panel, runName, runCaption);
    go->setToolTip(u"Executar"_s);
    QPushButton* out = ui::button(panel, exitName, u"Esc"_s);
    out->setToolTip(u"Saída"_s);
    // The function is captured by copy, because the parameter is gone by the time the button is
    // clicked.
    connect(go, &QPushButton::clicked, this, [run] { ui::runGuarded(run); });
    connect(out, &QPushButton::clicked, this, [exit] { exit(); });
    return {go, out};
}

void TEstoqueCadastro::buildClonePanel()
{
    PnClonar = ui::panel(this, u"PnClonar"_s);
    PnClonar->setFrameShape(QFrame::Box);
    PnClonar->setAutoFillBackground(true);
    EdClone = ui::edit(PnClonar, u"EdClone"_s);
    EdCodigoClone = ui::edit(PnClonar, u"EdCodigoClone"_s);
    EdCodigoClone->setMaxLength(11);
    const auto choice = [this](const char* name, const char* caption) {
        // Radio buttons with the same parent exclude one another, so creating them all on PnClonar
        // is what keeps the modes to one at a time.
        auto* r = new QRadioButton(QString::fromUtf8(caption), PnClonar);
        r->setObjectName(QString::fromLatin1(name));
        return r;
    };
    CkClonarUnico = choice("CkClonarUnico", "Informe Qtde de Clones");
    CkClonarTodas = choice("CkClonarTodas", "Clonar para Todas as Empresas o ítem em foco");
    CkClonarEmpresa = choice("CkClonarEmpresa", "Clonar Todos os Itens para Empresa");
    CkIgualarPreco = choice("CkIgualarPreco", "Igualar os Preços, Grupo, SubGrupo, Fornecedor, Unidade em função da Empresa ");
    CkClonarUnico->setChecked(true);
    // Cloning to all companies is offered only when the setting is exactly "S"; any other text, an
    // empty one included, leaves the choice disabled.
    CkClonarTodas->setEnabled(shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"S"_s);
    CbEmpresaClone = ui::combo(PnClonar, u"CbEmpresaClone"_s);
    CbEmpresaPreco = ui::combo(PnClonar, u"CbEmpresaPreco"_s);
    for (QComboBox* c : {CbEmpresaClone, CbEmpresaPreco}) {
        // The blank first entry becomes the current one, so no company is preselected and
        // currentText() is empty until the user picks one.
        c->addItem(QString());
        c->addItems(companies_);
        c->installEventFilter(this);
    }
    ClonarProgresso = new QProgressBar(PnClonar);
    ClonarProgresso->setObjectName(u"ClonarProgresso"_s);
    auto [run, exit] = panelButtons(PnClonar, u"SigaClone"_s, u"Enter"_s, u"SaidaClone"_s, [this] { SigaCloneClick(); },
                                    [this] { SaidaCloneClick(); });
    for (QLineEdit* e : {EdClone, EdCodigoClone}) {
        e->installEventFilter(this);
        // Enter in either field starts the same guarded run as the button.
        connect(e, &QLineEdit::returnPressed, this, [this] { ui::runGuarded([this] { SigaCloneClick(); }); });
    }
    using namespace ui::layout;
    Column{ui::label(PnClonar, u"LbClonar"_s, u"Clonar Produto"_s),
           Row{CkClonarUnico, EdClone, ui::label(PnClonar, u"LbCodigoClone"_s, u"Código"_s), EdCodigoClone},
           CkClonarTodas,
           Row{CkClonarEmpresa, CbEmpresaClone},
           Row{CkIgualarPreco, CbEmpresaPreco},
           ClonarProgresso,
           Row{Stretch{}, run, exit}}
        .attachTo(PnClonar);
    PnClonar->hide();
}

void TEstoqueCadastro::BtEstoqueClonarClick()
{
    // Clears the progress left by an earlier run.
    ClonarProgresso->setValue(0);
    if (auto r = ProductRules(hub_).checkClone(module->Estoque)) {
        showRefusal(*r, this);
        return;
    }
    // Each opening starts at one copy. The mode, the code and the companies are not reset here and
    // keep their last state.
    EdClone->setText(u"1"_s);
    PnClonar->adjustSize();
    shell::ShowCenteredPanel(PnClonar, EdClone, width(), height(), true);
    PnClonar->raise();
}

void TEstoqueCadastro::SaidaCloneClick()
{
    PnClonar->hide();
    SaidaObjetosClick();
}

void TEstoqueCadastro::SigaCloneClick()
{
    CloneChoice choice;
    // The buttons are tested in turn and Quantity is what remains, so it also applies if none of
    // the other three is checked.
    choice.mode = CkClonarTodas->isChecked()     ? CloneMode::AllCompanies
                  : CkClonarEmpresa->isChecked() ? CloneMode::AllToCompany
                  : CkIgualarPreco->isChecked()  ? CloneMode::CopyPrices
                                                 : CloneMode::Quantity;
    choice.code = EdCodigoClone->text();
    choice.quantity = EdClone->text();
    // Price copying has its own company box. The other modes pass the clone box, even those whose
    // row on the panel shows no company.
    choice.company = choice.mode == CloneMode::CopyPrices ? CbEmpresaPreco->currentText() : CbEmpresaClone->currentText();
    ProductCloner cloner(hub_, *module);
    // QProgressBar turns into a busy indicator when minimum and maximum are both 0, so a run with
    // nothing to count still gets a maximum of 1.
    cloner.setMaximum = [this](int maximum) { ClonarProgresso->setMaximum(std::max(1, maximum)); };
    cloner.setPosition = [this](int at) { ClonarProgresso->setValue(at); };
    // Declared outside the lambda because it is filled in there and read after the list is showing
    // again.
    CloneOutcome outcome;
    // The save before the copies reads the list again.
    showingListAfter([&] {
        ProductWaitCursor wait(this);
        outcome = cloner.run(choice);
    });
    // When the run did not take place, outcome.focus names the field to go back to. The panel
    // stays open with its entries so they can be corrected, and a name that matches no child
    // leaves the focus alone.
    if (!outcome.ran()) {
        if (QWidget* w = PnClonar->findChild<QWidget*>(outcome.focus))
            w->setFocus();
        return;
    }
    refreshList();
    if (choice.mode == CloneMode::AllToCompany)
        ui::ShowMessageBox(nick() + u", Clonagem Concluída com Sucesso !!!"_s, u"Sucesso !!!"_s, u"OK"_s, 0, ui::clGreen);
    SaidaCloneClick();
}

} // namespace stock::internal
