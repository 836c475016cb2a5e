// User rights, the supervisor release of a refused operation, the users'
// password look-up and the database-password page of the hub.
#include "shell/routines/conversions.h"
#include "shell/hub/rights.h"
#include "shell/hub/dazivid.h"
#include "shell/routines/text.h"
#include "shell/dialogs/liberasenha.h"
#include "platform/db/localserver.h"
#include "platform/db/sqltext.h"
#include "platform/os/files.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/screen.h"
#include "shell/cfg.h"
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace shell {

// Answers who holds a right and lets another user release an operation that was refused. The
// logged-in user's rights are tested in the list the hub holds, while other users' rights are
// searched in the rights text of the senhagr table. AuthorizeBySupervisor builds on that search:
// it offers the users who may release, runs the password dialog, checks a discount against the
// releaser's own limit and writes the outcome to the audit log. The password look-up is separate
// and works on the hub's shared QueryRede.
Rights::Rights(TFormDazivid& hub) : hub_(hub) {}
Rights::~Rights() = default;

// Tests the list held in memory, without a query, and ignores case. NicknameHasRight asks the
// database instead and works for any user.
bool Rights::UserHasRight(const QString& key) const
{
    return hub_.ListaDireitos.contains(key.toLower(), Qt::CaseInsensitive);
}

namespace {

// The users' rows holding a right key granted, as their rights text keeps it
// ("{key}[T]", "{key}#T[T]" or "{key}#F[T]").
QString holdersOf(const QString& key)
{
    // The key is escaped so that a "_" or "%" in it counts as a plain character. The key "Venda"
    // gives "%{venda", and the "}" added next keeps it from matching "{vendas}".
    const QString pattern = QStringLiteral("%{") + db::likeEscape(key.toLower());
    return QStringLiteral("(direitos like '") + pattern + QStringLiteral("}[T]%' or direitos like '") + pattern
           + QStringLiteral("}#T[T]%' or direitos like '") + pattern + QStringLiteral("}#F[T]%')");
}

} // namespace

// One row is enough as proof, hence the limit. A query that fails counts as not having the right.
bool Rights::NicknameHasRight(const QString& nickname, const QString& key) const
{
    db::Query q;
    return hub_.OpenQueryRetrying(q, hub_.ZivaraRede,
                                  QStringLiteral("select apelido from senhagr where apelido=") + db::quote(nickname)
                                      + QStringLiteral(" and ") + holdersOf(key) + QStringLiteral(" limit 1"),
                                  false)
           && !q.isEmpty();
}

// A failed query gives an empty list, which looks the same as nobody holding the right.
QStringList Rights::UsersWithRight(const QString& key) const
{
    QStringList users;
    db::Query q;
    if (hub_.OpenQueryRetrying(q, hub_.ZivaraRede, QStringLiteral("select apelido from senhagr where ") + holdersOf(key), true))
        for (q.first(); !q.eof(); q.next())
            users << q.field(0).asString();
    return users;
}

bool Rights::AuthorizeBySupervisor(const QString& caption, const QString& rightKey, const QString& logText,
                                         bool showReason, ui::TColor colour, double discount)
{
    const QString key = rightKey.toLower();
    TLiberaSenha dialog(hub_);

    // The users who may release: those holding the right, or the supervisors.
    if (key.toUpper() != QLatin1String("SUPERVISOR")) {
        dialog.ApelidoAutorizacaoSenha->addItems(UsersWithRight(key));
        dialog.setWindowTitle(caption);
    } else {
        // The key "supervisor", in any case, is matched against the user type and not against the
        // rights text.
        hub_.FillComboFromTable(dialog.ApelidoAutorizacaoSenha, hub_.ZivaraRede, QStringLiteral("senhagr"), QStringLiteral("apelido"),
                           QStringLiteral("tipousuario='SUPERVISOR'"), QString(), false, true);
        dialog.setWindowTitle(caption + QStringLiteral(" [ SUPERVISOR ]"));
    }
    if (dialog.ApelidoAutorizacaoSenha->count() == 0)
        ui::ShowMessageBox(withNickname(QStringLiteral("Nenhum usuário tem direito a liberar [") + caption
                                        + QStringLiteral("] fale com o supervisor !!!")),
                           QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clRed);

    dialog.setReleaseColour(colour);
    // The dialog is prepared in full before exec, which returns only when it is closed. The answer
    // is then read from its fields, so the dialog must outlive those reads.
    dialog.CampoSenha = key;
    dialog.released = false;
    dialog.showReason(showReason);
    dialog.exec();

    bool released = dialog.released;
    const QString releaser = dialog.ApelidoAutorizacaoSenha->currentText();
    const QString reason = dialog.MemoLiberacao->toPlainText();
    // The window title names the operation in the audit log, with the supervisor mark when that
    // branch was taken.
    const QString operation = dialog.windowTitle().trimmed();
    const QString justification =
        showReason ? QStringLiteral("Justificativa:") + reason + crlf() : QString();
    const QString nickname = cfg::get(hub_.settings, cfg::ApelidoUsuario);

    // Used when no discount limit applies. Only this path stores the releaser in
    // UsuarioLiberadorSenha; a release within a limit names the releaser in the log call alone.
    auto releasedWithoutLimit = [&] {
        cfg::set(hub_.settings, cfg::UsuarioLiberadorSenha, releaser);
        hub_.WriteAuditLog(operation, logText + crlf() + justification + QStringLiteral("Liberador:") + releaser);
    };
    if (!released) {
        hub_.WriteAuditLog(QStringLiteral("Desconto Liberação"),
                      QStringLiteral("Foi feita Tentativa com Senha Errada de Liberação de desconto para:") + logText);
    } else if (discount > 0) {
        // The limit is the releaser's, not that of the logged-in user. For a discount of 15, a
        // limit of 20 releases it, a limit of 10 refuses it, and a limit of 0 or less means no
        // limit.
        const double limit = ParseFloatText(hub_.LookupFieldValue(QStringLiteral("senhagr"), hub_.ZivaraRede,
                                                             QStringLiteral("apelido"), releaser,
                                                             QStringLiteral("descontopercentual")));
        if (limit <= 0) {
            releasedWithoutLimit();
        } else if (discount <= limit) {
            hub_.WriteAuditLog(operation, logText + crlf() + justification + QStringLiteral("Usuário Logado:") + nickname,
                          releaser);
        } else {
            // The dialog had released the operation, but the discount exceeds the limit, so the
            // caller gets false.
            released = false;
            hub_.WriteAuditLog(QStringLiteral("Desconto Liberação"),
                          QStringLiteral("Foi feita Tentativa Liberação de desconto para:") + logText
                              + QStringLiteral(", valor de desconto no usuário insuficiente"),
                          releaser);
            ui::ShowMessageBox(withNickname(QStringLiteral("Valor do desconto da senha do liberador insuficiente !!!")),
                               QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clRed);
        }
    } else {
        // Reached when the discount is zero or negative, as for operations that involve none.
        releasedWithoutLimit();
    }
    return released;
}

void Rights::LookupPasswordByKey(const QString& table, const QString& /*database*/, const QString& keyColumn,
                                       QString& value, const QString& resultColumn, const QString& keyValue)
{
    // Cleared first, so that a failed query or a key without a row leaves an empty text and not
    // the caller's old value.
    value.clear();
    // QueryRede is shared through the hub, so any result still open is closed before the
    // connection is set, and it is closed again at the end. A caller reading from it would lose
    // its rows.
    hub_.sql().QueryRede.close();
    hub_.sql().QueryRede.setConnection(&hub_.ZivaraRede);
    if (hub_.sql().QueryRede.open(QStringLiteral("select ") + keyColumn + QLatin1Char(',') + resultColumn + QStringLiteral(" from ")
                       + table.toLower() + QStringLiteral(" where ") + keyColumn + QLatin1Char('=') + db::quote(keyValue))
        && !hub_.sql().QueryRede.isEmpty())
        value = hub_.sql().QueryRede.field(1).asString();
    hub_.sql().QueryRede.close();
}

} // namespace shell
