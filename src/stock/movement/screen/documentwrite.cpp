/*
 * Writes documents inside a transaction and reports in a DocumentWrite what stopped one: a refusal
 * is a text for the user, a failure is the database's error. writeDocument runs the caller's
 * statements in a transaction of its own, while postDocument hands a layout to data::post, and
 * postFromSource builds on it for a document made from another. A layout that finds a reason to
 * stop calls refuseInWrite, which postDocument turns into the refusal. The caller then tells the
 * user through refuseFailedPost or refuseFailedWrite. The last part gives a panel's controls their
 * Enter and Escape keys.
 */
#include "stock/movement/screen/documentwrite.h"
#include "stock/movement/internal.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "data/rowvalues.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QRadioButton>

namespace stock::internal {

using namespace Qt::StringLiterals;

DocumentWrite writeDocument(shell::HubContext& hub, const std::function<QString(db::WriteStatements&)>& body)
{
    DocumentWrite out;
    db::WriteTransaction tx(hub.ZivaraRede);
    if (!tx.active()) {
        out.failure = tx.error();
        return out;
    }
    db::WriteStatements& w = tx.statements();
    // A text returned by the body is its refusal and undoes the statements it has run; an empty
    // one lets the commit go on.
    out.refusal = body(w);
    if (!out.refusal.isEmpty()) {
        tx.rollback();
        return out;
    }
    if (!tx.commit())
        out.failure = w.ok() ? tx.error() : w.error();
    return out;
}

namespace {

// What a layout found under its locks that stops the write.
struct RefusedInWrite {
    // Local to this file, so code elsewhere cannot catch it by type; postDocument is the one place
    // that does.
    QString text;
};

} // namespace

// Meant for a layout run by postDocument. The body of a writeDocument returns its refusal instead,
// as nothing there catches this one.
void refuseInWrite(const QString& refusal) { throw RefusedInWrite{refusal}; }

// The sql must end where " for update" may follow. The rows stay locked until the transaction
// ends, so it has to be called inside one. No rows give an empty vector; a failed read aborts.
std::vector<data::RowValues> rowsInWrite(shell::HubContext& hub, const QString& sql)
{
    std::vector<data::RowValues> out;
    db::Query q(&hub.ZivaraRede);
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, sql + u" for update"_s, true))
        ui::quietAbort();
    for (int i = 0; i < q.recordCount(); ++i)
        out.push_back(data::rowValues(q, i));
    return out;
}

// Names are compared in upper case, so the keys of row must be in upper case. A column the row
// lacks is left out. With columns Numero and Data and a given numero of 15, the copy holds NUMERO
// 15 and the row's DATA.
data::RowValues copyOfRow(const data::RowValues& row, const QStringList& columns, const data::RowValues& given)
{
    data::RowValues out;
    for (const QString& column : columns)
        if (const QString c = column.toUpper(); row.contains(c))
            out.insert(c, row.value(c));
    // Goes last so that a given value replaces the copied one; it is added even when columns does
    // not name it.
    for (auto it = given.begin(); it != given.end(); ++it)
        out.insert(it.key().toUpper(), it.value());
    return out;
}

DocumentWrite postDocument(shell::HubContext& hub, const data::DocumentKind& kind, const std::vector<data::RowLock>& locks,
                           const std::function<data::DocumentRecord(const std::vector<data::RowValues>& locked)>& layout,
                           const QString& audit, const QString& subject)
{
    DocumentWrite out;
    data::TGenericoDb& dm = data::moduleOf(hub);
    try {
        if (!data::post(dm, kind, locks, layout, {.audit = audit, .subject = subject}))
            out.failure = dm.lastWriteError.isEmpty() ? u"falha"_s : dm.lastWriteError;
    } catch (const RefusedInWrite& r) {
        out.refusal = r.text;
    }
    return out;
}

// The source row is locked by its recno before the layout reads it, so the new document is made
// from values no other station can change meanwhile. The audit subject pairs both numbers: source
// 12 and number 340 give "12 -> 340".
DocumentWrite postFromSource(shell::HubContext& hub, const data::DocumentKind& kind, const QString& table, const QString& recno,
                             const QString& source, const QString& number, const QString& company, const QString& audit,
                             const std::function<void(const data::RowValues& header, data::DocumentRecord& made)>& layout)
{
    return postDocument(
        hub, kind, {{table, {{u"recno"_s, recno}}}},
        [&](const std::vector<data::RowValues>& locked) {
            // The source may have been deleted since the user's screen read it; the lock then
            // finds no row and the post is refused.
            if (locked.empty() || locked.front().isEmpty())
                refuseInWrite(nickname(hub) + u" o documento ["_s + source + u"] foi excluído em outra estação !!!"_s);
            data::DocumentRecord r;
            // Set before the layout runs, so that it finds them filled in and may still change
            // them.
            r.kind = kind.code.toString();
            r.numero = number;
            r.empresa = company;
            layout(locked.front(), r);
            return r;
        },
        audit, source + u" -> "_s + number);
}

void refuseFailedPost(shell::HubContext& hub, const QString& what, const QString& failure)
{
    refuse(nickname(hub) + u", "_s + what + u" não foi gravada, nada foi alterado: "_s + serverText(failure), u"Atenção"_s,
           ui::clRed, u"ERRO"_s);
}

void refuseFailedWrite(shell::HubContext& hub, const QString& operation, const QString& what, const QString& failure)
{
    // Logged first, with the failure as the database gave it; the user's message passes it through
    // serverText.
    hub.auditLog().WriteAuditLog(operation, failure);
    refuseFailedPost(hub, what, failure);
}

QStringList tableColumns(shell::HubContext& hub, const QString& table)
{
    // The limit of 0 fetches no row, but the open query still knows its field names.
    db::Query q(&hub.ZivaraRede);
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, u"select * from "_s + table + u" limit 0"_s, true))
        ui::quietAbort();
    return q.fieldNames();
}

namespace {

class EnterEscapeKeys : public QObject {
public:
    // The panel is the parent, so the filter is destroyed together with it.
    EnterEscapeKeys(QWidget* panel, QAbstractButton* escape) : QObject(panel), panel_(panel), escape_(escape) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* k = static_cast<QKeyEvent*>(event);
        // Ctrl and Alt combinations stay with the control; Shift is not tested, so Shift+Enter
        // works as Enter.
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        // Used up even without a button to click, so that Escape does not travel on to the widgets
        // around the panel.
        if (k->key() == Qt::Key_Escape) {
            if (escape_)
                escape_->click();
            return true;
        }
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            return false;
        // A radio button is an abstract button too, but Enter on it moves on instead of choosing
        // it.
        if (auto* button = qobject_cast<QAbstractButton*>(watched); button && !qobject_cast<QRadioButton*>(watched)) {
            button->click();
            return true;
        }
        const auto* combo = qobject_cast<QComboBox*>(watched);
        if ((combo && !combo->isEditable()) || qobject_cast<QRadioButton*>(watched)) {
            // As Tab: the next field of the panel.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            // The Tab passes through this same filter, which lets it by. Line edits and editable
            // combos are not sent one: their Enter goes on to the control.
            QCoreApplication::sendEvent(watched, &tab);
            return true;
        }
        return false;
    }

private:
    QWidget* panel_;
    QPointer<QAbstractButton> escape_;
};

} // namespace

void panelKeys(QWidget* panel, QAbstractButton* escape)
{
    auto* keys = new EnterEscapeKeys(panel, escape);
    // Only the children that exist now are watched, so this is called once the panel is complete;
    // a control added later keeps its own keys.
    for (QWidget* w : panel->findChildren<QWidget*>())
        w->installEventFilter(keys);
}

} // namespace stock::internal
