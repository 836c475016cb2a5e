/*
 * Turns a changed register name into update statements and writes them in the same transaction as
 * the row itself. The steps are worked out beforehand by cascadeSteps; saveRegisterRow passes the
 * caller's callback to postWithCascade, which runs it between the row's post and the commit.
 * Failures travel as text, where an empty string means success, until saveRegisterRow turns them
 * into a refusal.
 */
#include "parties/cascade.h"
#include "data/posting.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/hub/panels.h"
#include "shell/routines/text.h"
#include <QCursor>
#include <QGuiApplication>
#include <QSet>

namespace parties::internal {

using namespace Qt::StringLiterals;

std::vector<RenameStep> cascadeSteps(shell::HubContext& hub, std::span<const CascadeUpdate> updates, const QString& oldName,
                                     const QString& newName)
{
    const QString before = shell::TrimText(oldName);
    const QString after = shell::TrimText(newName);
    if (before.isEmpty() || after.isEmpty() || before == after)
        return {};
    QSet<QString> present;
    // Only this side is lowered. The table names in a CascadeUpdate are compared as written, so
    // they must be lower case or their update is silently skipped.
    for (const QString& t : db::existingTables(hub.ZivaraRede))
        present.insert(t.toLower());
    std::vector<RenameStep> out;
    for (const CascadeUpdate& u : updates) {
        if (!present.contains(QString::fromLatin1(u.table)))
            continue;
        // A missing table, a query that does not open and a table without rows all skip the
        // update; one row is enough to keep it.
        if (u.whenRowsIn) {
            db::Query any(&hub.ZivaraRede);
            if (!present.contains(QString::fromLatin1(u.whenRowsIn))
                || !hub.sql().OpenQueryRetrying(any, hub.ZivaraRede, u"select 1 from "_s + QString::fromLatin1(u.whenRowsIn) + u" limit 0,1"_s,
                                          false)
                || any.isEmpty())
                continue;
        }
        // The old name goes in untrimmed; `before` serves only the comparison above.
        out.push_back({QString::fromUtf8(u.status),
                       data::renameSql({QString::fromLatin1(u.table), QString::fromLatin1(u.column), QString::fromLatin1(u.extra)},
                                       oldName, after)});
    }
    return out;
}

void runRenameSteps(shell::HubContext& hub, db::WriteStatements& w, const std::vector<RenameStep>& steps)
{
    for (const RenameStep& s : steps) {
        hub.panels().ShowStatusPanel(s.status);
        w.exec(s.sql);
    }
    // Not reached when a step throws; saveRegisterRow clears the status text on its failure path
    // as well.
    hub.panels().ShowStatusPanel(QString());
}

QString postWithCascade(shell::HubContext& hub, db::Query& row, const std::function<void(db::WriteStatements&)>& cascade)
{
    db::WriteTransaction tx(hub.ZivaraRede);
    if (!tx.active())
        return tx.error();
    try {
        row.post();
        cascade(tx.statements());
        // When a statement failed, its own error is reported in preference to the transaction's.
        if (!tx.commit())
            return tx.statements().ok() ? tx.error() : tx.statements().error();
    } catch (const db::Error& e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

std::optional<Refusal> emptyListRefusal(const db::Query& list)
{
    if (!list.isEmpty())
        return std::nullopt;
    return Refusal{.text = shell::currentNickname() + u", Impossível Excluir, Arquivo Vazio !!!"_s};
}

std::optional<Refusal> saveRegisterRow(shell::HubContext& hub, db::Query& row, const QString& noun, const QString& name,
                                       const std::function<void(db::WriteStatements&)>& cascade)
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const QString failure = postWithCascade(hub, row, cascade);
    QGuiApplication::restoreOverrideCursor();
    if (failure.isEmpty())
        return std::nullopt;
    hub.panels().ShowStatusPanel(QString());
    hub.auditLog().WriteAuditLog(u"Alteração "_s + noun, u"Falha ao gravar "_s + name + u": "_s + failure);
    return Refusal{.text = shell::currentNickname() + u", não foi possível gravar o "_s + noun + u", nada foi alterado: "_s + failure,
                   .kind = u"ERRO"_s, .failed = true};
}

} // namespace parties::internal
