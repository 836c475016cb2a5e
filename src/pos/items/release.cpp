/*
 * Asks for and checks the release of an operation, either by a user's nickname and password or by
 * a code that answers a displayed number. addReleaseFields builds the fields once, and askRelease
 * prepares them for one of the two ways before each question. The answer then goes to
 * typedReleaser for a user or to releaseByCode for a number. Both show a message and leave through
 * quietAbort on a wrong answer, so code after them runs only when the answer was right. Granted
 * releases are written to the audit log by the functions that grant them.
 */
#include "pos/api/release.h"
#include "shell/components/popuppanel.h"
#include "shell/routines/userpasswords.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/passwords.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/pos_api.h"
#include "shell/hub/auditlog.h"
#include <QCryptographicHash>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace pos {

// Accepts whole numbers from 0 to 999998, the range askRelease draws from, and gives an empty
// string for anything else. The number is converted before hashing, so "007" and "7" lead to the
// same code.
QString CodigoLiberacaoPagamento(const QString& challenge)
{
    const QString digits = challenge.trimmed();
    bool number = false;
    const qint64 value = digits.toLongLong(&number);
    if (!number || value < 0 || value > 999998)
        return {};
    // A one-way mix of the challenge's digits: the code cannot be read back
    // from the challenge by eye, and both sides derive it the same way.
    const QByteArray hash = QCryptographicHash::hash(
        QByteArrayLiteral("Zivara/liberacao-forma-pagamento/") + QByteArray::number(value), QCryptographicHash::Sha256);
    // Joins the first four hash bytes, highest first, into one 32-bit number. The remainder is
    // from 0 to 999999 and is written without leading zeros, so a result of 42 is "42";
    // releaseByCode compares it as text.
    quint32 mixed = 0;
    for (int i = 0; i < 4; ++i)
        mixed = (mixed << 8) | quint8(hash.at(i));
    return QString::number(mixed % 1000000u);
}

// A blank nickname, a failed query and a missing user all return the Releaser as first
// constructed. Rights and user type are filled only for a valid password, so the verdict must be
// read before them.
Releaser checkReleaser(shell::HubContext& hub, const QString& nickname, const QString& typed)
{
    Releaser r;
    db::Query user;
    if (nickname.isEmpty()
        || !hub.sql().OpenQueryRetrying(user, hub.ZivaraRede,
                                        u"select Senha,Direitos,TipoUsuario from senhagr where Apelido="_s
                                            + db::quote(nickname) + u" limit 1"_s,
                                        false)
        || user.isEmpty())
        return r;
    const shell::PasswordCheck check = shell::CheckPassword(typed.trimmed().toUpper(), user.field(0).asString(), typed);
    if (!check.matches) {
        r.verdict = Releaser::Verdict::WrongPassword;
        return r;
    }
    // The stored code is replaced only after a match, using the same trimmed upper-case text that
    // was just checked.
    if (check.replace)
        shell::ReplaceOldUserPasswordCode(hub, nickname, typed.trimmed().toUpper());
    r.verdict = Releaser::Verdict::Valid;
    r.rights = user.field(1).asString();
    r.userType = user.field(2).asString();
    return r;
}

// Returns only a valid releaser; whether that user has the right to release is left to the caller.
Releaser typedReleaser(shell::HubContext& hub, const ReleaseFields& f, ui::TColor colour,
                       const std::function<void()>& wrongPassword)
{
    const QString name = f.ApelidoExclusao->text().trimmed();
    const Releaser r = checkReleaser(hub, name, f.SenhaExclusao->text());
    if (r.verdict == Releaser::Verdict::Valid)
        return r;
    const bool unknown = r.verdict == Releaser::Verdict::Unknown;
    ui::ShowMessageBox(name + (unknown ? u", Nome do Operador não Encontrado !!!"_s : u", Sua Senha não Confere !!!"_s),
                       u"Atenção"_s, u"OK"_s, 0, colour);
    // With a wrong password the callback, when given, takes the place of the focus change. An
    // unknown name goes back to the name field, since a new password alone would not help.
    if (!unknown && wrongPassword)
        wrongPassword();
    else
        (unknown ? f.ApelidoExclusao : f.SenhaExclusao)->setFocus();
    ui::quietAbort();
}

bool paymentNeedsRelease(const QString& listed, const std::array<QString, 4>& forms,
                         const std::array<double, 4>& amounts)
{
    if (listed.trimmed().isEmpty())
        return false;
    // Form and amount are paired by slot. The empty test matters because contains() is true for an
    // empty string, so an unused slot would match the list. An amount must exceed 0.001 after the
    // cut, so a form listed with 0 needs no release.
    for (size_t slot = 0; slot < forms.size(); ++slot)
        if (!forms[slot].isEmpty() && listed.contains(forms[slot]) && shell::TruncateToDecimals(amounts[slot]) > 0.001)
            return true;
    return false;
}

// The panel becomes parent of the new widgets and so owns them, while the title label stays the
// caller's. The panel must already have a QVBoxLayout, to which the grid and the buttons are
// added.
ReleaseFields addReleaseFields(QFrame& panel, QLabel& title, std::function<void()> enter, std::function<void()> leave)
{
    ReleaseFields f;
    f.TipoSenha = &title;
    title.setObjectName(u"TipoSenha"_s);
    auto* grid = new QGridLayout;
    f.LbApelidoExclusao = new QLabel(u"Usuário"_s, &panel);
    f.LbApelidoExclusao->setObjectName(u"LbApelidoExclusao"_s);
    f.ApelidoExclusao = new QLineEdit(&panel);
    f.ApelidoExclusao->setObjectName(u"ApelidoExclusao"_s);
    f.SenhaExclusao = new QLineEdit(&panel);
    f.SenhaExclusao->setObjectName(u"SenhaExclusao"_s);
    f.SenhaExclusao->setEchoMode(QLineEdit::Password);
    f.SenhaExclusao->setStyleSheet(u"lineedit-password-character: 35"_s);
    grid->addWidget(f.LbApelidoExclusao, 0, 0);
    grid->addWidget(f.ApelidoExclusao, 0, 1);
    grid->addWidget(new QLabel(u"Senha"_s, &panel), 1, 0);
    grid->addWidget(f.SenhaExclusao, 1, 1);
    auto* buttons = new QHBoxLayout;
    f.SenhaLiberacao = new QPushButton(u"Enter"_s, &panel);
    f.SenhaLiberacao->setObjectName(u"SenhaLiberacao"_s);
    f.SenhaLiberacao->setToolTip(u"Transfere"_s);
    f.ExcluirSaida = new QPushButton(u"Esc"_s, &panel);
    f.ExcluirSaida->setObjectName(u"ExcluirSaida"_s);
    f.ExcluirSaida->setToolTip(u"Saída "_s);
    for (QPushButton* b : {f.SenhaLiberacao, f.ExcluirSaida}) {
        // Without focus of their own, the buttons leave the cursor in the field being typed when
        // they are clicked.
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }
    if (auto* box = qobject_cast<QVBoxLayout*>(panel.layout())) {
        box->addLayout(grid);
        box->addLayout(buttons);
    }
    panel.setMinimumWidth(320);
    // The buttons take copies of enter and leave first, because both are moved into panelKeys
    // below and would be unusable afterwards.
    QObject::connect(f.SenhaLiberacao, &QPushButton::clicked, &panel, ui::guarded(enter));
    QObject::connect(f.ExcluirSaida, &QPushButton::clicked, &panel, ui::guarded(leave));
    // Enter with no password goes to it, else answers.
    shell::panelKeys(&panel, {f.ApelidoExclusao, f.SenhaExclusao}, std::move(leave),
                     [password = f.SenhaExclusao, enter = std::move(enter)](QObject*, const QKeyEvent& key) {
                         if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter)
                             return false;
                         password->text().isEmpty() ? password->setFocus() : enter();
                         return true;
                     });
    return f;
}

// The name field doubles as the challenge display: it is read-only then, since releaseByCode reads
// the number back from it. The result is the field to be filled in first; giving it the focus is
// left to the caller.
QLineEdit* askRelease(const ReleaseFields& f, const QString& title, bool challenge)
{
    f.TipoSenha->setText(title);
    f.SenhaExclusao->clear();
    f.LbApelidoExclusao->setText(challenge ? u"Código"_s : u"Usuário"_s);
    f.ApelidoExclusao->setReadOnly(challenge);
    // bounded(999999) excludes its limit, so the largest number drawn is 999998, the last one
    // CodigoLiberacaoPagamento accepts.
    if (challenge)
        f.ApelidoExclusao->setText(QString::number(QRandomGenerator::global()->bounded(999999)));
    else
        f.ApelidoExclusao->clear();
    return challenge ? f.SenhaExclusao : f.ApelidoExclusao;
}

void releaseByCode(shell::HubContext& hub, const ReleaseFields& f, const QString& customer,
                   const std::array<QString, 3>& forms, const CodeReleaseRules& rules)
{
    const QString challenge = f.ApelidoExclusao->text().trimmed();
    const QString expected = CodigoLiberacaoPagamento(challenge);
    // An unusable challenge gives an empty expected code, which a blank password would equal; the
    // empty test refuses that case.
    if (expected.isEmpty() || f.SenhaExclusao->text().trimmed() != expected) {
        ui::ShowMessageBox(challenge + u", Senha de Liberação Incorreta !!!"_s, u"Atenção"_s, u"OK"_s, 0,
                           rules.refusalColour);
        f.SenhaExclusao->setFocus();
        ui::quietAbort();
    }
    // The release is granted whatever the payment then refuses.
    hub.auditLog().WriteAuditLog(u"LIBERAÇÃO"_s, u"Liberado Pagamento Cliente:"_s + customer + u" Forma:("_s + forms[0]
                                                     + u","_s + forms[1] + u","_s + forms[2] + u"), Liberado por:"_s
                                                     + challenge);
    // Paying first runs guarded, so that leave() is still reached when the payment aborts.
    // Otherwise leave() comes first and pay() runs unguarded as the last step, so its abort goes
    // on to the caller.
    if (rules.payFirst)
        ui::runGuarded(rules.pay);
    rules.leave();
    if (!rules.payFirst)
        rules.pay();
}

// The caller has already decided whether the right is granted; here it is logged or the refusal
// shown. A refusal does not abort, so the returned value must be tested before going on with the
// payment.
bool releaseNaturalPerson(shell::HubContext& hub, const QString& releaser, const QString& customer, bool granted,
                          ui::TColor refusalColour)
{
    if (granted)
        hub.auditLog().WriteAuditLog(u"LIBERAÇÃO"_s, u"Liberação de Forma de Pagamento para Cliente "_s + customer
                                                         + u" Liberado por:"_s + releaser);
    else
        ui::ShowMessageBox(releaser + u", Sua Senha não tem direito a Liberar Forma de Pagamento para Pessoa Física !!!"_s,
                           u"Atenção"_s, u"OK"_s, 0, refusalColour);
    return granted;
}

} // namespace pos
