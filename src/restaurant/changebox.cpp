/*
 * Builds the hidden, framed change panel on a screen and hands back its widgets for the caller to
 * fill and show.
 */
#include "restaurant/changebox.h"
#include "platform/ui/form.h"
#include "platform/ui/quietabort.h"
#include <QFrame>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

ChangeBox changeBox(QWidget* screen, const QFont& font, std::function<void()> ok)
{
    ChangeBox b;
    b.panel = ui::panel(screen, u"PnTroco"_s);
    b.panel->setFrameShape(QFrame::Box);
    b.panel->setAutoFillBackground(true);
    b.panel->hide();
    b.amount = ui::label(b.panel, u"PnLbTroco"_s, u"0,00"_s);
    b.amount->setFont(font);
    b.ok = ui::button(b.panel, u"TrocoOk"_s, u"&Ok"_s);
    // The screen is the connection's context, so the callback ends with it; `ok` must hide the
    // panel itself.
    QObject::connect(b.ok, &QPushButton::clicked, screen, ui::guarded(std::move(ok)));
    ui::layout::Form{ui::label(b.panel, u"LbTituloTroco"_s, u"Troco"_s), ui::layout::br, b.amount, ui::layout::br, b.ok}.attachTo(b.panel);
    return b;
}

} // namespace restaurant::internal
