// The end of the pay key every counter runs: the record is on the disk in
// its "closing" mark before the printer is asked to close, a refusal leaves
// no mark and nothing posted, a post that did not commit leaves the mark of
// the posting for the next press, and only a commit runs what follows it.
#include "data/posting.h"
#include "platform/ui/quietabort.h"
#include "pos/api/paykey.h"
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

} // namespace
