#include "shell/dialogs/f3combo.h"
#include "platform/ui/screenfit.h"
#include "platform/db/connection.h"
#include "platform/ui/controltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/clock.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/components/windowhelpers.h"
#include "shell/cfg.h"
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QScopeGuard>
#include <QFrame>
#include <QScreen>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
#include <QToolButton>
#include <algorithm>

namespace shell {

TF3ComboSql* F3ComboSql = nullptr;

namespace {
constexpr int kHeaderHeight = 28;
} // namespace

TF3ComboSql::TF3ComboSql(HubContext& hub, QWidget* parent)
    : ui::Screen(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      hub_(hub), Query(&hub.ZivaraRede)
{
    setObjectName(QStringLiteral("F3ComboSql"));
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty(ui::kGoesWhenLeft, true);
    setEnterAsTab(false);
    F3ComboSql = this;

    PnF3 = new QFrame(this);
    PnF3->setObjectName(QStringLiteral("PnF3"));
    PnF3->setFrameShape(QFrame::Box);
    Panel1 = new QFrame(PnF3);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    ImagemTitulo = new QLabel(Panel1);
    ImagemTitulo->setObjectName(QStringLiteral("ImagemTitulo"));
    ImagemTitulo->setScaledContents(true);
    EditF2 = new QLineEdit(Panel1);
    EditF2->setObjectName(QStringLiteral("EditF2"));
    EditF2->installEventFilter(this);
    BtFechar = new QToolButton(Panel1);
    BtFechar->setObjectName(QStringLiteral("BtFechar"));
    BtFechar->setFocusPolicy(Qt::NoFocus);
    BtFechar->setAutoRaise(true);
    BtFechar->setText(QStringLiteral("X"));

    DsQuery = new ui::QueryGridModel(this);
    Lista = new QTableView(PnF3);
    Lista->setObjectName(QStringLiteral("Lista"));
    Lista->setModel(DsQuery);
    Lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    Lista->setSelectionMode(QAbstractItemView::SingleSelection);
    Lista->setTabKeyNavigation(false);
    Lista->setShowGrid(false);
    Lista->horizontalHeader()->hide();
    Lista->horizontalHeader()->setStretchLastSection(true);
    Lista->verticalHeader()->hide();
    Lista->verticalHeader()->setDefaultSectionSize(20);
    Lista->setFrameShape(QFrame::NoFrame);
    // The chosen row is drawn on yellow with black text.
    QPalette p = Lista->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Highlight, ui::toQColor(ui::clYellow));
        p.setColor(g, QPalette::HighlightedText, Qt::black);
    }
    Lista->setPalette(p);
    Lista->installEventFilter(this);
    Lista->viewport()->installEventFilter(this);
    Lista->viewport()->setMouseTracking(true);

    if (const QPixmap title = shell::Panels::of(hub_).titlePicture(); !title.isNull())
        ImagemTitulo->setPixmap(title);
    QPalette hp = Panel1->palette();
    hp.setColor(QPalette::Window, ui::toQColor(hub_.panels().CorSolidaColor));
    hp.setColor(QPalette::ButtonText, ui::toQColor(hub_.panels().CorSolidaFontColor));
    Panel1->setPalette(hp);
    const QString closePicture = hub_.inProgramFolder(QStringLiteral("bmp/fecharinativo.bmp"));
    if (QFile::exists(closePicture)) {
        BtFechar->setIcon(QIcon(closePicture));
        BtFechar->setText(QString());
    }

    connect(BtFechar, &QToolButton::clicked, this, ui::guarded([this] { close(); }));
    connect(Lista, &QTableView::doubleClicked, this, ui::guarded([this] { DbgF3DblClick(); }));

    hub_.panels().TipoVideo(this);
}

TF3ComboSql::~TF3ComboSql()
{
    if (qApp)
        qApp->removeEventFilter(this);
    if (F3ComboSql == this)
        F3ComboSql = nullptr;
}

void TF3ComboSql::MontaSqlCombo(const QString& table, const QString& database, const QString& column,
                                const QString& where, int width, int left, int top, int height,
                                QWidget* targetControl, bool listOnly, const FieldTarget& targetField,
                                QWidget* focusAfter, bool typedStands)
{
    typedStands_ = typedStands;
    table_ = table.toLower();
    column_ = column;
    where_ = where;
    targetControl_ = targetControl;
    // The list goes with the window of its field: hidden, the list closes.
    // (Not the field itself: the list is opened while the field's own
    // events are delivered, and a filter added then would see them again.)
    QWidget* field = targetControl ? targetControl : focusAfter;
    owner_ = field ? field->window() : nullptr;
    if (owner_) {
        owner_->installEventFilter(this);
        fieldFocus_ = owner_->focusWidget();
    }
    // Nor does it outlive the field.
    if (field)
        connect(field, &QObject::destroyed, this, [this] {
            if (!closed_)
                close();
        });
    targetField_ = targetField;
    listOnly_ = listOnly;
    focusAfter_ = focusAfter;

    const bool ordered = !splitWhereClause(where).order.isEmpty();
    const QString sql = QStringLiteral("select ") + column + QStringLiteral(" from ") + table_ + QLatin1Char(' ')
        + where + (ordered ? QString() : QStringLiteral(" order by ") + column) + QStringLiteral(" limit 0,100");
    Query.close();
    Query.setConnection(&hub_.sql().connectionFor(database));
    hub_.sql().OpenQueryRetrying(Query, *Query.connection(), sql, true);
    DsQuery->load(Query);

    const QString current = targetField_ ? targetField_.field().asString() : ui::controlText(targetControl_);
    EditF2->setText(current);
    // What is typed replaces the field's value.
    EditF2->selectAll();
    if (!current.isEmpty()) {
        if (Query.isOpen() && Query.fieldCount() > 0)
            Query.locate(Query.fieldDef(0).name, {current}, false, false);
        initialValue_ = true;
    }
    showList();

    // Under the field, or above it when the screen ends first.
    if (field) {
        const QRect screen = field->screen()->availableGeometry();
        const int fieldTop = field->mapToGlobal(QPoint(0, 0)).y();
        if (top + height > screen.bottom() + 1 && fieldTop - height >= screen.top() && top >= fieldTop)
            top = fieldTop - height;
        left = std::clamp(left, screen.left(), std::max(screen.left(), screen.right() + 1 - width));
    }
    setGeometry(left, top, width, height);
    placeControls();
    // From now on the keys of the field's window are the list's, those
    // typed before it shows too, and a click elsewhere closes it.
    qApp->installEventFilter(this);
    show();
    raise();
    activateWindow();
}

void TF3ComboSql::showList()
{
    if (DsQuery->rowCount() > 0)
        Lista->setCurrentIndex(DsQuery->index(std::max(0, Query.recNo() - 1), 0));
}

void TF3ComboSql::placeControls()
{
    PnF3->setGeometry(0, 0, width(), height());
    Panel1->setGeometry(1, 1, width() - 2, kHeaderHeight);
    ImagemTitulo->setGeometry(3, 3, kHeaderHeight - 6, kHeaderHeight - 6);
    const QSize button(kHeaderHeight - 8, kHeaderHeight - 8);
    BtFechar->setGeometry(Panel1->width() - 15 - button.width(), 4, button.width(), button.height());
    const int editLeft = kHeaderHeight;
    EditF2->setGeometry(editLeft, 3, std::max(20, BtFechar->x() - 10 - editLeft), kHeaderHeight - 6);
    Lista->setGeometry(1, kHeaderHeight + 1, width() - 2, std::max(0, height() - kHeaderHeight - 2));
}

void TF3ComboSql::resizeEvent(QResizeEvent* event)
{
    ui::Screen::resizeEvent(event);
    placeControls();
}

void TF3ComboSql::showEvent(QShowEvent* event)
{
    ui::Screen::showEvent(event);
    placeControls();
    // The pointer goes over the list, where the user is to choose.
    const QPoint editCentre = EditF2->mapToGlobal(QPoint(EditF2->width() / 2, 0));
    MoveMouseTo(editCentre.x(), editCentre.y() + Lista->height() / 2);
    EditF2->setFocus();
}

bool TF3ComboSql::event(QEvent* event)
{
    if (event->type() == QEvent::WindowDeactivate && isVisible() && !closed_ && !asking_)
        close();
    return ui::Screen::event(event);
}

void TF3ComboSql::closeEvent(QCloseEvent* event)
{
    if (!closed_) {
        closed_ = true;
        qApp->removeEventFilter(this);
        // Closed by a choice, the field's window takes the keys back and
        // the focus goes on; by Esc, the focus stays in the field, for the
        // user to type there; closed because the user went to another
        // field or window, the activation and the focus stay where the
        // user put them.
        // (A choice may ask a question first, whose box takes the
        // activation: the focus still goes on.)
        // (The list may go before its own activation came: the window the
        // keys go back to is activated all the same.)
        if (clickedAway_) {
            if (clickedAway_->isVisible())
                clickedAway_->activateWindow();
        } else if (isActiveWindow() || chosen_) {
            if (owner_ && owner_->isVisible())
                owner_->activateWindow();
            QWidget* next = escaped_ && targetControl_ ? targetControl_.data() : focusAfter_.data();
            // Tab goes on to the field that follows, Shift+Tab back.
            if (chosen_ && moveOn_ != 0 && !focusAfter_ && targetControl_)
                next = neighbourField(targetControl_, moveOn_ > 0);
            if (next && next->isEnabled() && next->isVisible())
                next->setFocus(moveOn_ < 0 ? Qt::BacktabFocusReason : moveOn_ > 0 ? Qt::TabFocusReason : Qt::OtherFocusReason);
        }
        Query.close();
    }
    ui::Screen::closeEvent(event);
}

bool TF3ComboSql::search(const QString& text)
{
    const QPointer<TF3ComboSql> alive(this);
    hub_.sql().OpenQueryRetrying(Query, *Query.connection(),
                                         prefixSearchSql(column_, table_, where_, column_, text, 50), true);
    if (!alive || closed_)
        return false;
    DsQuery->load(Query);
    showList();
    return true;
}

bool TF3ComboSql::F2Press(QKeyEvent* event)
{
    hub_.clock().restartIdleTimer();
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Escape) {
        escaped_ = true;
        close();
        return true;
    }
    if (key == Qt::Key_Down) {
        Lista->setFocus();
        return true;
    }
    if (key == Qt::Key_Backspace) {
        // A list gone with its search keeps the key: nothing of it is touched.
        return EditF2->text().isEmpty() && !search(QString());
    }
    if (ui::isEnterKey(event) || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // Enter and Tab take the choice (Tab then goes on); an empty box
        // keeps the list as shown, with its highlighted row.
        if (key != Qt::Key_Tab && key != Qt::Key_Backtab)
            moveOn_ = 0;
        else
            moveOn_ = key == Qt::Key_Backtab || (mods & Qt::ShiftModifier) ? -1 : 1;
        if (!EditF2->text().isEmpty() && !search(EditF2->text()))
            return true;
        enterInBox();
        return true;
    }
    const QString typed = event->text();
    if (typed.isEmpty() || !typed.at(0).isPrint() || (mods & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    EditF2->insert(typed);
    search(EditF2->text());
    return true;
}

void TF3ComboSql::enterInBox()
{
    const QString text = EditF2->text();
    if (!text.isEmpty()) {
        if (listOnly_) {
            const QModelIndex row = Lista->currentIndex();
            const bool listed = row.isValid() && DsQuery->text(row.row(), 0).startsWith(text, Qt::CaseInsensitive);
            if (listed) {
                DbgF3DblClick();
                return;
            }
            if (!typedStands_) {
                refuseUnlisted(text);
                return;
            }
        }
        // A typed value is taken as it stands by a control; a field keeps
        // its value.
        chosen_ = true;
        if (targetControl_)
            writeTarget(text);
        close();
        return;
    }
    // An empty box: the user erased the value the field held, which empties
    // the field; on a field that held none, the row the list highlights is
    // the choice.
    if (initialValue_)
        emptyTarget();
    else if (Lista->currentIndex().isValid())
        DbgF3DblClick();
    else
        close();
}

bool TF3ComboSql::ListaKeyDown(QKeyEvent* event)
{
    hub_.clock().restartIdleTimer();
    if (event->key() == Qt::Key_Escape) {
        escaped_ = true;
        close();
        return true;
    }
    if (ui::isEnterKey(event) || event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        moveOn_ = event->key() == Qt::Key_Tab ? 1 : event->key() == Qt::Key_Backtab ? -1 : 0;
        DbgF3DblClick();
        return true;
    }
    if (event->key() == Qt::Key_Up) {
        const QModelIndex i = Lista->currentIndex();
        if (!i.isValid() || i.row() == 0) {
            EditF2->setFocus();
            return true;
        }
    }
    return false;
}

void TF3ComboSql::DbgF3DblClick()
{
    chosen_ = true;
    QString value;
    const QModelIndex i = Lista->currentIndex();
    const int row = i.isValid() ? i.row() : (DsQuery->rowCount() > 0 ? 0 : -1);
    if (row >= 0)
        value = DsQuery->text(row, 0);
    EditF2->setText(value);
    if (targetField_) {
        if (targetField_.field().asString() != value) {
            targetField_.dataset->edit();
            targetField_.field().setAsString(value);
        }
    } else if (targetControl_) {
        writeTarget(value);
    }
    close();
}

void TF3ComboSql::writeTarget(const QString& value)
{
    ui::setControlText(targetControl_, value);
    // The screen takes it as a value typed and left.
    QLineEdit* edit = qobject_cast<QLineEdit*>(targetControl_.data());
    if (auto* box = qobject_cast<QComboBox*>(targetControl_.data()))
        edit = box->lineEdit();
    if (edit)
        emit edit->editingFinished();
}

void TF3ComboSql::refuseUnlisted(const QString& text)
{
    // The list stays open with the name, for the user to mend it or to
    // register it first.
    asking_ = true;
    {
        const auto done = qScopeGuard([this] { asking_ = false; });
        ui::ShowMessageBox(unlistedMessage(shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario), text, table_),
                           QStringLiteral("Atenção"));
    }
    if (closed_)
        return;
    activateWindow();
    EditF2->setFocus();
    EditF2->selectAll();
}

void TF3ComboSql::emptyTarget()
{
    chosen_ = true;
    if (targetField_) {
        targetField_.dataset->edit();
        targetField_.field().setAsString(QString());
    } else if (targetControl_) {
        writeTarget(QString());
    }
    close();
}

bool TF3ComboSql::fieldWindowEvent(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod: {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !owner_ || w->window() != owner_)
            return false;
        // The program moved on to another field of the window: the list is
        // left as by a click there.
        if (owner_->focusWidget() != fieldFocus_) {
            clickedAway_ = owner_;
            ui::runGuarded([this] { close(); });
            return false;
        }
        // The keys of the field's window are the list's, also those typed
        // before it showed: no shortcut of the window takes them.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        QWidget* to = focusWidget() && isAncestorOf(focusWidget()) ? focusWidget() : EditF2;
        if (event->type() == QEvent::InputMethod) {
            auto* typed = static_cast<QInputMethodEvent*>(event);
            QInputMethodEvent again(typed->preeditString(), typed->attributes());
            again.setCommitString(typed->commitString(), typed->replacementStart(), typed->replacementLength());
            QApplication::sendEvent(to, &again);
        } else {
            auto* key = static_cast<QKeyEvent*>(event);
            QKeyEvent again(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
            QApplication::sendEvent(to, &again);
        }
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // A click elsewhere closes the list and acts where it landed.
        // (A click in the field itself is the one that opened the list, or
        // closes it as it takes the window's activation.)
        auto* w = qobject_cast<QWidget*>(watched);
        // (Nor is a question the choice asks: the list goes by the choice.)
        if (!w || w->window() == this || asking_ || chosen_ || !w->window()->isVisible()
            || w->window()->windowModality() != Qt::NonModal)
            return false;
        for (QWidget* field : {targetControl_.data(), fieldFocus_.data()})
            if (field && (w == field || field->isAncestorOf(w)))
                return false;
        clickedAway_ = w->window();
        ui::runGuarded([this] { close(); });
        return false;
    }
    default:
        return false;
    }
}

bool TF3ComboSql::eventFilter(QObject* watched, QEvent* event)
{
    if (!closed_ && fieldWindowEvent(watched, event))
        return true;
    if (watched != EditF2 && watched != Lista && watched != Lista->viewport()) {
        if (event->type() == QEvent::Hide && watched == owner_ && isVisible() && !closed_)
            close();
        return false;
    }
    bool handled = false;
    if (event->type() == QEvent::KeyPress) {
        const QPointer<TF3ComboSql> alive(this);
        ui::runGuarded([&] {
            auto* key = static_cast<QKeyEvent*>(event);
            handled = watched == EditF2 ? F2Press(key) : watched == Lista ? ListaKeyDown(key) : false;
        });
        if (!alive)
            return true;
    } else if (event->type() == QEvent::MouseMove) {
        hub_.clock().restartIdleTimer();
    }
    return handled || ui::Screen::eventFilter(watched, event);
}

namespace {

// Where the rows of a list's table are registered, on the main menu or on
// the screen of the field.
QString registeredAt(QString table)
{
    // A derived list names its table after its "from".
    if (table.startsWith(u'(')) {
        const qsizetype from = table.indexOf(QStringLiteral(" from "));
        table = from < 0 ? QString() : table.mid(from + 6).section(u' ', 0, 0).remove(u')');
    }
    static const std::pair<const char*, const char*> places[] = {
        {"unidade", "Estoque Tabelas › Unidade"},
        {"grupo", "Estoque Tabelas › Grupo"},
        {"subgrupo", "Estoque Tabelas › SubGrupo"},
        {"grusub", "Estoque Tabelas › Grupo x Subgrupo"},
        {"fornec", "Tabelas Gerais › Fornecedor"},
        {"empresa", "Tabelas Gerais › Empresa"},
        {"cliente", "Tabelas Gerais › Cliente"},
        {"vendedor", "Tabelas Gerais › Funcionário"},
        {"estado", "Tabelas Gerais › Estados"},
        {"cidade", "Tabelas Gerais › Cidades"},
        {"formapag", "Tabelas Gerais › Forma Pag"},
        {"funcao", "a Tabela de Profissão (um clique no título \"Profissão\" a abre)"},
        {"setor", "a Tabela de Setor (um clique no título \"Setor / Departamento\" a abre)"},
    };
    for (const auto& [name, place] : places)
        if (table == QLatin1String(name))
            return QString::fromUtf8(place);
    return {};
}

} // namespace

QString unlistedMessage(const QString& nickname, const QString& typed, const QString& table)
{
    const QString place = registeredAt(table);
    return nickname + QStringLiteral(", \"") + typed + QStringLiteral("\" não está cadastrado")
        + (place.isEmpty() ? QStringLiteral(": escolha um nome da lista !!!")
                           : QStringLiteral(": cadastre-o em ") + place + QStringLiteral(" ou escolha um nome da lista !!!"));
}

QWidget* neighbourField(QWidget* field, bool forward)
{
    QWidget* w = field;
    for (int guard = 0; guard < 1000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == field)
            return nullptr;
        if (w->window() == field->window() && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible()
            && !w->focusProxy() && !field->isAncestorOf(w))
            return w;
    }
    return nullptr;
}

bool clickReopensList(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return false;
    auto* field = qobject_cast<QLineEdit*>(watched);
    return field && field->hasFocus() && field->window()->isActiveWindow() && !(F3ComboSql && F3ComboSql->isVisible());
}

void OpenComboLookup(HubContext& hub, const QString& table, const QString& database, const QString& column, const QString& where,
                     int width, int left, int top, int height, QWidget* targetControl, bool listOnly,
                     const FieldTarget& targetField, QWidget* focusAfter, bool typedStands)
{
    if (F3ComboSql)
        F3ComboSql->close();
    // A window over the field's own, which goes with it.
    QWidget* field = targetControl ? targetControl : focusAfter;
    auto* form = new TF3ComboSql(hub, field ? field->window() : nullptr);
    form->MontaSqlCombo(table, database, column, where, width, left, top, height, targetControl, listOnly,
                        targetField, focusAfter, typedStands);
    ui::quietAbort();
}

} // namespace shell
