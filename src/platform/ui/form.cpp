/*
 * Makes the named controls of a form and turns declared layouts into Qt ones. A declaration only
 * gathers items: no layout is made for it until Builder::create walks them in order, calling
 * itself for each nested declaration, and attachTo sets the outermost result on a widget. A grid
 * view also gets a helper object, living as long as its header, that widens columns too narrow for
 * their titles when the model's columns or the header's font change.
 */
#include "platform/ui/form.h"
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHash>
#include <QHeaderView>
#include <QTableView>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ui {

QLabel* label(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QLineEdit* edit(QWidget* parent, const QString& name, int width)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, Qt::FocusPolicy focus)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFocusPolicy(focus);
    return b;
}

QFrame* panel(QWidget* parent, const QString& name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    return f;
}

QComboBox* combo(QWidget* parent, const QString& name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    return c;
}

namespace {

// Widens each column whose title does not fit it, never narrows one: the
// titles read whole in every font the header is given, after every reload
// of the columns.
class WholeTitles : public QObject {
public:
    // Owned by the header it watches, so it needs no deleting and grid_ stays valid while it gets
    // events. It connects to the model the grid has at this moment.
    explicit WholeTitles(QTableView* grid) : QObject(grid->horizontalHeader()), grid_(grid)
    {
        QHeaderView* header = grid->horizontalHeader();
        header->installEventFilter(this);
        if (QAbstractItemModel* m = grid->model()) {
            connect(m, &QAbstractItemModel::modelReset, this, [this] { fit(); });
            connect(m, &QAbstractItemModel::headerDataChanged, this, [this] { fit(); });
            connect(m, &QAbstractItemModel::columnsInserted, this, [this] { fit(); });
        }
        fit();
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The widths measured under the old font or style no longer hold, so they are forgotten
        // before fit runs below. A style change alone does not refit: the next fit measures again.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            needed_.clear();
        if (event->type() == QEvent::FontChange || event->type() == QEvent::Show)
            fit();
        // The header still handles the event itself.
        return false;
    }

private:
    void fit()
    {
        QHeaderView* header = grid_->horizontalHeader();
        if (!grid_->model())
            return;
        for (int i = 0; i < header->count(); ++i) {
            // A hidden section reports a size of 0 and would always look too narrow.
            if (header->isSectionHidden(i))
                continue;
            const QString title = grid_->model()->headerData(i, Qt::Horizontal).toString();
            if (title.isEmpty())
                continue;
            // A grid reloads its rows far more often than its titles change:
            // a title's width is measured once for its column.
            auto known = needed_.constFind(i);
            // The title is kept beside its width, so a column that gets another title, as after a
            // reload with other columns, is measured again.
            if (known == needed_.cend() || known->first != title)
                known = needed_.insert(i, {title, header->sectionSizeHint(i)});
            // With a title needing 85, a column of 60 grows to 85 and one of 120 stays, so a width
            // the user enlarged survives a reload.
            if (header->sectionSize(i) < known->second)
                header->resizeSection(i, known->second);
        }
    }
    QTableView* grid_;
    QHash<int, std::pair<QString, int>> needed_;
};

} // namespace

QTableView* gridView(QWidget* parent, const QString& name, QAbstractItemModel* model, int rowHeight)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->horizontalHeader()->setHighlightSections(false);
    if (rowHeight > 0)
        grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    // Comes after setModel, since the helper connects to the model it finds. The header owns it,
    // so the pointer is not kept.
    new WholeTitles(grid);
    return grid;
}

CaptionedField captioned(QWidget* parent, const QString& name, const QString& caption, QWidget* field)
{
    QFrame* box = panel(parent, name);
    // For the name "EdNome" the panel is "EdNome" and its label "EdNomeCaption".
    QLabel* text = label(box, name + QLatin1String("Caption"), caption);
    // A mnemonic in the caption, such as "&Nome", moves the focus to the field.
    text->setBuddy(field);
    // The layout is set on the box from the start, so adding the field below makes it the box's
    // child, whatever parent it had.
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    column->addWidget(text);
    column->addWidget(field);
    return {box, text};
}

namespace layout {

// Keeps its own copy of the nested declaration, which may be a temporary; copies of the item share
// that one. Defined here because Builder is still incomplete where the header declares Item.
Item::Item(const Builder& nested) : nested_(std::make_shared<const Builder>(nested)) {}

Builder::Builder(Kind kind, std::initializer_list<Item> items) : kind_(kind), items_(items) {}

namespace {

// The layout an item stands for: its own, a nested one built now, or none.
QLayout* layoutOf(QLayout* own, const std::shared_ptr<const Builder>& nested)
{
    // A ready layout is the same object at every call, while a nested declaration gives a new one
    // each time.
    if (own)
        return own;
    return nested ? nested->create() : nullptr;
}

template <class Marker>
const Marker* marker(const std::variant<std::monostate, Stretch, Space, Br, Margins, Spacing, ColumnStretch>& v)
{
    return std::get_if<Marker>(&v);
}

} // namespace

// The layout returned has no parent yet: the caller owns it until it is set on a widget or added
// to another layout.
QLayout* Builder::create() const
{
    QLayout* result = nullptr;
    if (kind_ == Kind::Row || kind_ == Kind::Column) {
        QBoxLayout* box = kind_ == Kind::Row ? static_cast<QBoxLayout*>(new QHBoxLayout) : new QVBoxLayout;
        // Markers are tried before content. A Br or ColumnStretch matches no branch here and is
        // passed over, and an alignment counts for widgets but not for inner layouts.
        for (const Item& item : items_) {
            if (const auto* m = marker<Margins>(item.marker_))
                box->setContentsMargins(m->left, m->top, m->right, m->bottom);
            else if (const auto* s = marker<Spacing>(item.marker_))
                box->setSpacing(s->size);
            else if (const auto* st = marker<Stretch>(item.marker_))
                box->addStretch(st->factor);
            else if (const auto* sp = marker<Space>(item.marker_))
                box->addSpacing(sp->size);
            else if (item.widget_)
                box->addWidget(item.widget_, item.stretch_, item.alignment_);
            else if (QLayout* inner = layoutOf(item.layout_, item.nested_))
                box->addLayout(inner, item.stretch_);
        }
        result = box;
    } else if (kind_ == Kind::Grid) {
        auto* grid = new QGridLayout;
        // The cell the next item goes to. For {a, with(b).span(2), br, c}, a takes column 0, b
        // columns 1 and 2, and c starts row 1 at column 0. Cells covered by a row span from above
        // are not skipped: an empty cell must be declared for each.
        int row = 0, column = 0;
        for (const Item& item : items_) {
            if (const auto* m = marker<Margins>(item.marker_)) {
                grid->setContentsMargins(m->left, m->top, m->right, m->bottom);
            } else if (const auto* s = marker<Spacing>(item.marker_)) {
                grid->setHorizontalSpacing(s->size);
                // Spacing{6} puts 6 both ways, Spacing{6, 2} puts 6 between columns and 2 between
                // rows.
                grid->setVerticalSpacing(s->vertical < 0 ? s->size : s->vertical);
            } else if (const auto* cs = marker<ColumnStretch>(item.marker_)) {
                grid->setColumnStretch(cs->column, cs->factor);
            } else if (marker<Br>(item.marker_)) {
                ++row;
                column = 0;
            } else if (marker<Stretch>(item.marker_) || marker<Space>(item.marker_)) {
                ++column;  // an empty cell
            } else if (item.widget_) {
                grid->addWidget(item.widget_, row, column, item.rows_, item.columns_, item.alignment_);
                column += item.columns_;
            } else if (QLayout* inner = layoutOf(item.layout_, item.nested_)) {
                grid->addLayout(inner, row, column, item.rows_, item.columns_, item.alignment_);
                column += item.columns_;
            }
        }
        result = grid;
    } else {
        auto* form = new QFormLayout;
        // The items of the row being gathered, up to the next br. They point into items_, which
        // does not change during the walk.
        std::vector<const Item*> pending;
        const auto flush = [&] {
            const auto add = [&](const Item* it, auto addWidget, auto addLayout) {
                if (it->widget_)
                    addWidget(it->widget_);
                else if (QLayout* inner = layoutOf(it->layout_, it->nested_))
                    addLayout(inner);
            };
            // A lone item spans both columns of the form; with two, the first is the caption and
            // the second its field. An empty row adds nothing, so a doubled or trailing br is
            // harmless.
            if (pending.size() == 1) {
                add(pending[0], [&](QWidget* w) { form->addRow(w); }, [&](QLayout* l) { form->addRow(l); });
            } else if (pending.size() >= 2) {
                QWidget* captionWidget = pending[0]->widget_;
                if (pending[1]->widget_)
                    form->addRow(captionWidget, pending[1]->widget_);
                else if (QLayout* inner = layoutOf(pending[1]->layout_, pending[1]->nested_))
                    form->addRow(captionWidget, inner);
            }
            // Emptied so that the next row starts from its own caption.
            pending.clear();
        };
        for (const Item& item : items_) {
            if (const auto* m = marker<Margins>(item.marker_))
                form->setContentsMargins(m->left, m->top, m->right, m->bottom);
            else if (const auto* s = marker<Spacing>(item.marker_))
                form->setSpacing(s->size);
            else if (marker<Br>(item.marker_))
                flush();
            else if (item.widget_ || item.layout_ || item.nested_)
                pending.push_back(&item);
        }
        // The last row usually has no br after it and would otherwise be lost.
        flush();
        result = form;
    }
    return result;
}

// The widget should have no layout yet, as Qt does not replace one that is already set.
void Builder::attachTo(QWidget* widget) const
{
    if (QLayout* l = create())
        widget->setLayout(l);
}

} // namespace layout

} // namespace ui
