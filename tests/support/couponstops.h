#pragma once
// A counter's pay key killed at its steps and the next opening on what the
// killed run left: the coupons the simulated fiscal printer holds that
// stand, the pay key's steps around the close, and the taking over of a
// killed child's rows, marks and printer.
#include "fixtures.h"
#include "platform/db/connection.h"
#include "platform/db/crashpoint.h"
#include "platform/devices/ecf/engine.h"
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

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

// An item of register 01 for the simulated printer: the quantity in
// thousandths, the unit price in thousandths of a real.
inline ecf::Item printerItem(const QString& code, const QString& description, qint64 quantity, qint64 unitPrice)
{
    ecf::Item item;
    item.code = code;
    item.description = description;
    item.reg = QStringLiteral("01");
    item.unit = QStringLiteral("UN");
    item.quantity = quantity;
    item.unitPrice = unitPrice;
    return item;
}

// A coupon of one item of 10,00 closed on the simulated printer, paid in
// the form.
inline void closedCoupon(const QString& form = QStringLiteral("Dinheiro"))
{
    ecf::Engine& e = ecf::simulator();
    ASSERT_TRUE(e.openCoupon({}, {}, {}).ok());
    ASSERT_TRUE(e.sellItem(printerItem(QStringLiteral("1"), QStringLiteral("ITEM"), 1000, 10000)).ok());
    ASSERT_TRUE(e.startClosing(0).ok());
    ASSERT_TRUE(e.pay(form, 1000).ok());
    ASSERT_TRUE(e.endClosing({}).ok());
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

// A counter run killed in its pay key, and the next start of this run on
// what it left. The child keeps its printer in its own program folder (the
// children run side by side) and tells the parent its database, its
// program folder and its printer; the parent takes over the child's rows of
// the tables named, its marks and its printer, finds what the next opening
// does, and gives the child's leftovers back.
struct KilledRun {
    QString base, folder, printer;
};

// In the child, before its pay key: its printer moved into its program
// folder `folder`, and what it leaves written to `out`'s "base" file.
inline bool tellParent(const QString& out, db::Connection& network, const QString& folder)
{
    using namespace Qt::StringLiterals;
    ecf::simulator().setRoot(folder + u"/ecfsim"_s);
    const QStringList base = queryRows(network, u"select database()"_s);
    QFile f(out + u"/base"_s);
    return f.open(QIODevice::WriteOnly)
        && f.write((base.value(0) + u"\n"_s + folder + u"\n"_s + ecf::simulator().root()).toUtf8()) > 0;
}

// In the child: `press` (the pay key) with the process killed at `step`,
// or after it when the step never came.
[[noreturn]] inline void pressKilledAt(const QByteArray& step, const std::function<void()>& press)
{
    db::setStepHook([step](const char* at) {
        if (step == at)
            ::raise(SIGKILL);
    });
    press();
    db::setStepHook({});
    ::raise(SIGKILL);
    std::abort();
}

// The coupons of the sales (`sql` answers their numbers, in order) are the
// printer's standing coupons, one to one.
inline void expectSalesStandOnePerCoupon(db::Connection& network, const QString& sql)
{
    const QStringList sold = queryRows(network, sql);
    const QStringList standing = standingCoupons();
    EXPECT_EQ(sold.size(), standing.size()) << sold.join(u',').toStdString() << " / " << standing.join(u',').toStdString();
    for (qsizetype k = 0; k < std::min(sold.size(), standing.size()); ++k)
        EXPECT_EQ(sold[k].toLongLong(), standing[k].section(u' ', 0, 0).toLongLong());
}

// In the parent: the child's rows, its marks (`marks`, paths of this run's
// program folder `folder`, each with its twin slot) and its printer taken
// over.
inline std::optional<KilledRun> takeOver(const QStringList& written, db::Connection& network,
                                         std::initializer_list<const char*> tables, const QString& folder,
                                         const QStringList& marks)
{
    using namespace Qt::StringLiterals;
    if (written.size() != 3)
        return std::nullopt;
    const KilledRun run{written[0], written[1], written[2]};
    for (const char* t : tables) {
        const QString table = QString::fromLatin1(t);
        network.execute(u"delete from "_s + table);
        if (!network.execute(u"insert into "_s + table + u" select * from `"_s + run.base + u"`."_s + table).ok)
            return std::nullopt;
    }
    for (const QString& mark : marks) {
        const QString theirs = run.folder + u"/"_s + QDir(folder).relativeFilePath(mark);
        QDir().mkpath(QFileInfo(mark).absolutePath());
        for (const QString& suffix : {QString(), u".b"_s}) {
            QFile::remove(mark + suffix);
            QFile::copy(theirs + suffix, mark + suffix);
        }
    }
    ecf::simulator().setRoot(run.printer);
    return run;
}

// The child's databases and folder dropped, this run's printer back.
inline void giveBack(const KilledRun& run, db::Connection& network, const QString& ownPrinter)
{
    using namespace Qt::StringLiterals;
    ecf::simulator().setRoot(ownPrinter);
    network.execute(u"drop database `"_s + run.base + u"`"_s);
    network.execute(u"drop database if exists `"_s + run.base + u"tmp`"_s);
    // The child's program folder lies in a test folder of its own.
    QDir(QFileInfo(run.folder).absolutePath()).removeRecursively();
}

} // namespace testing_support
