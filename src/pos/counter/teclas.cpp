// The counter's keys and window commands, and the rules for leaving it.
#include "pos/counter/teclas.h"
#include "pos/api/counterleave.h"
#include "data/posting.h"
#include "pos/common/counterhelpers.h"
#include "pos/counter/balcao.h"
#include "pos/counter/cliente.h"
#include "pos/counter/descontos.h"
#include "pos/api/itemfeatures.h"
#include "pos/devices/mouse.h"
#include "platform/db/query.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/components/calculadora.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screens.h"
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QWindowStateChangeEvent>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// Turns key presses and title-bar commands into the counter's own actions, and tidies up when the
// counter is left. installKeys puts three event filters in place: one on the working fields, which
// hands key presses to DEntradaKeyDown, one on the counter window and one on the whole
// application. In each, true swallows the event and false lets it go on to its target. The
// operations published by registerCounterOperations come in another way: they are opened by name
// and look up the current counter at that moment. The filters are children of the counter and are
// destroyed with it.
bool shown(const TBalcao& counter, const QWidget* w) { return w->isVisibleTo(&counter); }

// A setting of spaces alone counts as no printer.
bool hasFiscalPrinter(const TBalcao& counter)
{
    return !shell::cfg::text(counter.hub().settings, shell::cfg::ImpressoraFiscal).trimmed().isEmpty();
}

} // namespace

void openOperation(CounterContext& counter, const QString& key)
{
    shell::ScreenRequest request{counter.hub(), key, {}, &counter.counterWindow()};
    request.modeless = true;
    shell::Screens::open(request);
}

namespace {

// The key map on the entry field, the grids and the features' fields.
class KeyMap : public QObject {
public:
    explicit KeyMap(TBalcao& counter) : QObject(&counter), counter_(counter)
    {
        // takeCounterKeys finds the filter by this name; if the two texts differ, every field gets
        // a filter of its own.
        setObjectName(QStringLiteral("counterKeyMap"));
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(event);
        bool taken = true;
        if (!ui::runGuarded([&] { taken = counter_.DEntradaKeyDown(watched, k->key(), k->modifiers()); }))
            taken = true;  // a refusal ended the key's handler
        return taken;
    }

private:
    TBalcao& counter_;
};

// The form's own keys, and the window commands of its title bar.
class FormKeys : public QObject {
public:
    explicit FormKeys(TBalcao& counter) : QObject(&counter), counter_(counter) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A key that the focused child leaves unhandled travels up to the counter, so F1 is also
        // seen here from fields without the key map.
        if (watched != &counter_)
            return false;
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
            ui::runGuarded([this] { shell::ShowHelpTopic(counter_.hub(), u"COMOUSAR"_s); });
            return true;
        }
        // adjusting_ is set while this class itself changes the window, so its own changes are not
        // taken for commands. State changes made before the counter is visible are ignored too.
        if (event->type() == QEvent::WindowStateChange && !adjusting_ && counter_.isVisible())
            ui::runGuarded([&] {
                windowCommand(static_cast<QWindowStateChangeEvent*>(event)->oldState(), event->spontaneous());
            });
        // The state change is only observed; Qt must still deliver it to the window.
        return false;
    }

private:
    // Minimise is refused with a fiscal printer; the window is never
    // maximised by its button (the opening maximises it itself): a maximise
    // gives the normal size.
    void windowCommand(Qt::WindowStates before, bool byWindowButton)
    {
        // The window already has its new state here; the event carries only the old one. Each test
        // below compares the two, so it reacts to a bit that has just changed, not to one that was
        // already set.
        const Qt::WindowStates now = counter_.windowState();
        if ((now & Qt::WindowMinimized) && !(before & Qt::WindowMinimized)) {
            // Without a printer the minimised counter stays above the other
            // windows; it comes back to the normal style on restore.
            if (!hasFiscalPrinter(counter_)) {
                setStaysOnTop(true, now);
                return;
            }
            // The former state comes back before the message, so the box appears over a restored
            // counter; a maximised one returns maximised.
            setState(before);
            ui::ShowMessageBox(nick(counter_, u" não é possível minimizar a tela com impressora fiscal ativada !!!"_s),
                               u"Atenção !!!"_s, u"OK"_s, 0, ui::clRed);
            return;
        }
        if ((before & Qt::WindowMinimized) && !(now & Qt::WindowMinimized))
            setStaysOnTop(false, now);
        // Only a change coming from the window system is undone. The program's own setWindowState
        // is not spontaneous, so the maximise done at opening survives.
        if (byWindowButton && (now & Qt::WindowMaximized) && !(before & Qt::WindowMaximized))
            setState(Qt::WindowNoState);
    }
    // Changing the style re-creates the window: it is shown again in `state`.
    void setStaysOnTop(bool on, Qt::WindowStates state)
    {
        // Nothing to change: leaving here spares the window a needless re-creation, for instance
        // on a restore when it was never put on top.
        if (bool(counter_.windowFlags() & Qt::WindowStaysOnTopHint) == on)
            return;
        adjusting_ = true;
        // Qt hides a widget whose window flags change, so show() below is required; the state is
        // set between the two so that the window reappears in it.
        counter_.setWindowFlag(Qt::WindowStaysOnTopHint, on);
        counter_.setWindowState(state);
        counter_.show();
        adjusting_ = false;
    }
    void setState(Qt::WindowStates state)
    {
        adjusting_ = true;
        counter_.setWindowState(state);
        adjusting_ = false;
    }

    TBalcao& counter_;
    // True only during setState and setStaysOnTop; eventFilter reads it to skip the events they
    // raise.
    bool adjusting_ = false;
};

// While a counter exists and TEF is configured, Alt+F4 reaches no window of
// the program: a card transaction must never be left by closing a window.
class AltF4Hook : public QObject {
public:
    explicit AltF4Hook(TBalcao& counter) : QObject(&counter), counter_(counter) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Qt offers a key first as ShortcutOverride and then as KeyPress, so both have to be
        // stopped.
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        auto* k = static_cast<QKeyEvent*>(event);
        // The setting is read at each Alt+F4, so configuring TEF later needs no new filter. The
        // modifier is tested as a bit, so Shift+Alt+F4 is caught as well.
        return k->key() == Qt::Key_F4 && (k->modifiers() & Qt::AltModifier)
               && !shell::cfg::text(counter_.hub().settings, shell::cfg::TipoTef).trimmed().isEmpty();
    }

private:
    TBalcao& counter_;
};

} // namespace

void focusEntry(CounterContext& counter) { counter.focusEntry(); }

// Returns true when the key is used up and the field must not see it. The Alt combinations and
// single keys are settled first; what remains is F1 to F12 without Ctrl or Alt. Ctrl+F5 therefore
// returns false, while Shift+F5 acts as F5.
bool TBalcao::DEntradaKeyDown(QObject* sender, int key, Qt::KeyboardModifiers modifiers)
{
    TBalcao& counter = *this;
    // Taken whether or not TEF is configured, unlike in AltF4Hook.
    if ((modifiers & Qt::AltModifier) && key == Qt::Key_F4)
        return true;
    if ((modifiers & Qt::AltModifier) && key == Qt::Key_U) {
        counter.CbTipoPreco->setFocus();
        return true;
    }
    // Swallowed so that the field or grid does not act on them: Delete, for one, erases nothing in
    // the entry field.
    if (key == Qt::Key_Control || key == Qt::Key_Delete || key == Qt::Key_Insert)
        return true;
    // Replaces Qt's move to the next field: Tab leads back to the entry line from wherever the map
    // is installed. Shift+Tab arrives as Key_Backtab and is not caught.
    if (key == Qt::Key_Tab) {
        counter.DEntrada->setFocus();
        return true;
    }
    // The action shortcuts (Ctrl+F1 ...) and the window keys keep their own.
    if (key < Qt::Key_F1 || key > Qt::Key_F12 || (modifiers & (Qt::ControlModifier | Qt::AltModifier)))
        return false;

    // The key goes through the button's own click handlers, so keyboard and mouse run the same
    // code. With the condition false or the button disabled, nothing happens.
    auto press = [&](QPushButton* b, bool condition) {
        if (condition && b->isEnabled())
            b->click();
    };
    switch (key) {
    case Qt::Key_F1:
        shell::ShowHelpTopic(counter.hub(), sender->objectName());
        break;
    case Qt::Key_F2:
        // The same key has two meanings, chosen by whether the PnUtil panel is showing; from the
        // sale grid the second one does nothing.
        if (shown(counter, counter.findChild<QFrame*>(u"PnUtil"_s)))
            openOperation(counter, u"TBalcao.SangriaAcessoClick"_s);
        else if (sender != counter.DbgVenda)
            counter.EstokClick();
        break;
    case Qt::Key_F3: VerClienteClick(counter); break;
    case Qt::Key_F4: press(counter.Excluir, shown(counter, counter.Excluir)); break;
    case Qt::Key_F5:
        press(counter.BtImprime, shown(counter, counter.BtImprime));
        press(counter.ComoPagar, shown(counter, counter.ComoPagar));
        break;
    case Qt::Key_F6: press(counter.Calcular, true); break;
    case Qt::Key_F7: press(counter.BtCaixaCapturarOrcamento, shown(counter, counter.BtCaixaCapturarOrcamento)); break;
    case Qt::Key_F8: VendedorClick(counter); break;
    case Qt::Key_F9:
        press(counter.CapturarBalcao, shown(counter, counter.CapturarBalcao));
        press(counter.CapturarCaixa, shown(counter, counter.CapturarCaixa));
        break;
    case Qt::Key_F10:
        press(counter.Check, shown(counter, counter.Check));
        press(counter.Desconto, shown(counter, counter.Desconto));
        break;
    case Qt::Key_F11: press(counter.Util, true); break;
    case Qt::Key_F12: {
        // The printer's fiscal functions, then the fiscal menu. The fiscal
        // button itself opens the menu in the fiscal edition and the
        // functions otherwise, so the functions are opened here only when
        // the button will not.
        const bool functions = counter.BtPaf->isEnabled() && shown(counter, counter.BtPaf)
                               && (shown(counter, counter.Desconto) || counter.TipoAtendimento->text() == u"Expedição"_s);
        const bool menu = shell::cfg::text(counter.hub().settings, shell::cfg::VersaoEspecial) == u"PAF"_s;
        if (functions && menu)
            openOperation(counter, u"TBalcao.BtFuncoesImpressoraFiscalClick"_s);
        press(counter.BtPaf, shown(counter, counter.BtPaf));
        break;
    }
    default: break;
    }
    // A function key counts as taken even when its button was hidden or disabled, so it never
    // falls through to the field.
    return true;
}

// One filter serves all the fields of a counter and is created on the first call. Passing a field
// again is harmless, since Qt keeps a single installation per filter and object.
void TBalcao::takeCounterKeys(QWidget& field)
{
    QObject* keys = findChild<QObject*>(u"counterKeyMap"_s, Qt::FindDirectChildrenOnly);
    if (!keys)
        keys = new KeyMap(*this);
    field.installEventFilter(keys);
}

// Must run once per counter, after its widgets exist. No earlier call is checked for: a second one
// would add filters and connect the buttons again, so one click would act twice.
void TBalcao::installKeys()
{
    TBalcao& counter = *this;
    for (QWidget* w : std::initializer_list<QWidget*>{DEntrada, DbgVenda})
        takeCounterKeys(*w);
    counter.installEventFilter(new FormKeys(counter));
    // On the application object the filter sees events for every window. Qt drops a filter when it
    // is destroyed, so the hook ends with its counter.
    qApp->installEventFilter(new AltF4Hook(counter));

    TBalcao* c = &counter;
    QObject::connect(counter.MouseHelp, &QPushButton::clicked, c,
                     ui::guarded([c] { shell::ShowHelpTopic(c->hub(), u"COMOUSAR"_s); }));
    for (QPushButton* b : {counter.Calcular})
        QObject::connect(b, &QPushButton::clicked, c, ui::guarded([c] { shell::ShowCalculator(c->hub(), u"M"_s); }));
    // activated comes only from a choice by the user, so setting the index from code does not run
    // the price change.
    QObject::connect(counter.CbTipoPreco, qOverload<int>(&QComboBox::activated), c,
                     ui::guarded([c](int) { CbTipoPrecoChange(*c); }));
    installDiscountRules(counter, {PnDesconto, DescontoP, DescontoR, AcrescimoP, AcrescimoR, AcrescimoTotal});
    installCounterMouse(counter);
}

void registerCounterOperations()
{
    // Plain function pointers: the lambdas must stay without captures to convert to this type.
    const std::pair<const char*, void (*)(TBalcao&)> operations[] = {
        {"TBalcao.VerClienteClick", VerClienteClick},
        {"TBalcao.VendedorClick", VendedorClick},
        {"TBalcao.LancarKit",
         [](TBalcao& c) {
             // Without the kit feature installed the operation quietly does nothing.
             if (auto* kit = featureAs<KitEntry>(c, kKitFeature))
                 kit->enterKit();
         }},
        {"TBalcao.KitClick",
         [](TBalcao& c) {
             if (auto* kit = featureAs<KitEntry>(c, kKitFeature))
                 kit->chooseKit();
         }},
        {"TBalcao.ExcluirClick",
         [](TBalcao& c) {
             if (auto* deletion = featureAs<ItemDeletion>(c, kDeletionFeature))
                 deletion->deleteCurrentItem();
         }},
    };
    // run is copied into the opener because the table is local and gone once this function
    // returns.
    for (const auto& [key, run] : operations)
        shell::Screens::registerOpener(QLatin1String(key), [run = run](const shell::ScreenRequest&) {
            // Looked up at each opening, so one registration serves whichever counter is current;
            // with none, nothing happens.
            if (TBalcao* counter = Balcao())
                run(*counter);
        });
}

// ------------------------------------------------------------ leaving

void leaveCounter(TBalcao& counter, const QString& question)
{
    counter.unsetCursor();
    // Any other text leaves without asking. A quiet abort in the question skips the lines below,
    // so a sale that goes on keeps its scratch serials.
    if (question == u"?"_s)
        askToLeave(counter);
    counter.hub().sql().ExecTmpSqlQuietly(u"delete from serialtmp"_s);
    counter.SomePanel();
}

} // namespace pos::internal
