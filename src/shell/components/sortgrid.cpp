/*
 * Draws, sorts, edits and searches a text grid kept in a QTableWidget. Callers count rows from the
 * title row, while the table holds the data rows alone, so methods subtract fixedRows_ before they
 * touch an item. Painting asks cellFormat for the look of a cell, and a handler can have the last
 * word there. A sort reads the column's texts, orders their row numbers and lets reorderRows carry
 * the items, and the order kept in sortedList_ lets RestoreLastSort undo it. Selected rows and the
 * sizes of hidden rows and columns are kept by number, so inserting and deleting must shift them
 * too.
 */
#include "shell/components/sortgrid.h"
#include "platform/os/files.h"
#include "shell/routines/conversions.h"
#include <QApplication>
#include <QBitmap>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

namespace shell {

// ------------------------------------------------------------------ drawing

class SortGridDelegate : public QStyledItemDelegate {
public:
    explicit SortGridDelegate(TSortGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The model's rows start at the first data row, but cellFormat and its handler count the
        // title row as well. Model row 0 is grid row 1 while there is a title.
        const int row = index.row() + grid_->FixedRows();
        const TSortGrid::TFormatOptions f = grid_->cellFormat(index.column(), row, option.state);
        painter->save();
        // The base delegate is not called, so the background, the selection colour and the focus
        // mark all come from here and from cellFormat.
        painter->fillRect(option.rect, f.Brush);
        if (!f.HideText) {
            const QString text = index.data(Qt::DisplayRole).toString();
            // AutoSizeRows relies on these margins: 2 pixels left and right are its 4 off the
            // column width, and 2 above with 3 below are its 5 added to the height. Change them
            // together.
            QRect r = option.rect.adjusted(2, 2, -2, -3);
            int flags = 0;
            switch (f.AlignmentHorz) {
            case TSortGrid::taLeftJustify: flags |= Qt::AlignLeft; break;
            case TSortGrid::taRightJustify: flags |= Qt::AlignRight; break;
            case TSortGrid::taCenter: flags |= Qt::AlignHCenter; break;
            }
            switch (f.AlignmentVert) {
            case TSortGrid::taTopJustify: flags |= Qt::AlignTop; break;
            case TSortGrid::taBottomJustify: flags |= Qt::AlignBottom; break;
            case TSortGrid::taMiddle: flags |= Qt::AlignVCenter; break;
            }
            if (grid_->WordWrap())
                flags |= Qt::TextWordWrap;
            painter->setFont(f.Font);
            painter->setPen(f.FontColor);
            painter->drawText(r, flags, text);
        }
        if (f.Bevel != TSortGrid::cbNone) {
            const QRect r = option.rect.adjusted(0, 0, -1, -1);
            painter->setPen(f.ShadowColor);
            painter->drawLine(r.topRight(), r.bottomRight());
            painter->drawLine(r.bottomLeft(), r.bottomRight());
            // Drawn after the shadow, so the two corners both lines share, bottom left and top
            // right, take the highlight colour.
            painter->setPen(f.HilightColor);
            painter->drawLine(r.topLeft(), r.bottomLeft());
            painter->drawLine(r.topLeft(), r.topRight());
        }
        // The dotted frame marks the current cell only while the grid itself has the focus.
        if ((option.state & QStyle::State_HasFocus) && grid_->hasFocus()) {
            QPen pen(f.FontColor);
            pen.setStyle(Qt::DotLine);
            painter->setPen(pen);
            // drawRect's outline reaches one pixel past the rectangle's width, hence -2 at the
            // right and bottom. In a cell 10 pixels wide the frame covers pixels 1 to 8, leaving
            // one free on each side.
            painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
        }
        painter->restore();
    }

private:
    TSortGrid* grid_;
};

// The title row: the grid's column header, with the sort mark after the
// sorted column's title.
class SortGridHeader : public QHeaderView {
public:
    explicit SortGridHeader(TSortGrid* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid)
    {
        setSectionsClickable(true);
        // With highlighting on, Qt would draw the title of the current cell's column differently
        // from the others.
        setHighlightSections(false);
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        // Without a title row there is no title text to place the mark after.
        if (grid_->SortSymbol() == TSortGrid::sgNone || logicalIndex != grid_->SortColumn() || grid_->FixedRows() == 0)
            return;
        const QPixmap mark = grid_->sortMark();
        if (mark.isNull())
            return;
        const QString title = grid_->Cells(logicalIndex, 0);
        const int textWidth = fontMetrics().horizontalAdvance(title);
        const Qt::Alignment align = defaultAlignment();
        // The x where the title's text ends. Centred in a section 100 wide from 0, a title of 40
        // runs from 30 to 70, and (100 + 40) / 2 gives 70. A left-aligned title ends 4 pixels plus
        // its width from the left edge, a right-aligned one 4 pixels before the right edge.
        int x = align & Qt::AlignHCenter ? rect.left() + (rect.width() + textWidth) / 2
                                         : align & Qt::AlignRight ? rect.right() - 4 : rect.left() + 4 + textWidth;
        x += grid_->SortSpacingHor;
        const int y = rect.top() + (rect.height() - mark.height()) / 2 + grid_->SortSpacingVert;
        painter->save();
        // The style leaves an empty clip behind after drawing the section.
        painter->setClipRect(rect);
        painter->drawPixmap(x, y, mark);
        painter->restore();
    }

private:
    TSortGrid* grid_;
};

// Builds the mark for the current direction afresh at each call, so a change of symbol, bitmap,
// palette or direction needs no more than a repaint of the header. The result is null when the
// custom bitmap for that direction was not set, and paintSection then draws no mark.
QPixmap TSortGrid::sortMark() const
{
    const bool ascending = sortDirection_ == sdAscending;
    if (sortSymbol_ == sgCustom) {
        QPixmap p = ascending ? sortBitmapA_ : sortBitmapD_;
        // Must come before the mask is made, because a null pixmap has no top-left pixel to read.
        if (p.isNull())
            return p;
        // The top-left pixel's colour is transparent.
        const QImage image = p.toImage();
        p.setMask(QBitmap::fromImage(image.createMaskFromColor(image.pixel(0, 0), Qt::MaskInColor)));
        return p;
    }
    // The letters need more room than the arrow: 18 by 12 pixels for AZ or ZA, 9 by 6 for the
    // triangle.
    QPixmap p(sortSymbol_ == sgGlyph ? QSize(18, 12) : QSize(9, 6));
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.setBrush(palette().color(QPalette::ButtonText));
    if (sortSymbol_ == sgArrow) {
        // An ascending sort shows the triangle pointing up, its tip at y 0 and its base at y 5.
        // The descending one is the same shape turned over.
        const QPolygon up({QPoint(0, 5), QPoint(8, 5), QPoint(4, 0)});
        const QPolygon down({QPoint(0, 0), QPoint(8, 0), QPoint(4, 5)});
        painter.drawPolygon(ascending ? up : down);
    } else {
        QFont f = font();
        f.setPixelSize(9);
        painter.setFont(f);
        painter.drawText(p.rect(), Qt::AlignCenter, ascending ? QStringLiteral("AZ") : QStringLiteral("ZA"));
    }
    return p;
}

// ------------------------------------------------------------------ creation

TSortGrid::TSortGrid(QWidget* parent) : QTableWidget(parent)
{
    // The custom header goes in before the columns are made, because the title items, the event
    // filter and the resize signal below all belong to the header in place at that time.
    setHorizontalHeader(new SortGridHeader(this));
    verticalHeader()->hide();
    setItemDelegate(new SortGridDelegate(this));
    FooterFont = font();
    PrintOptions.HeaderSize = font().pointSize() + 2;
    PrintOptions.FooterSize = FooterFont.pointSize() - 1;
    // A new string grid: five columns and five rows, one of them the title.
    SetColCount(5);
    SetRowCount(5);
    // Grid row 1 is the first data row under the title. It starts selected and is also the anchor
    // from which a Shift click or a drag extends.
    selectedRows_ = {1};
    anchorRow_ = 1;
    // Mouse events of a header arrive at its viewport, not at the header itself, so eventFilter
    // has to watch the viewport. A header set later would need the filter installed again.
    horizontalHeader()->viewport()->installEventFilter(this);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (OnColumnWidthsChanged)
            OnColumnWidthsChanged(this);
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (OnRowHeightsChanged)
            OnRowHeightsChanged(this);
    });
    rememberCurrentCell();
}

TSortGrid::~TSortGrid() = default;

// ------------------------------------------------------------------ the string grid

void TSortGrid::SetColCount(int count)
{
    // The old sizes are taken before the change because OnSizeChanged is told them afterwards, and
    // only if the number of columns really changed. A negative count is taken as 0.
    const int oldCols = ColCount();
    const int oldRows = RowCount();
    setColumnCount(std::max(0, count));
    // Every column gets a title item, even an empty one. SetFixedRows writes into these items
    // without testing for null when the title row comes back.
    for (int c = 0; c < columnCount(); ++c)
        if (!horizontalHeaderItem(c))
            setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
    if (OnSizeChanged && oldCols != ColCount())
        OnSizeChanged(this, oldCols, oldRows);
}

// The count includes the title row: 5 with a title makes 4 rows in the table. A count below the
// title rows leaves no data rows.
void TSortGrid::SetRowCount(int count)
{
    const int oldCols = ColCount();
    const int oldRows = RowCount();
    setRowCount(std::max(0, count - fixedRows_));
    // The footer is made of the last data rows, so it can't be larger than what is left of them.
    if (footerRows_ > rowCount())
        footerRows_ = rowCount();
    if (OnSizeChanged && oldRows != RowCount())
        OnSizeChanged(this, oldCols, oldRows);
}

// Turns the title row on or off while each text keeps its grid row number: what Cells gives for
// row 0 is the same before and after, held by the header in one case and by the first table row in
// the other.
void TSortGrid::SetFixedRows(int count)
{
    // The titles live in the table's one column header, so there can be no more than one fixed
    // row.
    count = std::clamp(count, 0, 1);
    if (count == fixedRows_)
        return;
    if (count == 0) {
        // The titles become the first data row.
        insertRow(0);
        for (int c = 0; c < columnCount(); ++c) {
            QTableWidgetItem* h = horizontalHeaderItem(c);
            setItem(0, c, new QTableWidgetItem(h ? h->text() : QString()));
            // The text now lives in the data row. The emptied item stays so that the title row can
            // be put back later.
            if (h)
                h->setText(QString());
        }
        horizontalHeader()->hide();
    } else {
        for (int c = 0; c < columnCount(); ++c) {
            // With no data row to take them from, the titles come out empty.
            QTableWidgetItem* it = rowCount() > 0 ? item(0, c) : nullptr;
            horizontalHeaderItem(c)->setText(it ? it->text() : QString());
        }
        if (rowCount() > 0)
            removeRow(0);
        horizontalHeader()->show();
    }
    fixedRows_ = count;
}

// Takes the column first and then the row, the reverse of Qt's item(row, column). A position
// outside the grid and a cell without an item both read as empty text, so callers need not test
// for either.
QString TSortGrid::Cells(int column, int row) const
{
    if (!validColumn(column) || !validRow(row))
        return {};
    if (row < fixedRows_) {
        const QTableWidgetItem* h = horizontalHeaderItem(column);
        return h ? h->text() : QString();
    }
    const QTableWidgetItem* it = item(row - fixedRows_, column);
    return it ? it->text() : QString();
}

// Writes to the header item for the title row and to the table item for a data row. A position
// outside the grid is ignored.
void TSortGrid::SetCells(int column, int row, const QString& text)
{
    if (!validColumn(column) || !validRow(row))
        return;
    if (row < fixedRows_) {
        if (!horizontalHeaderItem(column))
            setHorizontalHeaderItem(column, new QTableWidgetItem);
        horizontalHeaderItem(column)->setText(text);
        return;
    }
    if (QTableWidgetItem* it = item(row - fixedRows_, column))
        it->setText(text);
    else if (!text.isEmpty())
        setItem(row - fixedRows_, column, new QTableWidgetItem(text));
}

// A row or column that is too small is moved up to the first data row or the first column, while
// one that is too large is refused. With a title, row 0 therefore lands on row 1.
bool TSortGrid::SetCurrentCell(int column, int row)
{
    if (row < fixedRows_)
        row = fixedRows_;
    if (column < 0)
        column = 0;
    if (!validColumn(column) || !validDataRow(row))
        return false;
    // A cell whose item has lost its selectable flag can't become current. A cell with no item at
    // all is accepted.
    if (const QTableWidgetItem* it = item(row - fixedRows_, column); it && !(it->flags() & Qt::ItemIsSelectable))
        return false;
    setCurrentCell(row - fixedRows_, column);
    return true;
}

// ------------------------------------------------------------------ properties

void TSortGrid::SetAlignmentHorz(TAlignment a)
{
    // Alignment, bevel and wrapping are read when a cell is painted, not stored in the items, so
    // repainting the cells is enough. The sort settings below show in the header and repaint that
    // instead.
    alignmentHorz_ = a;
    viewport()->update();
}

void TSortGrid::SetAlignmentVert(TVerticalAlignment a)
{
    alignmentVert_ = a;
    viewport()->update();
}

void TSortGrid::SetBevelStyle(TCellBevelStyle s)
{
    bevelStyle_ = s;
    viewport()->update();
}

void TSortGrid::SetSortSymbol(TSortSymbol s)
{
    sortSymbol_ = s;
    horizontalHeader()->viewport()->update();
}

void TSortGrid::SetSortDirection(TSortDirection d)
{
    sortDirection_ = d;
    horizontalHeader()->viewport()->update();
}

void TSortGrid::SetSortBitMapA(const QPixmap& p)
{
    sortBitmapA_ = p;
    horizontalHeader()->viewport()->update();
}

void TSortGrid::SetSortBitMapD(const QPixmap& p)
{
    sortBitmapD_ = p;
    horizontalHeader()->viewport()->update();
}

// Moves the sort mark to a column without sorting anything; SortByColumn is what reorders the
// rows.
bool TSortGrid::SetSortColumn(int column)
{
    if (!validColumn(column))
        return false;
    sortColumn_ = column;
    horizontalHeader()->viewport()->update();
    return true;
}

// Footer rows are not added to the grid: the last rows of the existing data become the footer.
// More than there are data rows is refused and the old number stays.
bool TSortGrid::SetFooterRows(int rows)
{
    if (rows < 0 || rows > RowCount() - fixedRows_)
        return false;
    footerRows_ = rows;
    viewport()->update();
    return true;
}

void TSortGrid::SetWordWrap(bool on)
{
    wordWrap_ = on;
    viewport()->update();
}

void TSortGrid::SetRangeSelect(bool on)
{
    rangeSelect_ = on;
    viewport()->update();
}

// The footer is counted from the bottom: with 10 rows and 2 of them footer, rows 8 and 9 answer
// true.
bool TSortGrid::isFooterRow(int row) const { return footerRows_ > 0 && row >= RowCount() - footerRows_ && row >= fixedRows_; }

// Decides the look of one cell in layers: the footer or body defaults, then the selection colours,
// then the handler. The delegate calls it while painting, and AutoSizeCol and AutoSizeRows call it
// with an empty state to measure the font, so a handler also runs when nothing is being drawn.
TSortGrid::TFormatOptions TSortGrid::cellFormat(int column, int row, QStyle::State state) const
{
    TFormatOptions f;
    const bool footer = isFooterRow(row);
    f.Font = footer ? FooterFont : font();
    f.Brush = footer ? QBrush(FooterColor) : palette().base();
    f.FontColor = palette().color(QPalette::Text);
    f.Bevel = footer ? FooterBevelStyle : bevelStyle_;
    f.AlignmentHorz = alignmentHorz_;
    f.AlignmentVert = alignmentVert_;
    // A lowered bevel is a raised one with the light and dark edges exchanged.
    switch (f.Bevel) {
    case cbRaised:
        f.HilightColor = palette().color(QPalette::Light);
        f.ShadowColor = palette().color(QPalette::Dark);
        break;
    case cbLowered:
        f.HilightColor = palette().color(QPalette::Dark);
        f.ShadowColor = palette().color(QPalette::Light);
        break;
    case cbNone:
        f.HilightColor = f.ShadowColor = palette().color(QPalette::Base);
        break;
    }
    // With range selection on, the grid's own list of rows decides what looks selected, not Qt's
    // selection. The state flag is brought in line as well, so that the handler sees the same
    // answer. Footer rows get no selection colours in this mode.
    if (rangeSelect_) {
        if (!footer && row >= fixedRows_) {
            const bool selected = IsSelected(row);
            if (selected) {
                f.Brush = palette().highlight();
                f.FontColor = palette().color(QPalette::HighlightedText);
                state |= QStyle::State_Selected;
            } else {
                state &= ~QStyle::State_Selected;
            }
        }
    } else if (state & QStyle::State_Selected) {
        f.Brush = palette().highlight();
        f.FontColor = palette().color(QPalette::HighlightedText);
    }
    // Runs last, over the finished defaults. The handler takes a non-const grid while painting is
    // const, hence the cast.
    if (OnGetCellFormat)
        OnGetCellFormat(const_cast<TSortGrid*>(this), column, row, state, f);
    return f;
}

// ------------------------------------------------------------------ sorting

TSortGrid::TSortStyle TSortGrid::DetectSortStyle(int column) const
{
    // Footer rows, often totals, are left out unless SortFooter is on; SortByColumn uses the same
    // range.
    const int last = RowCount() - 1 - (SortFooter ? 0 : footerRows_);
    bool numbers = true, moments = true, times = true;
    for (int r = fixedRows_; r <= last; ++r) {
        const QString text = Cells(column, r);
        double v = 0;
        QDateTime m;
        // One text that doesn't read as a number rules the numeric style out for the whole column.
        // With no rows to test the flag stays true and the numeric style is answered.
        numbers = numbers && TryTextToFloat(text, v);
        const bool moment = TryTextToDateTime(text, m);
        moments = moments && moment;
        times = times && moment && m.date() == ZeroDate() && !text.contains(QLatin1Char('/'));
    }
    if (numbers)
        return ssNumeric;
    if (moments)
        return ssDateTime;
    if (times)
        return ssTime;
    return ssAlphabetic;
}

// Gives -1, 0 or 1 for two texts, already turned round for a descending sort. Without case
// sensitivity both texts are put in upper case first, so a custom SortCompare receives them in
// upper case too.
int TSortGrid::compareTexts(const QString& a, const QString& b, const TSortOptions& options) const
{
    const QString x = options.SortCaseSensitive ? a : a.toUpper();
    const QString y = options.SortCaseSensitive ? b : b.toUpper();
    int result = 0;
    switch (options.SortStyle) {
    case ssNumeric: {
        double u = 0, v = 0;
        if (TryTextToFloat(x, u) && TryTextToFloat(y, v))
            result = u < v ? -1 : (u > v ? 1 : 0);
        break;
    }
    case ssDateTime:
    case ssTime: {
        QDateTime u, v;
        if (TryTextToDateTime(x, u) && TryTextToDateTime(y, v))
            result = u < v ? -1 : (u > v ? 1 : 0);
        break;
    }
    case ssCustom:
        // A custom style without a compare function finds all texts equal, and the stable sort
        // then leaves the rows as they are.
        result = options.SortCompare ? options.SortCompare(x, y) : 0;
        break;
    case ssAutomatic:
    case ssAlphabetic: {
        const int c = QString::localeAwareCompare(x, y);
        result = c < 0 ? -1 : (c > 0 ? 1 : 0);
        break;
    }
    }
    // Turning the sign, rather than reversing the sorted list, keeps equal rows in their present
    // order in both directions, because 0 stays 0.
    return options.SortDirection == sdDescending ? -result : result;
}

// Puts the rows in a new order: place i, counted from `first`, receives the row numbered
// sourceRows[i]. The list must hold each row of the block exactly once, since every item is taken
// out and is put back only through it.
void TSortGrid::reorderRows(int first, const std::vector<int>& sourceRows)
{
    const int n = int(sourceRows.size());
    const int columns = ColCount();
    const int base = first - fixedRows_;
    const size_t count = static_cast<size_t>(n);
    std::vector<std::vector<QTableWidgetItem*>> taken(count, std::vector<QTableWidgetItem*>(static_cast<size_t>(columns)));
    std::vector<int> heights(count);
    std::vector<bool> hidden(count);
    // All items are taken out before any is put back. setItem deletes an item already in the cell,
    // so writing straight over the rows would destroy data still to be moved.
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < columns; ++c)
            taken[size_t(i)][size_t(c)] = takeItem(base + i, c);
        heights[size_t(i)] = rowHeight(base + i);
        hidden[size_t(i)] = isRowHidden(base + i);
    }
    for (int i = 0; i < n; ++i) {
        const int source = sourceRows[size_t(i)] - first;
        for (int c = 0; c < columns; ++c)
            if (QTableWidgetItem* it = taken[size_t(source)][size_t(c)])
                setItem(base + i, c, it);
        setRowHidden(base + i, hidden[size_t(source)]);
        setRowHeight(base + i, heights[size_t(source)]);
    }
    // Selected rows follow their data.
    for (int& row : selectedRows_) {
        const auto at = std::find(sourceRows.begin(), sourceRows.end(), row);
        if (at != sourceRows.end())
            row = first + int(at - sourceRows.begin());
    }
    viewport()->update();
}

void TSortGrid::SortByColumn(int column, TSortOptions options)
{
    // Nothing happens, and no handler is called, while a cell editor is open, since its item would
    // move away beneath it, or with fewer than two data rows.
    if (!validColumn(column) || state() == QAbstractItemView::EditingState || RowCount() <= fixedRows_ + 1)
        return;
    if (options.SortStyle == ssAutomatic)
        options.SortStyle = DetectSortStyle(column);
    if (OnBeginSort)
        OnBeginSort(this, column, options);

    // Each text is paired with the row it came from, so after the sort the pairs tell both the new
    // order and the way back.
    const int first = fixedRows_;
    const int last = RowCount() - 1 - (SortFooter ? 0 : footerRows_);
    std::vector<SortedEntry> entries;
    for (int r = first; r <= last; ++r)
        entries.push_back({Cells(column, r), r});
    std::stable_sort(entries.begin(), entries.end(), [&](const SortedEntry& a, const SortedEntry& b) {
        return compareTexts(a.text, b.text, options) < 0;
    });
    // source[i] is the old row that goes to place i. Rows 1 to 3 holding c, a, b give the source
    // 2, 3, 1.
    std::vector<int> source;
    source.reserve(entries.size());
    for (const SortedEntry& e : entries)
        source.push_back(e.row);

    // Read before the items move, because taking and setting items leaves the current cell at its
    // old position.
    const int current = Row();
    const int currentColumn = std::max(0, Col());
    reorderRows(first, source);
    sortDirection_ = options.SortDirection;
    sortColumn_ = column;
    sortedList_ = std::move(entries);
    // The current cell follows its data. In the example of c, a, b with row 1 current, 1 stands at
    // index 2 of the source, so row 3 becomes current. A current row outside the sorted range,
    // such as a footer, stays.
    if (current >= first && current <= last) {
        const auto at = std::find(source.begin(), source.end(), current);
        setCurrentCell(first + int(at - source.begin()) - fixedRows_, currentColumn);
    }
    horizontalHeader()->viewport()->update();
    if (OnEndSort)
        OnEndSort(this, column);
}

// Undoes the last sort from sortedList_. It works once per sort, since the list is emptied
// afterwards, and answers false when the number of rows in the sorted range has changed since.
bool TSortGrid::RestoreLastSort()
{
    const int first = fixedRows_;
    const int last = RowCount() - 1 - (SortFooter ? 0 : footerRows_);
    const int n = last - first + 1;
    if (n <= 0 || int(sortedList_.size()) != n)
        return false;
    // Inverts the sorted order. If the sort took rows 2, 3, 1 in that order, row 2's data now
    // stands in row 1, so place 2 must read row 1; the whole source becomes 3, 1, 2. The -1 marks
    // places that no entry has claimed.
    std::vector<int> source(static_cast<size_t>(n), -1);
    for (int i = 0; i < n; ++i) {
        const int original = sortedList_[size_t(i)].row - first;
        if (original < 0 || original >= n)
            return false;
        source[size_t(original)] = first + i;
    }
    // A place left at -1 means that two entries named the same row. reorderRows needs every row
    // once, so nothing is moved.
    if (std::find(source.begin(), source.end(), -1) != source.end())
        return false;
    const int current = Row();
    const int currentColumn = std::max(0, Col());
    reorderRows(first, source);
    if (current >= first && current <= last) {
        const auto at = std::find(source.begin(), source.end(), current);
        setCurrentCell(first + int(at - source.begin()) - fixedRows_, currentColumn);
    }
    sortedList_.clear();
    return true;
}

// ------------------------------------------------------------------ rows and columns

void TSortGrid::shiftSelection(int from, int delta)
{
    // Moves the selected rows and the anchor from a given row onwards by delta, positive after an
    // insertion and negative after a deletion, so that they stay with their data.
    for (int& row : selectedRows_)
        if (row >= from)
            row += delta;
    if (anchorRow_ >= from)
        anchorRow_ += delta;
}

// Does the same for the remembered sizes of hidden rows (kind 1) or columns (kind 2). `dropped` is
// the index that was deleted, or -1 for none.
void TSortGrid::shiftOldSizes(int kind, int from, int delta, int dropped)
{
    // The deleted index goes before the others shift. After deleting 3, the entry of 4 becomes 3
    // and would otherwise be removed in its place.
    oldSizes_.erase(std::remove_if(oldSizes_.begin(), oldSizes_.end(),
                                   [&](const OldSize& s) { return s.kind == kind && s.index == dropped; }),
                    oldSizes_.end());
    for (OldSize& s : oldSizes_)
        if (s.kind == kind && s.index >= from)
            s.index += delta;
}

// New rows go in before `index`; an index equal to RowCount() appends them. The title row can't be
// pushed down.
bool TSortGrid::InsertRows(int index, int count)
{
    if (index < fixedRows_ || index > RowCount() || count < 1)
        return false;
    for (int k = 0; k < count; ++k)
        insertRow(index - fixedRows_);
    shiftSelection(index, count);
    shiftOldSizes(1, index, count, -1);
    setCurrentCell(index - fixedRows_, std::max(0, Col()));
    // Told once per new row, from the top down, after the rows, the selection and the remembered
    // sizes are already in place.
    if (OnRowInsert)
        for (int k = 0; k < count; ++k)
            OnRowInsert(this, index + k);
    return true;
}

bool TSortGrid::InsertRow(int index) { return InsertRows(index, 1); }

bool TSortGrid::InsertColumns(int index, int count)
{
    if (index < 0 || index > ColCount() || count < 1)
        return false;
    for (int k = 0; k < count; ++k) {
        insertColumn(index);
        // insertColumn brings no title item, and the rule that each column has one must hold for
        // the new columns too.
        setHorizontalHeaderItem(index, new QTableWidgetItem(QString()));
    }
    shiftOldSizes(2, index, count, -1);
    // Without a data row there is no cell to make current.
    if (rowCount() > 0)
        setCurrentCell(std::max(0, currentRow()), index);
    if (OnColumnInsert)
        for (int k = 0; k < count; ++k)
            OnColumnInsert(this, index + k);
    return true;
}

bool TSortGrid::InsertColumn(int index) { return InsertColumns(index, 1); }

bool TSortGrid::DeleteRow(int row)
{
    if (!validDataRow(row))
        return false;
    // The row leaves the selection before the later ones shift up, otherwise the row after it
    // would take its number and be removed instead.
    selectedRows_.erase(std::remove(selectedRows_.begin(), selectedRows_.end(), row), selectedRows_.end());
    shiftSelection(row + 1, -1);
    removeRow(row - fixedRows_);
    shiftOldSizes(1, row + 1, -1, row);
    if (OnRowDelete)
        OnRowDelete(this, row);
    // With fewer data rows left than the footer asks for, the footer shrinks to them.
    if (rowCount() < footerRows_)
        footerRows_ = rowCount();
    return true;
}

bool TSortGrid::DeleteRows(int from, int to)
{
    if (!validDataRow(from) || !validDataRow(to) || from > to)
        return false;
    // From the bottom up, so that a deletion doesn't change the numbers of the rows still to be
    // deleted. DeleteColumns does the same from the right.
    for (int r = to; r >= from; --r)
        DeleteRow(r);
    return true;
}

bool TSortGrid::DeleteColumn(int column)
{
    if (!validColumn(column))
        return false;
    removeColumn(column);
    shiftOldSizes(2, column + 1, -1, column);
    if (OnColumnDelete)
        OnColumnDelete(this, column);
    return true;
}

bool TSortGrid::DeleteColumns(int from, int to)
{
    if (!validColumn(from) || !validColumn(to) || from > to)
        return false;
    for (int c = to; c >= from; --c)
        DeleteColumn(c);
    return true;
}

// Moves one row so that it ends at number `to`, counted after the move; the rows between close up
// by one.
bool TSortGrid::MoveRowTo(int from, int to)
{
    if (!validDataRow(from) || !validDataRow(to))
        return false;
    if (from == to)
        return true;
    const int f = from - fixedRows_;
    const int t = to - fixedRows_;
    std::vector<QTableWidgetItem*> items;
    // The items are taken out first because removeRow deletes those still in the row.
    for (int c = 0; c < columnCount(); ++c)
        items.push_back(takeItem(f, c));
    const int height = rowHeight(f);
    removeRow(f);
    insertRow(t);
    for (int c = 0; c < columnCount(); ++c)
        if (items[size_t(c)])
            setItem(t, c, items[size_t(c)]);
    setRowHeight(t, height);
    return true;
}

bool TSortGrid::MoveColumnTo(int from, int to)
{
    if (!validColumn(from) || !validColumn(to))
        return false;
    if (from == to)
        return true;
    std::vector<QTableWidgetItem*> items;
    for (int r = 0; r < rowCount(); ++r)
        items.push_back(takeItem(r, from));
    // The title is taken out along with the cells and travels with the column, as does its width.
    QTableWidgetItem* title = takeHorizontalHeaderItem(from);
    const int width = columnWidth(from);
    removeColumn(from);
    insertColumn(to);
    setHorizontalHeaderItem(to, title ? title : new QTableWidgetItem(QString()));
    for (int r = 0; r < rowCount(); ++r)
        if (items[size_t(r)])
            setItem(r, to, items[size_t(r)]);
    setColumnWidth(to, width);
    return true;
}

bool TSortGrid::SwapRows(int a, int b)
{
    if (!validDataRow(a) || !validDataRow(b))
        return false;
    if (a == b)
        return true;
    MoveRowTo(a, b);
    // The first move shifted b's row by one towards a. Swapping 2 and 5: row 2 goes to 5, the old
    // row 5 now stands at 4, and 4 goes to 2. With a greater than b it stands at b + 1 instead.
    return MoveRowTo(a < b ? b - 1 : b + 1, a);
}

bool TSortGrid::SwapColumns(int a, int b)
{
    if (!validColumn(a) || !validColumn(b))
        return false;
    if (a == b)
        return true;
    MoveColumnTo(a, b);
    return MoveColumnTo(a < b ? b - 1 : b + 1, a);
}

// Empties the texts and keeps the rows. Row 0 is allowed, which empties the titles as well. The
// sort direction, the modified mark and the stored sort order are reset even when only some of the
// rows are cleared.
bool TSortGrid::ClearRows(int from, int to)
{
    if (!validRow(from) || !validRow(to) || from > to)
        return false;
    for (int r = from; r <= to; ++r)
        for (int c = 0; c < ColCount(); ++c)
            SetCells(c, r, QString());
    sortDirection_ = sdAscending;
    modified_ = false;
    sortedList_.clear();
    return true;
}

void TSortGrid::ClearAll()
{
    if (RowCount() > 0)
        ClearRows(0, RowCount() - 1);
}

bool TSortGrid::ClearFrom(int row) { return ClearRows(row, RowCount() - 1); }

bool TSortGrid::ClearColumns(int from, int to)
{
    if (!validColumn(from) || !validColumn(to) || from > to)
        return false;
    for (int r = 0; r < RowCount(); ++r)
        for (int c = from; c <= to; ++c)
            SetCells(c, r, QString());
    // The stored order belonged to texts that may now be gone, so RestoreLastSort has nothing to
    // restore after this.
    sortedList_.clear();
    return true;
}

void TSortGrid::AutoSizeCol(int column, int extra)
{
    if (!validColumn(column))
        return;
    int widest = 0;
    for (int r = 0; r < RowCount(); ++r) {
        // A title is measured in the header's font, a cell in the font cellFormat gives it, which
        // can differ for a footer or through the handler.
        const QFontMetrics fm(r < fixedRows_ ? horizontalHeader()->font() : cellFormat(column, r, {}).Font);
        widest = std::max(widest, fm.horizontalAdvance(Cells(column, r)));
    }
    // One x of the grid's font is added as breathing space. A widest text of 40, an x of 6 and an
    // extra of 4 make a column of 50.
    setColumnWidth(column, widest + fontMetrics().horizontalAdvance(QLatin1Char('x')) + extra);
}

void TSortGrid::AutoSizeColumns(bool includeFixed, int extra)
{
    // There are no fixed columns: every column is fitted either way.
    Q_UNUSED(includeFixed);
    for (int c = 0; c < ColCount(); ++c)
        AutoSizeCol(c, extra);
}

bool TSortGrid::HideRows(int from, int to)
{
    if (!validDataRow(from) || !validDataRow(to) || from > to)
        return false;
    for (int r = from; r <= to; ++r) {
        // A row already hidden is skipped: its height now reads 0, and a second entry would put
        // that beside the real height.
        if (isRowHidden(r - fixedRows_))
            continue;
        // Remembered before hiding, while the row still has its height. Kind 1 marks a row, kind 2
        // a column.
        oldSizes_.push_back({1, r, rowHeight(r - fixedRows_)});
        setRowHidden(r - fixedRows_, true);
    }
    return true;
}

bool TSortGrid::ShowRows(int from, int to)
{
    if (!validDataRow(from) || !validDataRow(to) || from > to)
        return false;
    for (int r = from; r <= to; ++r) {
        if (!isRowHidden(r - fixedRows_))
            continue;
        // The row is shown first and then given its remembered height, and the entry is dropped so
        // that a later hiding starts anew. A row hidden by other means has no entry and keeps the
        // height Qt gives it.
        setRowHidden(r - fixedRows_, false);
        const auto at = std::find_if(oldSizes_.begin(), oldSizes_.end(),
                                     [r](const OldSize& s) { return s.kind == 1 && s.index == r; });
        if (at != oldSizes_.end()) {
            setRowHeight(r - fixedRows_, at->size);
            oldSizes_.erase(at);
        }
    }
    return true;
}

bool TSortGrid::HideColumns(int from, int to)
{
    if (!validColumn(from) || !validColumn(to) || from > to)
        return false;
    for (int c = from; c <= to; ++c) {
        if (isColumnHidden(c))
            continue;
        oldSizes_.push_back({2, c, columnWidth(c)});
        setColumnHidden(c, true);
    }
    return true;
}

bool TSortGrid::ShowColumns(int from, int to)
{
    if (!validColumn(from) || !validColumn(to) || from > to)
        return false;
    for (int c = from; c <= to; ++c) {
        if (!isColumnHidden(c))
            continue;
        setColumnHidden(c, false);
        const auto at = std::find_if(oldSizes_.begin(), oldSizes_.end(),
                                     [c](const OldSize& s) { return s.kind == 2 && s.index == c; });
        if (at != oldSizes_.end()) {
            setColumnWidth(c, at->size);
            oldSizes_.erase(at);
        }
    }
    return true;
}

void TSortGrid::AutoSizeRows(int from, int to, TAutoSizeRows which)
{
    // Limits outside the data rows are cut to them rather than refused, unlike in the methods
    // above.
    from = std::max(from, fixedRows_);
    to = std::min(to, RowCount() - 1);
    for (int r = from; r <= to; ++r) {
        const bool hidden = isRowHidden(r - fixedRows_);
        if ((which == arVisible && hidden) || (which == arHidden && !hidden))
            continue;
        // The height starts at the header's smallest section, so an empty row doesn't collapse.
        int height = verticalHeader()->minimumSectionSize();
        for (int c = 0; c < ColCount(); ++c) {
            const QFontMetrics fm(cellFormat(c, r, {}).Font);
            // The text is wrapped in the width the delegate leaves it: a column of 64 wraps at 60,
            // and a box 16 high makes a row of 21. The height of 100000 is simply room enough not
            // to limit the text.
            const QRect box = fm.boundingRect(QRect(0, 0, std::max(1, columnWidth(c) - 4), 100000),
                                              Qt::TextWordWrap, Cells(c, r));
            height = std::max(height, box.height() + 5);
        }
        // A hidden row stays hidden; the new height goes into its remembered size and takes effect
        // when ShowRows brings it back.
        if (hidden) {
            for (OldSize& s : oldSizes_)
                if (s.kind == 1 && s.index == r)
                    s.size = height;
        } else {
            setRowHeight(r - fixedRows_, height);
        }
    }
}

// ------------------------------------------------------------------ search

bool TSortGrid::FindCell(const QString& text, int& column, int& row) const
{
    // Goes down each column before the next one and compares whole cells, titles included,
    // ignoring case. On a miss, column and row are left as they were.
    for (int c = 0; c < ColCount(); ++c)
        for (int r = 0; r < RowCount(); ++r)
            if (Cells(c, r).compare(text, Qt::CaseInsensitive) == 0) {
                column = c;
                row = r;
                return true;
            }
    return false;
}

// Sets the search to start just before the area's top left cell, as FindNext begins one column
// after the last find. `area` counts in cells, with columns as x and rows as y.
bool TSortGrid::FindFirst(const QString& text, const QRect& area, int& column, int& row)
{
    findText_ = text;
    findArea_ = area;
    findRow_ = area.top();
    findColumn_ = area.left() - 1;
    return FindNext(column, row);
}

bool TSortGrid::FindNext(int& column, int& row)
{
    if (findText_.isEmpty())
        return false;
    // The area is cut to the grid as it is now, so rows or columns removed between two calls are
    // not read.
    const int right = std::min(findArea_.right(), ColCount() - 1);
    const int bottom = std::min(findArea_.bottom(), RowCount() - 1);
    int c = findColumn_ + 1;
    // Goes along each row from left to right. Only the first row continues after the last find;
    // the loop's step puts c back to the area's left edge for the others.
    for (int r = findRow_; r <= bottom; ++r, c = findArea_.left()) {
        for (; c <= right; ++c) {
            const QString cell = CaseSensitive ? Cells(c, r) : Cells(c, r).toUpper();
            if (cell.contains(findText_)) {
                findColumn_ = column = c;
                findRow_ = row = r;
                return true;
            }
        }
    }
    // Leaves the search below the area, so that another call finds nothing more until FindFirst
    // starts again.
    findRow_ = bottom + 1;
    return false;
}

// ------------------------------------------------------------------ files

bool TSortGrid::LoadFromFile(const QString& fileName, QChar separator)
{
    if (!QFileInfo::exists(fileName))
        return false;
    const QStringList lines = os::readLines(fileName);
    // Old texts are cleared first because the grid doesn't get narrower: a file with fewer columns
    // than the grid leaves the remaining ones empty.
    ClearAll();
    int widest = ColCount();
    std::vector<QStringList> rows;
    for (const QString& line : lines) {
        // Lines may have different lengths; the longest sets the number of columns, and cells
        // missing from a shorter line stay empty.
        rows.push_back(line.split(separator));
        widest = std::max(widest, int(rows.back().size()));
    }
    SetColCount(widest);
    SetRowCount(std::max(int(rows.size()), fixedRows_));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < rows[size_t(r)].size(); ++c)
            SetCells(c, r, rows[size_t(r)][c]);
    return true;
}

// Writes one line per row, titles first, with the cells joined by the separator, which is the
// layout LoadFromFile reads.
bool TSortGrid::SaveToFile(const QString& fileName, QChar separator) const
{
    QStringList lines;
    for (int r = 0; r < RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < ColCount(); ++c)
            cells << Cells(c, r);
        lines << cells.join(separator);
    }
    return os::writeLines(fileName, lines);
}

// ------------------------------------------------------------------ row selection

bool TSortGrid::IsSelected(int row) const
{
    // selectedRows_ is an unsorted list of grid row numbers, in the order they were chosen.
    // SelectRow and SelectRows test here first, so that a row is not listed twice.
    return std::find(selectedRows_.begin(), selectedRows_.end(), row) != selectedRows_.end();
}

void TSortGrid::SelectRow(int row)
{
    if (validDataRow(row) && !IsSelected(row))
        selectedRows_.push_back(row);
    viewport()->update();
}

// The ends may come in either order, as when dragging upwards from the anchor. Numbers that are no
// data row are passed over.
void TSortGrid::SelectRows(int from, int to)
{
    for (int r = std::min(from, to); r <= std::max(from, to); ++r)
        if (validDataRow(r) && !IsSelected(r))
            selectedRows_.push_back(r);
    viewport()->update();
}

void TSortGrid::DeselectRow(int row)
{
    selectedRows_.erase(std::remove(selectedRows_.begin(), selectedRows_.end(), row), selectedRows_.end());
    viewport()->update();
}

void TSortGrid::DeselectRows(int from, int to)
{
    for (int r = std::min(from, to); r <= std::max(from, to); ++r)
        selectedRows_.erase(std::remove(selectedRows_.begin(), selectedRows_.end(), r), selectedRows_.end());
    viewport()->update();
}

void TSortGrid::ToggleRow(int row)
{
    if (IsSelected(row))
        DeselectRow(row);
    else
        SelectRow(row);
}

void TSortGrid::selectByMouse(QMouseEvent* event, bool press)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    const int row = index.row() + fixedRows_;
    // While dragging, the selection is rebuilt from the anchor at each move, so that it also
    // shrinks when the mouse goes back.
    if (!press) {
        selectedRows_.clear();
        SelectRows(anchorRow_, row);
        return;
    }
    // Ctrl toggles one row and moves the anchor there, Shift selects from the anchor and leaves
    // it, and a plain click selects the row alone and anchors it. With the anchor at 3, a Shift
    // click on 6 and then on 1 selects 3 to 6 and then 1 to 3.
    if (event->modifiers() & Qt::ControlModifier) {
        ToggleRow(row);
        anchorRow_ = row;
    } else if (event->modifiers() & Qt::ShiftModifier) {
        selectedRows_.clear();
        SelectRows(anchorRow_, row);
    } else {
        selectedRows_.clear();
        SelectRow(row);
        anchorRow_ = row;
    }
}

// ------------------------------------------------------------------ events

bool TSortGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == horizontalHeader()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The release below sorts only if the grid has the focus, so the press asks for it
            // first.
            setFocus(Qt::MouseFocusReason);
            // A press on a section's edge sizes the column.
            const QHeaderView* header = horizontalHeader();
            const int x = int(mouse->position().x());
            const int section = header->logicalIndexAt(x);
            const int margin = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, header);
            headerPressResizing_ = false;
            if (section >= 0) {
                // Measures the press within the section. With a margin of 4 and a section 60 wide,
                // a press at 2 takes the edge shared with the column before it, and one at 57 its
                // own right edge. The first column on screen has no left neighbour to size.
                const int inside = x - header->sectionViewportPosition(section);
                headerPressResizing_ = (inside < margin && header->visualIndex(section) > 0)
                    || header->sectionSize(section) - inside <= margin;
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const bool resizing = headerPressResizing_;
            // Cleared at each release whatever happens next, so that one resize can't hold back a
            // later click.
            headerPressResizing_ = false;
            const Qt::MouseButton button = mouse->button();
            if (SortOnClick && hasFocus() && !resizing && fixedRows_ > 0 && mouse->modifiers() == Qt::NoModifier
                && (button == Qt::LeftButton || button == Qt::RightButton)) {
                const int column = horizontalHeader()->logicalIndexAt(mouse->position().toPoint());
                if (column >= 0) {
                    TSortOptions options;
                    // The left button sorts ascending and the right one descending; a click
                    // doesn't flip the last direction. A click with any modifier key held doesn't
                    // sort.
                    options.SortDirection = button == Qt::LeftButton ? sdAscending : sdDescending;
                    options.SortCaseSensitive = CaseSensitive;
                    if (OnClickSort)
                        OnClickSort(this, column, 0, options);
                    QApplication::setOverrideCursor(Qt::WaitCursor);
                    SortByColumn(column, options);
                    QApplication::restoreOverrideCursor();
                }
            }
        }
    }
    // The header still gets its own press and release, which it needs for sizing columns.
    return QTableWidget::eventFilter(watched, event);
}

void TSortGrid::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Ctrl+Insert and Ctrl+Delete work on the current row, and with Shift on the current column.
    // They are left alone while a cell editor is open.
    if (ExtendedKeys && state() != QAbstractItemView::EditingState && (mods & Qt::ControlModifier)) {
        const bool shift = mods & Qt::ShiftModifier;
        if (event->key() == Qt::Key_Insert) {
            if (shift)
                InsertColumn(std::max(0, Col()));
            else
                InsertRow(std::max(fixedRows_, Row()));
            return;
        }
        if (event->key() == Qt::Key_Delete) {
            // The last column and the last data row are not deleted, but the key is still taken,
            // so the table doesn't act on it.
            if (shift && ColCount() > 1)
                DeleteColumn(Col());
            else if (!shift && rowCount() > 1)
                DeleteRow(Row());
            return;
        }
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        validateRememberedCell();
    QTableWidget::keyPressEvent(event);
}

void TSortGrid::mousePressEvent(QMouseEvent* event)
{
    // The grid's own list is updated first; Qt's handling then moves the current cell as usual.
    if (rangeSelect_ && event->button() == Qt::LeftButton)
        selectByMouse(event, true);
    QTableWidget::mousePressEvent(event);
}

void TSortGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (rangeSelect_ && (event->buttons() & Qt::LeftButton))
        selectByMouse(event, false);
    QTableWidget::mouseMoveEvent(event);
}

void TSortGrid::focusInEvent(QFocusEvent* event)
{
    rememberCurrentCell();
    QTableWidget::focusInEvent(event);
}

void TSortGrid::focusOutEvent(QFocusEvent* event)
{
    validateRememberedCell();
    QTableWidget::focusOutEvent(event);
}

void TSortGrid::enterEvent(QEnterEvent* event)
{
    if (OnMouseEnter)
        OnMouseEnter(this);
    QTableWidget::enterEvent(event);
}

void TSortGrid::leaveEvent(QEvent* event)
{
    if (OnMouseLeave)
        OnMouseLeave(this);
    QTableWidget::leaveEvent(event);
}

void TSortGrid::commitData(QWidget* editor)
{
    // The text is compared before and after the commit, so an editor closed without a change
    // doesn't mark the grid as modified.
    const QModelIndex index = currentIndex();
    const QString before = index.isValid() ? Cells(index.column(), index.row() + fixedRows_) : QString();
    QTableWidget::commitData(editor);
    if (index.isValid() && Cells(index.column(), index.row() + fixedRows_) != before) {
        // Kept so that validateRememberedCell can put the mark back if the new text is refused.
        editModifiedBefore_ = modified_;
        modified_ = true;
    }
}

void TSortGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableWidget::currentChanged(current, previous);
    // Without the focus, a change of the current cell is not checked and the remembered cell
    // stays; focusInEvent remembers afresh.
    if (hasFocus())
        validateRememberedCell();
}

// Notes the current cell and its text, the baseline against which validateRememberedCell looks for
// a change.
void TSortGrid::rememberCurrentCell()
{
    rememberedColumn_ = Col();
    rememberedRow_ = Row();
    rememberedText_ = Cells(rememberedColumn_, rememberedRow_);
}

void TSortGrid::validateRememberedCell()
{
    // The handler may show a box or move the focus, and that would bring the grid back here before
    // the first check has ended.
    if (validating_)
        return;
    if (OnCellValidate && validColumn(rememberedColumn_) && validDataRow(rememberedRow_)) {
        const QString now = Cells(rememberedColumn_, rememberedRow_);
        if (now != rememberedText_) {
            validating_ = true;
            QString value = now;
            bool valid = true;
            OnCellValidate(this, rememberedColumn_, rememberedRow_, value, valid);
            if (valid) {
                // A handler may accept the text and still change it, for instance to tidy its
                // format; the changed value is then what the cell keeps.
                if (value != now)
                    SetCells(rememberedColumn_, rememberedRow_, value);
            } else {
                // On a refusal the handler's own replacement wins, otherwise the old text returns.
                // With 12 changed to ab and refused, the cell goes back to 12, but if the handler
                // sets the value to 0, it gets 0.
                SetCells(rememberedColumn_, rememberedRow_, value != now ? value : rememberedText_);
                modified_ = editModifiedBefore_;
            }
            validating_ = false;
        }
    }
    // Checked or not, the cell that is current now becomes the next one to watch.
    rememberCurrentCell();
}

} // namespace shell
