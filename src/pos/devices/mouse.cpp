// The counter's mouse: help on the right button, the idle film held off
// while the mouse moves, the calendar from the date and the clock.
#include "pos/devices/mouse.h"
#include "platform/ui/quietabort.h"
#include "pos/api/countercontext.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/calendario.h"
#include "shell/dialogs/cursomenu.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/context.h"
#include "shell/hub/clock.h"
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// The named control a mouse event reached: an item view's viewport or a
// combo's inner field stand for their control.
QWidget* namedControl(QWidget* w, const QWidget* counter)
{
    for (; w && w != counter; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_"_s))
            return w;
    return nullptr;
}

class CounterMouse : public QObject {
public:
    explicit CounterMouse(CounterContext& counter) : QObject(&counter.counterWindow()), counter_(counter) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease
            && type != QEvent::MouseButtonDblClick && type != QEvent::ContextMenu)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || (w != &counter_.counterWindow() && !counter_.counterWindow().isAncestorOf(w)))
            return false;
        if (type == QEvent::MouseMove) {
            counter_.hub().clock().restartIdleTimer();
            return false;
        }
        QWidget* control = namedControl(w, &counter_.counterWindow());
        if (!control)
            return false;
        // The right button is the help's: no field's own menu comes up.
        if (type == QEvent::ContextMenu)
            return true;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            if (type == QEvent::MouseButtonPress)
                ui::runGuarded([&] { rightButton(control, mouse->globalPosition().toPoint()); });
            return true;
        }
        static const QStringList clocks = {u"DataNow"_s, u"HoraNow"_s, u"ImCalendario"_s, u"ImRelogioX"_s};
        const bool clock = clocks.contains(control->objectName());
        if (clock && mouse->button() == Qt::LeftButton
            && (type == QEvent::MouseButtonDblClick
                || (type == QEvent::MouseButtonRelease && control->rect().contains(control->mapFromGlobal(
                                                              mouse->globalPosition().toPoint()))))) {
            ui::runGuarded([this] { CalendarioClick(counter_); });
            return true;
        }
        return false;
    }

private:
    void rightButton(QWidget* control, const QPoint& at)
    {
        if (opensCourseMenu(control))
            shell::CursoMenu(counter_.hub())->popupFor(control, at);
        else
            shell::ShowHelpTopic(counter_.hub(), control->objectName());
    }

    CounterContext& counter_;
};

} // namespace

bool opensCourseMenu(const QWidget* control)
{
    static const QStringList buttons = {u"BtCaixaTroca"_s,           u"BtCaixaCapturarOrcamento"_s, u"BtPaf"_s,
                                        u"BtCaixaExcluirVenda"_s,    u"BtCaixaPapeImpressao"_s,     u"BtCaixaReimprimirVenda"_s,
                                        u"BtCaixaEditarMovimento"_s, u"BtCaixaNotaFiscal"_s,        u"BtCaixaRetirada"_s,
                                        u"BtTabelaImpressora"_s,     u"BtCaixaEditarCaixa"_s};
    return control && buttons.contains(control->objectName());
}

void CalendarioClick(CounterContext& counter)
{
    shell::ShowCalendarPopup(counter.hub(), nullptr, shell::FieldTarget{}, 0, 0);
}

void installCounterMouse(CounterContext& counter)
{
    qApp->installEventFilter(new CounterMouse(counter));
}

} // namespace pos::internal
