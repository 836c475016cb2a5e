#pragma once
// A string grid that sorts its rows when the user clicks a title cell,
// detecting whether a column holds numbers, dates with times, times or
// text; with footer rows that stay at the bottom, multi-row selection,
// per-cell formatting and validation events, row and column operations,
// search, delimited-file load and save, and a set of print settings.
//
// Rows are numbered as in a string grid: the title row (when FixedRows is
// 1) is row 0 and shows as the grid's column header; data rows follow.
// Fixed columns are not used.
#include <QBrush>
#include <QFont>
#include <QPageLayout>
#include <QPixmap>
#include <QTableWidget>
#include <functional>
#include <vector>

namespace shell {

class TSortGrid : public QTableWidget {
    Q_OBJECT
public:
    enum TAlignment { taLeftJustify, taRightJustify, taCenter };
    enum TVerticalAlignment { taTopJustify, taBottomJustify, taMiddle };
    enum TCellBevelStyle { cbNone, cbRaised, cbLowered };
    enum TSortSymbol { sgNone, sgArrow, sgGlyph, sgCustom };
    enum TSortDirection { sdAscending, sdDescending };
    enum TSortStyle { ssAutomatic = 0, ssAlphabetic = 1, ssNumeric = 2, ssDateTime = 3, ssTime = 4, ssCustom = 5 };
    enum TAutoSizeRows { arAll, arVisible, arHidden };

    struct TSortOptions {
        TSortStyle SortStyle = ssAutomatic;
        TSortDirection SortDirection = sdAscending;
        bool SortCaseSensitive = false;
        std::function<int(const QString&, const QString&)> SortCompare;
    };

    struct TFormatOptions {
        QBrush Brush;
        QFont Font;
        QColor FontColor;
        TAlignment AlignmentHorz = taLeftJustify;
        TVerticalAlignment AlignmentVert = taTopJustify;
        TCellBevelStyle Bevel = cbNone;
        QColor HilightColor;  // top-left edge
        QColor ShadowColor;   // bottom-right edge
        bool HideText = false;
    };

    // Print settings: kept by the grid for whoever prints it.
    struct TPrintOptions {
        QPageLayout::Orientation Orientation = QPageLayout::Portrait;
        QString JobTitle;
        QString PageTitle;
        QPixmap Logo;
        int PageTitleMargin = 0;
        QString PageFooter = QStringLiteral("date|time|page");
        int HeaderSize = 10;
        int FooterSize = 7;
        QString DateFormat = QStringLiteral("d-mmm-yyyy");
        QString TimeFormat = QStringLiteral("h:nn");
        int Copies = 1;
        int FromRow = 0;
        int ToRow = 0;
        int PreviewPage = 1;
        int BorderStyle = 0;
        int Leftpadding = 2;
        int MarginBottom = 0;
        int MarginLeft = 0;
        int MarginTop = 0;
        int MarginRight = 0;
    };

    explicit TSortGrid(QWidget* parent = nullptr);
    ~TSortGrid() override;

    // ------------------------------------------------------------ the string grid
    int ColCount() const { return columnCount(); }
    void SetColCount(int count);
    // Rows including the title row.
    int RowCount() const { return rowCount() + fixedRows_; }
    void SetRowCount(int count);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int count);  // 0 or 1
    QString Cells(int column, int row) const;
    void SetCells(int column, int row, const QString& text);
    // The current cell in string-grid numbering.
    int Col() const { return currentColumn(); }
    int Row() const { return currentRow() < 0 ? -1 : currentRow() + fixedRows_; }
    // Moved into the data area when given a fixed cell; applied only when
    // the cell may be selected.
    bool SetCurrentCell(int column, int row);
    bool Modified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

    // ------------------------------------------------------------ properties
    bool CaseSensitive = false;
    TAlignment AlignmentHorz() const { return alignmentHorz_; }
    void SetAlignmentHorz(TAlignment a);
    TVerticalAlignment AlignmentVert() const { return alignmentVert_; }
    void SetAlignmentVert(TVerticalAlignment a);
    TCellBevelStyle BevelStyle() const { return bevelStyle_; }
    void SetBevelStyle(TCellBevelStyle s);
    bool ProportionalScrollBars = true;
    bool ExtendedKeys = false;
    TSortSymbol SortSymbol() const { return sortSymbol_; }
    void SetSortSymbol(TSortSymbol s);
    int SortSpacingHor = 2;
    int SortSpacingVert = 0;
    TSortDirection SortDirection() const { return sortDirection_; }
    void SetSortDirection(TSortDirection d);
    QPixmap SortBitMapA() const { return sortBitmapA_; }
    QPixmap SortBitMapD() const { return sortBitmapD_; }
    void SetSortBitMapA(const QPixmap& p);
    void SetSortBitMapD(const QPixmap& p);
    int SortColumn() const { return sortColumn_; }
    // Accepts only 0 to column count - 1.
    bool SetSortColumn(int column);
    bool SortOnClick = true;
    bool SortFooter = false;
    int FooterRows() const { return footerRows_; }
    // Accepts 0 to row count - fixed rows.
    bool SetFooterRows(int rows);
    QColor FooterColor = QColor(0, 255, 255);
    QFont FooterFont;
    TCellBevelStyle FooterBevelStyle = cbNone;
    TPrintOptions PrintOptions;
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool on);
    // Multi-row selection with the mouse (the grid's range selection).
    bool RangeSelect() const { return rangeSelect_; }
    void SetRangeSelect(bool on);

    // ------------------------------------------------------------ events
    std::function<void(TSortGrid*, int col, int row, QStyle::State state, TFormatOptions& format)> OnGetCellFormat;
    std::function<void(TSortGrid*, int col, int row, TSortOptions& options)> OnClickSort;
    std::function<void(TSortGrid*, int col, TSortOptions& options)> OnBeginSort;
    std::function<void(TSortGrid*, int col)> OnEndSort;
    std::function<void(TSortGrid*, int col, int row, QString& value, bool& valid)> OnCellValidate;
    std::function<void(TSortGrid*, int index)> OnRowInsert, OnRowDelete, OnColumnInsert, OnColumnDelete;
    std::function<void(TSortGrid*)> OnColumnWidthsChanged, OnRowHeightsChanged;
    std::function<void(TSortGrid*, int oldColCount, int oldRowCount)> OnSizeChanged;
    std::function<void(TSortGrid*)> OnMouseEnter, OnMouseLeave;

    // ------------------------------------------------------------ sorting
    void SortByColumn(int column, TSortOptions options);
    TSortStyle DetectSortStyle(int column) const;
    // Puts the data rows back in their order before the last sort; false
    // when the remembered order no longer fits the grid.
    bool RestoreLastSort();

    // ------------------------------------------------------------ rows and columns
    bool InsertRow(int index);
    bool InsertRows(int index, int count);
    bool InsertColumn(int index);
    bool InsertColumns(int index, int count);
    bool DeleteRow(int row);
    bool DeleteRows(int from, int to);
    bool DeleteColumn(int column);
    bool DeleteColumns(int from, int to);
    bool MoveRowTo(int from, int to);
    bool MoveColumnTo(int from, int to);
    bool SwapRows(int a, int b);
    bool SwapColumns(int a, int b);
    void ClearAll();
    bool ClearFrom(int row);
    bool ClearRows(int from, int to);
    bool ClearColumns(int from, int to);
    void AutoSizeCol(int column, int extra = 0);
    void AutoSizeColumns(bool includeFixed, int extra = 0);
    bool HideRows(int from, int to);
    bool ShowRows(int from, int to);
    bool HideColumns(int from, int to);
    bool ShowColumns(int from, int to);
    // Rows tall enough for their text wrapped to the column widths.
    void AutoSizeRows(int from, int to, TAutoSizeRows which = arAll);

    // ------------------------------------------------------------ search
    // The first cell (column by column) whose whole text equals the text,
    // without regard to case.
    bool FindCell(const QString& text, int& column, int& row) const;
    // The first cell of the area (row by row, left to right) whose text
    // contains the text; without CaseSensitive the cell text is upper-cased
    // first. `area`: left/right columns, top/bottom rows.
    bool FindFirst(const QString& text, const QRect& area, int& column, int& row);
    bool FindNext(int& column, int& row);

    // ------------------------------------------------------------ files
    bool LoadFromFile(const QString& fileName, QChar separator);
    bool SaveToFile(const QString& fileName, QChar separator) const;

    // ------------------------------------------------------------ row selection
    bool IsSelected(int row) const;
    void SelectRow(int row);
    void SelectRows(int from, int to);
    void DeselectRow(int row);
    void DeselectRows(int from, int to);
    void ToggleRow(int row);
    int SelectedCount() const { return int(selectedRows_.size()); }
    const std::vector<int>& SelectedRows() const { return selectedRows_; }

    // The format a cell is drawn with (defaults, selection and the
    // OnGetCellFormat handler applied).
    TFormatOptions cellFormat(int column, int row, QStyle::State state) const;
    bool isFooterRow(int row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void commitData(QWidget* editor) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    friend class SortGridHeader;
    struct SortedEntry {
        QString text;
        int row;  // string-grid row the text came from
    };
    struct OldSize {
        int kind;  // 1 row, 2 column
        int index;
        int size;
    };
    int compareTexts(const QString& a, const QString& b, const TSortOptions& options) const;
    void reorderRows(int first, const std::vector<int>& sourceRows);
    bool validRow(int row) const { return row >= 0 && row < RowCount(); }
    bool validDataRow(int row) const { return row >= fixedRows_ && row < RowCount(); }
    bool validColumn(int column) const { return column >= 0 && column < ColCount(); }
    void shiftSelection(int from, int delta);
    void shiftOldSizes(int kind, int from, int delta, int dropped);
    void rememberCurrentCell();
    void validateRememberedCell();
    void selectByMouse(QMouseEvent* event, bool press);
    QPixmap sortMark() const;

    int fixedRows_ = 1;
    int footerRows_ = 0;
    int sortColumn_ = 1;
    TSortDirection sortDirection_ = sdAscending;
    TSortSymbol sortSymbol_ = sgNone;
    TAlignment alignmentHorz_ = taLeftJustify;
    TVerticalAlignment alignmentVert_ = taTopJustify;
    TCellBevelStyle bevelStyle_ = cbNone;
    QPixmap sortBitmapA_;
    QPixmap sortBitmapD_;
    bool wordWrap_ = false;
    bool rangeSelect_ = false;
    bool modified_ = false;
    bool editModifiedBefore_ = false;
    bool headerPressResizing_ = false;
    std::vector<SortedEntry> sortedList_;
    std::vector<OldSize> oldSizes_;
    std::vector<int> selectedRows_;
    int anchorRow_ = 1;
    int rememberedColumn_ = 0;
    int rememberedRow_ = 1;
    QString rememberedText_;
    bool validating_ = false;
    QString findText_;
    QRect findArea_;
    int findColumn_ = -1;
    int findRow_ = -1;
};

} // namespace shell
