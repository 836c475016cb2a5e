// The release panel's Enter, its reset, its opening by title and the pay
// key held while it is up, shared by the counters.
#include "pos/api/releaseanswer.h"
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace pos {

// The panel's title picks the answer. The payment forms go to releaseByCode and return before
// typedReleaser runs, so rules.wrongPassword plays no part there. A title that is neither of the
// two known ones goes to rules.other, and to rules.leave when no such handler is set.
void answerRelease(shell::HubContext& hub, const ReleaseFields& f, const ReleaseAnswerRules& rules)
{
    const QString title = f.TipoSenha->text();
    if (title == QStringView(kReleasePaymentForms)) {
        releaseByCode(hub, f, rules.customer, rules.forms,
                      {.refusalColour = rules.refusalColour, .payFirst = rules.payFirst, .leave = rules.leave, .pay = rules.pay});
        return;
    }
    const QString nickname = f.ApelidoExclusao->text().trimmed();
    const Releaser releaser = typedReleaser(hub, f, rules.refusalColour, rules.wrongPassword);
    if (title == QStringView(kReleaseNaturalPerson)) {
        // Without a holdsNaturalPerson handler nothing is granted. releaseNaturalPerson still runs
        // then and gets the false.
        const bool granted = rules.holdsNaturalPerson && rules.holdsNaturalPerson(releaser, nickname);
        if (releaseNaturalPerson(hub, nickname, rules.customer, granted, rules.refusalColour) && rules.naturalPersonReleased)
            rules.naturalPersonReleased();
        // The panel closes whether or not the release was granted; naturalPersonReleased has run
        // by now, and on success alone.
        if (rules.panel)
            rules.panel->hide();
        if (rules.afterNaturalPerson)
            rules.afterNaturalPerson();
        return;
    }
    if (rules.other)
        rules.other(title, nickname);
    else if (rules.leave)
        rules.leave();
}

void resetRelease(const ReleaseFields& f)
{
    f.ApelidoExclusao->setReadOnly(false);
    f.LbApelidoExclusao->setText(u"Usuário"_s);
}

QLineEdit* askReleaseFor(const ReleaseFields& f, const QString& title)
{
    return askRelease(f, title, title == QStringView(kReleasePaymentForms));
}

// True means the panel is up and the focus is back on the field awaited: the password for payment
// forms, else the nickname.
bool releaseUnderWay(const QWidget& panel, const ReleaseFields& f)
{
    if (!panel.isVisible())
        return false;
    if (f.TipoSenha && f.TipoSenha->text() == QStringView(kReleasePaymentForms))
        f.SenhaExclusao->setFocus();
    else if (f.ApelidoExclusao)
        f.ApelidoExclusao->setFocus();
    return true;
}

} // namespace pos
