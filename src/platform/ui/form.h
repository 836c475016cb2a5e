#pragma once
// The builders of every screen's form: named controls (the name a screen's
// tests and code find the control by is its objectName) and layouts declared
// as nested rows, columns, grids and forms:
//
//   auto* ok = ui::button(this, u"BtOk"_s, u"&Ok"_s);
//   ui::layout::Column{
//       ui::layout::Row{ui::label(this, u"LbNome"_s, u"Nome"_s), ui::edit(this, u"EdNome"_s)},
//       ui::layout::Row{ui::layout::Stretch{}, ok},
//   }.attachTo(this);
#include <QString>
#include <Qt>
#include <initializer_list>
#include <memory>
#include <variant>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QAbstractItemModel;
class QTableView;
class QWidget;

namespace ui {

QLabel* label(QWidget* parent, const QString& name, const QString& text = {});
// A line edit; a width above 0 fixes its width.
QLineEdit* edit(QWidget* parent, const QString& name, int width = 0);
// A push button; the counters' buttons take Qt::NoFocus (the keys stay on
// the field being typed).
QPushButton* button(QWidget* parent, const QString& name, const QString& caption,
                    Qt::FocusPolicy focus = Qt::StrongFocus);
QFrame* panel(QWidget* parent, const QString& name);
QComboBox* combo(QWidget* parent, const QString& name);
// A grid view on a model (a ui::QueryGridModel): one cell selected at a
// time, titles that take a click and do not light up with the current cell,
// each column at least as wide as its title; a row height above 0 fixes the
// rows' height.
QTableView* gridView(QWidget* parent, const QString& name, QAbstractItemModel* model, int rowHeight = 0);

// A control with its caption above it, in a panel of its own.
struct CaptionedField {
    QWidget* panel;
    QLabel* caption;
};
CaptionedField captioned(QWidget* parent, const QString& name, const QString& caption, QWidget* field);

namespace layout {

class Builder;

// Stretch: a stretchable space; Space: a fixed one; br: the next row of a
// grid or a form; Margins and Spacing: of the layout they stand in (a grid's
// rows may take a vertical spacing of their own); ColumnStretch: how a grid's
// column shares the spare width.
struct Stretch {
    int factor = 1;
};
struct Space {
    int size = 0;
};
struct Br {
};
inline constexpr Br br{};
struct Margins {
    int left = 0, top = 0, right = 0, bottom = 0;
};
struct Spacing {
    int size = 0;
    int vertical = -1;
};
struct ColumnStretch {
    int column = 0;
    int factor = 1;
};

// One entry of a layout: a widget, a layout, a nested declaration or one of
// the markers above. A widget may carry its stretch factor, alignment and
// (in a grid) the columns it spans.
class Item {
public:
    Item(QWidget* widget) : widget_(widget) {}
    Item(QLayout* layout) : layout_(layout) {}
    Item(const Builder& nested);
    Item(Stretch s) : marker_(s) {}
    Item(Space s) : marker_(s) {}
    Item(Br b) : marker_(b) {}
    Item(Margins m) : marker_(m) {}
    Item(Spacing s) : marker_(s) {}
    Item(ColumnStretch s) : marker_(s) {}

    Item& stretch(int factor) { stretch_ = factor; return *this; }
    Item& align(Qt::Alignment alignment) { alignment_ = alignment; return *this; }
    Item& span(int columns, int rows = 1) { columns_ = columns; rows_ = rows; return *this; }

private:
    friend class Builder;
    QWidget* widget_ = nullptr;
    QLayout* layout_ = nullptr;
    std::shared_ptr<const Builder> nested_;
    std::variant<std::monostate, Stretch, Space, Br, Margins, Spacing, ColumnStretch> marker_;
    int stretch_ = 0;
    Qt::Alignment alignment_;
    int columns_ = 1, rows_ = 1;
};

// A widget with its stretch factor, alignment or span:
//   ui::layout::with(DbgVenda).stretch(1)
inline Item with(QWidget* widget) { return Item(widget); }

class Builder {
public:
    enum class Kind { Row, Column, Grid, Form };
    Builder(Kind kind, std::initializer_list<Item> items);
    // A new layout holding the items (the widgets are reparented when the
    // layout is set on a widget).
    QLayout* create() const;
    // Sets the layout on `widget`.
    void attachTo(QWidget* widget) const;

private:
    Kind kind_;
    std::vector<Item> items_;
};

struct Row : Builder {
    Row(std::initializer_list<Item> items) : Builder(Kind::Row, items) {}
};
struct Column : Builder {
    Column(std::initializer_list<Item> items) : Builder(Kind::Column, items) {}
};
// Items left to right, br starting the next row.
struct Grid : Builder {
    Grid(std::initializer_list<Item> items) : Builder(Kind::Grid, items) {}
};
// Rows of a caption and its field (or one spanning item), br between rows.
struct Form : Builder {
    Form(std::initializer_list<Item> items) : Builder(Kind::Form, items) {}
};

} // namespace layout

} // namespace ui
