// Posting a document: the record kept in its mark before the write, the
// write in one run, and a mark that cannot be kept posting nothing.
#include "fixtures.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

using namespace Qt::StringLiterals;

class Post : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        hub_ = new TestHub(u"post"_s);
        hub_->dataModule()->runBuilder(u"venda"_s, false);
    }
    static void TearDownTestSuite()
    {
        delete hub_;
        hub_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(serverExec(u"delete from `%1`.venda"_s.arg(hub_->folder().base()))); }
    static QString sales() { return serverValue(u"select group_concat(numero) from `%1`.venda"_s.arg(hub_->folder().base())); }
    static bool post(const data::MarkAt* mark, const QString& statement)
    {
        return data::post(*hub_->dataModule(), *data::documentKind(data::kind::Sale), record, mark, u"VENDA"_s,
                          [&](db::WriteStatements& w) { w.exec(statement); });
    }
    static inline TestHub* hub_ = nullptr;
    static inline const QJsonObject record{{u"numero"_s, u"VN1"_s}};
};

TEST_F(Post, TheRecordIsKeptBeforeTheWriteAndAFailedWriteLeavesItForTheRetry)
{
    QTemporaryDir dir;
    const data::PendingMark mark(dir.filePath(u"pendente.json"_s));
    const data::MarkAt at{mark, u"posting"_s, false};
    QJsonObject kept;
    QString phase;

    // Refused by the server: nothing written, the mark there to retry from.
    EXPECT_FALSE(post(&at, u"insert into venda (Numero, NaoHa) values ('VN1', 1)"_s));
    EXPECT_FALSE(hub_->dataModule()->lastWriteError.isEmpty());
    EXPECT_EQ(sales(), QString());
    ASSERT_TRUE(mark.read(kept, phase));
    EXPECT_EQ(kept, record);
    EXPECT_EQ(phase, u"posting"_s);

    EXPECT_TRUE(post(&at, u"insert into venda (Numero) values ('VN1')"_s));
    EXPECT_EQ(sales(), u"VN1"_s);

    // No mark asked for: the write alone.
    mark.remove();
    EXPECT_TRUE(post(nullptr, u"insert into venda (Numero) values ('VN2')"_s));
    EXPECT_FALSE(mark.read(kept, phase));
}

TEST_F(Post, AMarkThatCannotBeKeptPostsNothing)
{
    QTemporaryDir dir;
    // The mark's place is taken by a folder: it cannot be written.
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"pendente.json/x"_s));
    const data::PendingMark mark(dir.filePath(u"pendente.json"_s));
    const data::MarkAt at{mark, u"closing"_s, true};
    EXPECT_FALSE(post(&at, u"insert into venda (Numero) values ('VN1')"_s));
    EXPECT_TRUE(hub_->dataModule()->lastWriteError.contains(u"pendente.json"_s));
    EXPECT_EQ(sales(), QString());
}

// The mark's two slots as the disk holds them.
struct MarkFiles {
    QByteArray slot[2];
    static QString twin(const QString& path) { return path + u".b"_s; }
    static QByteArray load(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void store(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    explicit MarkFiles(const QString& path) : slot{load(path), load(twin(path))} {}
    MarkFiles& operator=(const MarkFiles&) = default;
};

// A write the machine stopped in the middle of (half its bytes on the disk)
// or before it reached the disk at all: the mark read is the durable one it
// followed or a later one, never none and never an earlier one.
TEST(PendingMarkSlots, ATornOrLostWriteLeavesTheMarkBeforeIt)
{
    using D = data::PendingMark::Durability;
    struct Step { const char* phase; D durability; };
    // A sale as the till keeps it, twice over: closing (durable), posting,
    // vouchers, cleared; the second sale's closing replaces a kept slot.
    const Step steps[] = {{"closing", D::Durable}, {"posting", D::Kept}, {"vouchers", D::Kept}, {nullptr, D::Kept},
                          {"closing", D::Durable}, {"posting", D::Kept}, {"vouchers", D::Durable}, {"fim", D::Kept}};
    for (const bool torn : {true, false}) {
        SCOPED_TRACE(torn ? "torn" : "lost");
        MarkFiles flushed(QString{}); // each slot as the last flush left it
        QTemporaryDir dir;
        const QString path = dir.filePath(u"pendente.txt"_s);
        const data::PendingMark mark(path);
        QStringList sinceDurable; // the phases a stop may leave: the last durable one and those after it
        for (const Step& step : steps) {
            SCOPED_TRACE(step.phase ? step.phase : "cleared");
            const MarkFiles before(path);
            if (step.phase)
                ASSERT_TRUE(mark.write(QJsonObject{{u"numero"_s, u"VN1"_s}}, QString::fromLatin1(step.phase), step.durability));
            else
                mark.remove();
            const MarkFiles after(path);
            for (int i = 0; i < 2; ++i) {
                if (before.slot[i] == after.slot[i])
                    continue;
                const QString file = i == 0 ? path : MarkFiles::twin(path);
                QByteArray stopped = before.slot[i];
                // Torn: the new header and the start of its record, the old bytes after.
                if (torn)
                    stopped = after.slot[i].left(40) + before.slot[i].mid(40);
                MarkFiles::store(file, stopped);
                // (A write cut after its last byte that counts is whole.)
                QStringList allowed = sinceDurable;
                allowed << (step.phase ? QString::fromLatin1(step.phase) : QString());
                QJsonObject record;
                QString phase;
                if (sinceDurable.isEmpty())
                    EXPECT_FALSE(mark.read(record, phase) && phase == u"fim"_s);
                else if (!mark.read(record, phase))
                    EXPECT_TRUE(allowed.contains(QString())) << "no mark, after " << qPrintable(sinceDurable.join(u','));
                else
                    EXPECT_TRUE(allowed.contains(phase)) << qPrintable(phase) << " after " << qPrintable(sinceDurable.join(u','));
                MarkFiles::store(file, after.slot[i]);
            }
            // A power cut now: each slot as its last flush left it, as
            // written since, or torn between the two.
            // (A durable write returned once both slots were on the disk.)
            for (int cut = 0; cut < 9 && step.durability == D::Kept; ++cut) {
                for (int i = 0, c = cut; i < 2; ++i, c /= 3) {
                    const QByteArray& was = flushed.slot[i];
                    const QByteArray bytes = c % 3 == 0 ? was : c % 3 == 1 ? after.slot[i] : after.slot[i].left(40) + was.mid(40);
                    MarkFiles::store(i == 0 ? path : MarkFiles::twin(path), bytes);
                }
                QJsonObject record;
                QString phase;
                QStringList allowed = sinceDurable;
                allowed << (step.phase ? QString::fromLatin1(step.phase) : QString());
                if (mark.read(record, phase))
                    EXPECT_TRUE(allowed.contains(phase)) << qPrintable(phase) << " at a cut, after " << qPrintable(allowed.join(u','));
                else if (!allowed.isEmpty())
                    EXPECT_TRUE(allowed.contains(QString())) << "no mark at a cut, after " << qPrintable(allowed.join(u','));
            }
            for (int i = 0; i < 2; ++i)
                MarkFiles::store(i == 0 ? path : MarkFiles::twin(path), after.slot[i]);
            if (step.durability == D::Durable) {
                flushed = after;
                sinceDurable.clear();
            }
            sinceDurable << (step.phase ? QString::fromLatin1(step.phase) : QString());
        }
        // Every write whole: the last one is read.
        QJsonObject record;
        QString phase;
        ASSERT_TRUE(mark.read(record, phase));
        EXPECT_EQ(phase, u"fim"_s);
        EXPECT_EQ(record, (QJsonObject{{u"numero"_s, u"VN1"_s}}));
    }
}

// A mark in the plain form of earlier runs is read and then replaced; the
// file deleted by hand is no mark, whatever its twin holds; a file that
// cannot be read is held, so that nothing takes it for none.
TEST(PendingMarkSlots, AnEarlierFormAHandDeletionAndAnUnreadableFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"pendente.txt"_s);
    const data::PendingMark mark(path);
    QJsonObject record;
    QString phase;

    MarkFiles::store(path, R"({"numero":"VN7","fase":"posting"})");
    ASSERT_TRUE(mark.read(record, phase));
    EXPECT_EQ(record.value(u"numero"_s).toString(), u"VN7"_s);
    EXPECT_EQ(phase, u"posting"_s);
    EXPECT_TRUE(mark.held());

    ASSERT_TRUE(mark.write(QJsonObject{{u"numero"_s, u"VN8"_s}}, u"closing"_s));
    ASSERT_TRUE(mark.read(record, phase));
    EXPECT_EQ(record.value(u"numero"_s).toString(), u"VN8"_s);
    mark.remove();
    EXPECT_FALSE(mark.read(record, phase));
    EXPECT_FALSE(mark.held());

    ASSERT_TRUE(mark.write(QJsonObject{{u"numero"_s, u"VN9"_s}}, u"closing"_s));
    ASSERT_TRUE(mark.write(QJsonObject{{u"numero"_s, u"VN9"_s}}, u"posting"_s, data::PendingMark::Durability::Kept));
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(mark.read(record, phase));
    EXPECT_FALSE(mark.held());
    // Written again after the deletion, the new record and not the twin's.
    ASSERT_TRUE(mark.write(QJsonObject{{u"numero"_s, u"VN10"_s}}, u"closing"_s));
    ASSERT_TRUE(mark.read(record, phase));
    EXPECT_EQ(record.value(u"numero"_s).toString(), u"VN10"_s);

    MarkFiles::store(path, "VN-00000001/01\r\n");
    QFile::remove(MarkFiles::twin(path));
    EXPECT_FALSE(mark.read(record, phase));
    EXPECT_TRUE(mark.held());
}

} // namespace
