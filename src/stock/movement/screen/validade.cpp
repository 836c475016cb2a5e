// The document screen's batch panel: the expiry date and balance of the
// current line's batch, and a small search over every batch row.
#include "stock/movement/screen/batches.h"
#include "stock/movement/screen/panelkeys.h"
#include "platform/ui/screenfit.h"
#include "stock/movement/internal.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace stock::internal {

using namespace Qt::StringLiterals;

// The panel works on the module's shared "Validade" dataset, which the grid model displays and the
// buttons change. Grid rows count from 0 and the dataset's records from 1, so the code converts
// with recNo() - 1 in one direction and row + 1 in the other.
BatchPanel::BatchPanel(DocumentContext& screen) : screen_(screen)
{
    using namespace ui::layout;
    panel_ = ui::panel(&screen_.documentWindow(), u"PnValidade"_s);
    panel_->setFrameShape(QFrame::Box);
    panel_->setAutoFillBackground(true);
    QLabel* title = ui::label(panel_, u"LbValidade"_s, u"Validade"_s);
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    company_ = ui::combo(panel_, u"CbEmpresaValidade"_s);
    // The company may be typed freely. search() compares the whole trimmed text, while the other
    // three fields match by prefix.
    company_->setEditable(true);
    company_->setMinimumWidth(140);
    code_ = ui::edit(panel_, u"EdCodigoValidade"_s, 110);
    batch_ = ui::edit(panel_, u"EdLoteValidade"_s, 110);
    serial_ = ui::edit(panel_, u"EdNumeroSerie"_s, 130);

    grid_ = new QTableView(panel_);
    grid_->setObjectName(u"DbgValidade"_s);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                                 | QAbstractItemView::EditKeyPressed);
    grid_->verticalHeader()->setDefaultSectionSize(18);
    grid_->verticalHeader()->setFixedWidth(12);
    grid_->setMinimumSize(640, 220);
    model_ = new ui::QueryGridModel(grid_);
    // A null or invalid date shows as blank, and so does any year up to 1900: 31/12/1900 is left
    // out, 01/01/1901 is the first one shown.
    const auto dateText = [](const db::Field& f) {
        const QDate d = f.isNull() ? QDate() : f.asDate();
        return d.isValid() && d.year() > 1900 ? d.toString(u"dd/MM/yyyy"_s) : QString();
    };
    model_->bind(screen_.documentModule().dataset(u"Validade"_s),
                        {{.field = u"EMPRESA"_s, .title = u"Empresa"_s},
                         {.field = u"CODIGO"_s, .title = u"Código"_s, .editable = true},
                         {.field = u"LOTE"_s, .title = u"Lote"_s},
                         {.field = u"VALIDADE"_s, .title = u"Validade"_s, .editable = true, .text = dateText},
                         {.field = u"SALDO"_s, .title = u"Saldo"_s, .alignment = int(Qt::AlignRight | Qt::AlignVCenter)},
                         {.field = u"NUMEROSERIE"_s, .title = u"Número Série"_s, .editable = true}});
    // Takes a cell's new text into the dataset's edit buffer without posting it; that waits for
    // save(). Returning false turns the change down when the dataset cannot reach the row.
    model_->setCellEditor([this](int row, const QString& field, const QString& text) {
        db::Query& v = screen_.documentModule().dataset(u"Validade"_s);
        // Row 3 of the grid is record 4. The dataset moves only when no edit is open, because an
        // open edit belongs to the record it already stands on.
        if (!editing(v) && row != v.recNo() - 1 && !v.moveTo(row + 1))
            return false;
        QString value = text;
        // A blank text passes through unchanged and clears the date. Anything else must parse, and
        // is then rewritten as dd/MM/yyyy. A bad date aborts before edit() is called, so it does
        // not open an edit by itself.
        if (field == u"VALIDADE"_s && !text.trimmed().isEmpty()) {
            QDate date;
            if (!shell::TryTextToDate(text, date))
                ui::quietAbort();
            value = date.toString(u"dd/MM/yyyy"_s);
        }
        if (!editing(v))
            v.edit();
        screen_.documentModule().setFieldText(v, field, value);
        model_->refreshCurrent();
        return true;
    });
    // The batch's own columns stand on silver, the focused cell on yellow.
    model_->setCellRule([this](int row, int column, int role) -> QVariant {
        if (row < 0 || role != Qt::BackgroundRole)
            return {};
        const QModelIndex current = grid_->currentIndex();
        // This test comes first so that the focused cell is yellow even in a silver column. Once
        // the grid loses the focus, the cell goes back to its column's colour.
        if (grid_->hasFocus() && current.row() == row && current.column() == column)
            return ui::toQColor(ui::clYellow);
        const QString field = model_->fieldName(column);
        if (field == u"EMPRESA"_s || field == u"LOTE"_s || field == u"SALDO"_s)
            return ui::toQColor(ui::clSilver);
        return {};
    });
    grid_->setModel(model_);
    grid_->horizontalHeader()->setStretchLastSection(true);
    QObject::connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, panel_,
            [this](int section) { ui::runGuarded([&] { orderBy(section); }); });
    QObject::connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, panel_,
            [this](const QModelIndex& current, const QModelIndex&) {
                db::Query& v = screen_.documentModule().dataset(u"Validade"_s);
                // The dataset follows the grid's current row, except during an edit, which must
                // stay on its own record. Skipping the row it already stands on also avoids a
                // needless move when the code itself sets the current cell, as focusDate() does.
                if (!current.isValid() || !v.isOpen() || current.row() == v.recNo() - 1 || editing(v))
                    return;
                ui::runGuarded([&] { v.moveTo(current.row() + 1); });
            });

    const auto button = [&](const char* name, const QString& caption, void (BatchPanel::*run)()) {
        // The buttons take no focus, so a click leaves the current cell or field where it was.
        QPushButton* b = ui::button(panel_, QString::fromLatin1(name), caption, Qt::NoFocus);
        QObject::connect(b, &QPushButton::clicked, panel_, [this, run] { ui::runGuarded([this, run] { (this->*run)(); }); });
        return b;
    };
    QPushButton* incluir = button("ValidadeIncluir", u"Incluir"_s, &BatchPanel::add);
    QPushButton* excluir = button("ValidadeExcluir", u"Excluir"_s, &BatchPanel::remove);
    QPushButton* salvar = button("ValidadeSalvar", u"Salvar"_s, &BatchPanel::save);
    QPushButton* busca = button("ValidadeBusca", u"Busca"_s, &BatchPanel::search);
    QPushButton* sair = button("ValidadeSair", u"Esc"_s, &BatchPanel::leave);

    Column{Margins{6, 6, 6, 6},
           Spacing{4},
           title,
           Row{Spacing{4}, ui::label(panel_, u"LbEmpresaValidade"_s, u"Empresa"_s), company_,
               ui::label(panel_, u"LbCodigoValidade"_s, u"Código"_s), code_,
               ui::label(panel_, u"LbLoteValidade"_s, u"Lote"_s), batch_, Stretch{}},
           Row{Spacing{4}, ui::label(panel_, u"LbNumeroSerie"_s, u"Número Série"_s), serial_, busca, Stretch{}},
           grid_,
           Row{Spacing{4}, incluir, excluir, salvar, Stretch{}, sair}}
        .attachTo(panel_);

    // Returning true consumes the key, so the watched widget does not handle it as well; keys
    // other than Esc and Enter pass through.
    QObject* keys = panelKeyFilter(panel_, [this](QObject* watched, QKeyEvent* k) {
        if (k->key() == Qt::Key_Escape) {
            leave();
            return true;
        }
        if (!ui::isEnterKey(k))
            return false;
        if (watched == grid_) {
            db::Query& v = screen_.documentModule().dataset(u"Validade"_s);
            const QModelIndex at = grid_->currentIndex();
            // Enter on the balance column ends the row: it saves an open edit, or starts a new row
            // when there is none. The serial number column lies after it and is not reached this
            // way.
            if (model_->fieldName(at.column()) == u"SALDO"_s) {
                if (editing(v))
                    save();
                else
                    add();
            } else if (at.isValid()) {
                // Enter moves one cell to the right, from Validade in column 3 to Saldo in column
                // 4, for example. The min keeps the last column from running past the end.
                grid_->setCurrentIndex(model_->index(at.row(), std::min(at.column() + 1, model_->columnCount() - 1)));
            }
            return true;
        }
        // Enter leads from company to code to batch, and from the batch it runs the search.
        if (watched == company_)
            code_->setFocus();
        else if (watched == code_)
            batch_->setFocus();
        else if (watched == batch_)
            search();
        return true;
    });
    // The filter goes on last, when all five widgets exist. The casts give the list a single
    // element type.
    for (QWidget* w : {static_cast<QWidget*>(grid_), static_cast<QWidget*>(company_),
                       static_cast<QWidget*>(code_), static_cast<QWidget*>(batch_),
                       static_cast<QWidget*>(serial_)})
        w->installEventFilter(keys);
    panel_->hide();
}

void BatchPanel::show()
{
    model_->reload();
    shell::ColorGridTitles(grid_, ui::clSilver, ui::clBlack, orderColumn_);
    // The companies are loaded at the first showing and kept afterwards; if the query fails the
    // list stays empty and is tried again next time. Index -1 leaves the box without a choice, so
    // a first search is not narrowed by company.
    if (company_->count() == 0) {
        db::Query companies(&screen_.documentHub().ZivaraRede);
        if (companies.open(u"select descricao from empresa order by descricao"_s))
            for (companies.first(); !companies.eof(); companies.next())
                company_->addItem(companies.field(0).asString());
        company_->setCurrentIndex(-1);
    }
    panel_->adjustSize();
    // The natural size is cut down to the document window's, so the panel does not become larger
    // than the window it lies in.
    panel_->resize(std::min(panel_->width(), screen_.documentWindow().width()), std::min(panel_->height(), screen_.documentWindow().height()));
    screen_.showPanel(*panel_, grid_);
}

// Finds the batch of the current item line by company, product and batch number, then shows the
// panel with the cursor on its expiry date.
void BatchPanel::open()
{
    if (screen_.historyShown()) {
        ui::ShowMessageBox(screen_.nickname() + u" Não é possível Lançar Validade no Histórico !!!  Verifique Por Favor."_s, u"Atenção"_s,
                           u"OK"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    db::Query& d = screen_.documentModule().Detalhe();
    // A new item line that is not posted yet counts as well: the dataset may hold no rows and
    // still be editing one.
    const bool line = d.isOpen() && (!d.isEmpty() || editing(d));
    if (!line || txt(d, u"LOTE"_s).trimmed().isEmpty()) {
        ui::ShowMessageBox(screen_.nickname() + u" Não é possível Lançar Validade sem definir o número do Lote !!!  Verifique Por Favor."_s,
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        screen_.focusGrid(MovementScreen::Grid::Items, u"LOTE"_s, true);
        ui::quietAbort();
    }
    // A line without a company of its own takes the one on the document's header.
    const QString company = txt(d, u"EMPRESA"_s).isEmpty() ? txt(screen_.documentModule().Venda(), u"EMPRESA"_s) : txt(d, u"EMPRESA"_s);
    db::Query& v = screen_.documentModule().dataset(u"Validade"_s);
    screen_.documentHub().sql().OpenQueryRetrying(v, screen_.documentHub().ZivaraRede,
                                 u"select * from validade where Empresa="_s + db::quote(company) + u" and Codigo="_s
                                     + db::quote(txt(d, u"CODIGO"_s)) + u" and Lote="_s + db::quote(txt(d, u"LOTE"_s)),
                                 true);
    // For any kind but a sale the panel opens ready for typing, on a new row if the batch has none
    // and otherwise on the one found. A sale opens it without starting an edit.
    if (screen_.documentKind() != Kind::Venda && v.isOpen()) {
        if (v.isEmpty())
            v.append();
        else
            v.edit();
    }
    show();
    // This must follow show(), whose reload gives the model the row that the cursor is put on.
    focusDate();
}

void BatchPanel::focusDate()
{
    db::Query& v = screen_.documentModule().dataset(u"Validade"_s);
    // Record 3 gives row 2. A closed dataset, or a record number of 0, is held at row 0.
    const int row = std::max(0, v.isOpen() ? v.recNo() - 1 : 0);
    grid_->setCurrentIndex(model_->index(row, model_->columnOf(u"VALIDADE"_s)));
    grid_->setFocus();
}

void BatchPanel::add()
{
    db::Query& v = screen_.documentModule().dataset(u"Validade"_s);
    if (!v.isOpen())
        return;
    // The append comes before the reload so that the model already has the new row when
    // focusDate() looks for it. The row is stored only by save().
    v.append();
    model_->reload();
    focusDate();
}

void BatchPanel::save()
{
    db::Query& v = screen_.documentModule().dataset(u"Validade"_s);
    if (!editing(v))
        return;
    v.post();
    model_->reload();
}

void BatchPanel::remove()
{
    db::Query& v = screen_.documentModule().dataset(u"Validade"_s);
    if (!v.isOpen() || v.isEmpty())
        return;
    // Only the answer SIM deletes; closing the box with any other result keeps the record.
    if (ui::ShowMessageBox(screen_.nickname() + u", Deseja Excluir este Registro ?"_s, u"Responda-me"_s, u"?"_s, 0, ui::clYellow)
        != u"SIM"_s)
        return;
    // An open edit is dropped before the delete. Cancelling a row that was just appended can leave
    // the dataset empty, so emptiness is tested a second time before remove().
    if (editing(v))
        v.cancel();
    if (!v.isEmpty())
        v.remove();
    model_->reload();
}

// Leaving discards an edit that was not saved. The reload makes the grid show the stored values
// again before the panel is hidden and the focus returns to the items.
void BatchPanel::leave()
{
    db::Query& v = screen_.documentModule().dataset(u"Validade"_s);
    if (editing(v))
        v.cancel();
    model_->reload();
    panel_->hide();
    screen_.focusGrid(MovementScreen::Grid::Items, QString(), true);
}

// Runs the query again from where_ and order_, the state that search() and orderBy() leave behind.
// where_ is either empty or a full clause with its own "where", and order_ has to be a column
// name, since it goes into the SQL unquoted. An unsaved edit is dropped first because the same
// dataset is opened anew.
void BatchPanel::reopen()
{
    db::Query& v = screen_.documentModule().dataset(u"Validade"_s);
    if (editing(v))
        v.cancel();
    screen_.documentHub().sql().OpenQueryRetrying(v, screen_.documentHub().ZivaraRede, u"select * from validade "_s + where_ + u" order by "_s + order_,
                                 true);
    model_->reload();
    shell::ColorGridTitles(grid_, ui::clSilver, ui::clBlack, orderColumn_);
}

// Each search starts again in product code order, whatever column was clicked before.
void BatchPanel::search()
{
    order_ = u"Codigo"_s;
    QString condition;
    // The first term opens the clause and later ones join with "and". Company LOJA1 and batch A1
    // give: where Empresa='LOJA1' and Lote like 'A1%'. With nothing filled in, the clause stays
    // empty and every batch row is listed.
    const auto add = [&](const QString& term) { condition += (condition.isEmpty() ? u" where "_s : u" and "_s) + term; };
    const QString company = company_->currentText().trimmed();
    if (!company.isEmpty())
        add(u"Empresa="_s + db::quote(company));
    // Each field matches the start of its column, its text taken literally.
    const std::pair<QLineEdit*, const char*> prefixes[] = {
        {code_, "Codigo"}, {serial_, "NumeroSerie"}, {batch_, "Lote"}};
    for (const auto& [edit, column] : prefixes)
        if (!edit->text().isEmpty())
            add(QLatin1String(column) + u" like '"_s + db::likeEscape(edit->text()) + u"%'"_s);
    where_ = condition;
    orderColumn_ = model_->columnOf(order_);
    reopen();
    grid_->setFocus();
}

// Sorts by the clicked column and keeps where_, so the order changes within the last search. A
// column without a field name is ignored.
void BatchPanel::orderBy(int column)
{
    const QString field = model_->fieldName(column);
    if (field.isEmpty())
        return;
    orderColumn_ = column;
    order_ = field;
    reopen();
}

} // namespace stock::internal
