// The end of the pay key every counter runs: the record is on the disk in
// its "closing" mark before the printer is asked to close, a refusal leaves
// no mark and nothing posted, a post that did not commit leaves the mark of
// the posting for the next press, and only a commit runs what follows it.
#include "data/posting.h"
#include "platform/ui/quietabort.h"
#include "pos/api/paykey.h"
#include "hubtest.h"
#include "platform/db/crashpoint.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

TEST(PayKeyEnd, TheMarkBeforeTheCloseAndOnlyACommitRunsWhatFollows)
{
    enum Fault { None, Mark, Close, Post };
    const struct {
        Fault fault;
        const char* steps;    // the steps that ran, in order
        const char* leftAt;   // the mark's phase afterwards ("" none)
    } cases[] = {
        {None, "close(closing) post(posting) after", "posting"},
        {Mark, "refused(mark)", ""},
        {Close, "close(closing) refused(close)", ""},
        {Post, "close(closing) post(posting)", "posting"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // A mark under a file, not a folder, cannot be written.
        QFile blocker(dir.filePath(u"blocker"_s));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const data::PendingMark mark(c.fault == Mark ? dir.filePath(u"blocker/mark.txt"_s) : dir.filePath(u"mark.txt"_s));
        const auto phase = [&] {
            QJsonObject kept;
            QString at;
            return mark.read(kept, at) ? at : QString();
        };
        QJsonObject kept{{u"numero"_s, u"VN000001"_s}};
        QStringList steps;
        bool aborted = false;
        try {
            pos::finishPayKey({.mark = mark,
                               .kept = kept,
                               .close =
                                   [&] {
                                       steps << u"close("_s + phase() + u")"_s;
                                       kept[u"cupom"_s] = u"000045"_s;
                                       return c.fault != Close;
                                   },
                               .refused = [&](bool markFailed) { steps << (markFailed ? u"refused(mark)"_s : u"refused(close)"_s); },
                               .post =
                                   [&] {
                                       steps << u"post("_s + phase() + u")"_s;
                                       return c.fault != Post;
                                   },
                               .afterCommit = [&] { steps << u"after"_s; }});
        } catch (const ui::QuietAbort&) {
            aborted = true;
        }
        EXPECT_EQ(steps.join(u' '), QString::fromLatin1(c.steps));
        EXPECT_EQ(aborted, c.fault != None);
        EXPECT_EQ(phase(), QString::fromLatin1(c.leftAt));
        EXPECT_EQ(mark.held(), c.fault == None || c.fault == Post);
        if (c.fault == None || c.fault == Post) {
            // The posting mark keeps what the close told.
            QJsonObject read;
            QString at;
            ASSERT_TRUE(mark.read(read, at));
            EXPECT_EQ(read[u"cupom"_s].toString(), u"000045"_s);
        }
    }
}

TEST(PayKeyEnd, AMarkThatCannotBeWrittenIsNamedWithItsFile)
{
    const data::PendingMark mark(u"/nowhere/txt/pagamento.txt"_s);
    const QString text = pos::markRefusal(mark);
    EXPECT_TRUE(text.contains(u"["_s + QDir::toNativeSeparators(mark.path()) + u"]"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"F2"_s)) << text.toStdString();
}

// The flow's steps in their order, each trade's difference of order a rule;
// a step that refuses ends the press there, before anything is marked, and
// each step is followed by its kill point.
class PayKeyFlowTest : public testing_support::HubTest {
protected:
    void TearDown() override { db::setStepHook({}); }
};

TEST_F(PayKeyFlowTest, TheStepsRunInTheirOrderAndARefusalEndsThePressThere)
{
    const struct {
        bool linesBeforeCards;
        const char* refusing;  // the step that refuses ("" none)
        const char* steps;     // the steps and kill points met, in order
        bool marked;           // the mark written (the end reached)
    } cases[] = {
        {false, "",
         "pending paykey.pending read paykey.read checks paykey.checks cards paykey.cards couponLines paykey.couponLines "
         "number paykey.number layOut paykey.layOut paykey.closing close paykey.closed post after",
         true},
        {true, "",
         "pending paykey.pending read paykey.read checks paykey.checks couponLines paykey.couponLines cards paykey.cards "
         "number paykey.number layOut paykey.layOut paykey.closing close paykey.closed post after",
         true},
        {false, "pending", "pending", false},
        {false, "checks", "pending paykey.pending read paykey.read checks", false},
        {true, "couponLines", "pending paykey.pending read paykey.read checks paykey.checks couponLines", false},
        {false, "couponLines",
         "pending paykey.pending read paykey.read checks paykey.checks cards paykey.cards couponLines", false},
        {false, "layOut",
         "pending paykey.pending read paykey.read checks paykey.checks cards paykey.cards couponLines paykey.couponLines "
         "number paykey.number layOut",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.refusing) + (c.linesBeforeCards ? " lines first" : ""));
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const data::PendingMark mark(dir.filePath(u"mark.txt"_s));
        QStringList steps;
        bool marked = false;
        db::setStepHook([&](const char* step) {
            if (QByteArray(step).startsWith("paykey."))
                steps << QString::fromLatin1(step);
        });
        const QString refusing = QString::fromLatin1(c.refusing);
        const auto slot = [&](const QString& name) {
            steps << name;
            return name != refusing;
        };
        QJsonObject kept{{u"numero"_s, u"VN000001"_s}};
        const bool ran = pos::runPayKey(
            {.hub = hub(),
             .mark = mark,
             .rules = {.linesBeforeCards = c.linesBeforeCards},
             .pending = [&] { return !slot(u"pending"_s); },
             .read = [&](pos::SaleInProgress&) { return slot(u"read"_s); },
             .checks = [&](pos::SaleInProgress&) { return slot(u"checks"_s); },
             .cards =
                 [&](pos::SaleInProgress&) {
                     slot(u"cards"_s);
                     return std::optional<pos::PayCards>();
                 },
             .couponLines = [&](pos::SaleInProgress&) { return slot(u"couponLines"_s); },
             .number =
                 [&](pos::SaleInProgress& sale) {
                     sale.number = u"VN000001"_s;
                     return slot(u"number"_s);
                 },
             .layOut = [&](pos::SaleInProgress&) -> std::optional<pos::KeptRecord> {
                 if (!slot(u"layOut"_s))
                     return std::nullopt;
                 return pos::KeptRecord(kept);
             },
             .close = {.then =
                           [&](bool closed) -> pos::PayKeyEnd::CloseAnswer {
                               steps << u"close"_s;
                               marked = mark.held();
                               return closed;
                           }},
             .post = [&] { return slot(u"post"_s); },
             .afterCommit = [&] { steps << u"after"_s; }});
        db::setStepHook({});
        EXPECT_EQ(steps.join(u' '), QString::fromLatin1(c.steps));
        EXPECT_EQ(ran, c.marked);
        EXPECT_EQ(marked, c.marked);
        EXPECT_EQ(mark.held(), c.marked);
    }
}

} // namespace
