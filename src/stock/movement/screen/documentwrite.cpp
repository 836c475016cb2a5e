#include "stock/movement/screen/documentwrite.h"
#include "stock/movement/internal.h"
#include "data/posting.h"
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
    out.refusal = body(w);
    if (!out.refusal.isEmpty()) {
        tx.rollback();
        return out;
    }
    if (!tx.commit())
        out.failure = w.ok() ? tx.error() : w.error();
    return out;
}

void refuseFailedWrite(shell::HubContext& hub, const QString& operation, const QString& what, const QString& failure)
{
    hub.auditLog().WriteAuditLog(operation, failure);
    refuse(nickname(hub) + u", "_s + what + u" não foi gravada, nada foi alterado: "_s + serverText(failure), u"Atenção"_s,
           ui::clRed, u"ERRO"_s);
}

QStringList tableColumns(shell::HubContext& hub, const QString& table)
{
    db::Query q(&hub.ZivaraRede);
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, u"select * from "_s + table + u" limit 0"_s, true))
        ui::quietAbort();
    return q.fieldNames();
}

namespace {

class EnterEscapeKeys : public QObject {
public:
    EnterEscapeKeys(QWidget* panel, QAbstractButton* escape) : QObject(panel), panel_(panel), escape_(escape) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* k = static_cast<QKeyEvent*>(event);
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        if (k->key() == Qt::Key_Escape) {
            if (escape_)
                escape_->click();
            return true;
        }
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            return false;
        if (auto* button = qobject_cast<QAbstractButton*>(watched); button && !qobject_cast<QRadioButton*>(watched)) {
            button->click();
            return true;
        }
        const auto* combo = qobject_cast<QComboBox*>(watched);
        if ((combo && !combo->isEditable()) || qobject_cast<QRadioButton*>(watched)) {
            // As Tab: the next field of the panel.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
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
    for (QWidget* w : panel->findChildren<QWidget*>())
        w->installEventFilter(keys);
}

} // namespace stock::internal
