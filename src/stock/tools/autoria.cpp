// The stock utility form: its frame and the stock adjustment panel with the
// counting page.
#include "stock/tools/autoria.h"
#include "shell/dialogs/f3combo.h"
#include "stock/tools/grid.h"
#include "platform/db/sqltext.h"
#include "printing/printing_api.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/context.h"
#include "shell/hub/clock.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include "stock/tools/ajuste.h"
#include "stock/tools/textfile.h"
#include <QStyledItemDelegate>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include "shell/cfg.h"

namespace stock::internal {

using namespace Qt::StringLiterals;

namespace {

const QString kAjusteFields[] = {u"CODIGO"_s, u"DESCRICAO"_s, u"CODIGOFORNECEDOR"_s, u"SALDODESEJADO"_s, u"SALDOATUAL"_s,
                                 u"SALDODIFERENCA"_s};

// The cells' editor: Enter commits the cell and then does what Enter on
// the grid does, in that order.
class EnterDelegate : public QStyledItemDelegate {
public:
    EnterDelegate(QObject* parent, std::function<void()> enter) : QStyledItemDelegate(parent), enter_(std::move(enter)) {}

protected:
    // Keys other than Enter, and events of objects that are no widgets, go to the base delegate.
    // Both the main Enter key and the keypad's are taken.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                // Edits still pending in the models are carried out now, so that enter_ sees the
                // outcome of this cell: it looks at cellTaken_, which the cell handler sets.
                ui::QueryGridModel::runAllPendingEdits();
                enter_();
                // The key ends here; passed on, the base delegate would handle the same Enter
                // again on an editor already told to close.
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    std::function<void()> enter_;
};

} // namespace

// The adjustment list lives on the workstation's connection and the transfer's dataset on the
// network's. The form deletes itself on closing, so runForm() creates it with new and does not
// delete it after a normal run.
TAutoria::TAutoria(shell::HubContext& hub, QWidget* parent)
    : ui::Screen(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                             | Qt::WindowCloseButtonHint),
      Ajuste(&hub.ZivaraLocal), Transfere(&hub.ZivaraRede), hub_(hub)
{
    setObjectName(u"Autoria"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    // Enter has its own meaning in the grids and in the code field, handled by EnterDelegate and
    // eventFilter(), so the form must not treat it as Tab.
    setEnterAsTab(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    footer_ = ui::label(this, u"Rodape"_s);
    footer_->setAlignment(Qt::AlignCenter);
    // Hidden until showPanel() is given a footer text.
    footer_->hide();
    hub_.panels().TipoVideo(this);
}

TAutoria::~TAutoria() = default;

QString TAutoria::nick() const { return shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario); }

bool TAutoria::multiCompany() const { return shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"S"_s; }

QPushButton* TAutoria::addButton(QWidget* parent, const QString& name, const QString& caption, void (TAutoria::*slot)())
{
    QPushButton* b = ui::button(parent, name, caption);
    buttons.insert(name, b);
    // The slot runs under ui::runGuarded, so a ui::quietAbort() raised in a handler ends that
    // click alone. A null slot only registers the button, and the caller connects it.
    if (slot)
        connect(b, &QPushButton::clicked, this, [this, slot] { ui::runGuarded([&] { (this->*slot)(); }); });
    return b;
}

void TAutoria::showPanel(QFrame* panel, const QString& title, const QString& footer)
{
    // A panel exists only after its builder has run, so the others may still be null.
    for (QFrame* p : {PnAjuste, PnTransfere, PnUnirVenda, PnFilial, PnAutor, PnPapiro})
        if (p && p != panel)
            p->hide();
    setWindowTitle(title);
    layout()->addWidget(panel);
    panel->show();
    if (!footer.isEmpty()) {
        footer_->setText(footer);
        footer_->setStyleSheet(u"background: #008080; color: white; padding: 3px;"_s);
        // Added after the panel, so that the footer lies below it in the layout.
        layout()->addWidget(footer_);
        footer_->show();
    }
    adjustSize();
    // Centred across, and down in the space below the hub's top bar.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // With 1040 pixels of screen, a top bar of 90 and a form 640 high, the form starts at
    // (1040-640-90)/2+90 = 245, which leaves 155 free above and below it. The max() keeps a form
    // too large for the screen from starting off its edge.
    const int offset = shell::cfg::text(hub_.settings, shell::cfg::Altura).toInt();
    move(screen.x() + std::max(0, (screen.width() - width()) / 2),
         screen.y() + std::max(0, (screen.height() - height() - offset) / 2 + offset));
}

// ------------------------------------------------------------ the adjustment

void TAutoria::buildAjuste()
{
    // Both pages show the same dataset through one model: the first for typing, the second for
    // counting by code. Only the builder runs here; the list is opened later by prepareAjuste().
    PnAjuste = ui::panel(this, u"PnAjuste"_s);
    auto* v = new QVBoxLayout(PnAjuste);
    auto* top = new QHBoxLayout;
    LbEmpresa = ui::label(PnAjuste, u"LbEmpresa"_s, u"Empresa"_s);
    CbEmpresa = ui::combo(PnAjuste, u"CbEmpresa"_s);
    CbEmpresa->setMinimumWidth(200);
    top->addWidget(LbEmpresa);
    top->addWidget(CbEmpresa);
    top->addStretch(1);
    v->addLayout(top);

    Pg = new QTabWidget(PnAjuste);
    Pg->setObjectName(u"Pg"_s);
    ajusteModel = new ui::QueryGridModel(this);
    // The order of these columns is relied on elsewhere by number: enterInAjuste() steps right
    // while below 3, lookupDescription() goes to 3, and the cell rule greys 4 and 5. The
    // description is not editable, as it comes with the product.
    ajusteModel->bind(Ajuste, {{.field = u"CODIGO"_s, .title = u"Código"_s, .editable = true},
                               {.field = u"DESCRICAO"_s, .title = u"Descrição [ F3 ]"_s},
                               {.field = u"CODIGOFORNECEDOR"_s, .title = u"Código Fábrica"_s, .editable = true},
                               numberColumn(u"SALDODESEJADO"_s, u"Saldo Desejado"_s, true),
                               numberColumn(u"SALDOATUAL"_s, u"Saldo Atual"_s, true),
                               numberColumn(u"SALDODIFERENCA"_s, u"Diferença"_s, true)});
    // cellTaken_ turns true only when setAjusteText() comes back. A refusal aborts out of it and
    // leaves the flag false, which keeps the Enter delegate from moving on.
    ajusteModel->setCellEditor([this](int row, const QString& field, const QString& text) {
        cellTaken_ = false;
        // recNo() counts from 1 and grid rows from 0. The dataset is moved to the edited cell's
        // row only when no row is pending, since a pending row must first be saved or cancelled.
        if (row != Ajuste.recNo() - 1 && !editing(Ajuste))
            Ajuste.moveTo(row + 1);
        setAjusteText(field, text);
        cellTaken_ = true;
        return true;
    });
    ajusteModel->setCellRule([](int row, int column, int role) -> QVariant {
        if (row >= 0 && role == Qt::BackgroundRole && (column == 4 || column == 5))
            return QColor(Qt::lightGray);
        return {};
    });
    auto makeGrid = [this](QWidget* page, const QString& name, bool editable) {
        auto* grid = new QTableView(page);
        grid->setObjectName(name);
        grid->setModel(ajusteModel);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        // The counting grid only shows rows; its quantities change through the code field.
        grid->setEditTriggers(editable ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                                             | QAbstractItemView::EditKeyPressed
                                       : QAbstractItemView::NoEditTriggers);
        grid->verticalHeader()->setDefaultSectionSize(20);
        const int widths[] = {90, 300, 120, 100, 90, 90};
        for (int c = 0; c < 6; ++c)
            grid->setColumnWidth(c, widths[c]);
        // This brings the grid's keys to eventFilter(), which passes them to ajusteKey().
        grid->installEventFilter(this);
        // The dataset follows the grid's row; a row that can't be saved keeps it.
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, grid](const QModelIndex& current, const QModelIndex& previous) {
                    // Nothing to do when the dataset is on that row already. This also ends the
                    // round when the selection is set by code, as after an append or when it is
                    // put back below.
                    if (!current.isValid() || current.row() == Ajuste.recNo() - 1)
                        return;
                    bool moved = false;
                    ui::runGuarded([&] {
                        // A pending row is saved before the dataset leaves it; when the save is
                        // refused, `moved` stays false and the selection returns. Row 3 pending
                        // and row 5 clicked: a refusal puts the cursor back on row 3.
                        if (editing(Ajuste) && !GravarClick())
                            return;
                        moved = Ajuste.moveTo(current.row() + 1);
                    });
                    // Queued, because setting the current index inside its own change signal would
                    // start a second change before the first has finished.
                    if (!moved && previous.isValid())
                        QMetaObject::invokeMethod(this, [grid, previous] { grid->setCurrentIndex(previous); }, Qt::QueuedConnection);
                });
        connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, grid](int column) {
            ui::runGuarded([&] {
                // A new order means opening the query again, which would lose a pending row, so
                // the click is ignored while there is one.
                if (editing(Ajuste))
                    return;
                // Set before the opening, which colours the title of this column; reloadAjuste()
                // later keeps the same order.
                sortColumn_ = column;
                openAjuste(u"select * from ajuste order by "_s + ajusteModel->fieldName(column));
            });
        });
        return grid;
    };
    auto* padrao = new QWidget;
    auto* pl = new QVBoxLayout(padrao);
    DbgAjuste = makeGrid(padrao, u"DbgAjuste"_s, true);
    pl->addWidget(DbgAjuste);
    DbgAjuste->setItemDelegate(new EnterDelegate(DbgAjuste, [this] {
        // A refused cell stays where it is.
        if (cellTaken_)
            ui::runGuarded([this] { enterInAjuste(); });
    }));
    Pg->addTab(padrao, u"Padrão"_s);

    auto* especial = new QWidget;
    auto* el = new QVBoxLayout(especial);
    auto* codeRow = new QHBoxLayout;
    EdCodigo = ui::edit(especial, u"EdCodigo"_s, 250);
    EdCodigo->installEventFilter(this);
    codeRow->addWidget(ui::label(especial, u"LbCodigo"_s, u"Código do Produto"_s));
    codeRow->addWidget(EdCodigo);
    codeRow->addStretch(1);
    el->addLayout(codeRow);
    DbgEspecial = makeGrid(especial, u"DbgEspecial"_s, false);
    el->addWidget(DbgEspecial);
    Pg->addTab(especial, u"Concumitante"_s);
    // Connected after both pages are in place: the tab widget signals a change when its first page
    // is added, and PgChange() would then run on a page half built.
    connect(Pg, &QTabWidget::currentChanged, this, [this] { ui::runGuarded([this] { PgChange(); }); });
    v->addWidget(Pg, 1);

    auto* bar = new QHBoxLayout;
    bar->addWidget(addButton(PnAjuste, u"Capturar"_s, u"Capturar"_s, &TAutoria::CapturarEstoqueClick));
    bar->addWidget(addButton(PnAjuste, u"Siga"_s, u"Siga"_s, &TAutoria::AjusteSigaClick));
    bar->addWidget(addButton(PnAjuste, u"Cancelar"_s, u"Cance&Lar"_s, &TAutoria::CancelarClick));
    bar->addWidget(addButton(PnAjuste, u"Incluir"_s, u"Incluir"_s, &TAutoria::IncluirClick));
    // GravarClick() returns a bool and doesn't fit the slot type of addButton(), so the button is
    // made without a slot and connected by hand.
    QPushButton* gravar = addButton(PnAjuste, u"Gravar"_s, u"Salvar"_s, nullptr);
    connect(gravar, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { GravarClick(); }); });
    bar->addWidget(gravar);
    bar->addWidget(addButton(PnAjuste, u"Excluir"_s, u"Excluir"_s, &TAutoria::ExcluirClick));
    bar->addWidget(addButton(PnAjuste, u"Preview"_s, u"Preview"_s, &TAutoria::PreviewClick));
    bar->addWidget(addButton(PnAjuste, u"Importar"_s, u"Importar"_s, &TAutoria::ImportarTxtClick));
    QPushButton* esc = addButton(PnAjuste, u"AjusteSaida"_s, u"Esc"_s, &TAutoria::AjusteSaidaClick);
    bar->addWidget(esc);
    setEscapeButton(esc);
    v->addLayout(bar);

    // The supplier choice of the capture.
    EscolherFornecedor = ui::panel(PnAjuste, u"EscolherFornecedor"_s);
    // This panel is in no layout: it floats over the adjustment panel, and CapturarEstoqueClick()
    // places, shows and raises it.
    EscolherFornecedor->setFrameShape(QFrame::Box);
    auto* fl = new QVBoxLayout(EscolherFornecedor);
    fl->addWidget(ui::label(EscolherFornecedor, u"LbFornecedor"_s, u" Escolha o Fornecedor para  Captura ( opcional ) "_s));
    CbFornecedor = ui::combo(EscolherFornecedor, u"CbFornecedor"_s);
    fl->addWidget(CbFornecedor);
    auto* fb = new QHBoxLayout;
    fb->addWidget(addButton(EscolherFornecedor, u"SigaFornecedor"_s, u"Siga"_s, &TAutoria::SigaFornecedorClick));
    QPushButton* fesc = ui::button(EscolherFornecedor, u"SaidaFornecedor"_s, u"Esc"_s);
    connect(fesc, &QPushButton::clicked, this, [this] {
        EscolherFornecedor->hide();
        DbgAjuste->setFocus();
    });
    fb->addWidget(fesc);
    fl->addLayout(fb);
    EscolherFornecedor->hide();

    // Runs for an append from the button, from Enter or from the F3 look-up. The abort stops the
    // new row before it exists.
    Ajuste.events.beforeInsert = [this](db::Query&) {
        if (Adjustment(hub_).refusedWithoutCompany(empresaAjuste())) {
            CbEmpresa->setFocus();
            ui::quietAbort();
        }
    };
    // The row carries its company from the start, as the product look-ups of the cells and the
    // check before saving read it from the row and not from the combo.
    Ajuste.events.onNewRecord = [this](db::Query& q) { q.fieldByName(u"EMPRESA"_s).setAsString(empresaAjuste()); };
    // The row rules are left out while capturing_ is set, that is during SigaFornecedorClick()'s
    // capture.
    Ajuste.events.beforePost = [this](db::Query&) {
        if (!capturing_)
            beforePostAjuste();
    };
    connect(CbEmpresa, &QComboBox::currentIndexChanged, this, [this] { ui::runGuarded([this] { CbEmpresaChange(); }); });
}

// Empty outside multi-company mode, which the look-ups take as no restriction by company, and also
// while the combo has not been built.
QString TAutoria::empresaAjuste() const { return multiCompany() && CbEmpresa ? CbEmpresa->currentText() : QString(); }

void TAutoria::openAjuste(const QString& sql)
{
    // When the opening fails, the model and the title colours are left as they were.
    if (!hub_.sql().OpenQueryRetrying(Ajuste, hub_.ZivaraLocal, sql, false))
        return;
    ajusteModel->reload();
    shell::ColorGridTitles(Pg->currentIndex() == 0 ? DbgAjuste : DbgEspecial, ui::clGreen, ui::clWhite, sortColumn_);
}

void TAutoria::reloadAjuste() { openAjuste(u"select * from ajuste order by "_s + ajusteModel->fieldName(sortColumn_)); }

// The list is opened before the company is chosen, because the rows left in it decide the company.
// The form is shown afterwards by runForm().
void TAutoria::prepareAjuste()
{
    buildAjuste();
    Pg->setCurrentIndex(0);
    if (ui::ShowMessageBox(nick() + u", se você vai ajustar o Estoque lembre antes de fazer a contagem para ter certeza do saldo "
                                    "do produto a ser ajustado. Deseja Fazer a Contagem Agora ?"_s,
                           u"Lembrete !!!"_s, u"?"_s, 0, ui::clYellow)
        == u"SIM"_s)
        hub_.panels().ShowStockCount(u"NORMAL"_s, 0);
    sortColumn_ = 0;
    openAjuste(u"select * from ajuste order by Codigo"_s);
    if (multiCompany()) {
        // Filling the combo and setting its item would otherwise fire CbEmpresaChange() before
        // ajusteCompany_ has its starting value.
        const QSignalBlocker block(CbEmpresa);
        hub_.lists().FillComboFromTable(CbEmpresa, hub_.ZivaraRede, u"empresa"_s, u"Descricao"_s, QString(), QString(), false, true);
        // A list left from an earlier session keeps its own company; only an empty list starts
        // with the default one. A name not in the combo makes findText() return -1, so nothing is
        // chosen.
        const QString company = Ajuste.isEmpty() ? shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao) : Ajuste.textOf(u"EMPRESA"_s);
        CbEmpresa->setCurrentIndex(CbEmpresa->findText(company));
    } else {
        CbEmpresa->hide();
        LbEmpresa->hide();
    }
    // The value CbEmpresaChange() compares with; here it is whatever the combo ended up showing.
    ajusteCompany_ = empresaAjuste();
    showPanel(PnAjuste, u" Ajuste de Estoque"_s,
              u"Ao final dos Lançamentos Click em Siga para executar o Ajuste de Estoque."_s);
    // This comes after showPanel(), whose adjustSize() would shrink the form again.
    resize(std::max(width(), 860), std::max(height(), 520));
    DbgAjuste->setFocus();
}

// `prepare` builds and fills one panel of the form. When it aborts, the form was not shown and
// would have no closing to delete it, so deleteLater() does it here.
void TAutoria::runForm(shell::HubContext& hub, QWidget* parent, void (TAutoria::*prepare)())
{
    auto* form = new TAutoria(hub, parent);
    if (!ui::runGuarded([form, prepare] { (form->*prepare)(); })) {
        form->deleteLater();
        return;
    }
    form->exec();
}

void TAutoria::MostraAjuste(shell::HubContext& hub, QWidget* parent) { runForm(hub, parent, &TAutoria::prepareAjuste); }

void TAutoria::CbEmpresaChange()
{
    const QString chosen = CbEmpresa->currentText();
    if (chosen == ajusteCompany_)
        return;
    // Asked with a query of its own, as the dataset on screen may hold only part of the list: on
    // the counting page it starts with no rows at all.
    db::Query rows(&hub_.ZivaraLocal);
    if (hub_.sql().OpenQueryRetrying(rows, hub_.ZivaraLocal, u"select Empresa from ajuste limit 1"_s, false) && !rows.isEmpty()) {
        ui::ShowMessageBox(u"Não é Permitido alterar a empresa enquanto não for feita a conclusão do Ajuste para a empresa "
                           "definida. !!!"_s,
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        // Setting the old company back must not call this handler again.
        const QSignalBlocker block(CbEmpresa);
        CbEmpresa->setCurrentIndex(CbEmpresa->findText(rows.field(0).asString()));
        // Leaves before ajusteCompany_ takes the refused choice.
        ui::quietAbort();
    }
    ajusteCompany_ = chosen;
}

void TAutoria::IncluirClick()
{
    // One row is pending at a time: the current one is saved first, and when it is refused no new
    // one is started.
    if (editing(Ajuste) && !GravarClick())
        return;
    Ajuste.append();
    ajusteModel->reload();
    DbgAjuste->setFocus();
    // Puts the cursor on the code of the new row. The row equals recNo()-1, so the row handler of
    // the grid has nothing to move.
    DbgAjuste->setCurrentIndex(ajusteModel->index(Ajuste.recNo() - 1, 0));
}

// True means that no row is pending any more, so callers may leave the row. With nothing to save
// it is true at once.
bool TAutoria::GravarClick()
{
    if (!editing(Ajuste))
        return true;
    // Guarded here and not left to the caller, so a refusal by the rules before saving comes back
    // as false and the callers can stop. The model is reloaded either way, because those rules may
    // have cancelled the row.
    const bool posted = ui::runGuarded([this] { Ajuste.post(); });
    ajusteModel->reload();
    return posted && !editing(Ajuste);
}

// Also reached by the Up key on a new row. The reload takes the dropped row off the grid.
void TAutoria::CancelarClick()
{
    if (editing(Ajuste))
        Ajuste.cancel();
    ajusteModel->reload();
}

void TAutoria::ExcluirClick()
{
    // A pending row is not deleted here; it is left with Cancelar.
    if (Ajuste.isEmpty() || editing(Ajuste))
        return;
    if (ui::ShowMessageBox(nick() + u", Deseja Excluir este Registro ?"_s, u"Responda-me"_s, u"?"_s) != u"SIM"_s)
        return;
    Ajuste.remove();
    ajusteModel->reload();
}

// Does not return to its caller: the abort ends the action. The callers rely on this and go on
// below the call as if the product had been found.
void TAutoria::refuseMissingProduct(const QString& company)
{
    ui::ShowMessageBox(company.isEmpty() || !multiCompany() ? u"Código de Produto não Existe !!!"_s
                                                            : u"Código de Produto não Existe para Empresa ["_s + company + u"] !!!"_s,
                       u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    ui::quietAbort();
}

void TAutoria::refuseInactiveProduct()
{
    ui::ShowMessageBox(u"Código de Produto está inativado, impossível fazer ajuste !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    ui::quietAbort();
}

// The last check before a row is stored, whichever way it was filled. It reads the product again,
// so one removed or made inactive since the code was typed is still refused.
void TAutoria::beforePostAjuste()
{
    const QString company = Ajuste.textOf(u"EMPRESA"_s);
    const AdjustProduct p = Adjustment(hub_).byCode(company, Ajuste.textOf(u"CODIGO"_s));
    if (!p.found) {
        DbgAjuste->setFocus();
        refuseMissingProduct(company);
    }
    if (p.active == u"N"_s)
        refuseInactiveProduct();
    // The description arrives with the product's other columns, so an empty one marks a row not
    // properly filled. It is dropped and not stored.
    if (Ajuste.textOf(u"DESCRICAO"_s).isEmpty()) {
        Ajuste.cancel();
        ui::quietAbort();
    }
    // Worked out at each save, so it follows a difference typed directly: -3 at a price of 12.50
    // gives -37.50.
    Ajuste.fieldByName(u"VALOR"_s).setAsFloat(Ajuste.fieldByName(u"SALDODIFERENCA"_s).asFloat() * p.price);
}

// Writes one typed cell by the rule of its column and brings the columns that depend on it up to
// date. A refusal leaves by ui::quietAbort(), so the code below a refused case does not run.
void TAutoria::setAjusteText(const QString& field, const QString& text)
{
    const QString f = field.toUpper();
    if (f == u"SALDOATUAL"_s) {
        ui::ShowMessageBox(nick() + u" os Campos em Cinza não podem ser Alterados !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    if (f == u"EMPRESA"_s) {
        ui::ShowMessageBox(u"Este Campo não pode ser Alterado dessa Forma, é necessário definir a Empresa Acima !!!"_s,
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    // Editing starts only after the columns closed to typing have been refused, so those refusals
    // leave no pending row behind.
    if (!editing(Ajuste))
        Ajuste.edit();
    const QString company = Ajuste.textOf(u"EMPRESA"_s);
    Adjustment adjustment(hub_);
    if (f == u"CODIGO"_s) {
        const QString code = shell::UpperCaseNoQuotes(text);
        const AdjustProduct p = adjustment.byCode(company, code);
        if (!p.found)
            refuseMissingProduct(company);
        if (p.active == u"N"_s) {
            // The code is emptied and the row redrawn before the refusal, as the abort skips the
            // refresh at the end.
            Ajuste.fieldByName(u"CODIGO"_s).setAsString(QString());
            ajusteModel->refreshCurrent();
            refuseInactiveProduct();
        }
        Ajuste.fieldByName(u"CODIGO"_s).setAsString(p.code);
        // The row now holds the code as the product table has it, and codeChanged() reads the
        // product again to fill the other columns.
        codeChanged();
    } else if (f == u"CODIGOFORNECEDOR"_s) {
        const AdjustProduct p = adjustment.bySupplierCode(company, shell::UpperCaseNoQuotes(text));
        if (!p.found) {
            ui::ShowMessageBox(u"Código de Fábrica não Existe !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
            ui::quietAbort();
        }
        // Takes the product's own code along with the rest. An inactive product is not stopped
        // here but when the row is saved.
        takeProduct(p);
    } else if (f == u"SALDODESEJADO"_s) {
        // A point typed here is the decimal comma; the cell's own "1.250,00"
        // keeps its thousands mark.
        const double desired = shell::ValidTypedAmount(text, u"Saldo Desejado"_s, nullptr);
        Ajuste.fieldByName(u"SALDODESEJADO"_s).setAsFloat(desired);
        // Against the balance as it stands now, not as it was listed.
        if (const AdjustProduct p = adjustment.byCode(company, Ajuste.textOf(u"CODIGO"_s)); p.found)
            Ajuste.fieldByName(u"SALDOATUAL"_s).setAsFloat(p.balance);
        // A desired balance of 12 against a present balance of 15 gives -3. If the product wasn't
        // found, SALDOATUAL keeps the value the row had and the difference is taken from that.
        Ajuste.fieldByName(u"SALDODIFERENCA"_s).setAsFloat(desired - Ajuste.fieldByName(u"SALDOATUAL"_s).asFloat());
    } else if (f == u"SALDODIFERENCA"_s) {
        // The desired balance stays as it is. The posting moves stock by the difference alone, so
        // a typed difference is enough for the row to count.
        Ajuste.fieldByName(u"SALDODIFERENCA"_s).setAsFloat(shell::ValidTypedAmount(text, u"Diferença"_s, nullptr));
    } else {
        // Columns without a rule above, the description among them, take no typed text.
        ui::quietAbort();
    }
    ajusteModel->refreshCurrent();
}

// A code written by typing or by the look-up brings the product's columns.
void TAutoria::codeChanged()
{
    const QString code = Ajuste.textOf(u"CODIGO"_s);
    if (code.isEmpty())
        return;
    // An unknown code leaves the other columns untouched; the save will refuse the row.
    const AdjustProduct p = Adjustment(hub_).byCode(Ajuste.textOf(u"EMPRESA"_s), code);
    if (p.found)
        takeProduct(p);
    ajusteModel->refreshCurrent();
}

// The row takes the product's columns; a desired balance typed before counts
// its difference from this product's balance.
void TAutoria::takeProduct(const AdjustProduct& p)
{
    // Written even though the code may be there already: a row found by the manufacturer's code
    // has none yet.
    Ajuste.fieldByName(u"CODIGO"_s).setAsString(p.code);
    Ajuste.fieldByName(u"DESCRICAO"_s).setAsString(p.description);
    Ajuste.fieldByName(u"SALDOATUAL"_s).setAsFloat(p.balance);
    Ajuste.fieldByName(u"CODIGOFORNECEDOR"_s).setAsString(p.supplierCode);
    Ajuste.fieldByName(u"UNIDADE"_s).setAsString(p.unit);
    // A desired balance of 20 typed first and a product holding 8 give a difference of 12. Without
    // a desired balance the difference is left alone.
    if (!Ajuste.fieldByName(u"SALDODESEJADO"_s).isNull())
        Ajuste.fieldByName(u"SALDODIFERENCA"_s).setAsFloat(Ajuste.fieldByName(u"SALDODESEJADO"_s).asFloat() - p.balance);
}

void TAutoria::enterInAjuste()
{
    const QModelIndex at = DbgAjuste->currentIndex();
    if (!at.isValid())
        return;
    // Enter goes from the code over the description and the manufacturer's code to the desired
    // balance. From there on it saves the row and opens a new one.
    if (at.column() < 3) {
        DbgAjuste->setCurrentIndex(ajusteModel->index(at.row(), at.column() + 1));
        return;
    }
    if (editing(Ajuste) && !GravarClick())
        return;
    if (!editing(Ajuste))
        IncluirClick();
}

void TAutoria::lookupDescription()
{
    // An empty list has no row to receive the code, so one is started, under the same company
    // check as the button's.
    if (Ajuste.isEmpty() && !editing(Ajuste)) {
        Ajuste.append();
        ajusteModel->reload();
    }
    if (!editing(Ajuste))
        Ajuste.edit();
    const QString company = empresaAjuste();
    // Inactive products are hidden only when a company is given. Without one the look-up gets no
    // condition, and an inactive product picked there is refused when the row is saved.
    const QString where = company.isEmpty()
                              ? QString()
                              : u"Empresa="_s + db::quote(company) + u" and (Ativo<>'N' or Ativo is null or Ativo='')"_s;
    shell::OpenF3Lookup(hub_, u"estoque"_s, u"Rede"_s, u"Descricao"_s, u"Saldo"_s, QString(), u"Descrição dos Produtos"_s, 300,
                        100, 0, 450, shell::FieldTarget{&Ajuste, u"CODIGO"_s}, u"Codigo"_s, where, nullptr, QString(), true);
    // The look-up writes the chosen code straight into the row's CODIGO, past the cell rules, so
    // the product's columns are fetched here.
    codeChanged();
    DbgAjuste->setFocus();
    // On to the desired balance, the next thing to type; the max() covers a record number of 0.
    DbgAjuste->setCurrentIndex(ajusteModel->index(std::max(0, Ajuste.recNo() - 1), 3));
}

// True tells eventFilter() to keep the key from the grid. Each key pressed in the grid also
// restarts the idle timer.
bool TAutoria::ajusteKey(QTableView* grid, int key, const QString& text)
{
    Q_UNUSED(text);
    hub_.clock().restartIdleTimer();
    const QString column = ajusteModel->fieldName(grid->currentIndex().column()).toUpper();
    if (key == Qt::Key_Escape) {
        AjusteSaidaClick();
        return true;
    }
    // The counting grid takes only Esc; its other keys keep their usual effect.
    if (grid != DbgAjuste)
        return false;
    if (key == Qt::Key_F3 && column == u"DESCRICAO"_s) {
        lookupDescription();
        return true;
    }
    // Moving up from a new row gives it up; without this the row change would try to save it.
    if (key == Qt::Key_Up && Ajuste.state() == db::DatasetState::Insert) {
        CancelarClick();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        enterInAjuste();
        return true;
    }
    return false;
}

bool TAutoria::eventFilter(QObject* watched, QEvent* event)
{
    // The fields of panels not built are null, and the test on `watched` keeps a null from
    // matching them.
    if (watched && (watched == CbOrigem || watched == CbDestino || watched == EdUnirVendaCliente)
        && (event->type() == QEvent::FocusIn || shell::clickReopensList(watched, event))) {
        const auto reason = event->type() == QEvent::FocusIn ? static_cast<QFocusEvent*>(event)->reason() : Qt::MouseFocusReason;
        // Focus that returns with the window, after a popup closes or by a plain setFocus() does
        // not open the list. Otherwise closing a list would open it again.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && reason != Qt::OtherFocusReason)
            ui::runGuarded([&] {
                if (watched == EdUnirVendaCliente)
                    openCustomerList();
                openCompanyList(static_cast<QLineEdit*>(watched));
            });
    }
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        bool consumed = false;
        if (watched == DbgAjuste || watched == DbgEspecial)
            ui::runGuarded([&] { consumed = ajusteKey(static_cast<QTableView*>(watched), k->key(), k->text()); });
        else if (watched == EdCodigo && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            ui::runGuarded([this] { EdCodigoEnter(); });
            // Enter is used up even when the reading was refused, so it does not go on to the
            // form.
            consumed = true;
        } else if (watched == EdCodigo && k->key() == Qt::Key_Escape) {
            ui::runGuarded([this] { AjusteSaidaClick(); });
            consumed = true;
        } else if (watched == CkFilial && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            ui::runGuarded([this] { ImportarTxtSiga(); });
            consumed = true;
        } else if (watched == DbgOrigem && k->key() == Qt::Key_Space) {
            ui::runGuarded([this] { switchTransfer(); });
            consumed = true;
        }
        if (consumed)
            return true;
    }
    return ui::Screen::eventFilter(watched, event);
}

void TAutoria::PgChange()
{
    // A row not saved is dropped on changing pages, since both pages share the dataset and it is
    // opened again below.
    if (editing(Ajuste))
        Ajuste.cancel();
    if (Pg->currentIndex() == 0)
        openAjuste(u"select * from ajuste order by Codigo"_s);
    else {
        // The counting page starts with no rows and then shows just the product read last, put
        // there by EdCodigoEnter().
        openAjuste(u"select * from ajuste limit 0,0"_s);
        EdCodigo->setFocus();
    }
}

void TAutoria::EdCodigoEnter()
{
    const QString text = EdCodigo->text();
    // After a refusal the text stays in the field to be corrected; after a reading that counted it
    // is cleared, so the next code can come in at once.
    if (!Adjustment(hub_).countReading(empresaAjuste(), text)) {
        EdCodigo->setFocus();
        return;
    }
    // The same text may be either code, so the row is looked for under both, as the counting
    // itself does.
    openAjuste(u"select * from ajuste where Codigo="_s + db::quote(text) + u" or CodigoFornecedor="_s + db::quote(text));
    EdCodigo->clear();
    EdCodigo->setFocus();
}

void TAutoria::ImportarTxtClick()
{
    // The import writes to the table directly and the list is read again afterwards, so a row not
    // saved would be lost in any case.
    if (editing(Ajuste))
        Ajuste.cancel();
    const QString path = txtFile(hub_, u"contagem.txt"_s);
    if (!Adjustment(hub_).importCountFile(empresaAjuste(), path)) {
        DbgAjuste->setFocus();
        return;
    }
    reloadAjuste();
}

void TAutoria::CapturarEstoqueClick()
{
    if (editing(Ajuste))
        Ajuste.cancel();
    hub_.lists().FillComboFromTable(CbFornecedor, hub_.ZivaraRede, u"fornec"_s, u"Fantasia"_s, QString(), QString(), true, true);
    EscolherFornecedor->adjustSize();
    // Centred on the adjustment panel: 860 wide with a chooser of 300 puts it at 280.
    EscolherFornecedor->move((PnAjuste->width() - EscolherFornecedor->width()) / 2,
                             (PnAjuste->height() - EscolherFornecedor->height()) / 2);
    EscolherFornecedor->show();
    EscolherFornecedor->raise();
    CbFornecedor->setFocus();
}

void TAutoria::SigaFornecedorClick()
{
    const QString company = empresaAjuste();
    // Tested before the question, because capture() itself does not refuse an empty company and
    // would take the products of all of them.
    if (Adjustment(hub_).refusedWithoutCompany(company)) {
        CbEmpresa->setFocus();
        return;
    }
    // The list's blank item is no supplier.
    const QString supplier = CbFornecedor->currentText().trimmed();
    // Without a supplier the capture replaces the list, with one it adds to it; the question names
    // what will be brought in.
    const QString question = !supplier.isEmpty()
                                 ? u"Deseja Importar todos os Produtos do Arquivo de Estoque do Fornecedor "_s + supplier + u" ?"_s
                             : multiCompany() ? u"Deseja Importar todos os Produtos da Empresa ["_s + company + u"] ?"_s
                                              : u"Deseja Importar todos os Produtos do Arquivo de Estoque ?"_s;
    if (ui::ShowMessageBox(question, u"Responda-me"_s, u"?"_s) != u"SIM"_s)
        return;
    // Set around the capture only, and cleared before the list is opened again, so that typed rows
    // go through their rules.
    capturing_ = true;
    Adjustment(hub_).capture(company, supplier);
    capturing_ = false;
    EscolherFornecedor->hide();
    reloadAjuste();
    DbgAjuste->setFocus();
}

// A pending row is saved when its description is filled (its rules may
// refuse it), else dropped.
void TAutoria::settlePendingRow()
{
    // Unlike GravarClick(), the save here is not guarded: a refusal aborts the caller too, so
    // PreviewClick() prints nothing and AjusteSigaClick() posts nothing while a row is in dispute.
    if (!editing(Ajuste))
        return;
    if (Ajuste.textOf(u"DESCRICAO"_s).isEmpty())
        Ajuste.cancel();
    else
        Ajuste.post();
    ajusteModel->reload();
}

void TAutoria::PreviewClick()
{
    settlePendingRow();
    auto form = std::make_shared<printing::TGenerico01>(hub_);
    form->TituloPrincipal = u"Ajuste de Estoque"_s;
    form->TituloSecundario = shell::cfg::text(hub_.settings, shell::cfg::NomeEmpresa);
    const QString logo = shell::cfg::text(hub_.settings, shell::cfg::LogoEmpresa);
    form->Imagem = logo.isEmpty() ? QImage() : QImage(logo);
    struct Column {
        QString caption, field;
        int width;
        bool number;
    };
    // On the counting page the desired balance is what was found on the shelf, so the same column
    // gets another title.
    const QString found = Pg->currentIndex() == 1 ? u"Saldo Encontrado"_s : u"Saldo Desejado"_s;
    QString symbol = shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda);
    if (symbol.isEmpty())
        symbol = u"R$"_s;
    const Column columns[] = {{u"Descrição do Produto"_s, u"Descricao"_s, 220, false}, {u"Código"_s, u"Codigo"_s, 60, false},
                              {u"Código Fab"_s, u"CodigoFornecedor"_s, 90, false},  {u"Saldo Atual"_s, u"SaldoAtual"_s, 85, true},
                              {found, u"SaldoDesejado"_s, 115, true},                {u"Diferença"_s, u"SaldoDiferenca"_s, 70, true},
                              {u"Valor "_s + symbol, u"Valor"_s, 80, true}};
    constexpr double kUnit = 25.4 / 96.0;  // a screen pixel in millimetres
    for (size_t i = 0; i < std::size(columns); ++i) {
        form->Lb[i].caption = columns[i].caption;
        // The widths are given in screen pixels: 220 becomes about 58 mm.
        form->Lb[i].width = columns[i].width * kUnit;
        form->Db[i].field = form->Db[i].hint = columns[i].field;
        if (columns[i].number)
            form->Db[i].helpKeyword = u"#,##0.00"_s;
    }
    form->Soma[0].field = u"Valor"_s;
    form->SomaLabel[0] = u"Total...:"_s;
    // The report reads the grid's own SQL through a second query: it prints the same rows in the
    // same order without moving the cursor of the grid.
    db::Query rows(&hub_.ZivaraLocal);
    if (!hub_.sql().OpenQueryRetrying(rows, hub_.ZivaraLocal, Ajuste.sql, false))
        return;
    printing::PreVisualizaNovo(this, form->PrGenerico(rows), u"V"_s, u"S"_s);
}

void TAutoria::AjusteSigaClick()
{
    settlePendingRow();
    const AdjustPosting posted = Adjustment(hub_).post();
    // This case must be tested first: ok with an error means that the balances have moved and only
    // the emptying failed. The form stays open so that Siga can be pressed again.
    if (posted.ok && !posted.error.isEmpty()) {
        reloadAjuste();
        ui::ShowMessageBox(nick() + u", o Ajuste de Estoque foi realizado, mas "_s + posted.error
                               + u": ela não será lançada de novo, clique em Siga para esvaziá-la !!!"_s,
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        return;
    }
    // Nothing was posted by this run. The list is read again and the form stays open.
    if (!posted.ok) {
        reloadAjuste();
        ui::ShowMessageBox(nick() + u", o Ajuste de Estoque não foi realizado e a lista foi mantida: "_s + posted.error,
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        return;
    }
    // The list is empty in the database by now, so the dataset is closed before the message and no
    // longer offers rows that are gone.
    Ajuste.close();
    ui::ShowMessageBox(posted.alreadyPosted ? nick() + u", esta lista já tinha sido lançada, foi esvaziada e não foi lançada de novo !!!"_s
                                            : nick() + u", Ajuste de Estoque Realizado com Sucesso, o saldo dos produtos foram ajustados !!!"_s,
                       u"Lembrete !!!"_s, u"OK"_s);
    AjusteSaidaClick();
}

// The way out for both the adjustment and the transfer, so the pending rows of both datasets are
// dropped before they are closed.
void TAutoria::AjusteSaidaClick()
{
    if (editing(Ajuste))
        Ajuste.cancel();
    if (editing(Transfere))
        Transfere.cancel();
    Ajuste.close();
    Transfere.close();
    hub_.panels().ShowStatusPanel(QString());
    // Last, because closing lets the form delete itself.
    close();
}

} // namespace stock::internal
