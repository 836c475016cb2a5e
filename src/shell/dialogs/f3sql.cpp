/*
 * Shows a modal list read from a database table, narrows it as the user types, and writes the
 * chosen value back to the caller's control or field. OpenF3Lookup creates the window, and
 * MontaSqlF3 builds the statements, loads the list, calls MontaTelaSql for the layout and blocks
 * in exec(). From then on eventFilter drives it: keys go to F2Press or DbgF3KeyDown, and a search
 * or a change of box reruns Query through openList. Enter, double click and accept end in
 * DbgF3DblClick. Query and the DsQuery model must stay in step, because grid row n is read back as
 * record n + 1.
 */
#include "shell/dialogs/f3sql.h"
#include "platform/ui/screenfit.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "platform/ui/controltext.h"
#include "platform/ui/fieldrule.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/clock.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/components/windowhelpers.h"
#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableView>
#include <QToolButton>

namespace shell {

// The constructor sets it and the destructor clears it; the pointer does not own the window.
TF3AjudaSql* F3AjudaSql = nullptr;

// ------------------------------------------------------------------ shared pieces

WhereParts splitWhereClause(const QString& where)
{
    // Static, so the patterns are built once. The word boundaries keep a name such as "elsewhere"
    // from counting as the keyword, and \s+ accepts several blanks or a line break between the two
    // words.
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression whereWord(QStringLiteral("\\bwhere\\b"), QRegularExpression::CaseInsensitiveOption);
    WhereParts parts;
    QString head = where;
    // The ordering is cut off first, so the condition taken from head below cannot run on into it.
    // For example "join b on b.id=a.id where b.x=1 order by b.y" gives prefix "join b on
    // b.id=a.id", condition "b.x=1" and order "order by b.y".
    const QRegularExpressionMatch order = orderBy.match(where);
    if (order.hasMatch()) {
        head = where.left(order.capturedStart());
        parts.order = where.mid(order.capturedStart()).trimmed();
    }
    const QRegularExpressionMatch w = whereWord.match(head);
    if (w.hasMatch()) {
        parts.prefix = head.left(w.capturedStart()).trimmed();
        parts.condition = head.mid(w.capturedEnd()).trimmed();
    } else {
        // Without the word "where" the whole text counts as joins and the condition stays empty,
        // so a caller has to write the word for its condition to be treated as one.
        parts.prefix = head.trimmed();
    }
    return parts;
}

// Puts the statement together again from the split clause, so that the search term can go between
// the caller's condition and ordering. With columns "cod,nome", table "clientes", where "where a=1
// or b=2", column "nome", typed "AN" and limit 50 it gives "select cod,nome from clientes where
// (a=1 or b=2) and nome like 'AN%' Order by nome limit 0,50".
QString prefixSearchSql(const QString& columns, const QString& table, const QString& where, const QString& column,
                        const QString& typed, int limit)
{
    const WhereParts parts = splitWhereClause(where);
    QString condition = parts.condition;
    if (!typed.isEmpty()) {
        const QString like = column + QStringLiteral(" like '") + db::likeEscape(typed) + QStringLiteral("%'");
        // The parentheses are needed because "and" binds tighter than "or" in SQL: without them,
        // "a=1 or b=2" would let through rows with a=1 that do not match the typed text.
        condition = condition.isEmpty() ? like : QLatin1Char('(') + condition + QStringLiteral(") and ") + like;
    }
    QString sql = QStringLiteral("select ") + columns + QStringLiteral(" from ") + table;
    if (!parts.prefix.isEmpty())
        sql += QLatin1Char(' ') + parts.prefix;
    if (!condition.isEmpty())
        sql += QStringLiteral(" where ") + condition;
    sql += parts.order.isEmpty() ? QStringLiteral(" Order by ") + column : QLatin1Char(' ') + parts.order;
    // Zero or a negative limit leaves the clause out and returns every matching row.
    if (limit > 0)
        sql += QStringLiteral(" limit 0,") + QString::number(limit);
    return sql;
}

namespace {

// Vertical layout in pixels, used by MontaTelaSql. The values depend on one another: the boxes run
// from 54 to 78, the grid starts at 84 and ends at 404, and the buttons follow 8 below it.
// Changing one height means checking the tops after it.
constexpr int kTitleHeight = 30;
constexpr int kLabelTop = 36;
constexpr int kBoxTop = 54;
constexpr int kBoxHeight = 24;
constexpr int kGridTop = 84;
constexpr int kGridHeight = 320;
constexpr int kButtonHeight = 30;

// A missing bitmap gives a null icon, which the close button's code tests for so that it keeps its
// text or its present picture.
QIcon pictureIcon(const HubContext& hub, const QString& name)
{
    const QString path = hub.inProgramFolder(QStringLiteral("bmp/") + name);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

// Brings a caller's column name and a grid heading to the same form for comparison: " `Nome` "
// becomes "NOME".
QString plainColumnName(const QString& name)
{
    QString n = name.trimmed().toUpper();
    n.remove(QLatin1Char('\''));
    n.remove(QLatin1Char('"'));
    n.remove(QLatin1Char('`'));
    return n;
}


} // namespace

// ------------------------------------------------------------------ the window

TF3AjudaSql::TF3AjudaSql(HubContext& hub, QWidget* parent)
    : ui::Screen(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      hub_(hub), Query(&hub.ZivaraRede)
{
    setObjectName(QStringLiteral("F3AjudaSql"));
    setModal(true);
    F3AjudaSql = this;

    PnF2 = new QFrame(this);
    PnF2->setObjectName(QStringLiteral("PnF2"));
    PnF2->setFrameShape(QFrame::Box);

    PnTitulo = new QFrame(PnF2);
    PnTitulo->setObjectName(QStringLiteral("PnTitulo"));
    PnTitulo->setAutoFillBackground(true);
    ImagemTitulo = new QLabel(PnTitulo);
    ImagemTitulo->setObjectName(QStringLiteral("ImagemTitulo"));
    ImagemTitulo->setScaledContents(true);
    LbTitulo = new QLabel(PnTitulo);
    LbTitulo->setObjectName(QStringLiteral("LbTitulo"));
    QFont titleFont = LbTitulo->font();
    titleFont.setBold(true);
    LbTitulo->setFont(titleFont);
    BtFechar = new QToolButton(PnTitulo);
    BtFechar->setObjectName(QStringLiteral("BtFechar"));
    BtFechar->setFocusPolicy(Qt::NoFocus);
    BtFechar->setAutoRaise(true);
    BtFechar->setText(QStringLiteral("X"));

    auto label = [this](const char* name) {
        auto* l = new QLabel(PnF2);
        l->setObjectName(QLatin1String(name));
        l->hide();
        return l;
    };
    auto box = [this](const char* name) {
        auto* e = new QLineEdit(PnF2);
        e->setObjectName(QLatin1String(name));
        e->hide();
        e->installEventFilter(this);
        return e;
    };
    Label1 = label("Label1");
    Label2 = label("Label2");
    Label3 = label("Label3");
    EditF2 = box("EditF2");
    // Ctrl+A in the search box takes the typed text.
    ui::keepOwnKey(EditF2, Qt::ControlModifier | Qt::Key_A);
    EditF2Aux = box("EditF2Aux");
    EditF2Aux1 = box("EditF2Aux1");

    DsQuery = new ui::QueryGridModel(this);
    DsQuery->setObjectName(QStringLiteral("DsQuery"));
    DbgF3 = new QTableView(PnF2);
    DbgF3->setObjectName(QStringLiteral("DbgF3"));
    DbgF3->setModel(DsQuery);
    DbgF3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbgF3->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbgF3->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab then moves the focus out of the grid instead of from cell to cell.
    DbgF3->setTabKeyNavigation(false);
    DbgF3->verticalHeader()->hide();
    DbgF3->verticalHeader()->setDefaultSectionSize(20);
    DbgF3->horizontalHeader()->setHighlightSections(false);
    DbgF3->installEventFilter(this);
    ui::installFocusColours(DbgF3);

    auto button = [this](const char* name, const QString& caption, const QString& hint, const char* picture) {
        auto* b = new QPushButton(caption, PnF2);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        // QDialog would otherwise let Enter press a button by itself; here Enter is handled in
        // F2Press and DbgF3KeyDown.
        b->setAutoDefault(false);
        if (picture)
            b->setIcon(pictureIcon(hub_, QLatin1String(picture)));
        return b;
    };
    Siga = button("Siga", QStringLiteral("Enter"), QStringLiteral("Transfere o Mais Parecido"), "siga.bmp");
    Aceita = button("Aceita", QStringLiteral("&Aceite"), QStringLiteral("Aceitar o que foi Digitado"), "incluir.bmp");
    Editar = button("Editar", QStringLiteral("&Editar"), QStringLiteral("Acesso a Tabela"), nullptr);
    Editar->setEnabled(false);
    SaidaF2 = button("SaidaF2", QStringLiteral("Esc"), QStringLiteral("Aborta e Sai"), "saida.bmp");
    setEscapeButton(SaidaF2);

    // The title: the hub's alert picture and solid colours.
    if (const QPixmap title = shell::Panels::of(hub_).titlePicture(); !title.isNull())
        ImagemTitulo->setPixmap(title);
    QPalette p = PnTitulo->palette();
    p.setColor(QPalette::Window, ui::toQColor(hub_.panels().CorSolidaColor));
    PnTitulo->setPalette(p);
    QPalette lp = LbTitulo->palette();
    lp.setColor(QPalette::WindowText, ui::toQColor(hub_.panels().CorSolidaFontColor));
    LbTitulo->setPalette(lp);
    BtFechar->setPalette(lp);
    const QIcon closeIcon = pictureIcon(hub_, QStringLiteral("fecharinativo.bmp"));
    if (!closeIcon.isNull()) {
        BtFechar->setIcon(closeIcon);
        BtFechar->setText(QString());
    }

    LbTitulo->installEventFilter(this);
    BtFechar->installEventFilter(this);
    // The widgets left out already received the filter above. The rest need it too, for
    // right-click help and for restarting the idle timer on mouse moves. This has to come after
    // all children are created, since findChildren sees just those that exist now.
    for (QWidget* w : findChildren<QWidget*>())
        if (w != LbTitulo && w != BtFechar && w != DbgF3 && !qobject_cast<QLineEdit*>(w))
            w->installEventFilter(this);

    connect(Siga, &QPushButton::clicked, this, ui::guarded([this] { DbgF3DblClick(); }));
    connect(Aceita, &QPushButton::clicked, this, ui::guarded([this] { AceitaClick(); }));
    connect(SaidaF2, &QPushButton::clicked, this, ui::guarded([this] { SaidaF2Click(); }));
    connect(BtFechar, &QToolButton::clicked, this, ui::guarded([this] { SaidaF2Click(); }));
    connect(DbgF3, &QTableView::clicked, this, ui::guarded([this](const QModelIndex& i) { DbgF3CellClick(i); }));
    // With doubleClickChooses_ off, a double click does no more than its first click did through
    // DbgF3CellClick: it copies the row's value into EditF2.
    connect(DbgF3, &QTableView::doubleClicked, this, ui::guarded([this] {
                if (doubleClickChooses_)
                    DbgF3DblClick();
            }));

    hub_.panels().TipoVideo(this);
}

TF3AjudaSql::~TF3AjudaSql()
{
    // A window created later may have taken over the pointer, and that one must not be cleared.
    if (F3AjudaSql == this)
        F3AjudaSql = nullptr;
}

// Stores the call's parameters first, because the layout, the searches and the final choice all
// read them from the members. Then it builds the statements, opens the first one, fills the
// captions and blocks in exec(). By the time it returns, a chosen value has already been written
// to the target.
void TF3AjudaSql::MontaSqlF3(const QString& table, const QString& database, const QString& firstColumn,
                             const QString& secondColumn, const QString& thirdColumn, const QString& caption,
                             int width1, int width2, int width3, int gridWidth, const FieldTarget& targetField,
                             const QString& returnColumn, const QString& where, QWidget* targetControl,
                             const QString& extraColumn, bool doubleClickChooses)
{
    table_ = table.toLower();
    where_ = where;
    searchColumns_[0] = firstColumn;
    searchColumns_[1] = secondColumn;
    searchColumns_[2] = thirdColumn;
    widths_[0] = width1;
    widths_[1] = width2;
    widths_[2] = width3;
    gridWidth_ = gridWidth;
    returnColumn_ = returnColumn;
    targetField_ = targetField;
    targetControl_ = targetControl;
    doubleClickChooses_ = doubleClickChooses;

    // A caller's where clause may carry its own ordering.
    const bool ordered = !splitWhereClause(where).order.isEmpty();
    // Ends a statement with the caller's clause and an ordering by the given column, unless the
    // clause brings its own: a second "order by" would be invalid SQL.
    auto tail = [&](const QString& column) {
        return QLatin1Char(' ') + where + (ordered ? QString() : QStringLiteral(" order by ") + column);
    };

    columnList_ = firstColumn;
    if (!secondColumn.isEmpty()) {
        columnList_ += QLatin1Char(',') + secondColumn;
        Label2->setText(secondColumn);
        EditF2Aux->show();
        Label2->show();
        // At this point columnList_ does not hold the third column yet, so it is added here by
        // hand.
        secondSql_ = QStringLiteral("select ") + columnList_
            + (thirdColumn.isEmpty() ? QString() : QLatin1Char(',') + thirdColumn) + QStringLiteral(" from ") + table_
            + tail(secondColumn);
    }
    if (!thirdColumn.isEmpty()) {
        columnList_ += QLatin1Char(',') + thirdColumn;
        // The extra column is selected without a search box or a width of its own, and it joins
        // the list only when there is a third column.
        if (!extraColumn.isEmpty())
            columnList_ += QLatin1Char(',') + extraColumn;
        Label3->setText(thirdColumn);
        EditF2Aux1->show();
        Label3->show();
        thirdSql_ = QStringLiteral("select ") + columnList_ + QStringLiteral(" from ") + table_ + tail(thirdColumn);
    }
    // Built last, when columnList_ is complete. With the single column "nome", table "clientes"
    // and where "where a=1" it reads "select nome from clientes where a=1 order by nome limit
    // 0,50".
    initialSql_ = QStringLiteral("select ") + columnList_ + QStringLiteral(" from ") + table_ + tail(firstColumn)
        + QStringLiteral(" limit 0,50");

    Label1->setText(firstColumn);
    Label1->show();
    EditF2->show();

    Query.close();
    // The constructor bound Query to ZivaraRede; the caller's database replaces that before the
    // open, which takes its connection from Query.
    Query.setConnection(&hub_.sql().connectionFor(database));
    hub_.sql().OpenQueryRetrying(Query, *Query.connection(), initialSql_, false);
    DsQuery->load(Query);

    setWindowTitle(caption);
    LbTitulo->setText(caption);
    // Starts the search box with the target's present value, the field taking precedence over the
    // control. It must be set before MontaTelaSql, which goes to the first record when the box is
    // empty. Setting the text from code is no key press, so it does not filter the list.
    EditF2->setText(targetField_ ? targetField_.field().asString() : ui::controlText(targetControl_));
    MontaTelaSql(0);
    exec();
}

// Computes the whole layout from gridWidth_ and runs again after each openList. For gridWidth_ 400
// the grid is 450 wide, the panel 496 and the left margin 23; the height is 84 + 320 + 8 + 30 + 10
// = 452.
void TF3AjudaSql::MontaTelaSql(int searched)
{
    const int gridOuter = gridWidth_ + 50;
    const int panelWidth = gridWidth_ + 96;
    const int gridLeft = (panelWidth - gridOuter) / 2;
    const int buttonsTop = kGridTop + kGridHeight + 8;
    const int panelHeight = buttonsTop + kButtonHeight + 10;

    PnTitulo->setGeometry(1, 1, panelWidth - 2, kTitleHeight);
    ImagemTitulo->setGeometry(4, 3, kTitleHeight - 6, kTitleHeight - 6);
    LbTitulo->setGeometry(kTitleHeight + 2, 0, panelWidth - kTitleHeight - 40, kTitleHeight);
    DbgF3->setGeometry(gridLeft, kGridTop, gridOuter, kGridHeight);
    EditF2->move(gridLeft, kBoxTop);

    setFixedSize(panelWidth, panelHeight);
    PnF2->setGeometry(0, 0, panelWidth, panelHeight);
    const QRect screen = ui::screenRect();
    // Centres the window in the part of the screen below its top 100 pixels. On a screen 768 high,
    // a window of 452 gets (768 - 452 - 100) / 2 + 100 = 208.
    move(screen.x() + (screen.width() - panelWidth) / 2,
         screen.y() + (screen.height() - panelHeight - 100) / 2 + 100);

    // Four equal buttons, one pixel apart, under the grid: for a width of 450 each is 111 wide,
    // and together they take 448.
    const int buttonWidth = gridOuter / 4 - 1;
    int x = gridLeft;
    for (QPushButton* b : {Siga, Aceita, Editar, SaidaF2}) {
        b->setGeometry(x, buttonsTop, buttonWidth, kButtonHeight);
        x += buttonWidth + 1;
    }

    if (EditF2->text().isEmpty() && DsQuery->rowCount() > 0)
        Query.first();
    if (DsQuery->rowCount() > 0) {
        // recNo counts from 1 and model rows from 0; max covers a record number of 0.
        const int row = std::max(0, Query.recNo() - 1);
        DbgF3->setCurrentIndex(DsQuery->index(row, 0));
    }

    QString wanted[3];
    for (int i = 0; i < 3; ++i)
        wanted[i] = plainColumnName(searchColumns_[i]);
    for (int c = 0; c < DsQuery->columnCount(); ++c) {
        const QString name = plainColumnName(DsQuery->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        // Widths are found by column name, not by position, and are percentages of gridWidth_: 60
        // of 400 gives 240 pixels. Columns that match no search column, such as the extra one,
        // keep their width.
        for (int i = 0; i < 3; ++i)
            if (!wanted[i].isEmpty() && name == wanted[i])
                DbgF3->setColumnWidth(c, widths_[i] * gridWidth_ / 100);
    }

    // isVisibleTo is needed because the first layout runs before exec() shows the window, when
    // isVisible() would still be false for the box.
    const bool hasSecond = EditF2Aux->isVisibleTo(PnF2);
    EditF2->resize(hasSecond ? DbgF3->columnWidth(0) : gridOuter, kBoxHeight);
    // The boxes copy the grid's column widths, so this must follow the width loop. QRect::right()
    // is x + width - 1, hence the extra 1 before the gap of 13: a box at 23 that is 240 wide puts
    // the next at 276.
    EditF2Aux->setGeometry(EditF2->geometry().right() + 1 + 13, kBoxTop, DbgF3->columnWidth(1), kBoxHeight);
    EditF2Aux1->setGeometry(EditF2Aux->geometry().right() + 1 + 13, kBoxTop, DbgF3->columnWidth(2), kBoxHeight);
    Label1->setGeometry(EditF2->x(), kLabelTop, EditF2->width(), 16);
    Label2->setGeometry(EditF2Aux->x(), kLabelTop, EditF2Aux->width(), 16);
    Label3->setGeometry(EditF2Aux1->x(), kLabelTop, EditF2Aux1->width(), 16);

    ColorGridTitles(DbgF3, hub_.panels().CorSolidaColor, ui::clWhite, searched);
}

void TF3AjudaSql::showEvent(QShowEvent* event)
{
    ui::Screen::showEvent(event);
    if (PnF2->isVisible())
        EditF2->setFocus();
    if (EditF2->text().isEmpty() && DsQuery->rowCount() > 0) {
        Query.first();
        DbgF3->setCurrentIndex(DsQuery->index(0, 0));
    }
    const QSize picture = BtFechar->icon().isNull() ? QSize(16, 16) : BtFechar->iconSize();
    const QSize size = picture + QSize(4, 4);
    // The button is placed here from the title bar's width, which MontaTelaSql has set by now.
    // With a 16 pixel picture it is 20 by 20, centred at (30 - 20) / 2 = 5 from the top.
    BtFechar->setGeometry(PnTitulo->width() - 12 - size.width() + 1, (kTitleHeight - size.height()) / 2,
                          size.width(), size.height());
    // Deferred to the event loop so that the window finishes showing before the message box opens
    // over it.
    if (DsQuery->rowCount() == 0)
        QTimer::singleShot(0, this, [this] { ui::runGuarded([this] { reportEmptyList(); }); });
}

void TF3AjudaSql::reportEmptyList()
{
    // The timer fires later, so the window may have closed or the list may have been filled in the
    // meantime.
    if (!isVisible() || DsQuery->rowCount() > 0)
        return;
    ui::ShowMessageBox(QStringLiteral("Não existem Itens neste arquivo para selecionar, é necessário que primeiro você cadastre os dados nele."),
                       QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, ui::clYellow);
    if (isVisible())
        EditF2->setFocus();
}

void TF3AjudaSql::closeEvent(QCloseEvent* event)
{
    Query.close();
    ui::Screen::closeEvent(event);
}

// Runs a statement and refreshes everything that depends on it. The model has to be reloaded
// before MontaTelaSql, which reads its rows and headings. Focus stays where it is, so typing can
// go on.
void TF3AjudaSql::openList(const QString& sql, int searched)
{
    hub_.sql().OpenQueryRetrying(Query, *Query.connection(), sql, false);
    DsQuery->load(Query);
    MontaTelaSql(searched);
}

QString TF3AjudaSql::columnOf(const QLineEdit* box) const
{
    const int i = indexOf(box);
    return i >= 0 ? searchColumns_[i] : QString();
}

int TF3AjudaSql::indexOf(const QLineEdit* box) const
{
    if (box == EditF2)
        return 0;
    if (box == EditF2Aux)
        return 1;
    if (box == EditF2Aux1)
        return 2;
    return -1;
}

int TF3AjudaSql::currentRow() const
{
    const QModelIndex i = DbgF3->currentIndex();
    // A list without a current cell counts as being on its first row; -1 means there are no rows.
    return i.isValid() ? i.row() : (DsQuery->rowCount() > 0 ? 0 : -1);
}

// Handles a key in one of the search boxes. True means the key is used up; false lets the line
// edit process it as usual.
bool TF3AjudaSql::F2Press(QLineEdit* box, QKeyEvent* event)
{
    hub_.clock().restartIdleTimer();
    const int key = event->key();
    // Keypad keys carry an extra modifier that would spoil the exact comparisons with Ctrl below.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Escape) {
        SaidaF2Click();
        return true;
    }
    if (key == Qt::Key_A && mods == Qt::ControlModifier) {
        // Must be set before the call, since DbgF3DblClick uses it to choose between the typed
        // text and the current row.
        acceptTyped_ = true;
        DbgF3DblClick();
        return true;
    }
    if (ui::isEnterKey(event)) {
        DbgF3DblClick();
        return true;
    }
    if (key == Qt::Key_S && mods == Qt::ControlModifier) {
        SaidaF2Click();
        return true;
    }
    if (key == Qt::Key_Down) {
        DbgF3->setFocus();
        return true;
    }
    if (key == Qt::Key_Tab) {
        if (box == EditF2) {
            if (EditF2Aux->isVisible())
                EditF2Aux->setFocus();
            else
                DbgF3->setFocus();
            return true;
        }
        // From the other boxes Tab follows Qt's normal focus order.
        return false;
    }
    const QString column = columnOf(box);
    if (key == Qt::Key_Backspace) {
        // Nothing is left to delete, so the list opens again without a search term, still ordered
        // for this box.
        if (box->text().isEmpty())
            openList(prefixSearchSql(columnList_, table_, where_, column, QString(), 50), indexOf(box));
        return false;
    }
    const QString typed = event->text();
    // Cursor keys, function keys and Ctrl or Alt combinations produce no search and go on to the
    // line edit.
    if (typed.isEmpty() || !typed.at(0).isPrint() || (mods & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // The boxes take capitals; the list follows each typed character.
    box->insert(typed.toUpper());
    // The character is already in the box, so the search uses the full new text: "MARI" plus "a"
    // looks for 'MARIA%'. Returning true afterwards keeps the line edit from inserting the
    // character a second time.
    openList(prefixSearchSql(columnList_, table_, where_, column, box->text(), 50), indexOf(box));
    return true;
}

bool TF3AjudaSql::DbgF3KeyDown(QKeyEvent* event)
{
    hub_.clock().restartIdleTimer();
    // Up on the first row, or in an empty list, leads back to the search box, the counterpart of
    // Down in F2Press.
    if (event->key() == Qt::Key_Up && currentRow() <= 0) {
        EditF2->setFocus();
        return true;
    }
    if (ui::isEnterKey(event)) {
        DbgF3DblClick();
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        SaidaF2Click();
        return true;
    }
    return false;
}

void TF3AjudaSql::DbgF3CellClick(const QModelIndex& index)
{
    if (!index.isValid() || !Query.moveTo(index.row() + 1))
        return;
    // Puts the row's return value in the first box, so that accepting the typed text afterwards
    // yields this row.
    EditF2->setText(Query.fieldByName(returnColumn_).asString());
}

// Common end of each way of choosing: works out the value, writes it to the target and closes with
// accept().
void TF3AjudaSql::DbgF3DblClick()
{
    QString value;
    if (acceptTyped_) {
        value = EditF2->text();
    } else {
        const int row = currentRow();
        // Query has to be moved to the row first, because fieldByName reads the current record. If
        // there is no row, the value stays empty.
        if (row >= 0 && Query.moveTo(row + 1))
            value = Query.fieldByName(returnColumn_).asString();
    }
    // The control is held in a QPointer, which becomes null if the widget is destroyed while the
    // window is open.
    if (targetControl_)
        ui::setControlText(targetControl_, value);
    else if (targetField_)
        targetField_.field().setAsString(value);
    PnF2->hide();
    accept();
}

void TF3AjudaSql::AceitaClick()
{
    acceptTyped_ = true;
    DbgF3DblClick();
}

void TF3AjudaSql::SaidaF2Click() { reject(); }

// Central handler for the window and its children. The returns inside the lambda leave just the
// guarded body, so handled carries the result out to the last line.
bool TF3AjudaSql::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    bool handled = false;
    ui::runGuarded([&] {
        if (type == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (auto* box = qobject_cast<QLineEdit*>(watched); box && indexOf(box) >= 0)
                handled = F2Press(box, key);
            else if (watched == DbgF3)
                handled = DbgF3KeyDown(key);
            return;
        }
        if (type == QEvent::FocusIn) {
            if (watched == EditF2) {
                // Coming back from another box or from a search restores the starting list. If
                // that statement is already loaded, as when the window first opens, a new layout
                // is enough and the query is not repeated.
                if (Query.sql.compare(initialSql_, Qt::CaseInsensitive) != 0)
                    openList(initialSql_, 0);
                else
                    MontaTelaSql(0);
            } else if (watched == EditF2Aux) {
                // Entering this box reloads the list ordered by its column, unless the caller's
                // clause fixes the order.
                openList(secondSql_, 1);
            } else if (watched == EditF2Aux1) {
                openList(thirdSql_, 2);
            }
            return;
        }
        if (type == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton) {
                // The help topic is named after the pressed control.
                QObject* control = watched;
                // Qt names its internal children with "qt_", such as the viewport of the grid, so
                // the search climbs to the first ancestor with a name of its own, here DbgF3.
                while (control && (control->objectName().isEmpty() || control->objectName().startsWith(QLatin1String("qt_"))))
                    control = control->parent();
                ShowHelpTopic(hub_, control ? control->objectName() : QString());
                handled = true;
            } else if (watched == LbTitulo && mouse->button() == Qt::LeftButton) {
                dragging_ = true;
                // The window has no frame, so it is dragged by its title. This keeps the distance
                // from the window's corner to the pointer: window at (100,100) and press at
                // (150,110) give (50,10), and moving the pointer to (200,130) puts the window at
                // (150,120).
                dragStart_ = mouse->globalPosition().toPoint() - pos();
            }
            return;
        }
        if (type == QEvent::MouseMove) {
            hub_.clock().restartIdleTimer();
            if (watched == LbTitulo && dragging_)
                move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - dragStart_);
            return;
        }
        if (type == QEvent::MouseButtonRelease && watched == LbTitulo) {
            dragging_ = false;
            return;
        }
        if (watched == BtFechar && (type == QEvent::Enter || type == QEvent::Leave)) {
            const QIcon icon = pictureIcon(hub_, type == QEvent::Enter ? QStringLiteral("fecharativo.bmp")
                                                                 : QStringLiteral("fecharinativo.bmp"));
            if (!icon.isNull())
                BtFechar->setIcon(icon);
        }
    });
    return handled || ui::Screen::eventFilter(watched, event);
}

void OpenF3Lookup(HubContext& hub, const QString& table, const QString& database, const QString& firstColumn,
                  const QString& secondColumn, const QString& thirdColumn, const QString& caption, int width1,
                  int width2, int width3, int gridWidth, const FieldTarget& targetField, const QString& returnColumn,
                  const QString& where, QWidget* targetControl, const QString& extraColumn, bool doubleClickChooses)
{
    // MontaSqlF3 returns after the modal loop ends, so the window can be destroyed here, which
    // also clears F3AjudaSql.
    auto form = std::make_unique<TF3AjudaSql>(hub);
    form->MontaSqlF3(table, database, firstColumn, secondColumn, thirdColumn, caption, width1, width2, width3,
                     gridWidth, targetField, returnColumn, where, targetControl, extraColumn, doubleClickChooses);
}

} // namespace shell
