// The keys of the lookup-table screen: the grid's and the editors' keys,
// Enter as the next field, Esc and the F-keys.
#include "lookup/screen/tabelasadmin.h"
#include "shell/components/registerscreen.h"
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

// Takes the key presses of the screen, its grid and the grid's cell editors and turns them into
// moves, saves, cancels and panel exits. Keys come in through eventFilter for watched controls and
// through keyPressEvent for the screen itself; both hand them to handleKey, whose true result
// means the key is used up. handleKey tests the keys in a fixed order, so special cases such as
// Enter in the period panel must stay ahead of the general ones. Enter in the grid ends in
// enterKey, which steps a column or saves the row.
bool isFloat(db::FieldKind k) { return k == db::FieldKind::Float; }

} // namespace
bool TTabelasAdmin::eventFilter(QObject* watched, QEvent* event)
{
    // Keys are settled before the other events, so a key that is taken or refused never reaches
    // the watched control.
    if (event->type() == QEvent::KeyPress) {
        bool consumed = false;
        // A refused key (a quiet abort) goes no further either.
        if (!ui::runGuarded([&] { consumed = handleKey(watched, static_cast<QKeyEvent*>(event)); }) || consumed)
            return true;
    }
    if (event->type() == QEvent::MouseMove)
        hub_.clock().restartIdleTimer();
    if (event->type() == QEvent::Resize)
        for (int r = 0; r < 4; ++r)
            if (watched == Pn[r])
                placeRow(r);
    if (watched == DbgQuery && event->type() == QEvent::FocusIn)
        ui::runGuarded([this] { DbgQueryEnter(); });
    // The hook is set again at each focus-in because tabelaAtual_ may be another dataset by then.
    // It holds a bare pointer to tabela_'s object, which must outlive the hook.
    if (watched == Grid1 && event->type() == QEvent::FocusIn && tabelaAtual_)
        tabelaAtual_->events.beforeInsert = [t = tabela_.get()](db::Query& d) { t->AborteInclusao(d); };
    return ui::Screen::eventFilter(watched, event);
}

bool TTabelasAdmin::handleKey(QObject* watched, QKeyEvent* e)
{
    hub_.clock().restartIdleTimer();
    shell::ShowKeyboardLocks(Status);
    db::Query* q = tabelaAtual_;
    const bool inEditor = watched != Grid1 && qobject_cast<QWidget*>(watched) && Grid1->isAncestorOf(static_cast<QWidget*>(watched));
    // The cell editor itself (a pick list's box holds the typed-into edit).
    QWidget* editor = inEditor ? static_cast<QWidget*>(watched) : nullptr;
    // Climbs from the focused widget to the direct child of the viewport, since the delegate's
    // signals need the widget the view opened, not the line edit inside a combo box.
    while (editor && editor->parentWidget() != Grid1->viewport())
        editor = editor->parentWidget();
    // Ctrl+Delete is taken with no action, so neither grid nor editor acts on it.
    if (e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier))
        return true;
    if (e->key() == Qt::Key_F1) {
        shell::ShowHelpTopic(hub_, QStringLiteral("COMOUSAR"));
        return true;
    }
    // Up on a row being inserted drops that row. The editor is closed first, with its text
    // reverted, so that nothing is written into the cancelled row.
    if (e->key() == Qt::Key_Up && q && q->state() == db::DatasetState::Insert) {
        if (editor)
            emit delegate_->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        register_->cancel();
        return true;
    }
    if (e->key() == Qt::Key_F3)
        return F3Lookup();
    if (e->key() == Qt::Key_Insert && !inEditor) {
        register_->bar()->trigger(QStringLiteral("Incluir"));
        return true;
    }
    // Must precede the general Enter below, which would treat these edits as grid or panel fields.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && PNSaldo && PNSaldo->isVisible()) {
        // The period panel: start, end, account.
        if (watched == InicioSaldo || watched == FimSaldo) {
            focusNextChild();
            return true;
        }
        return false;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (editor) {
            emit delegate_->commitData(editor);
            emit delegate_->closeEditor(editor, QAbstractItemDelegate::NoHint);
            // The cell's rule runs now that the editor is closed, before the
            // row is saved.
            model_->runPendingEdits();
        }
        // With the grid on its last column, Enter in a line edit outside the filter panel also
        // saves the row.
        const bool lastColumn = Grid1->currentIndex().column() == model_->columnCount() - 1;
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (editor || watched == Grid1 || (lastColumn && box && !PnFiltroBordero->isAncestorOf(box))) {
            enterKey(e);
            return true;
        }
        if (box) {
            // A data edit of the pages or a field of the panels: the next control.
            focusNextChild();
            return true;
        }
        return false;
    }
    if (e->key() == Qt::Key_Escape && !inEditor) {
        // A row being typed is asked about on the way out, as by "Esc".
        if (PnFiltroBordero->isVisible()) {
            SaidaFiltrarClick();
            return true;
        }
        if (PnImprimir->isVisible()) {
            SaidaImprimirClick();
            return true;
        }
        Saida();
        return true;
    }
    // A point typed in a float column becomes a comma: 12.5 is entered as 12,5.
    if (e->text() == QLatin1String(".") && inEditor && q) {
        const QString field = model_->fieldName(Grid1->currentIndex().column());
        const int i = q->fieldIndex(field);
        if (i >= 0 && isFloat(q->fieldDef(i).kind)) {
            if (auto* box = qobject_cast<QLineEdit*>(watched))
                box->insert(QStringLiteral(","));
            return true;
        }
    }
    return false;
}

void TTabelasAdmin::enterKey(QKeyEvent*)
{
    db::Query* q = tabelaAtual_;
    const QModelIndex current = Grid1->currentIndex();
    const int last = model_->columnCount() - 1;
    if (!q || !q->isOpen() || !current.isValid())
        return;
    if (current.column() == last) {
        // The last column saves the row, changed or not.
        if (q->state() == db::DatasetState::Browse)
            q->edit();
        tabela_->post(*q);
        // recNo counts from 1 and grid rows from 0, so record 5 is row 4. The row is noted before
        // the reload so that it can be selected again afterwards.
        const int row = q->recNo() - 1;
        model_->reload();
        selectCell(row, 0);
        Grid1->setFocus();
        return;
    }
    selectCell(current.row(), current.column() + 1);
}

void TTabelasAdmin::keyPressEvent(QKeyEvent* event)
{
    // The screen passes itself as the watched object, so no cell editor is assumed here.
    bool consumed = false;
    ui::runGuarded([&] { consumed = handleKey(this, event); });
    if (!consumed)
        ui::Screen::keyPressEvent(event);
}

} // namespace lookup::internal
