// The list of the counter's features and their installation.
#include "pos/counter/features.h"
#include "pos/api/forecourt.h"
#include "pos/api/itemfeatures.h"
#include "pos/devices/balanca.h"
#include "pos/items/exclusaoitem.h"
#include "pos/items/kit.h"
#include "pos/items/seriebalcao.h"
#include "pos/capture/capturar.h"
#include "pos/dispatch/expedicaobalcao.h"
#include "pos/glass/vidro.h"
#include "pos/items/troca.h"
#include "pos/api/tilltools.h"
#include "pos/utilities/pnutil.h"
#include "pos/payment/pagamento.h"
#include "pos/posting/finalizar.h"
#include "pos/presale/prevenda.h"
#include <utility>

using namespace Qt::StringLiterals;

namespace pos {

namespace {

// One entry of the feature list. The name is the key under which a counter is asked for the
// feature later; make is a factory that runs again for each counter being set up, so it must not
// assume it runs once.
struct Registered {
    QString name;
    CounterFeatureFactory make;
};

// The list is a static inside the function, built on the first call, so code that registers while
// the program is still starting finds it ready whatever the order of initialisation.
std::vector<Registered>& registered()
{
    static std::vector<Registered> list;
    return list;
}

// The first registration of a name wins. A later one with the same name is dropped silently and
// changes neither the factory nor the place in the order.
void add(const QString& name, CounterFeatureFactory make)
{
    for (const Registered& r : registered())
        if (r.name == name)
            return;
    registered().push_back({name, make});
}

// The payment panel's keys run the pay key, the quote and the counter note,
// and ask the capture.
std::unique_ptr<CounterFeature> installCounterPayment(CounterContext& counter)
{
    return internal::installPayment(counter, {.pay = &internal::ExecutarPagamentoSenha,
                                              .capturingOrders =
                                                  [](const CounterContext& c) {
                                                      // The mark is compared as whole text, so a change of
                                                      // its wording where it is made must be repeated
                                                      // here.
                                                      return internal::serviceOrderMark(c) == QStringLiteral("Capturando OS");
                                                  },
                                              .quote = &internal::BtOrcamentoClick,
                                              .sendToTill = &internal::EnviarCaixaClick,
                                              .noteNumberLeft = &internal::NumeroBalcaoExit});
}

// The counter's own features come first, in this order.
void registerOwnFeatures()
{
    static bool done = false;
    if (done)
        return;
    // From the second call on, the adds below are skipped.
    done = true;
    add(QString::fromLatin1(internal::kExchangeFeature), &internal::installExchange);
    add(QString::fromLatin1(kDeletionFeature), &internal::installDeletion);
    add(QString::fromLatin1(kKitFeature), &internal::installKit);
    add(QString::fromLatin1(kSerialFeature), &internal::installSerials);
    add(QString::fromLatin1(kScaleFeature), &internal::installScale);
    add(QString::fromLatin1(internal::kGlassFeature), &internal::installGlass);
    add(QString::fromLatin1(internal::kCaptureFeature), &internal::installCapture);
    add(QString::fromLatin1(internal::kDispatchFeature), &internal::installDispatch);
    add(QString::fromLatin1(kTillToolsFeature), &internal::installTillTools);
    add(QString::fromLatin1(internal::kPaymentFeature), &installCounterPayment);
}

} // namespace

// Null when the feature is not installed or is of another type, so callers test the result before
// using it.
Forecourt* forecourtOf(const CounterSetup& counter)
{
    return dynamic_cast<Forecourt*>(counter.feature(QString::fromLatin1(kForecourtFeature)));
}

void registerCounterFeature(const QString& name, CounterFeatureFactory make)
{
    // Run first so that a feature from another area lands behind the counter's own, even when it
    // registers before the first counter exists.
    registerOwnFeatures();
    add(name, make);
}

namespace internal {

// A factory may return null, and that feature is then left out for this counter. Factories must
// not register features themselves: growing the vector would break the loop running over it.
std::vector<InstalledFeature> installCounterFeatures(CounterContext& counter)
{
    registerOwnFeatures();
    std::vector<InstalledFeature> installed;
    for (const Registered& r : registered())
        if (std::unique_ptr<CounterFeature> f = r.make(counter))
            installed.push_back({r.name, std::move(f)});
    return installed;
}

void makeFeaturePanels(CounterContext& counter)
{
    // Features are looked up through the counter, so the installed list must already be in its
    // hands; those whose factory gave null are skipped.
    for (const Registered& r : registered())
        if (CounterFeature* f = counter.feature(r.name))
            f->makePanels();
}

} // namespace internal

} // namespace pos
