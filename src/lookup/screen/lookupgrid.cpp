// The grid of the lookup-table screen: its columns bound to the table shown,
// and the drawing and editing of its cells.
#include "lookup/screen/tabelasadmin.h"
#include "platform/ui/screenfit.h"
#include "lookup/lookupdefs.h"
#include "lookup/screen/entries.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/components/registerframe.h"
#include "shell/components/windowhelpers.h"
#include "platform/ui/form.h"
#include "shell/hub/context.h"
#include "shell/hub/clock.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/rights.h"
#include "shell/hub/schemaengine.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/hub/panels.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "platform/ui/querygridmodel.h"
#include "shell/cfg.h"
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QFile>
#include <QComboBox>
#include <QGridLayout>
#include <QTextEdit>
#include <QTextBrowser>
#include <QListWidget>

namespace lookup::internal {

namespace {

const QColor kEvenRow(223, 239, 255);
const QColor kFocusedCell(255, 255, 0);
const QColor kReadOnlyCell(192, 192, 192);

// A column that shows the field's picture (the dental symbols).
bool isSymbol(const LookupField& f) { return f.name.contains(QLatin1String("simbolo"), Qt::CaseInsensitive); }

} // namespace
void TTabelasAdmin::bindGrid()
{
    // The shown fields of TabelaAtual, read again at every reload (the
    // dataset changes with the entry).
    model_->bind([this] { return TabelaAtual(); },
                 [this] {
                     gridFields_.clear();
                     std::vector<ui::GridColumn> columns;
                     db::Query* q = TabelaAtual();
                     if (!q || !q->isOpen())
                         return columns;
                     const QString name = data().nameOf(*q);
                     for (const LookupField& f : data().fields(name))
                         if (!f.hidden && data().fieldVisible(name, f.name) && q->hasField(f.name)) {
                             gridFields_.push_back(&f);
                             columns.push_back({.field = f.name,
                                                .title = f.label(),
                                                .editable = !f.readOnly && !f.calculated && !isSymbol(f),
                                                .alignment = f.centred ? int(Qt::AlignCenter) : 0,
                                                .picture = isSymbol(f)});
                         }
                     return columns;
                 });
    model_->setRowNumbers(true);
    // A title the entry words anew.
    model_->setCellRule([this](int row, int column, int role) -> QVariant {
        if (row >= 0 || role != Qt::DisplayRole || column >= int(gridFields_.size()))
            return {};
        const LookupField* f = gridFields_[size_t(column)];
        return labels_.value(f->name.toLower(), f->label());
    });
    // Typing a cell: a text that changes nothing starts no edit; another row
    // is made current first.
    model_->setCellEditor([this](int row, const QString& field, const QString& text) {
        db::Query* q = TabelaAtual();
        if (!q)
            return false;
        if (q->state() == db::DatasetState::Browse && model_->text(row, model_->columnOf(field)) == text)
            return false;
        if (q->recNo() - 1 != row)
            rowChanged(row);
        if (q->state() == db::DatasetState::Browse)
            q->edit();
        const bool taken = ui::runGuarded([&] { data().setFieldText(*q, field, text); });
        // A cell committed as the grid moved on (an arrow key, a click) is
        // taken once the grid stands on the next row: the row typed is then
        // left as the grid leaves it, saved, or kept current when its rules
        // or its text refuse it.
        const int currentRow = Grid1->currentIndex().row();
        const int currentColumn = Grid1->currentIndex().column();
        if (currentRow >= 0 && currentRow != row) {
            if (!taken) {
                selectCell(row, model_->columnOf(field));
            } else {
                rowChanged(currentRow);
                // The saved row's reload leaves the grid where it stood.
                selectCell(currentRow, currentColumn);
            }
        }
        if (!taken)
            ui::quietAbort();
        return true;
    });
}

LookupGridDelegate::LookupGridDelegate(TTabelasAdmin& screen) : QStyledItemDelegate(&screen), screen_(screen) {}

void LookupGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem o(option);
    initStyleOption(&o, index);
    const bool selectedFocused = screen_.Grid1->hasFocus() && screen_.Grid1->currentIndex() == index;
    const LookupField* f = screen_.gridFields()[size_t(index.column())];
    QColor background;
    if ((index.row() + 1) % 2 == 0)
        background = kEvenRow;
    if (selectedFocused)
        background = kFocusedCell;
    if (f->readOnly)
        background = kReadOnlyCell;
    if (background.isValid()) {
        painter->fillRect(o.rect, background);
        o.backgroundBrush = background;
        o.state &= ~QStyle::State_Selected;
        if (selectedFocused || f->readOnly)
            o.palette.setColor(QPalette::Text, Qt::black);
    }
    // The balance in its own colours: green from zero up, red below.
    if (screen_.NomeTabela() == QLatin1String("Saldo")
        && screen_.model().fieldName(index.column()).compare(QLatin1String("clienteconta"), Qt::CaseInsensitive) != 0
        && screen_.model().fieldName(index.column()).compare(QLatin1String("recno"), Qt::CaseInsensitive) != 0) {
        const QString value = index.data(Qt::DisplayRole).toString().trimmed();
        if (!value.isEmpty())
            o.palette.setColor(QPalette::Text, shell::ParseFloatText(value) >= 0 ? QColor(0, 128, 0) : QColor(Qt::red));
    }
    QStyledItemDelegate::paint(painter, o, index);
    // The symbol: its left edge at the middle of the cell, its top at the cell's top.
    if (isSymbol(*f)) {
        const QImage symbol = screen_.model().picture(index);
        if (!symbol.isNull())
            painter->drawImage(QPoint(o.rect.left() + o.rect.width() / 2, o.rect.top()),
                               symbol.height() > o.rect.height() ? symbol.scaledToHeight(o.rect.height()) : symbol);
    }
}

QWidget* LookupGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QWidget* editor = nullptr;
    const QStringList picks = screen_.pickList(screen_.model().fieldName(index.column()));
    if (!picks.isEmpty()) {
        // A column with a pick list: its values offered, any text typed.
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        box->addItems(picks);
        box->lineEdit()->installEventFilter(&screen_);
        editor = box;
    } else {
        editor = QStyledItemDelegate::createEditor(parent, option, index);
    }
    if (editor)
        editor->installEventFilter(&screen_);
    return editor;
}

void LookupGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        box->setCurrentText(index.data(Qt::EditRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

bool LookupGridDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return false;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

void LookupGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        model->setData(index, box->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

} // namespace lookup::internal
