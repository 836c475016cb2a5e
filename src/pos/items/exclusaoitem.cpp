// Item deletion at the counter and the release panel PnExcluir.
#include "pos/items/exclusaoitem.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/itemfeatures.h"
#include "pos/api/linedeletion.h"
#include "pos/api/releaseanswer.h"
#include "shell/hub/context.h"
#include "shell/menu/screens.h"
#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include "pos/common/counterhelpers.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// A control of another feature of the counter (the payment's), by name.
template <class T>
T* named(CounterContext& counter, const QString& name)
{
    // The search covers the whole widget tree under the counter window. A name without a match, or
    // one whose widget is not a T, gives null, so callers have to test the result.
    return counter.counterWindow().findChild<T*>(name);
}

// A control that does not exist counts as not shown, and so does one inside a hidden parent,
// because isVisible takes the ancestors into account.
bool shownByName(CounterContext& counter, const QString& name)
{
    QWidget* w = named<QWidget>(counter, name);
    return w && w->isVisible();
}

void focusByName(CounterContext& counter, const QString& name)
{
    if (QWidget* w = named<QWidget>(counter, name))
        w->setFocus();
}


// The payment of a natural person is released by a supervisor or by a user
// granted the right "AutorizaPagamentoPessoaFisica".
bool holdsNaturalPersonRelease(const QString& rights, const QString& userType)
{
    if (userType.trimmed().toUpper() == u"SUPERVISOR"_s)
        return true;
    // The name and the mark must stand on the same line: "x {AutorizaPagamentoPessoaFisica} [T]"
    // grants the right. The name matches in any case, but a closing "[t]" does not count; blanks
    // after the mark are trimmed first.
    for (const QString& line : rights.split(QLatin1Char('\n')))
        if (line.contains(u"{autorizapagamentopessoafisica}"_s, Qt::CaseInsensitive) && line.trimmed().endsWith(u"[T]"_s))
            return true;
    return false;
}

} // namespace

PaymentReleaseFlags& paymentReleaseFlags()
{
    // One instance serves the whole process, created on the first call with both flags false. A
    // flag raised here stays raised until some caller lowers it.
    static PaymentReleaseFlags flags;
    return flags;
}

// ------------------------------------------------------------ the release panel

namespace {

class Deletion : public ItemDeletion {
public:
    explicit Deletion(CounterContext& counter) : counter_(counter) {}
    void deleteCurrentItem() override { deleteCurrentLine(counter_); }
    // Empty until installDeletion fills it after construction; releasePanel hands out copies of
    // it.
    ReleasePanel panel;

private:
    CounterContext& counter_;
};

ReleasePanel buildReleasePanel(CounterContext& counter)
{
    QFrame* panel = counter.makePanel(u"PnExcluir"_s, QString());
    auto* title = panel->findChild<QLabel*>(u"PnExcluirTitulo"_s);
    title->setText(u"Titulo Excluir / Desconto"_s);
    CounterContext* c = &counter;
    // Both callbacks hold a plain pointer to the counter, so the counter has to outlive the
    // panel's fields.
    const ReleaseFields f = addReleaseFields(*panel, *title, [c] { AutorizacaoExcluir(*c); }, [c] { ExcluirSaidaClick(*c); });
    ReleasePanel p;
    // Assigns only the inherited part of p; the frame is a member of ReleasePanel itself and is
    // set separately.
    static_cast<ReleaseFields&>(p) = f;
    p.panel = panel;
    return p;
}

} // namespace

std::unique_ptr<CounterFeature> installDeletion(CounterContext& counter)
{
    auto feature = std::make_unique<Deletion>(counter);
    feature->panel = buildReleasePanel(counter);
    CounterContext* c = &counter;
    // A counter without this button still gets the feature and its panel. With the frame as
    // context object, the connection ends when the frame is destroyed.
    if (QAbstractButton* button = counter.counterButton(u"Excluir"_s))
        QObject::connect(button, &QAbstractButton::clicked, feature->panel.panel,
                         ui::guarded([c] { deleteCurrentLine(*c); }));
    return feature;
}

ReleasePanel releasePanel(const CounterContext& counter)
{
    // A feature that is absent or of another type makes the cast null, and the caller then
    // receives a ReleasePanel whose frame pointer is null.
    const auto* deletion = dynamic_cast<const Deletion*>(counter.feature(QString::fromLatin1(kDeletionFeature)));
    return deletion ? deletion->panel : ReleasePanel{};
}

void openReleasePanel(CounterContext& counter, const QString& title)
{
    const ReleasePanel p = releasePanel(counter);
    QLineEdit* focus = askReleaseFor(p, title);
    // The order matters: Qt ignores setFocus on a disabled widget, so the panel is enabled and
    // shown before the field picked by askReleaseFor gets the focus. The deletion feature must be
    // installed by now, since the frame is used without a test.
    p.panel->setEnabled(true);
    counter.showPanel(*p.panel);
    focus->setFocus();
}

void ExcluirSaidaClick(CounterContext& counter)
{
    const ReleasePanel p = releasePanel(counter);
    resetRelease(p);
    p.panel->hide();
    counter.leaveItemEdit();
    // Focus returns to where the cashier was working: the first payment form while PnForma is up,
    // otherwise the entry line.
    if (shownByName(counter, u"PnForma"_s))
        focusByName(counter, u"Forma2"_s);
    else
        counter.focusEntry();
}

void AutorizacaoExcluir(CounterContext& counter)
{
    shell::HubContext& hub = counter.hub();
    const ReleasePanel p = releasePanel(counter);
    // Several callbacks capture locals by reference, so they are valid only while this call runs
    // and must not be stored for later.
    answerRelease(hub, p,
                  {.panel = p.panel,
                   .refusalColour = ui::clRed,
                   .customer = counter.customerName(),
                   .forms = {comboText(counter, u"Forma2"_s), comboText(counter, u"Forma3"_s), comboText(counter, u"Forma4"_s)},
                   .payFirst = true,
                   .leave = [&] { ExcluirSaidaClick(counter); },
                   .pay = [&] {
                       // The panel is hidden before the payment screen opens; being modeless, that
                       // screen does not hold up the counter window.
                       p.panel->hide();
                       shell::ScreenRequest request{hub, u"TBalcao.ExecutarPagamentoClick"_s, {}, &counter.counterWindow()};
                       request.modeless = true;
                       shell::Screens::open(request);
                   },
                   .holdsNaturalPerson = [](const Releaser& r, const QString&) { return holdsNaturalPersonRelease(r.rights, r.userType); },
                   .naturalPersonReleased = [] { paymentReleaseFlags().PagamentoPessoaFisicaLiberado = true; },
                   .afterNaturalPerson = [&] {
                       focusByName(counter, shownByName(counter, u"PnForma"_s) ? u"Forma2"_s : u"PreviaForma2"_s);
                   }});
}

} // namespace pos::internal
