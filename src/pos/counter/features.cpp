// The list of the counter's features and their installation.
#include "pos/counter/features.h"
#include "pos/items/troca.h"
#include "pos/payment/pagamento.h"
#include <utility>

using namespace Qt::StringLiterals;

namespace pos {

namespace {

struct Registered {
    QString name;
    CounterFeatureFactory make;
};

std::vector<Registered>& registered()
{
    static std::vector<Registered> list;
    return list;
}

void add(const QString& name, CounterFeatureFactory make)
{
    for (const Registered& r : registered())
        if (r.name == name)
            return;
    registered().push_back({name, make});
}

// The counter's own features come first, in this order.
void registerOwnFeatures()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    add(QString::fromLatin1(internal::kExchangeFeature), &internal::installExchange);
    add(QString::fromLatin1(internal::kPaymentFeature), &internal::installPayment);
}

} // namespace

void registerCounterFeature(const QString& name, CounterFeatureFactory make)
{
    registerOwnFeatures();
    add(name, make);
}

namespace internal {

std::vector<InstalledFeature> installCounterFeatures(CounterContext& counter)
{
    registerOwnFeatures();
    std::vector<InstalledFeature> installed;
    for (const Registered& r : registered())
        if (std::unique_ptr<CounterFeature> f = r.make(counter))
            installed.push_back({r.name, std::move(f)});
    return installed;
}

} // namespace internal

} // namespace pos
