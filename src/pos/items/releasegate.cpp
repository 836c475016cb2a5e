// The release panel opened by its title, and the pay key held while it is up.
#include "pos/api/releasegate.h"
#include "pos/api/releaseanswer.h"
#include <QLabel>
#include <QLineEdit>

namespace pos {

QLineEdit* askReleaseFor(const ReleaseFields& f, const QString& title)
{
    return askRelease(f, title, title == QStringView(kReleasePaymentForms));
}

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
