// The end of every counter's pay key: the mark before the printer's close,
// the close, the mark of the posting, the one post.
#include "pos/api/paykey.h"
#include "data/posting.h"
#include "platform/ui/quietabort.h"
#include <QDir>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace pos {

void finishPayKey(const PayKeyEnd& end)
{
    const auto refuse = [&](bool markFailed) {
        {
            // The mark goes once the trade has cancelled its coupon and
            // undone its cards (its refusal may end the event itself).
            const auto removeMark = qScopeGuard([&] { end.mark.remove(); });
            if (end.refused)
                end.refused(markFailed);
        }
        ui::quietAbort();
    };
    if (!end.mark.write(end.kept, u"closing"_s))
        refuse(true);
    if (end.close && !end.close())
        refuse(false);
    end.mark.write(end.kept, u"posting"_s, data::PendingMark::Durability::Kept);
    if (end.post && !end.post())
        ui::quietAbort();
    if (end.afterCommit)
        end.afterCommit();
}

QString markRefusal(const data::PendingMark& mark)
{
    return u"não foi possível gravar a marca do pagamento em ["_s + QDir::toNativeSeparators(mark.path())
        + u"]: o Cupom Fiscal não foi fechado e nada foi gravado. Verifique o espaço e a permissão da pasta do "_s
          u"programa e tecle F2 de novo !!!"_s;
}

} // namespace pos
