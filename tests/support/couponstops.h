#pragma once
// A counter's coupon after its pay key was ended around the close: the
// coupons the simulated fiscal printer holds that stand, and the pay key's
// steps around the close at which a test ends the key as a kill would.
#include "platform/db/crashpoint.h"
#include "platform/devices/ecf/engine.h"
#include "platform/ui/quietabort.h"
#include <QByteArray>
#include <QJsonObject>
#include <QStringList>
#include <functional>

namespace testing_support {

// The coupons that stand (closed and not cancelled), each as
// "<COO> <total>" ("12 92.40"), in the order printed.
inline QStringList standingCoupons()
{
    using namespace Qt::StringLiterals;
    QStringList out;
    for (const QJsonObject& d : ecf::simulator().documents())
        if (d.value(u"kind"_s) == u"coupon"_s && !d.value(u"cancelled"_s).toBool())
            out << QString::number(d.value(u"coo"_s).toInteger()) + u" "_s + QString::number(d.value(u"total"_s).toDouble(), 'f', 2);
    return out;
}

// The steps of the pay key's end around the coupon's close, and whether the
// sale stands paid once the next opening has settled its mark: before the
// close (the mark kept, the coupon open) nothing is paid; after it the
// coupon closed and the sale is posted.
struct PayKeyStop {
    const char* step;
    bool paid;
};
inline constexpr PayKeyStop payKeyStops[] = {{"paykey.closing", false}, {"paykey.closed", true}};

// Runs `press` (the pay key) ended at `step`: the event stops there as the
// process would at a kill, nothing after it runs. True when it was reached.
inline bool endedAt(const char* step, const std::function<void()>& press)
{
    bool reached = false;
    db::setStepHook([&reached, step](const char* at) {
        if (QByteArray(at) == step) {
            reached = true;
            ui::quietAbort();
        }
    });
    press();
    db::setStepHook({});
    return reached;
}

} // namespace testing_support
