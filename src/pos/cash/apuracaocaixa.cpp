// The cash-book browser: the newest rows, the filter, the sort, and a
// supervisor's corrections.
#include "pos/cash/apuracaocaixa.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "pos/api/moneykeys.h"
#include "pos/cash/toolbar.h"
#include "pos/reports/tillreports.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/calendario.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <QDateTime>
#include <QApplication>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include "pos/cash/cash.h"
#include "pos/cash/fechamento.h"
#include "pos/common/counterhelpers.h"
#include "shell/cfg.h"
#include "shell/menu/screenkeys.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// The grid's colours: the current cell yellow, the history on silver.
void paintGrid(QTableView* grid, bool history)
{
    QPalette p = grid->palette();
    // The active list takes the application's own base colour, so going back from the history
    // undoes the silver instead of leaving it.
    p.setColor(QPalette::Base, history ? QColor(0xC0, 0xC0, 0xC0) : QApplication::palette().color(QPalette::Base));
    p.setColor(QPalette::Highlight, QColor(0xFF, 0xFF, 0x00));
    p.setColor(QPalette::HighlightedText, Qt::black);
    grid->setPalette(p);
}

// The grid tells whether a cell's editor is open.
class CashGrid : public QTableView {
public:
    using QTableView::QTableView;
    // QAbstractItemView keeps state() protected, so only a subclass can answer this. eventFilter
    // casts Grid1 to CashGrid to ask it, which is why Grid1 must be created as a CashGrid.
    bool editing() const { return state() == QAbstractItemView::EditingState; }
};

} // namespace

// Builds and wires the widgets but opens no rows. table_ and the listed rows are set by
// EditarCaixa, which has to run before the buttons are of use.
TApuracaoCaixa::TApuracaoCaixa(shell::HubContext& hub, QWidget* parent)
    : ui::Screen(parent), Caixa(&hub.ZivaraRede), hub_(hub)
{
    setObjectName(u"ApuracaoCaixa"_s);
    // Enter has its own meaning in the grid: eventFilter uses it to walk the cells and, on the
    // last column, to write the row.
    setEnterAsTab(false);
    // registerCashScreens creates the screen on the stack, so Qt must not delete it when it
    // closes.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    CashToolbar bar = cashToolbar(this);
    QPushButton *leave = bar.leave, *cancel = bar.cancel;
    Gravar = bar.save;
    Excluir = bar.remove;
    Incluir = bar.add(u"Incluir"_s, u"Ins"_s);
    Calendario = bar.add(u"Calendario"_s, u"&Data"_s);
    // Two buttons with one caption stand for the two filter states. showFilterButtons shows the
    // yellow one while filter_ holds a condition and the plain one otherwise.
    FiltroOff = bar.add(u"FiltroOff"_s, u"&Filtro"_s);
    FiltroOn = bar.add(u"FiltroOn"_s, u"&Filtro"_s);
    FiltroOn->setStyleSheet(u"background: #FFFF00"_s);
    FiltroOn->hide();
    Historico = bar.add(u"Historico"_s, u"Histórico"_s);
    Ativo = bar.add(u"Ativo"_s, u"Ativo"_s);
    Ativo->hide();
    bar.row->addStretch();
    layout->addLayout(bar.row);
    setEscapeButton(leave);

    Grid1 = new CashGrid(this);
    Grid1->setObjectName(u"Grid1"_s);
    model_ = new ui::QueryGridModel(Grid1);
    // A null amount shows as an empty cell, so it can be told from a stored zero.
    auto amount = [](const db::Field& f) { return f.isNull() ? QString() : money(f.asFloat()); };
    const int right = int(Qt::AlignRight | Qt::AlignVCenter);
    std::vector<ui::GridColumn> columns;
    // This column is optional, so the positions of the others shift by one. Code that needs a
    // column finds it by field name or through firstColumn and lastColumn, not by a fixed number.
    if (shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"S"_s)
        columns.push_back({u"Empresa"_s, u"Empresa"_s, true});
    columns.push_back({u"Documento"_s, u"Documento"_s, true});
    columns.push_back({u"DataEmissao"_s, u"Emissão"_s, true, 0, false,
                       [](const db::Field& f) { return f.asDate().toString(u"dd/MM/yy"_s); }});
    columns.push_back({u"DataHoraEmissao"_s, u"Hora"_s, false, 0, false, [](const db::Field& f) {
                           // The year is left out here: 7 March at 14:05 shows as "07/03 14:05".
                           // The date column beside it carries the year.
                           return f.isNull() ? QString() : f.asDateTime().toString(u"dd/MM hh:mm"_s);
                       }});
    columns.push_back({u"FormaPagamento"_s, u"Forma"_s, true});
    columns.push_back({u"Valor"_s, u"Valor"_s, true, right, false, amount});
    columns.push_back({u"Desconto"_s, u"Desconto"_s, true, right, false, amount});
    columns.push_back({u"Operador"_s, u"Operador"_s, true});
    columns.push_back({u"NumeroDocumento"_s, u"Mesa"_s, true});
    columns.push_back({u"NumeroCaixa"_s, u"Caixa"_s, true});
    model_->bind(Caixa, columns);
    // typeCell refuses a text through ui::quietAbort and has no result of its own, so true is
    // reached only after the text was taken.
    model_->setCellEditor([this](int row, const QString& field, const QString& text) {
        typeCell(row, field, text);
        return true;
    });
    // Rows of an even number light blue; the current cell yellow.
    model_->setCellRule([](int row, int, int role) -> QVariant {
        // Model rows count from 0, so index 1, the second row on screen, is the first coloured
        // one. The empty value for other roles and rows leaves the grid's default look.
        if (role == Qt::BackgroundRole && row >= 0 && (row + 1) % 2 == 0)
            return QColor(0xDF, 0xEE, 0xFF);
        return {};
    });
    Grid1->setModel(model_);
    paintGrid(Grid1, false);
    Grid1->installEventFilter(this);
    layout->addWidget(Grid1, 1);

    PnForma = new QFrame(this);
    PnForma->setObjectName(u"PnForma"_s);
    auto* form = new QHBoxLayout(PnForma);
    LbForma = new QLabel(PnForma);
    LbForma->setObjectName(u"LbForma"_s);
    CbForma = new QComboBox(PnForma);
    CbForma->setObjectName(u"CbForma"_s);
    form->addWidget(LbForma);
    form->addWidget(CbForma, 1);
    layout->addWidget(PnForma);
    PnForma->hide();

    // The panel is in no layout: it floats over the grid, and the filter buttons' handler sizes
    // and centres it each time it opens.
    PnFiltro = new QFrame(this);
    PnFiltro->setObjectName(u"PnFiltro"_s);
    PnFiltro->setFrameShape(QFrame::Box);
    // Drawn over the grid: the panel paints its own background.
    PnFiltro->setAutoFillBackground(true);
    auto* filter = new QVBoxLayout(PnFiltro);
    filter->addWidget(new QLabel(u"Filtrar"_s, PnFiltro));
    auto field = [&](const QString& name, const QString& caption) {
        filter->addWidget(new QLabel(caption, PnFiltro));
        auto* e = new QLineEdit(PnFiltro);
        e->setObjectName(name);
        filter->addWidget(e);
        typeUpperCase(*e);
        return e;
    };
    FtEmpresa = field(u"FtEmpresa"_s, u"Empresa"_s);
    FtDocumento = field(u"FtDocumento"_s, u"Documento"_s);
    FtDataEmissao = field(u"FtDataEmissao"_s, u"Data Emissão"_s);
    // With this mask the text keeps its slashes even when nothing is typed, so the field can't be
    // tested for emptiness like the others. SigaFiltroClick looks at the day digits instead.
    FtDataEmissao->setInputMask(u"99/99/9999"_s);
    FtForma = field(u"FtForma"_s, u"Forma Pagamento"_s);
    FtOperador = field(u"FtOperador"_s, u"Operador"_s);
    FtNumeroCaixa = field(u"FtNumeroCaixa"_s, u"Num Caixa"_s);
    auto* filterGo = new QPushButton(u"&Filtro"_s, PnFiltro);
    filterGo->setObjectName(u"SigaFiltro"_s);
    auto* filterCancel = new QPushButton(u"Cancelar"_s, PnFiltro);
    filterCancel->setObjectName(u"CancelaFiltro"_s);
    auto* filterLeave = new QPushButton(u"Esc"_s, PnFiltro);
    filterLeave->setObjectName(u"SaidaFiltrar"_s);
    for (QPushButton* b : {filterGo, filterCancel, filterLeave})
        filter->addWidget(b);
    PnFiltro->hide();
    Status = new QStatusBar(this);
    Status->setObjectName(u"Status"_s);
    Status->setSizeGripEnabled(false);
    layout->addWidget(Status);
    shell::ShowKeyboardLocks(Status);

    QObject::connect(leave, &QPushButton::clicked, this, [this] {
        // Not while a row is typed.
        if (Caixa.state() == db::DatasetState::Browse)
            reject();
    });
    QObject::connect(Incluir, &QPushButton::clicked, this, ui::guarded([this] { IncluirClick(); }));
    QObject::connect(Calendario, &QPushButton::clicked, this,
                     ui::guarded([this] { shell::ShowCalendarPopup(hub_, nullptr, shell::FieldTarget{}, 0, 0); }));
    QObject::connect(Historico, &QPushButton::clicked, this, ui::guarded([this] { HistoricoClick(); }));
    QObject::connect(Ativo, &QPushButton::clicked, this, ui::guarded([this] { AtivoClick(); }));
    QObject::connect(Excluir, &QPushButton::clicked, this, ui::guarded([this] { ExcluirClick(); }));
    // The reload makes the grid match the dataset again; without it an abandoned new row would
    // stay on screen.
    QObject::connect(cancel, &QPushButton::clicked, this, ui::guarded([this] {
        Caixa.cancel();
        model_->reload();
    }));
    QObject::connect(Gravar, &QPushButton::clicked, this, ui::guarded([this] { saveRow(); }));
    // Both buttons open the same panel and are disabled while it is open. Every way out of the
    // panel goes through showFilterButtons, which enables them again.
    for (QPushButton* b : {FiltroOff, FiltroOn})
        QObject::connect(b, &QPushButton::clicked, this, [this] {
            PnFiltro->adjustSize();
            // The lower bound keeps the panel's top in view in a low window: with a height of 400
            // and a panel of 460 the centred position would be -30, and 0 is used.
            PnFiltro->move((width() - PnFiltro->width()) / 2, std::max(0, (height() - PnFiltro->height()) / 2));
            PnFiltro->show();
            PnFiltro->raise();
            FiltroOff->setEnabled(false);
            FiltroOn->setEnabled(false);
            FtEmpresa->setFocus();
        });
    QObject::connect(filterGo, &QPushButton::clicked, this, ui::guarded([this] { SigaFiltroClick(); }));
    QObject::connect(filterCancel, &QPushButton::clicked, this, ui::guarded([this] { CancelaFiltroClick(); }));
    // Leaves the list and filter_ as they are; only the panel closes.
    QObject::connect(filterLeave, &QPushButton::clicked, this, [this] {
        PnFiltro->hide();
        showFilterButtons();
        Grid1->setFocus();
    });
    QObject::connect(Grid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
                     [this](int section) { ui::runGuarded([this, section] { sortBy(model_->fieldName(section)); }); });
    // Keeps the dataset on the selected row, which the closed-till check, the deletion and the
    // form panel all read. Grid rows count from 0 and records from 1, so row 0 is record 1. The
    // connection must come after setModel, because that call gives the grid a new selection model.
    QObject::connect(Grid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                     [this](const QModelIndex& current) {
                         // The row being typed keeps its place.
                         if (current.isValid() && Caixa.state() == db::DatasetState::Browse)
                             Caixa.moveTo(current.row() + 1);
                         showForm();
                     });
    // activated fires only on the user's choice, not on setCurrentIndex. That lets showForm set
    // the box while browsing without writing to the row.
    QObject::connect(CbForma, &QComboBox::activated, this, [this](int) {
        ui::runGuarded([this] {
            if (Caixa.isEmpty())
                return;
            // The box already shows the new choice at this point, so on a refusal showForm puts
            // the stored one back.
            if (!mayChange() || refusedOnClosedTill()) {
                showForm();
                ui::quietAbort();
            }
            Caixa.edit();
            // For entries and withdrawals the chosen form is kept in the Vendedor column; showForm
            // reads it back from there.
            Caixa.fieldByName(u"Vendedor"_s).setAsString(CbForma->currentText());
            Caixa.post();
        });
    });
    resize(900, 500);
}

// The one test of the right to correct rows. EditarCaixa uses it to set the buttons, and the
// writing methods ask it again because a cell can be edited without any button.
bool TApuracaoCaixa::mayChange() const { return shell::cfg::text(hub_.settings, shell::cfg::TipoUsuario) == u"SUPERVISOR"_s; }

// Judges the row by the date, operator and till that the dataset holds at this moment, including
// values typed but not yet posted. It shows the message itself but changes nothing: on true the
// caller must stop and cancel any edit in progress.
bool TApuracaoCaixa::refusedOnClosedTill()
{
    const QDate day = Caixa.fieldByName(u"DataEmissao"_s).asDate();
    const QString till = Caixa.textOf(u"NumeroCaixa"_s);
    if (!tillClosed(hub_, day, Caixa.textOf(u"Operador"_s), till))
        return false;
    ui::ShowMessageBox(nick(hub_, u", o Caixa ["_s + till.trimmed() + u"] de "_s + day.toString(u"dd/MM/yyyy"_s)
                                      + u" já foi fechado e o seu fechamento contou os lançamentos dele: nenhum lançamento "_s
                                        u"desse Caixa pode ser alterado, excluído ou incluído aqui. Lance a correção como "_s
                                        u"Entrada ou Retirada num Caixa aberto !!!"_s),
                       u"Caixa Fechado"_s, u"OK"_s, 0, ui::clRed);
    return true;
}

// The common way to replace the listed rows, used by opening, filtering and sorting. It opens the
// statement, refreshes the grid and title, and ends on the first record so that the form panel
// fits the row.
void TApuracaoCaixa::list(const QString& sql, const QString& caption)
{
    Caixa.open(sql);
    model_->reload();
    Grid1->resizeColumnsToContents();
    // The column is looked up by name because Empresa may or may not stand before it.
    shell::ColorGridTitles(Grid1, ui::TColor(128), ui::clWhite, model_->columnOf(u"Documento"_s));
    // saveRow finds the count by this ending, digits followed by " Itens", so the two must change
    // together.
    setWindowTitle(caption + QString::number(Caixa.recordCount()) + u" Itens"_s);
    Caixa.first();
    showForm();
}

// Runs when the screen opens and again on each switch between the cash book and its history. The
// switches pass show as false because the window is already running its modal loop.
void TApuracaoCaixa::EditarCaixa(const QString& table, bool show)
{
    // table_ is joined into the SQL text, so it is limited to two fixed names. Any argument other
    // than CaixaHst, in whatever case, gives the cash book.
    table_ = table.compare(u"CaixaHst"_s, Qt::CaseInsensitive) == 0 ? u"caixahst"_s : u"caixa"_s;
    const bool supervisor = mayChange();
    // IncluirClick and ExcluirClick test these button states, so what is set here also governs the
    // Insert key.
    Excluir->setVisible(supervisor);
    Excluir->setEnabled(supervisor);
    Incluir->setVisible(supervisor);
    Incluir->setEnabled(supervisor);
    Gravar->setEnabled(supervisor);
    // Cleared first because this method runs again on each switch; otherwise the forms would be
    // listed twice. If the query can't be opened, the box stays empty and the rows are still
    // listed.
    CbForma->clear();
    db::Query forms;
    if (hub_.sql().OpenQueryRetrying(forms, hub_.ZivaraRede, u"select Descricao from formapag order by Descricao"_s, false))
        for (forms.first(); !forms.eof(); forms.next())
            CbForma->addItem(forms.field(0).asString());
    // The rows the till's reports leave out are not the till's money.
    list(u"select * from "_s + table_ + u" where "_s + tillMoneyRowCondition()
             + u" order by DataEmissao desc, Recno desc limit 0,50"_s,
         u"Movimento de Caixa - últimos 50 lançamentos - "_s);
    // Comes after list, since it measures the column widths that list has just fitted to the rows.
    fitToScreen();
    if (show)
        exec();
}

// Shows the form panel only for rows whose payment form contains "( - )", a withdrawal, or "( +
// )", an entry. With no open dataset or no rows the text is empty and the panel hides.
void TApuracaoCaixa::showForm()
{
    const QString forma = Caixa.isOpen() && !Caixa.isEmpty() ? Caixa.textOf(u"FormaPagamento"_s) : QString();
    const bool out = forma.contains(u"( - )"_s), in = forma.contains(u"( + )"_s);
    PnForma->setVisible(out || in);
    if (!out && !in)
        return;
    LbForma->setText(out ? u" Forma Retirada:"_s : u" Forma Entrada:"_s);
    // findText gives -1 for a stored text that is not in the list, and the box then shows no
    // choice instead of a wrong one.
    CbForma->setCurrentIndex(CbForma->findText(Caixa.textOf(u"Vendedor"_s)));
}

// Takes one typed cell into the dataset. A cell of an existing row is posted at once; a cell of a
// new row is only held until saveRow writes the row. The right, the till and the text are checked
// before edit(), so a refusal there leaves the record untouched.
void TApuracaoCaixa::typeCell(int row, const QString& field, const QString& text)
{
    const bool inserting = Caixa.state() == db::DatasetState::Insert;
    // A new row must not be left by moving the dataset, so only an existing row is looked up, by
    // its number counted from 1.
    if (!inserting && !Caixa.moveTo(row + 1))
        ui::quietAbort();
    if (!mayChange()) {
        ui::ShowMessageBox(nick(hub_, u", você não tem direito a Alterar este arquivo !!!"_s), u"Atenção"_s, u"OK"_s);
        ui::quietAbort();
    }
    // A closed till's rows stay as its closing counted them; a row is not
    // moved into one either (a new row is checked when it is written).
    if (!inserting && refusedOnClosedTill())
        ui::quietAbort();
    // A text that is no amount or no date is refused, the cell as it was.
    const bool amount = field == u"Valor"_s || field == u"Desconto"_s;
    double typedAmount = 0;
    if (amount)
        typedAmount = shell::ValidTypedAmount(text, field == u"Valor"_s ? u"o Valor"_s : u"o Desconto"_s, Grid1);
    else if (field == u"DataEmissao"_s)
        shell::ValidateDateText(text, u"a data de Emissão"_s, Grid1);
    Caixa.edit();
    if (amount) {
        Caixa.fieldByName(field).setAsFloat(typedAmount);
    } else if (field == u"DataEmissao"_s) {
        Caixa.fieldByName(field).setAsDate(shell::TypedDate(text));
    } else {
        Caixa.fieldByName(field).setAsString(text);
    }
    // A new row is written whole, by Enter on its last column.
    if (!inserting) {
        // The second check sees the row with its new value. Changing NumeroCaixa from an open till
        // 2 to a closed till 1 passes the first check, made on till 2, and is caught here; the
        // same goes for a changed date or operator.
        if (refusedOnClosedTill()) {
            Caixa.cancel();
            model_->refreshCurrent();
            ui::quietAbort();
        }
        Caixa.post();
    }
    model_->refreshCurrent();
}

// Reached from the button and from the Insert key, so it tests the button's state itself. Asking
// for Browse keeps a second row from being started while one is being typed.
void TApuracaoCaixa::IncluirClick()
{
    if (!Incluir->isVisible() || !Incluir->isEnabled() || Caixa.state() != db::DatasetState::Browse)
        return;
    Caixa.append();
    // Dated by the program's working date and time, the server's, as every
    // other row of the cash book.
    Caixa.fieldByName(u"DataEmissao"_s).setAsDate(shell::ParseDateText(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay)));
    // If the setting holds no usable moment, the field is left unset instead of getting the zero
    // date.
    const QDateTime moment = shell::TextToDateTimeOrZero(shell::cfg::text(hub_.settings, shell::cfg::DataHoraDisplay));
    if (moment != shell::ZeroDateTime())
        Caixa.fieldByName(u"DataHoraEmissao"_s).setAsDateTime(moment);
    model_->reload();
    Grid1->resizeColumnsToContents();
    Grid1->setFocus();
    // The new row is taken as the grid's last one, and typing starts in its first visible cell.
    // The dataset is not in Browse now, so the row-change handler does not move it.
    Grid1->setCurrentIndex(model_->index(model_->rowCount() - 1, firstColumn()));
    PnForma->hide();
}

// Writes the row in progress. True means that nothing is left pending, also when there was nothing
// to write; false means that the row was refused and its typing dropped.
bool TApuracaoCaixa::saveRow()
{
    if (Caixa.state() == db::DatasetState::Browse)
        return true;
    if (!mayChange()) {
        ui::ShowMessageBox(nick(hub_, u", você não tem direito a Alterar este arquivo !!!"_s), u"Atenção"_s, u"OK"_s);
        Caixa.cancel();
        model_->reload();
        return false;
    }
    // Read before post, which ends the Insert state.
    const bool inserted = Caixa.state() == db::DatasetState::Insert;
    // For a new row this is the till check that counts: its date, operator and till may have been
    // typed in any order, and only now are they complete.
    if (refusedOnClosedTill()) {
        Caixa.cancel();
        model_->reload();
        showForm();
        return false;
    }
    Caixa.post();
    model_->reload();
    // The pattern is tied to the end of the title, so "últimos 50 lançamentos - 50 Itens" becomes
    // "últimos 50 lançamentos - 51 Itens" and the first 50 stays. An altered row leaves the count
    // as it was.
    if (inserted)
        setWindowTitle(windowTitle().replace(QRegularExpression(u"\\d+ Itens$"_s), QString::number(Caixa.recordCount()) + u" Itens"_s));
    // The reload can lose the current cell, so it is set again from the record number, less one
    // for the grid's count from 0.
    Grid1->setCurrentIndex(model_->index(std::max(0, Caixa.recNo() - 1), firstColumn()));
    showForm();
    return true;
}

// Swaps the two buttons, turns the grid silver and lists the history in the same window;
// AtivoClick is its reverse.
void TApuracaoCaixa::HistoricoClick()
{
    Historico->hide();
    Ativo->show();
    paintGrid(Grid1, true);
    EditarCaixa(u"CaixaHst"_s, false);
}

void TApuracaoCaixa::AtivoClick()
{
    Ativo->hide();
    Historico->show();
    paintGrid(Grid1, false);
    EditarCaixa(u"Caixa"_s, false);
}

// Where typing in a row starts. Hidden columns are passed over, and 0 is the answer when none is
// visible.
int TApuracaoCaixa::firstColumn() const
{
    for (int c = 0; c < model_->columnCount(); ++c)
        if (!Grid1->isColumnHidden(c))
            return c;
    return 0;
}

// The column on which Enter writes the row instead of moving on.
int TApuracaoCaixa::lastColumn() const
{
    for (int c = model_->columnCount() - 1; c >= 0; --c)
        if (!Grid1->isColumnHidden(c))
            return c;
    return 0;
}

// Sizes the window to its columns but never narrower than the toolbar needs, up to the display's
// width. With columns of 700, a button of 80 and a display of 1366, the grid needs 740 against 720
// for the buttons, so the width is 800.
void TApuracaoCaixa::fitToScreen()
{
    const QRect display = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect(0, 0, 1024, 768);
    int columns = 0;
    for (int c = 0; c < model_->columnCount(); ++c)
        if (!Grid1->isColumnHidden(c))
            columns += Grid1->columnWidth(c);
    const int gridWidth = std::min(display.width() - 50, 40 + columns);
    const int buttons = 9 * Gravar->sizeHint().width();
    // When the columns are narrower than nine buttons, the buttons set the width. That branch has
    // no limit of its own, so the resize below caps it at the display.
    const int w = gridWidth < buttons ? buttons + 120 : std::min(gridWidth + 60, display.width() - 50);
    const int h = display.height() * 60 / 100;
    Grid1->setMinimumHeight(display.height() * 35 / 100);
    const int altura = shell::cfg::get(hub_.settings, shell::cfg::Altura);
    resize(std::min(w, display.width()), h);
    // Centres the window in the space below the strip of height altura. On a display 768 high
    // starting at 0, with altura 100, h is 460 and the top lands at (768 - 100 - 460) / 2 + 100 =
    // 204.
    move(display.x() + (display.width() - width()) / 2, display.y() + std::max(0, (display.height() - altura - h) / 2 + altura));
}

// Must run after filter_ has its new value, since that alone decides which button shows.
void TApuracaoCaixa::showFilterButtons()
{
    FiltroOn->setVisible(!filter_.isEmpty());
    FiltroOff->setVisible(filter_.isEmpty());
    FiltroOn->setEnabled(true);
    FiltroOff->setEnabled(true);
}

// Gives the grid its typing keys. Returning true consumes the key; a break lets it go on to the
// base screen and the grid.
bool TApuracaoCaixa::eventFilter(QObject* watched, QEvent* event)
{
    // Keys of a cell's editor are its own, also when the editor passes them on.
    if (watched == Grid1 && event->type() == QEvent::KeyPress && !static_cast<CashGrid*>(Grid1)->editing()) {
        auto* key = static_cast<QKeyEvent*>(event);
        shell::ShowKeyboardLocks(Status);
        const QModelIndex at = Grid1->currentIndex();
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!at.isValid())
                return true;
            // saveRow reloads the grid and may move the current cell, so the row is read again
            // afterwards instead of taken from at; without a current cell the first row is used.
            if (at.column() >= lastColumn()) {
                ui::runGuarded([this] { saveRow(); });
                Grid1->setCurrentIndex(model_->index(Grid1->currentIndex().isValid() ? Grid1->currentIndex().row() : 0, firstColumn()));
            } else {
                // Steps over hidden columns: from 3, with 4 hidden, it lands on 5. The loop ends
                // at lastColumn at the latest, which is visible.
                int next = at.column() + 1;
                while (next < lastColumn() && Grid1->isColumnHidden(next))
                    ++next;
                Grid1->setCurrentIndex(model_->index(at.row(), next));
            }
            return true;
        case Qt::Key_Up:
            // Up abandons a row being added and returns to the last remaining one. In any other
            // state it is the grid's ordinary move.
            if (Caixa.state() == db::DatasetState::Insert) {
                Caixa.cancel();
                model_->reload();
                Grid1->setCurrentIndex(model_->index(std::max(0, model_->rowCount() - 1), firstColumn()));
                showForm();
                return true;
            }
            break;
        case Qt::Key_Insert:
            ui::runGuarded([this] { IncluirClick(); });
            return true;
        case Qt::Key_Escape:
            // Esc closes the screen only when no row is typed.
            if (Caixa.state() != db::DatasetState::Browse)
                return true;
            break;
        default:
            break;
        }
    }
    return ui::Screen::eventFilter(watched, event);
}

// The enabled state of Excluir carries the supervisor's right, set in EditarCaixa. Any answer
// other than "SIM" keeps the row.
void TApuracaoCaixa::ExcluirClick()
{
    if (Caixa.isEmpty() || !Excluir->isEnabled() || Caixa.state() != db::DatasetState::Browse)
        return;
    if (refusedOnClosedTill())
        return;
    if (ui::ShowMessageBox(nick(hub_, u", Deseja Excluir este Registro ?"_s), u"Responda-me"_s, u"?"_s) != u"SIM"_s)
        return;
    // Written before the removal, while the dataset still stands on the row whose values are
    // recorded.
    hub_.auditLog().WriteAuditLog(u"Arquivo Caixa"_s, u"Excluido Doc:"_s + Caixa.textOf(u"Documento"_s) + u"\r\n"_s + u"Forma:"_s
                                                          + Caixa.textOf(u"FormaPagamento"_s) + u"\r\n"_s + u"Valor:"_s
                                                          + shell::FormatNumberText(Caixa.fieldByName(u"Valor"_s).asFloat(), 2));
    Caixa.remove();
    model_->reload();
    showForm();
}

// Builds filter_ from the filled fields, joined by "and"; empty ones add nothing. Documento 12 and
// NumeroCaixa 3 give Documento like '12%' and NumeroCaixa like '3%', so till 30 is found as well.
// With no field filled, the whole table is listed.
void TApuracaoCaixa::SigaFiltroClick()
{
    QStringList parts;
    auto begins = [&](const char* column, QLineEdit* e) {
        const QString t = e->text().trimmed();
        if (!t.isEmpty())
            parts << QLatin1String(column) + u" like '"_s + db::likeEscape(t) + u"%'"_s;
    };
    begins("Empresa", FtEmpresa);
    begins("Documento", FtDocumento);
    // An untouched date reads as "//", whose first two characters convert to 0, so no date
    // condition is added. A day such as 05 converts to 5 and is used.
    if (FtDataEmissao->text().left(2).toInt() > 0)
        parts << u"DataEmissao="_s + db::sqlDate(shell::ParseDateText(FtDataEmissao->text()));
    begins("FormaPagamento", FtForma);
    begins("Operador", FtOperador);
    begins("NumeroCaixa", FtNumeroCaixa);
    // Kept in the member because sortBy builds its statement from it again.
    filter_ = parts.join(u" and "_s);
    // The table listed: the cash book or its history.
    list(u"select * from "_s + table_ + (filter_.isEmpty() ? QString() : u" where "_s + filter_) + u" order by DataEmissao"_s,
         u"Movimento de Caixa - "_s);
    PnFiltro->hide();
    showFilterButtons();
    Grid1->setFocus();
}

void TApuracaoCaixa::CancelaFiltroClick()
{
    // The filter is dropped, so a later sort orders what is listed.
    filter_.clear();
    showFilterButtons();
    list(u"select * from "_s + table_ + u" order by DataEmissao"_s, u"Movimento de Caixa - "_s);
    PnFiltro->hide();
    Grid1->setFocus();
}

// Lists the table again in the order of the clicked column, keeping the filter in force. The name
// comes from the dataset's own field and is quoted, so a heading without a matching field does
// nothing. There is no limit here: sorting the opening list of fifty brings in all rows of the
// table.
void TApuracaoCaixa::sortBy(const QString& field)
{
    if (field.isEmpty() || !Caixa.hasField(field))
        return;
    list(u"select * from "_s + table_ + (filter_.isEmpty() ? QString() : u" where "_s + filter_) + u" order by `"_s
             + Caixa.fieldByName(field).name() + u"`"_s,
         u"Movimento de Caixa - "_s);
}

// The screen lives only for the call: EditarCaixa returns when the window closes, and the object
// goes with it. Without an argument the cash book is opened.
void registerCashScreens()
{
    shell::Screens::registerOpener(pos::screens::EditarCaixa, [](const shell::ScreenRequest& r) {
        TApuracaoCaixa screen(r.hub, r.parent);
        screen.EditarCaixa(r.args.value(0, u"Caixa"_s));
    });
}

} // namespace pos::internal
