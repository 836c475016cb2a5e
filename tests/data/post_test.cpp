// Posting a document: the record kept in its mark before the write, the
// write in one run, and a mark that cannot be kept posting nothing.
#include "fixtures.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "shell/hub/dazivid.h"
#include <QDir>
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

} // namespace
