#include "fixtures.h"
#include "testserver.h"
#include "platform/db/connection.h"
#include "platform/db/localserver.h"
#include "platform/db/preparedread.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/db/statementkind.h"
#include "platform/db/storedtext.h"
#include "platform/db/transaction.h"
#include <gtest/gtest.h>
#include <mysql.h>
#include <cmath>
#include <cstring>

using namespace testing_support;

namespace {

class DbTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new TestProgramFolder(QStringLiteral("db"));
        ASSERT_TRUE(serverExec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET latin1").arg(folder->base())));
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    void SetUp() override
    {
        conn.host = testServerHost();
        conn.port = testServerPort();
        conn.database = folder->base();
        ASSERT_TRUE(conn.connect()) << qPrintable(conn.lastErrorText());
    }
    static TestProgramFolder* folder;
    db::Connection conn{QStringLiteral("test")};
};
TestProgramFolder* DbTest::folder = nullptr;

TEST_F(DbTest, SessionSettings)
{
    db::Query q(&conn);
    ASSERT_TRUE(q.open(QStringLiteral("select @@session.sql_mode, @@character_set_client, @@character_set_results")));
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("NO_ENGINE_SUBSTITUTION"));
    EXPECT_EQ(q.field(1).asString(), QStringLiteral("utf8mb4"));
    EXPECT_EQ(q.field(2).asString(), QStringLiteral("utf8mb4"));
}

TEST_F(DbTest, QuotedValueRoundTripsThroughLatin1Table)
{
    const QString value = QStringLiteral("D'Ávila \\ ção \"x\" 100% a_b\n€");
    ASSERT_TRUE(conn.execute(QStringLiteral("create table rt (recno int auto_increment primary key, nome varchar(60)) "
                                            "engine=InnoDB default charset=latin1")).ok);
    for (const QString& quoted : {conn.quote(value), db::quote(value)}) {
        const db::ExecResult r = conn.execute(QStringLiteral("insert into rt (nome) values (") + quoted + QLatin1Char(')'));
        ASSERT_TRUE(r.ok) << qPrintable(conn.lastErrorText());
        EXPECT_EQ(r.affectedRows, 1u);
        EXPECT_GT(r.insertId, 0u);
        db::Query q(&conn);
        ASSERT_TRUE(q.open(QStringLiteral("select nome from rt where recno = %1").arg(r.insertId)));
        EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).asString(), value);
        ASSERT_TRUE(q.open(QStringLiteral("select count(*) from rt where nome = ") + quoted));
        EXPECT_EQ(q.field(0).asInteger(), 1);
        conn.execute(QStringLiteral("delete from rt"));
    }
}

// Plain text is quoted without the library, the rest through it: both
// read as the session's own escaping does.
TEST_F(DbTest, QuotedTextMatchesTheSessionsEscaping)
{
    const QString texts[] = {QString(), QStringLiteral("VN-00000001/01"), QStringLiteral("a b;c%_,(x)"),
                             QStringLiteral("D'Ávila"), QStringLiteral("x\\y"), QStringLiteral("\"q\""),
                             QStringLiteral("l1\nl2\r"), QString(QChar(0)) + QStringLiteral("z"), QString(QChar(0x1a)),
                             QStringLiteral("ção €")};
    for (const QString& text : texts)
        EXPECT_EQ(db::quote(text), conn.quote(text)) << qPrintable(text);
}

TEST_F(DbTest, FailedStatementReportsTheServerError)
{
    const db::ExecResult r = conn.execute(QStringLiteral("insert into nao_existe values (1)"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(conn.lastErrorNumber(), 1146);
    EXPECT_TRUE(conn.lastErrorText().contains(QLatin1String("nao_existe")));
    db::Query q(&conn);
    EXPECT_FALSE(q.open(QStringLiteral("select * from nao_existe")));
    EXPECT_EQ(q.lastErrorNumber(), 1146);
    EXPECT_FALSE(q.open(QStringLiteral("set @a = 1"))) << "a statement without rows does not open";
}

TEST_F(DbTest, ReconnectsOnceAfterALostConnection)
{
    db::Query id(&conn);
    ASSERT_TRUE(id.open(QStringLiteral("select connection_id()")));
    const qint64 first = id.field(0).asInteger();
    db::Connection killer;
    killer.host = testServerHost();
    killer.port = testServerPort();
    ASSERT_TRUE(killer.connect());
    ASSERT_TRUE(killer.execute(QStringLiteral("kill %1").arg(first)).ok);
    ASSERT_TRUE(id.open(QStringLiteral("select connection_id(), @@session.sql_mode")));
    EXPECT_NE(id.field(0).asInteger(), first);
    EXPECT_EQ(id.field(1).asString(), QStringLiteral("NO_ENGINE_SUBSTITUTION"));
}

// Ends the test connection's session from another one, as a server restart
// or a network fault would.
void killSession(db::Connection& conn)
{
    db::Query id(&conn);
    ASSERT_TRUE(id.open(QStringLiteral("select connection_id()")));
    db::Connection killer;
    killer.host = testServerHost();
    killer.port = testServerPort();
    ASSERT_TRUE(killer.connect());
    ASSERT_TRUE(killer.execute(QStringLiteral("kill %1").arg(id.field(0).asInteger())).ok);
}

// The column n of a table's rows, in order, joined by commas ("?" when the
// table cannot be read).
QString numbersIn(db::Connection& conn, const char* table)
{
    db::Query q(&conn);
    return q.open(QStringLiteral("select coalesce(group_concat(n order by n), '') from ") + QLatin1String(table))
        ? q.field(0).asString()
        : QStringLiteral("?");
}

TEST_F(DbTest, AfterALostConnectionOnlyPlainReadsAreSentAgain)
{
    ASSERT_TRUE(conn.execute(QStringLiteral("create table lost (recno int auto_increment primary key, n int) engine=InnoDB")).ok);
    struct Case {
        const char* sql;
        bool rows;
        bool sentAgain;
    };
    const Case cases[] = {
        {"select count(*) from lost", true, true},
        {"/* note */ (select 1)", true, true},
        {"show tables", true, true},
        {"start transaction", false, true},
        {"insert into lost (n) values (1)", false, false},
        {"update lost set n = n + 1", false, false},
        {"select last_insert_id()", true, false},
        {"select @total", true, false},
        {"select n from lost for update", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        killSession(conn);
        db::Query q(&conn);
        const bool ok = c.rows ? q.open(QLatin1String(c.sql)) : q.exec(QLatin1String(c.sql));
        EXPECT_EQ(ok, c.sentAgain);
        if (!c.sentAgain) {
            EXPECT_TRUE(conn.lastErrorIsLostServer()) << conn.lastErrorNumber();
        }
        // The next statement finds a new session.
        EXPECT_TRUE(conn.execute(QStringLiteral("rollback")).ok);
        EXPECT_TRUE(q.open(QStringLiteral("select count(*) from lost")));
        EXPECT_EQ(q.field(0).asInteger(), 0) << "no write was sent twice or half";
    }
}

// What a statement is to its session, told from its words in any case past
// blanks, comments and parentheses: a read that names a user variable, locks
// or writes a file is none.
TEST(StatementKindTest, ATextHoldsOneStatementOrMaybeMore)
{
    using db::StatementText;
    const struct {
        const char* sql;
        StatementText shape;
        int end;  // its one statement's length, -1 for the whole text
        bool backslashEscapes = true;
    } cases[] = {
        {"select 1", StatementText::One, -1},
        {"select 1; \n", StatementText::One, 8},
        {"select 'a;b', \"c;d\", `e;f` from t", StatementText::One, -1},
        {"select 'it\\'s; ok', 'x'';y'", StatementText::One, -1},
        {"select 'a\\'; drop table t; -- '", StatementText::One, -1},
        {"select 1 -- a; b\n", StatementText::One, -1},
        {"select 1 # a; b", StatementText::One, -1},
        {"select 1 /* a; b */", StatementText::One, -1},
        {"select 1; select 2", StatementText::Several, 0},
        {"select 1; -- a note", StatementText::Several, 0},
        {"update t set a=1;\x01", StatementText::Several, 0},
        {"select 1 --1; drop table t", StatementText::Several, 0},
        {"select 1 /*! ; drop table t */", StatementText::Several, 0},
        {"select 1 /*M!100000 x */", StatementText::Several, 0},
        {"select 1 #\r'\n; drop table t; -- '", StatementText::Several, 0},
        {"select 1 --\x7f'\n; drop table t; -- '", StatementText::Several, 0},
        {"select 'a\\'; drop table t; -- '", StatementText::Several, 0, false},
        {"select a-b, c/d, 'x\\\\', `n\\` from t where e='-- ;'", StatementText::One, -1},
        {"select '\\', 'x'", StatementText::One, -1, false},
        {"select 1 # a\nfrom t; ", StatementText::One, 19},
        {"select 'a;", StatementText::Open, 0},
        {"select `a;", StatementText::Open, 0},
        {"select 'a\\", StatementText::Open, 0},
        {"update t set a='x''", StatementText::Open, 0},
        {"select 1 /* a", StatementText::Open, 0},
        {"create trigger x before insert on t for each row begin set new.a=1; set new.b=2; end", StatementText::Several, 0},
        {"create table t (event int); drop table u", StatementText::Several, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        qsizetype end = -2;
        const QByteArrayView text(c.sql);
        EXPECT_EQ(db::statementText(text, c.backslashEscapes, &end), c.shape);
        if (c.shape == StatementText::One)
            EXPECT_EQ(end, c.end < 0 ? text.size() : c.end);
    }
    // A NUL anywhere, which may end a comment for the server.
    for (const QByteArrayView nul : {QByteArrayView("select 1 # \0; drop table t\n", 27), QByteArrayView("select 'a\0'", 11)})
        EXPECT_EQ(db::statementText(nul, true, nullptr), StatementText::Several);
}

TEST(StatementKindTest, KindsOfStatementTexts)
{
    using db::StatementKind;
    const struct {
        const char16_t* sql;
        StatementKind kind;
    } cases[] = {
        {u"select 1", StatementKind::Read},
        {u"  SELECT * from t", StatementKind::Read},
        {u"/* a note */ ((Select 1))", StatementKind::Read},
        {u"-- a line\n# another\nshow tables", StatementKind::Read},
        {u"desc t", StatementKind::Read},
        {u"EXPLAIN select 1", StatementKind::Read},
        {u"with x as (select 1) select * from x", StatementKind::Read},
        {u"select @@session.sql_mode, @@@@x", StatementKind::Read},
        {u"selected from t", StatementKind::Write},
        {u"descr t", StatementKind::Write},
        {u"insert into t values (1)", StatementKind::Write},
        {u"", StatementKind::Write},
        {u"/* never closed select 1", StatementKind::Write},
        {u"1 select", StatementKind::Write},
        {u"select @total", StatementKind::Write},
        {u"select @@@x", StatementKind::Write},
        {u"select Last_Insert_Id()", StatementKind::Write},
        {u"select n from t FOR UPDATE", StatementKind::Write},
        {u"select n from t lock in share mode", StatementKind::Write},
        {u"select * into OUTFILE '/tmp/x' from t", StatementKind::Write},
        {u"select nextval(s)", StatementKind::Write},
        {u"select get_loc\u212A('x', 1)", StatementKind::Write},
        {u"select n from t loc\u212A in share mode", StatementKind::Write},
        {u"select n from t lock in share mod", StatementKind::Read},
        {u"select FOUND_ROWS(), row_count()", StatementKind::Write},
        {u"select release_lock('x')", StatementKind::Write},
        {u"select * from t into dumpfile '/tmp/x'", StatementKind::Write},
        {u"select setval(s, 1)", StatementKind::Write},
        {u"select n from t for  update", StatementKind::Read},
        {u"select 'a@@b' from t", StatementKind::Read},
        {u"select n from t where mail = 'x@y'", StatementKind::Write},
        {u"select n from _found_rows_x", StatementKind::Write},
        {u"select fator, valor, x_rows from t", StatementKind::Read},
        {u"begin", StatementKind::Begin},
        {u"START  Transaction", StatementKind::Begin},
        {u"start slave", StatementKind::Write},
        {u"/* end */ COMMIT", StatementKind::Commit},
        {u"rollback", StatementKind::Rollback},
        {u"ROLLBACK TO sp1", StatementKind::Write},
        {u"execute zivara_leitura_3 using 'LOJA','777'", StatementKind::Read},
        {u"EXECUTE ZIVARA_LEITURA_3", StatementKind::Read},
        {u"execute zivara_leitura_3 using @code", StatementKind::Write},
        {u"execute other_statement using 'x'", StatementKind::Write},
        {u"prepare zivara_leitura_3 from 'select 1'", StatementKind::Write},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::statementKind(QStringView(c.sql)), c.kind) << QString::fromUtf16(c.sql).toStdString();
}

// A read the session keeps prepared answers with the values of each read,
// quoted (a quote or a mark in a value is a value); a session lost between
// two reads answers the first by the plain text, quietly, and takes the
// read again at the next; a text that is not a read is never prepared.
TEST_F(DbTest, APreparedReadAnswersWithTheValuesOfEachReadOnEverySession)
{
    using namespace Qt::StringLiterals;
    ASSERT_TRUE(conn.execute(QStringLiteral("create table prepared (codigo varchar(20), empresa varchar(10), nome varchar(20))")).ok);
    ASSERT_TRUE(conn.execute(QStringLiteral("insert into prepared values ('0777','LOJA','CHOPP'),('777','OUTRA','OTHER'),"
                                            "('it''s ?','LOJA','QUOTE')"))
                    .ok);
    db::PreparedRead read(
        QStringLiteral("select nome from prepared where empresa=? and codigo in (?,?) order by field(codigo,?,?) limit 1"));
    int lostReports = 0;
    db::Connection::setLostServerHandler([&](db::Connection&) { ++lostReports; });
    // "prepared:" or "plain:" and the name read ("-": no row).
    const auto nameOf = [&](const QStringList& values) {
        db::Query q;
        if (read.tryOpen(q, conn, values))
            return QStringLiteral("prepared:") + (q.isEmpty() ? QStringLiteral("-") : q.field(0).asString());
        q.setConnection(&conn);
        if (!q.open(read.plain(values)))
            return QStringLiteral("failed: ") + q.lastErrorText();
        return QStringLiteral("plain:") + (q.isEmpty() ? QStringLiteral("-") : q.field(0).asString());
    };
    const QStringList chopp{u"LOJA"_s, u"777"_s, u"0777"_s, u"777"_s, u"0777"_s};
    EXPECT_EQ(nameOf(chopp), u"prepared:CHOPP"_s);
    EXPECT_EQ(nameOf({u"LOJA"_s, u"it's ?"_s, u"x"_s, u"it's ?"_s, u"x"_s}), u"prepared:QUOTE"_s);
    EXPECT_EQ(nameOf({u"LOJA"_s, u"x' or '1'='1"_s, u"y"_s, u"x"_s, u"y"_s}), u"prepared:-"_s);
    {
        db::Query q;
        EXPECT_FALSE(read.tryOpen(q, conn, {u"LOJA"_s, u"777"_s})) << "a read is sent with one value to each mark";
    }
    killSession(conn);
    EXPECT_EQ(nameOf(chopp), u"plain:CHOPP"_s);
    EXPECT_EQ(nameOf(chopp), u"prepared:CHOPP"_s);
    EXPECT_EQ(lostReports, 0) << "the new session answered: no notice of a lost server";
    db::Connection::setLostServerHandler({});
    EXPECT_EQ(read.plain(chopp),
              u"select nome from prepared where empresa='LOJA' and codigo in ('777','0777') order by field(codigo,'777','0777') limit 1"_s);

    db::PreparedRead write(QStringLiteral("update prepared set nome=? where codigo=?"));
    int sent = 0;
    db::Connection::setStatementObserver([&](const db::Connection&, const QString&) { ++sent; });
    db::Query q;
    EXPECT_FALSE(write.tryOpen(q, conn, {u"X"_s, u"0777"_s}));
    db::Connection::setStatementObserver({});
    EXPECT_EQ(sent, 0);
}

TEST_F(DbTest, ATransactionLostWithItsSessionWritesNothing)
{
    ASSERT_TRUE(conn.execute(QStringLiteral("create table lostt (recno int auto_increment primary key, n int) engine=InnoDB")).ok);
    auto rows = [&] { return numbersIn(conn, "lostt"); };
    // Commit: every statement after the loss fails, the commit too.
    ASSERT_TRUE(conn.execute(QStringLiteral("start transaction")).ok);
    ASSERT_TRUE(conn.execute(QStringLiteral("insert into lostt (n) values (1)")).ok);
    killSession(conn);
    EXPECT_FALSE(conn.execute(QStringLiteral("insert into lostt (n) values (2)")).ok);
    EXPECT_TRUE(conn.lastErrorIsLostServer());
    db::Query read(&conn);
    EXPECT_FALSE(read.open(QStringLiteral("select count(*) from lostt"))) << "a read inside the lost transaction";
    EXPECT_FALSE(conn.execute(QStringLiteral("insert into lostt (n) values (3)")).ok);
    EXPECT_FALSE(conn.execute(QStringLiteral("commit")).ok);
    EXPECT_EQ(rows(), QString());

    // Rollback: the caller's failure path ends it, and the next transaction
    // works on the new session.
    ASSERT_TRUE(conn.execute(QStringLiteral("begin")).ok);
    ASSERT_TRUE(conn.execute(QStringLiteral("insert into lostt (n) values (4)")).ok);
    killSession(conn);
    EXPECT_FALSE(conn.execute(QStringLiteral("update lostt set n = 5")).ok);
    EXPECT_TRUE(conn.execute(QStringLiteral("rollback")).ok);
    ASSERT_TRUE(conn.execute(QStringLiteral("start transaction")).ok);
    ASSERT_TRUE(conn.execute(QStringLiteral("insert into lostt (n) values (6)")).ok);
    ASSERT_TRUE(conn.execute(QStringLiteral("commit")).ok);
    EXPECT_EQ(rows(), QStringLiteral("6"));
}

TEST_F(DbTest, AWriteNestedInALostTransactionBeginsNoneOfItsOwn)
{
    ASSERT_TRUE(conn.execute(QStringLiteral("create table lostn (recno int auto_increment primary key, n int) engine=InnoDB")).ok);
    auto rows = [&] { return numbersIn(conn, "lostn"); };
    {
        db::WriteTransaction outer(conn);
        ASSERT_TRUE(outer.active());
        EXPECT_TRUE(outer.statements().exec(QStringLiteral("insert into lostn (n) values (1)")));
        killSession(conn);
        // The first nested write meets the loss; the next ones find a new
        // session, where a begin of their own would write them alone: they
        // join the lost transaction and fail with it.
        for (int n : {2, 3}) {
            SCOPED_TRACE(n);
            db::WriteTransaction nested(conn);
            EXPECT_TRUE(nested.joined()) << "the caller's transaction is open until the caller ends it";
            nested.statements().exec(QStringLiteral("insert into lostn (n) values (%1)").arg(n));
            EXPECT_FALSE(nested.commit());
        }
        EXPECT_FALSE(outer.statements().exec(QStringLiteral("insert into lostn (n) values (4)")));
        EXPECT_FALSE(outer.commit());
    }
    EXPECT_EQ(rows(), QString()) << "nothing of the lost transaction is written";

    // The caller's retry runs from its start on the new session.
    db::WriteTransaction retry(conn);
    EXPECT_TRUE(retry.statements().exec(QStringLiteral("insert into lostn (n) values (1)")));
    EXPECT_TRUE(retry.commit());
    EXPECT_EQ(rows(), QStringLiteral("1"));
}

// A transaction's begin is answered with its first statement: a write
// nested in it before then joins it, and a begin whose session was lost
// before it was answered is made again on a new session.
TEST_F(DbTest, ABeginAnsweredWithTheFirstStatementHoldsItsTransaction)
{
    ASSERT_TRUE(conn.execute(QStringLiteral("create table lostb (recno int auto_increment primary key, n int) engine=InnoDB")).ok);
    auto rows = [&] { return numbersIn(conn, "lostb"); };
    {
        db::WriteTransaction outer(conn);
        ASSERT_TRUE(outer.active());
        db::WriteTransaction nested(conn);
        EXPECT_TRUE(nested.joined()) << "a begin not answered yet holds a transaction open";
        EXPECT_TRUE(nested.statements().exec(QStringLiteral("insert into lostb (n) values (1)")));
        EXPECT_TRUE(nested.commit());
    }
    EXPECT_EQ(rows(), QString()) << "the nested write was the outer transaction's, undone with it";

    killSession(conn);
    {
        db::WriteTransaction again(conn);
        EXPECT_TRUE(again.statements().exec(QStringLiteral("insert into lostb (n) values (2)")));
        EXPECT_TRUE(again.commit()) << qPrintable(again.error());
    }
    EXPECT_EQ(rows(), QStringLiteral("2"));
    // Writes taken behind the begin wait for its answer only when they go,
    // or when a read or another statement meets it first: on a new session,
    // begun there, with the writes taken before.
    for (const bool readBetween : {false, true}) {
        killSession(conn);
        db::WriteTransaction queued(conn);
        EXPECT_TRUE(queued.statements().send(QStringLiteral("insert into lostb (n) values (%1)").arg(readBetween ? 16 : 6)));
        if (readBetween) {
            db::Query read(&conn);
            EXPECT_TRUE(read.open(QStringLiteral("select count(*) from lostb where n=16"))) << qPrintable(read.lastErrorText());
            EXPECT_EQ(read.field(0).asString(), u"1"_s) << "the write taken before the read went first";
        }
        EXPECT_TRUE(queued.statements().send(QStringLiteral("insert into lostb (n) values (%1)").arg(readBetween ? 17 : 7)));
        EXPECT_TRUE(queued.commit()) << qPrintable(queued.error());
    }
    EXPECT_EQ(rows(), QStringLiteral("2,6,7,16,17"));

    // A transaction ended with no statement, committed with none, or whose
    // session is closed before its begin is answered leaves the session as
    // it found it.
    { db::WriteTransaction unused(conn); }
    {
        db::WriteTransaction empty(conn);
        EXPECT_TRUE(empty.commit());
    }
    {
        db::WriteTransaction closed(conn);
        conn.disconnect();
    }
    EXPECT_FALSE(db::WriteTransaction::open(conn));
    EXPECT_TRUE(conn.execute(QStringLiteral("insert into lostb (n) values (3)")).ok) << qPrintable(conn.lastErrorText());
    EXPECT_FALSE(db::WriteTransaction::open(conn));
    EXPECT_EQ(rows(), QStringLiteral("2,3,6,7,16,17"));

    // A begin whose session is lost while no new one can be made: the
    // transaction stands lost, and a statement of it sent once the server
    // is back is not written alone.
    const unsigned port = conn.port;
    killSession(conn);
    {
        db::WriteTransaction unbegun(conn);
        conn.port = 1;
        db::Query read(&conn);
        EXPECT_FALSE(read.open(QStringLiteral("select count(*) from lostb")));
        conn.port = port;
        EXPECT_FALSE(unbegun.statements().exec(QStringLiteral("insert into lostb (n) values (4)")));
        EXPECT_FALSE(conn.execute(QStringLiteral("insert into lostb (n) values (5)")).ok) << "a statement of the lost transaction";
        EXPECT_FALSE(unbegun.commit());
    }
    EXPECT_EQ(rows(), QStringLiteral("2,3,6,7,16,17"));
    // The same with writes taken behind the begin: none of them is sent,
    // and the commit fails.
    killSession(conn);
    {
        db::WriteTransaction unbegun(conn);
        conn.port = 1;
        unbegun.statements().send(QStringLiteral("insert into lostb (n) values (8)"));
        EXPECT_FALSE(unbegun.commit());
        conn.port = port;
    }
    EXPECT_FALSE(db::WriteTransaction::open(conn));
    // One ended unused, its begin unanswered on a lost session: its end
    // ends it, and the next transaction is one of its own.
    killSession(conn);
    {
        db::WriteTransaction unused(conn);
        conn.port = 1;
    }
    conn.port = port;
    EXPECT_FALSE(db::WriteTransaction::open(conn));
    EXPECT_EQ(rows(), QStringLiteral("2,3,6,7,16,17"));
}

// The writes sent ahead go with the commit, in one text: the commit is run
// only where each of them went through, and what the server changed of
// their values is told once they are committed, never when undone.
TEST_F(DbTest, TheCommitGoesWithTheWritesAndOnlyWhereEachWentThrough)
{
    ASSERT_TRUE(conn.execute(QStringLiteral("create table withcommit (recno int primary key, nome varchar(3))")).ok);
    QStringList said;
    db::ChangedValueHandler program = db::setChangedValueHandler([&](const db::ChangedValue& v) { said << v.column; });
    {
        db::WriteTransaction t(conn);
        ASSERT_TRUE(t.statements().send(QStringLiteral("insert into withcommit values (1, 'abcd')")));
        ASSERT_TRUE(t.statements().send(QStringLiteral("insert into withcommit values (2, 'b')")));
        EXPECT_TRUE(t.commit()) << qPrintable(t.error());
    }
    EXPECT_EQ(said, QStringList{"nome"});
    said.clear();
    {
        db::WriteTransaction t(conn);
        ASSERT_TRUE(t.statements().send(QStringLiteral("insert into withcommit values (3, 'cdef')")));
        ASSERT_TRUE(t.statements().send(QStringLiteral("insert into withcommit values (1, 'x')")));
        ASSERT_TRUE(t.statements().send(QStringLiteral("insert into withcommit values (4, 'd')")));
        EXPECT_FALSE(t.commit());
        EXPECT_EQ(t.errorNumber(), 1062);
        EXPECT_TRUE(t.error().startsWith(u"insert into withcommit values (1, 'x')"_s)) << qPrintable(t.error());
    }
    db::setChangedValueHandler(std::move(program));
    EXPECT_TRUE(said.isEmpty()) << "nothing of the undone transaction is told";
    EXPECT_EQ(queryRows(conn, QStringLiteral("select group_concat(concat(recno,':',nome) order by recno) from withcommit")),
              QStringList{"1:abc,2:b"});
    EXPECT_FALSE(db::WriteTransaction::open(conn)) << "the failed one was rolled back";
}

// A write of a transaction sent ahead of its answer: what it inserted and
// changed, and its failure, are the write's own whoever reads them (the
// next write, a read between, a nested write, the commit); after a failed
// one nothing more of the transaction is sent and nothing of it is kept. A
// write run (exec) says at once whether it succeeded.
TEST_F(DbTest, AWriteSentAheadOfItsAnswerKeepsItsOwnAnswer)
{
    ASSERT_TRUE(conn.execute(QStringLiteral("create table ahead (recno int auto_increment primary key, n int unique) engine=InnoDB")).ok);
    auto rows = [&] { return numbersIn(conn, "ahead"); };
    int sent = 0;
    db::Connection::setStatementObserver([&](const db::Connection&, const QString&) { ++sent; });
    {
        db::WriteTransaction t(conn);
        db::WriteStatements& w = t.statements();
        std::uint64_t first = 0;
        ASSERT_TRUE(w.send(QStringLiteral("insert into ahead (n) values (1)"), &first));
        db::Query read(&conn);
        ASSERT_TRUE(read.open(QStringLiteral("select count(*) from ahead")));
        EXPECT_EQ(read.field(0).asInteger(), 1) << "a read between finds the write done";
        EXPECT_NE(first, 0u) << "the insert's value, taken by the read between";
        ASSERT_TRUE(w.send(QStringLiteral("insert into ahead (n) values (2),(3)")));
        {
            db::WriteTransaction nested(conn);
            EXPECT_TRUE(nested.statements().send(QStringLiteral("update ahead set n=n+10 where n=1")));
            EXPECT_TRUE(nested.commit());
            EXPECT_EQ(nested.statements().affectedRows(), 1u);
        }
        EXPECT_EQ(w.affectedRows(), 2u) << "the outer write's answer, read by the nested one";
        EXPECT_EQ(w.insertId(), first + 1);
        EXPECT_TRUE(t.commit()) << qPrintable(t.error());
    }
    EXPECT_EQ(rows(), QStringLiteral("2,3,11"));
    {
        db::WriteTransaction t(conn);
        db::WriteStatements& w = t.statements();
        EXPECT_TRUE(w.send(QStringLiteral("insert into ahead (n) values (4)")));
        EXPECT_TRUE(w.send(QStringLiteral("insert into ahead (n) values (2)"))) << "its failure is told at its answer";
        EXPECT_TRUE(w.send(QStringLiteral("insert into ahead (n) values (5)"))) << "it goes with them";
        EXPECT_EQ(w.errorNumber(), 1062);
        EXPECT_TRUE(w.error().startsWith(u"insert into ahead (n) values (2)"_s)) << qPrintable(w.error());
        const int before = sent;
        EXPECT_FALSE(w.send(QStringLiteral("insert into ahead (n) values (7)")));
        EXPECT_EQ(sent, before) << "nothing is sent once a write is known to have failed";
        db::Query read(&conn);
        ASSERT_TRUE(read.open(QStringLiteral("select group_concat(n order by n) from ahead")));
        EXPECT_EQ(read.field(0).asString(), u"2,3,4,11"_s) << "the server ran the writes up to the failed one, and none after it";
        EXPECT_FALSE(t.commit());
    }
    {
        db::WriteTransaction t(conn);
        EXPECT_TRUE(t.statements().exec(QStringLiteral("insert into ahead (n) values (6)")));
        EXPECT_FALSE(t.statements().exec(QStringLiteral("insert into ahead (n) values (2)")));
        EXPECT_FALSE(t.commit());
    }
    // A write after a failed one whose answer a read between took in, or
    // after the session was made again, is not sent: nothing is written
    // alone.
    {
        db::WriteTransaction t(conn);
        EXPECT_TRUE(t.statements().send(QStringLiteral("insert into ahead (n) values (3)")));
        db::Query read(&conn);
        ASSERT_TRUE(read.open(QStringLiteral("select 1")));
        EXPECT_FALSE(t.statements().send(QStringLiteral("insert into ahead (n) values (50)")));
        EXPECT_FALSE(t.commit());
    }
    {
        // One that cannot join (it may hold a second statement) waits for
        // those taken before it, and is not run after a failed one.
        db::WriteTransaction t(conn);
        EXPECT_TRUE(t.statements().send(QStringLiteral("insert into ahead (n) values (3)")));
        EXPECT_FALSE(t.statements().send(QStringLiteral("insert into ahead (n) values (51); -- x")));
        EXPECT_EQ(t.statements().errorNumber(), 1062);
        EXPECT_EQ(queryRows(conn, QStringLiteral("select count(*) from ahead where n=51")), QStringList{"0"});
        EXPECT_FALSE(t.commit());
    }
    {
        db::WriteTransaction t(conn);
        EXPECT_TRUE(t.statements().send(QStringLiteral("insert into ahead (n) values (60)")));
        ASSERT_TRUE(conn.connect());
        EXPECT_FALSE(t.statements().send(QStringLiteral("insert into ahead (n) values (61)")));
        EXPECT_FALSE(t.commit());
    }
    db::Connection::setStatementObserver({});
    EXPECT_EQ(rows(), QStringLiteral("2,3,11"));
}

// A deadlock's victim had its whole transaction undone by the server: it
// stands lost until its caller ends it, whether the victim's write was sent
// ahead of its answer or waited for it, so that a statement sent after it is
// not written alone; the caller is told the deadlock, to run it again.
TEST_F(DbTest, ADeadlocksVictimStandsLostUntilItsCallerEndsIt)
{
    ASSERT_TRUE(conn.execute(QStringLiteral("create table deadly (recno int primary key, n int) engine=InnoDB")).ok);
    ASSERT_TRUE(conn.execute(QStringLiteral("insert into deadly select seq, 0 from seq_1_to_10")).ok);
    db::Connection other;
    connectLike(other, conn);
    // The heavier transaction holds rows 2 to 10, the lighter row 1; each
    // then asks for a row of the other's, the ahead one first: the server
    // undoes the lighter.
    // The heavier's write goes to the server without its answer being
    // waited for, so that the lighter's can meet it.
    const auto inFlight = [](db::Connection& c, const char* sql) {
        return mysql_send_query(c.handle(), sql, (unsigned long)std::strlen(sql)) == 0;
    };
    for (const bool victimAhead : {true, false}) {
        SCOPED_TRACE(victimAhead ? "the victim's write sent with others" : "the victim's write waited for");
        db::Connection& light = victimAhead ? other : conn;
        db::Connection& heavy = victimAhead ? conn : other;
        db::WriteTransaction h(heavy), l(light);
        ASSERT_TRUE(h.statements().exec(QStringLiteral("update deadly set n=n+1 where recno>=2")) && h.statements().ok());
        ASSERT_TRUE(l.statements().exec(QStringLiteral("update deadly set n=n+1 where recno=1")) && l.statements().ok());
        bool victimFailed = false;
        ASSERT_TRUE(inFlight(heavy, "update deadly set n=n+1 where recno=1"));
        if (victimAhead) {
            ASSERT_TRUE(l.statements().send(QStringLiteral("update deadly set n=n+1 where recno=3")));
            ASSERT_TRUE(l.statements().send(QStringLiteral("update deadly set n=n+1 where recno=2")));
            victimFailed = !l.statements().ok();
        } else {
            victimFailed = !light.execute(QStringLiteral("update deadly set n=n+1 where recno=2")).ok;
        }
        EXPECT_EQ(mysql_read_query_result(heavy.handle()), 0) << mysql_error(heavy.handle());
        ASSERT_TRUE(victimFailed);
        if (victimAhead)
            EXPECT_EQ(l.statements().errorNumber(), 1213);
        else
            EXPECT_EQ(light.lastErrorNumber(), 1213);
        EXPECT_FALSE(light.execute(QStringLiteral("insert into deadly values (99, 99)")).ok) << "a statement after the deadlock";
        EXPECT_EQ(light.lastErrorNumber(), 1213) << "told as the deadlock, for its caller to run it again";
        EXPECT_FALSE(l.commit());
        EXPECT_TRUE(h.commit()) << qPrintable(h.error());
        db::Query q(&conn);
        ASSERT_TRUE(q.open(QStringLiteral("select count(*) from deadly where recno=99")));
        EXPECT_EQ(q.field(0).asInteger(), 0);
        EXPECT_TRUE(light.execute(QStringLiteral("select 1")).ok) << "the session serves the next transaction";
    }
}

// A transaction whose session is lost while no new one can be made stays
// lost: its statements sent once the server is back are not written alone.
TEST_F(DbTest, ATransactionLostWhileTheServerIsAwayStaysLost)
{
    ASSERT_TRUE(conn.execute(QStringLiteral("create table lostw (recno int auto_increment primary key, n int) engine=InnoDB")).ok);
    auto rows = [&] { return numbersIn(conn, "lostw"); };
    const unsigned port = conn.port;
    {
        db::WriteTransaction t(conn);
        ASSERT_TRUE(t.statements().exec(QStringLiteral("insert into lostw (n) values (1)")));
        killSession(conn);
        conn.port = 1;
        EXPECT_FALSE(t.statements().exec(QStringLiteral("insert into lostw (n) values (2)")));
        conn.port = port;
        EXPECT_FALSE(conn.execute(QStringLiteral("insert into lostw (n) values (3)")).ok) << "a statement of the lost transaction";
        EXPECT_FALSE(t.commit());
    }
    EXPECT_EQ(rows(), QString());
    EXPECT_TRUE(conn.execute(QStringLiteral("insert into lostw (n) values (4)")).ok);
    EXPECT_EQ(rows(), QStringLiteral("4"));
}

TEST_F(DbTest, NavigationAndRecordNumbers)
{
    db::Query q(&conn);
    ASSERT_TRUE(q.open(QStringLiteral("select 1 as n union all select 2 union all select 3")));
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_TRUE(q.bof());
    EXPECT_FALSE(q.eof());
    EXPECT_EQ(q.recNo(), 1);
    QList<qint64> seen;
    while (!q.eof()) {
        seen << q.fieldByName(QStringLiteral("n")).asInteger();
        q.next();
    }
    EXPECT_EQ(seen, (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(q.recNo(), 3) << "next at the last row stays there";
    q.prior();
    EXPECT_EQ(q.recNo(), 2);
    q.first();
    EXPECT_TRUE(q.bof());
    q.prior();
    EXPECT_EQ(q.recNo(), 1);
    q.last();
    EXPECT_TRUE(q.eof());
    EXPECT_TRUE(q.moveTo(2));
    EXPECT_EQ(q.field(0).asInteger(), 2);
    EXPECT_FALSE(q.moveTo(4));

    ASSERT_TRUE(q.open(QStringLiteral("select 1 from dual where 1 = 0")));
    EXPECT_TRUE(q.isEmpty());
    EXPECT_TRUE(q.eof());
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.recNo(), 0);
    EXPECT_TRUE(q.field(0).asString().isEmpty());
    EXPECT_THROW(q.fieldByName(QStringLiteral("nada")), db::Error);
}

TEST_F(DbTest, FieldKindsSizesAndText)
{
    ASSERT_TRUE(conn.execute(QStringLiteral(
        "create table tipos (recno int auto_increment primary key, nome varchar(40), flag char(1), "
        "valor decimal(15,2), qtd double, dia date, momento datetime, hora time, obs text, foto blob, n int) "
        "engine=InnoDB default charset=latin1")).ok);
    ASSERT_TRUE(conn.execute(QStringLiteral(
        "insert into tipos (nome, flag, valor, qtd, dia, momento, hora, obs, foto, n) values "
        "('Caixa', 'T', 1234.50, 0.125, '2008-02-29', '2008-02-29 13:05:09', '07:30:00', 'linha', 'ab', -7),"
        "(null, null, 0, -2.5, '0000-00-00', '2008-03-01 00:00:00', null, null, null, null)")).ok);
    db::Query q(&conn);
    ASSERT_TRUE(q.open(QStringLiteral("select * from tipos order by recno")));

    struct Case {
        const char* field;
        db::FieldKind kind;
        int size;
        const char* row1;
        const char* row2;
    };
    const Case cases[] = {
        {"nome", db::FieldKind::String, 40, "Caixa", ""},
        {"flag", db::FieldKind::String, 1, "T", ""},
        {"valor", db::FieldKind::Float, 15, "1234,5", "0"},
        {"qtd", db::FieldKind::Float, 22, "0,125", "-2,5"},
        {"dia", db::FieldKind::Date, 10, "29/02/08", ""},
        {"momento", db::FieldKind::DateTime, 19, "29/02/08 13:05:09", "01/03/08"},
        {"hora", db::FieldKind::Time, 10, "07:30:00", ""},
        {"obs", db::FieldKind::Memo, 65535, "linha", ""},
        {"foto", db::FieldKind::Blob, 65535, "ab", ""},
        {"n", db::FieldKind::Integer, 11, "-7", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const db::Field f = q.fieldByName(QLatin1String(c.field));
        EXPECT_EQ(f.kind(), c.kind);
        if (c.kind == db::FieldKind::String || c.kind == db::FieldKind::Float) {
            EXPECT_EQ(f.size(), c.size);
        }
        q.first();
        EXPECT_EQ(q.fieldByName(QLatin1String(c.field)).asString(), QString::fromUtf8(c.row1));
        q.next();
        EXPECT_EQ(q.fieldByName(QLatin1String(c.field)).asString(), QString::fromUtf8(c.row2));
    }
    q.first();
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("valor")).asFloat(), 1234.5);
    EXPECT_EQ(q.fieldByName(QStringLiteral("dia")).asDate(), QDate(2008, 2, 29));
    EXPECT_EQ(q.fieldByName(QStringLiteral("momento")).asDateTime(), QDateTime(QDate(2008, 2, 29), QTime(13, 5, 9)));
    EXPECT_TRUE(q.fieldByName(QStringLiteral("recno")).def().autoIncrement);
    q.next();
    EXPECT_TRUE(q.fieldByName(QStringLiteral("nome")).isNull());
    EXPECT_FALSE(q.fieldByName(QStringLiteral("dia")).asDate().isValid());
}

// A number column's digits are read as the text reading reads them, bit
// for bit, whatever their form: the server's fixed decimals, a sign, an
// exponent, blanks, words and numbers no double holds.
TEST(QueryNumbers, DigitsReadAsTheirText)
{
    std::vector<QByteArray> texts = {"12.5000", "-0.0000", "0", "-7", "0.1", "123456789012.3456", "00012.50", "1e5",
                                     " 7.5", "7.5 ", "+3", ".5", "5.", "1,5", "abc", "", "-", "inf", "nan", "1e400",
                                     "4.9e-324", "2.2250738585072014e-308", "99999999999999999999.9999"};
    // Numbers of four decimals as the server writes them, over many sizes.
    std::uint64_t seed = 12345;
    for (int i = 0; i < 2000; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const double v = double(seed >> 11) / double(1ULL << 53) * std::pow(10.0, double(i % 13)) * (i % 3 == 0 ? -1 : 1);
        texts.push_back(QByteArray::number(v, 'f', 4));
    }
    for (const db::FieldKind kind : {db::FieldKind::Float, db::FieldKind::Integer, db::FieldKind::String}) {
        std::vector<db::Row> rows;
        for (const QByteArray& t : texts)
            rows.push_back({db::Value{t, false}});
        db::Query q;
        q.openRows({db::FieldDef{.name = QStringLiteral("valor"), .kind = kind}}, std::move(rows));
        size_t at = 0;
        for (q.first(); !q.eof(); q.next(), ++at) {
            SCOPED_TRACE(texts[at].constData());
            bool ok = false;
            double text = texts[at].trimmed().toDouble(&ok);
            if (!ok && kind == db::FieldKind::String) {
                QByteArray t = texts[at].trimmed();
                t.replace('.', "");
                t.replace(',', '.');
                text = t.toDouble(&ok);
            }
            if (!ok || !std::isfinite(text))
                text = 0;
            const double read = q.field(0).asFloat();
            EXPECT_EQ(std::memcmp(&read, &text, sizeof read), 0) << read << " " << text;
        }
    }
}

// Fields are found by name in any case, the first of a repeated name
// winning; values a caller keeps stay whole after the query moves on,
// closes or opens again, across rows enough to fill several buffers.
TEST_F(DbTest, FieldsByNameInAnyCaseAndValuesKeptPastTheQuery)
{
    db::Query q(&conn);
    ASSERT_TRUE(q.open(QStringLiteral("select 1 as Valor, 2 as VALOR, 3 as `Ação`, 4 as nome")));
    struct Case { const char* name; int index; };
    for (const Case& c : {Case{"valor", 0}, Case{"VALOR", 0}, Case{"vAlOr", 0}, Case{"AÇÃO", 2}, Case{"ação", 2},
                          Case{"Ação", 2}, Case{"NOME", 3}, Case{"nom", -1}, Case{"nomes", -1}, Case{"", -1}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(q.fieldIndex(QString::fromUtf8(c.name)), c.index);
    }
    EXPECT_EQ(q.fieldByName(QStringLiteral("Valor")).asInteger(), 1);

    ASSERT_TRUE(q.open(QStringLiteral(
        "with d(v) as (select 0 union all select 1 union all select 2 union all select 3 union all select 4 "
        "union all select 5 union all select 6 union all select 7 union all select 8 union all select 9), "
        "s(n) as (select 1 + a.v + 10 * b.v + 100 * c.v + 1000 * e.v from d a, d b, d c, d e where e.v < 3) "
        "select n, repeat(char(65 + n % 26), n % 97) as t, if(n % 5 = 0, null, '') as e from s order by n")));
    QList<QByteArray> kept;
    int n = 0;
    for (q.first(); !q.eof(); q.next()) {
        ++n;
        ASSERT_EQ(q.fieldByName(QStringLiteral("N")).asInteger(), n);
        ASSERT_EQ(q.field(2).isNull(), n % 5 == 0);
        ASSERT_EQ(q.field(2).asBytes().isNull(), n % 5 == 0);
        kept << q.field(1).asBytes();
    }
    ASSERT_EQ(n, 3000);
    ASSERT_TRUE(q.open(QStringLiteral("select 'outra' as t")));
    q.close();
    for (int i = 1; i <= 3000; ++i)
        ASSERT_EQ(kept[i - 1], QByteArray(i % 97, char('A' + i % 26))) << i;
}

TEST(SqlText, FormatsDatesNumbersAndLikePatterns)
{
    EXPECT_EQ(db::sqlDate(QDate(2006, 5, 7)), QStringLiteral("'2006-05-07'"));
    EXPECT_EQ(db::sqlDate(QDate()), QStringLiteral("'0000-00-00'"));
    EXPECT_EQ(db::sqlDateTime(QDateTime(QDate(2006, 5, 7), QTime(8, 9, 10))), QStringLiteral("'2006-05-07 08:09:10'"));
    EXPECT_EQ(db::sqlNumber(1234.5), QStringLiteral("1234.5"));
    EXPECT_EQ(db::sqlNumber(-0.0), QStringLiteral("0"));
    EXPECT_EQ(db::sqlNumber(10), QStringLiteral("10"));
    EXPECT_EQ(db::sqlNumber(-1234567890123.0), QStringLiteral("-1234567890123"));
    EXPECT_EQ(db::sqlNumber(1e20), QStringLiteral("100000000000000000000"));
    EXPECT_EQ(db::sqlNumber(1.0 / 3), QStringLiteral("0.3333333333"));
    EXPECT_EQ(db::sqlNumber(-1e-12), QStringLiteral("0"));
    EXPECT_EQ(db::sqlNumber(std::nan("")), QStringLiteral("0"));
    EXPECT_EQ(db::sqlNumber(-5), QStringLiteral("-5"));
    EXPECT_EQ(db::sqlNumber(999999999999999.0), QStringLiteral("999999999999999"));
    EXPECT_EQ(db::sqlNumber(1e15), QStringLiteral("1000000000000000"));
    EXPECT_EQ(db::sqlNumber(-2.5e16), QStringLiteral("-25000000000000000"));
    EXPECT_EQ(db::sqlNumber(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(db::sqlNumber(2.345, 2), QStringLiteral("2.35"));
    EXPECT_EQ(db::likeEscape(QStringLiteral("a%b_c'd")), QStringLiteral("a\\%b\\_c\\'d"));
}

// A quoted text is the client library's escape of it, character for
// character: every ASCII character, texts beyond Latin-1, half a pair.
TEST(SqlText, QuotesAsTheClientLibraryEscapes)
{
    ASSERT_EQ(mysql_library_init(0, nullptr, nullptr), 0);
    const auto library = [](const QString& text) {
        const QByteArray from = text.toUtf8();
        QByteArray to(from.size() * 2 + 1, Qt::Uninitialized);
        to.truncate(qsizetype(mysql_escape_string(to.data(), from.constData(), from.size())));
        return QLatin1Char('\'') + QString::fromUtf8(to) + QLatin1Char('\'');
    };
    QString ascii, latin1;
    for (char16_t c = 0; c < 0x100; ++c)
        (c < 0x80 ? ascii : latin1) += QChar(c);
    const QString texts[] = {QString(), ascii, latin1, QStringLiteral("D'\u00c1vila \\' \"x\" \u00e7\u00e3o\r\n\u20ac\u0141"),
                             QStringLiteral("Caf\u00e9 \U0001F600'"), QStringLiteral("a") + QChar(0xd800) + QStringLiteral("'b"),
                             QStringLiteral("x'; drop table usuario; -- "),
                             QStringLiteral("P001 LOJA-1 (x) 100% a_b"), QStringLiteral("tab\there"), QString(QChar(0)) + QStringLiteral("zero"),
                             QStringLiteral("\x1a end"), QStringLiteral("~\x7f")};
    for (const QString& text : texts)
        EXPECT_EQ(db::quote(text), library(text)) << qPrintable(text.toUtf8().toHex());
}

// Rows go into one insert while their columns are the same, in their order;
// a row of other columns (as many, named otherwise), or a statement that is
// no row's insert, starts another.
TEST_F(DbTest, RowsOfTheSameColumnsShareAnInsert)
{
    ASSERT_TRUE(conn.execute(QStringLiteral("create table ji (recno int auto_increment primary key, a int, b varchar(9))")).ok);
    QStringList sent;
    db::Connection::setStatementObserver([&](const db::Connection&, const QString& sql) { sent << sql; });
    const db::RowValues a1{{QStringLiteral("a"), 1}}, a2{{QStringLiteral("a"), 2}};
    const db::RowValues ab{{QStringLiteral("a"), 3}, {QStringLiteral("b"), QStringLiteral("x'y")}};
    const db::RowValues b{{QStringLiteral("b"), QStringLiteral("z")}};
    db::WriteStatements w(conn);
    EXPECT_TRUE(w.insertRows(QStringLiteral("ji"), {a1, a2, ab, a1, b}));
    EXPECT_TRUE(w.execInserts({db::insertSql(QStringLiteral("ji"), a2), db::insertSql(QStringLiteral("ji"), a1),
                               QStringLiteral("update ji set a=a+10 where a=1"), db::insertSql(QStringLiteral("ji"), ab)}));
    EXPECT_TRUE(w.insertRows(QStringLiteral("ji"), {}));
    db::Connection::setStatementObserver({});
    EXPECT_EQ(sent, (QStringList{QStringLiteral("insert into ji (a) values (1),(2)"),
                                 QStringLiteral("insert into ji (a,b) values (3,'x\\'y')"), QStringLiteral("insert into ji (a) values (1)"),
                                 QStringLiteral("insert into ji (b) values ('z')"), QStringLiteral("insert into ji (a) values (2),(1)"), QStringLiteral("update ji set a=a+10 where a=1"),
                                 QStringLiteral("insert into ji (a,b) values (3,'x\\'y')")}));
    db::Query q(&conn);
    ASSERT_TRUE(q.open(QStringLiteral("select group_concat(concat(coalesce(a,''),coalesce(b,'')) order by recno) from ji")));
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("11,2,3x'y,11,z,2,11,3x'y"));
}

TEST_F(DbTest, LikePatternTakesWildcardsLiterally)
{
    ASSERT_TRUE(conn.execute(QStringLiteral("create table lk (nome varchar(20)) default charset=latin1")).ok);
    ASSERT_TRUE(conn.execute(QStringLiteral("insert into lk values ('100%'), ('1000'), ('a_b'), ('axb'), ('o\\\\x'), ('o''x')")).ok);
    struct Case { const char* typed; int matches; };
    for (const Case& c : {Case{"100%", 1}, Case{"a_b", 1}, Case{"o\\", 1}, Case{"o'", 1}, Case{"1", 2}}) {
        // Spliced between its own quotes, or quoted with its wildcard.
        const QString typed = QString::fromUtf8(c.typed);
        for (const QString& pattern : {QLatin1Char('\'') + db::likeEscape(typed) + QStringLiteral("%'"),
                                       db::quote(db::likeText(typed) + QStringLiteral("%"))}) {
            db::Query q(&conn);
            ASSERT_TRUE(q.open(QStringLiteral("select count(*) from lk where nome like ") + pattern)) << qPrintable(q.lastErrorText());
            EXPECT_EQ(q.field(0).asInteger(), c.matches) << c.typed << " " << qPrintable(pattern);
        }
    }
}

// A work account reaches its databases with its rights and nothing else:
// no other database, no server setting, no file; dropped, it is gone.
TEST_F(DbTest, AWorkAccountHoldsItsDatabaseAlone)
{
    const QString own = folder->base() + QStringLiteral("_obra");
    ASSERT_TRUE(conn.execute(QStringLiteral("create database if not exists `%1`").arg(own)).ok);
    db::Connection admin(QStringLiteral("admin"));
    admin.host = testServerHost();
    admin.port = testServerPort();
    ASSERT_TRUE(admin.connect());
    QString user;
    {
        db::WorkAccount account(admin, QStringLiteral("zivara_obra"));
        ASSERT_TRUE(account.create({own}, db::WorkAccount::loadRights())) << qPrintable(account.lastError());
        user = account.user();
        db::Connection work(QStringLiteral("work"));
        account.applyTo(work, own);
        ASSERT_TRUE(work.connect()) << qPrintable(work.lastErrorText());
        // The restore's account reads and inserts into the tables made for it.
        ASSERT_TRUE(admin.execute(QStringLiteral("create table `%1`.t (x int)").arg(own)).ok) << qPrintable(admin.lastErrorText());
        EXPECT_TRUE(work.execute(QStringLiteral("insert into t values (1)")).ok) << qPrintable(work.lastErrorText());
        EXPECT_EQ(queryRows(work, QStringLiteral("select x from t")), QStringList{"1"});
        for (const char* refused : {"create table u (x int)", "drop table t", "alter table t add y int", "delete from t",
                                    "set global general_log=1", "set @@global.general_log_file='/tmp/x'",
                                    "create database zivara_obra_outra", "create user x@localhost", "select * from mysql.user",
                                    "create trigger tg before insert on t for each row set new.x=2"})
            EXPECT_FALSE(work.execute(QString::fromLatin1(refused)).ok) << refused;
        EXPECT_EQ(queryRows(work, QStringLiteral("select load_file('/etc/hostname') is null")), QStringList{"1"});
    }
    EXPECT_EQ(queryRows(admin, QStringLiteral("select count(*) from mysql.global_priv where user=") + admin.quote(user)),
              QStringList{"0"});
    conn.execute(QStringLiteral("drop database if exists `%1`").arg(own));
}

// Work accounts of one kind made on two sessions at once (two workstations'
// consoles) each keep their own: one starting or ending leaves the other
// logging in and working; the account of a session that ended without
// dropping it goes at the next one's start.
TEST_F(DbTest, WorkAccountsOfSessionsAtOnceEachKeepTheirOwn)
{
    const QString own = folder->base() + QStringLiteral("_obras");
    ASSERT_TRUE(conn.execute(QStringLiteral("create database if not exists `%1`").arg(own)).ok);
    ASSERT_TRUE(conn.execute(QStringLiteral("create table `%1`.t (x int)").arg(own)).ok);
    const QString stem = QStringLiteral("zivara_obras");
    auto adminSession = [](db::Connection& admin) {
        admin.host = testServerHost();
        admin.port = testServerPort();
        return admin.connect();
    };
    // A fresh log-in on the account inserts `x`: its password and rights hold.
    auto works = [&](const db::WorkAccount& account, int x) {
        db::Connection work(QStringLiteral("work"));
        account.applyTo(work, own);
        return work.connect() && work.execute(QStringLiteral("insert into t values (%1)").arg(x)).ok;
    };
    auto exists = [&](const QString& user) {
        return queryRows(conn, QStringLiteral("select count(*) from mysql.global_priv where user=") + conn.quote(user))
            != QStringList{"0"};
    };
    db::Connection adminA(QStringLiteral("a")), adminB(QStringLiteral("b")), adminC(QStringLiteral("c"));
    ASSERT_TRUE(adminSession(adminA) && adminSession(adminB) && adminSession(adminC));
    db::WorkAccount a(adminA, stem);
    ASSERT_TRUE(a.create({own}, db::WorkAccount::loadRights())) << qPrintable(a.lastError());
    EXPECT_TRUE(works(a, 1));
    QString dead;
    {
        db::WorkAccount b(adminB, stem);
        ASSERT_TRUE(b.create({own}, db::WorkAccount::loadRights())) << qPrintable(b.lastError());
        EXPECT_NE(b.user(), a.user());
        EXPECT_TRUE(works(a, 2)) << "the other's start took the account";
        EXPECT_TRUE(works(b, 3));
        // A workstation that dies with its account made.
        db::WorkAccount c(adminC, stem);
        ASSERT_TRUE(c.create({own}, db::WorkAccount::loadRights())) << qPrintable(c.lastError());
        dead = c.user();
        adminC.disconnect();
        adminC.port = 1;  // nothing of it reaches the server any more
        EXPECT_TRUE(exists(dead));
    }
    // The server ends the session after its client went: the lock it held
    // is taken (and freed) once it has.
    const QString deadLock = conn.quote(QStringLiteral("zivara.conta.") + dead);
    ASSERT_EQ(queryRows(conn, QStringLiteral("select get_lock(%1, 60) + release_lock(%1)").arg(deadLock)), QStringList{"2"});
    EXPECT_TRUE(works(a, 4)) << "the other's end dropped the account";
    {
        db::WorkAccount d(adminB, stem);
        ASSERT_TRUE(d.create({own}, db::WorkAccount::loadRights())) << qPrintable(d.lastError());
        EXPECT_FALSE(exists(dead)) << "the account of the session that died stayed";
        EXPECT_TRUE(works(a, 5));
    }
    const QString user = a.user();
    a.drop();
    EXPECT_FALSE(exists(user));
    EXPECT_EQ(queryRows(conn, QStringLiteral("select group_concat(x order by x) from `%1`.t").arg(own)), QStringList{"1,2,3,4,5"});
    conn.execute(QStringLiteral("drop database if exists `%1`").arg(own));
}

// The writes a transaction sends on without waiting go to the server in one
// text: each answer is its own (rows, insert value, what the server changed
// of its values, with the empty dates left out as for a write alone), and a
// text that holds a second statement is never sent, whoever sends it.
TEST_F(DbTest, WritesSentTogetherKeepTheirOwnAnswersAndChangedValues)
{
    ASSERT_TRUE(conn.execute(QStringLiteral("create table together (recno int auto_increment primary key, n int, nome varchar(3), dia date)")).ok);
    QStringList said;
    db::ChangedValueHandler program = db::setChangedValueHandler([&](const db::ChangedValue& v) { said << v.column; });
    {
        db::WriteTransaction t(conn);
        db::WriteStatements& w = t.statements();
        std::uint64_t first = 0, second = 0;
        // Closed by a comment and a separator, as a caller may close it.
        ASSERT_TRUE(w.send(QStringLiteral("insert into together (n, nome, dia) values (1, 'abcd', '') -- the first;"), &first));
        ASSERT_TRUE(w.send(QStringLiteral("update together set n=n+1 where n in (1, 5)")));
        ASSERT_TRUE(w.send(QStringLiteral("insert into together (n, nome) values (7, 'a;b'),(8,'x')"), &second));
        EXPECT_EQ(first, 0u) << "nothing is sent before an answer is asked for";
        EXPECT_TRUE(w.ok()) << qPrintable(w.error());
        EXPECT_NE(first, 0u);
        EXPECT_EQ(second, first + 1);
        EXPECT_EQ(w.affectedRows(), 2u) << "the last write's rows";
        EXPECT_TRUE(said.isEmpty()) << "told at the commit";
        EXPECT_TRUE(t.commit()) << qPrintable(t.error());
    }
    db::setChangedValueHandler(std::move(program));
    EXPECT_EQ(said, QStringList{"nome"}) << "the first write's cut name, not its empty date";
    EXPECT_EQ(queryRows(conn, QStringLiteral("select group_concat(concat(n,':',nome) order by recno) from together")),
              QStringList{"2:abc,7:a;b,8:x"});
    // A text of two statements is refused as the server refused it when it
    // took one statement a text, and its second statement is not run, also
    // on a session that took several in one text just before; a trigger's
    // definition goes whole.
    ASSERT_TRUE(conn.execute(QStringLiteral("create trigger together_n before insert on together for each row begin "
                                            "if new.n = 0 then set new.n = 1; end if; end"))
                    .ok)
        << qPrintable(conn.lastErrorText());
    for (const QString& two : {QStringLiteral("select 1; delete from together"), QStringLiteral("select 1 --x; delete from together"),
                               QStringLiteral("select 1; /*!delete from together*/"),
                               QStringLiteral("select 'a' #\r'\n; delete from together; -- '")}) {
        SCOPED_TRACE(qPrintable(two));
        EXPECT_FALSE(conn.execute(two).ok);
        EXPECT_EQ(conn.lastErrorNumber(), 1064);
        db::WriteTransaction t(conn);
        EXPECT_TRUE(t.statements().send(QStringLiteral("update together set n=n+100 where n=2")));
        EXPECT_TRUE(t.statements().send(QStringLiteral("update together set n=n+100 where n=7")));
        t.statements().send(two);
        EXPECT_FALSE(t.commit());
        EXPECT_FALSE(conn.execute(two).ok) << "after writes sent together";
    }
    EXPECT_EQ(queryRows(conn, QStringLiteral("select count(*) from together")), QStringList{"3"});
    EXPECT_TRUE(conn.execute(QStringLiteral("insert into together (n) values (0)")).ok) << "the trigger was made";
    EXPECT_EQ(queryRows(conn, QStringLiteral("select max(n) from together")), QStringList{"8"});
    EXPECT_TRUE(conn.execute(QStringLiteral("delete from together where n=1")).ok);
    EXPECT_EQ(queryRows(conn, QStringLiteral("select sum(n) from together")), QStringList{"17"});
}

TEST_F(DbTest, AnEmptyDateIsNoCutWhateverOtherDatabasesNameLikeIt)
{
    // Another database's table has a column of the same name that is no date.
    const QString other = folder->base() + QStringLiteral("_outra");
    ASSERT_TRUE(conn.execute(QStringLiteral("create database if not exists `%1`").arg(other)).ok);
    ASSERT_TRUE(conn.execute(QStringLiteral("create table `%1`.pessoa (demissao varchar(10))").arg(other)).ok);
    ASSERT_TRUE(conn.execute(QStringLiteral("create table vazia (demissao date, nome varchar(3))")).ok);
    QStringList said;
    db::ChangedValueHandler program = db::setChangedValueHandler([&](const db::ChangedValue& v) { said << v.column; });
    EXPECT_TRUE(conn.execute(QStringLiteral("insert into vazia values ('', 'ab')")).ok);
    EXPECT_TRUE(conn.execute(QStringLiteral("insert into vazia values ('2024-01-10', 'abcd')")).ok);
    db::setChangedValueHandler(std::move(program));
    EXPECT_EQ(said, QStringList{"nome"});
    conn.execute(QStringLiteral("drop database if exists `%1`").arg(other));
}

} // namespace

namespace {

class DbEditTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        conn.execute(QStringLiteral("drop table if exists ed"));
        ASSERT_TRUE(conn.execute(QStringLiteral(
            "create table ed (recno int auto_increment primary key, nome varchar(40), valor double(16,4), dia date, obs blob) "
            "engine=InnoDB default charset=latin1")).ok);
        ASSERT_TRUE(conn.execute(QStringLiteral("insert into ed (nome, valor, dia) values ('Ana', 1.5, '2008-02-29'), ('Bia', 2, null), ('Caio', 3, null)")).ok);
    }
    QString value(const QString& sql)
    {
        db::Query q(&conn);
        return q.open(sql) && !q.isEmpty() ? q.field(0).asString() : QStringLiteral("<none>");
    }
};

TEST_F(DbEditTest, EditAppendDeleteWriteBackToTheTable)
{
    db::Query q(&conn);
    ASSERT_TRUE(q.open(QStringLiteral("select * from ed order by recno")));
    q.moveTo(2);
    q.edit();
    EXPECT_EQ(q.state(), db::DatasetState::Edit);
    q.fieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("D'Ávila \\ ção"));
    q.fieldByName(QStringLiteral("valor")).setAsString(QStringLiteral("1.234,56"));
    q.fieldByName(QStringLiteral("dia")).setAsString(QStringLiteral("31/01/08"));
    q.fieldByName(QStringLiteral("obs")).setAsString(QStringLiteral("nota ção"));
    q.post();
    EXPECT_EQ(q.state(), db::DatasetState::Browse);
    EXPECT_EQ(value(QStringLiteral("select nome from ed where recno = 2")), QStringLiteral("D'Ávila \\ ção"));
    EXPECT_EQ(value(QStringLiteral("select valor from ed where recno = 2")), QStringLiteral("1234,56"));
    EXPECT_EQ(value(QStringLiteral("select dia from ed where recno = 2")), QStringLiteral("31/01/08"));
    EXPECT_EQ(value(QStringLiteral("select obs from ed where recno = 2")), QStringLiteral("nota ção"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from ed where nome = 'Ana'")), QStringLiteral("1")) << "other rows untouched";
    // A blob emptied (not nulled) is written as an empty value.
    q.edit();
    q.fieldByName(QStringLiteral("obs")).setAsBytes(QByteArray(""));
    q.post();
    EXPECT_EQ(value(QStringLiteral("select concat('[', obs, ']') from ed where recno = 2")), QStringLiteral("[]"));

    q.append();
    q.fieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("Duda"));
    q.post();
    EXPECT_EQ(q.fieldByName(QStringLiteral("recno")).asInteger(), 4) << "the new key comes back";
    EXPECT_EQ(q.recordCount(), 4);
    EXPECT_TRUE(q.fieldByName(QStringLiteral("dia")).isNull());

    q.first();
    q.remove();
    EXPECT_EQ(value(QStringLiteral("select count(*) from ed")), QStringLiteral("3"));
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.fieldByName(QStringLiteral("nome")).asString(), QStringLiteral("D'Ávila \\ ção"));
}

TEST_F(DbEditTest, CancelRestoresAndMovingPostsPendingChanges)
{
    db::Query q(&conn);
    ASSERT_TRUE(q.open(QStringLiteral("select recno, nome from ed order by recno")));
    q.edit();
    q.fieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("X"));
    q.cancel();
    EXPECT_EQ(q.fieldByName(QStringLiteral("nome")).asString(), QStringLiteral("Ana"));
    q.append();
    q.cancel();
    EXPECT_EQ(q.recordCount(), 3);
    q.edit();
    q.fieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("Ana Maria"));
    q.next();  // leaving the row posts it
    EXPECT_EQ(value(QStringLiteral("select nome from ed where recno = 1")), QStringLiteral("Ana Maria"));
    EXPECT_THROW(q.fieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("fora")), db::Error)
        << "writing needs edit or insert";
}

TEST_F(DbEditTest, FailedPostKeepsTheRowAndReportsTheError)
{
    db::Query q(&conn);
    ASSERT_TRUE(q.open(QStringLiteral("select * from ed order by recno")));
    q.edit();
    q.fieldByName(QStringLiteral("recno")).setAsInteger(2);  // a key already taken
    EXPECT_THROW(q.post(), db::Error);
    EXPECT_EQ(q.state(), db::DatasetState::Edit);
    EXPECT_EQ(q.lastErrorNumber(), 1062);
    q.cancel();
    db::Query joined(&conn);
    ASSERT_TRUE(joined.open(QStringLiteral("select a.nome, b.nome from ed a join ed b on a.recno = b.recno")));
    joined.edit();
    joined.field(0).setAsString(QStringLiteral("x"));
    EXPECT_NO_THROW(joined.cancel());
}

// A row handler that writes the row, settles it and goes on: what follows
// sees the row as written (browse, its new key), may post the dataset again
// through the same handler, and the first post neither settles it twice nor
// loses afterPost.
TEST_F(DbEditTest, AWriteHandlerSettlesItsRowAndGoesOn)
{
    db::Query q(&conn);
    QStringList seen;
    int afterPosts = 0;
    q.events.afterPost = [&](db::Query&) { ++afterPosts; };
    q.events.writeRow = [&](db::Query& d, const QString& statement) -> std::uint64_t {
        const db::ExecResult r = conn.execute(statement);
        if (!r.ok)
            throw db::Error("write failed");
        if (d.fieldByName(QStringLiteral("nome")).asString() == QStringLiteral("sem seguimento"))
            return r.insertId;
        d.written(r.insertId);
        seen << QStringLiteral("%1 %2 %3")
                    .arg(d.state() == db::DatasetState::Browse ? "browse" : "editing")
                    .arg(d.fieldByName(QStringLiteral("recno")).asString(), QString::number(d.recordCount()));
        d.written(999);  // a second settle of the same write does nothing
        // The follow-up edits the row it stands on and posts it again.
        if (d.fieldByName(QStringLiteral("nome")).asString() == QStringLiteral("Duda")) {
            d.edit();
            d.fieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("Duda (seguida)"));
            d.post();
        }
        return r.insertId;
    };
    ASSERT_TRUE(q.open(QStringLiteral("select * from ed order by recno")));
    q.append();
    q.fieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("Duda"));
    q.post();
    EXPECT_EQ(seen, (QStringList{"browse 4 4", "browse 4 4"})) << "the nested post settles as its own";
    EXPECT_EQ(afterPosts, 2);
    EXPECT_EQ(q.state(), db::DatasetState::Browse);
    EXPECT_EQ(q.fieldByName(QStringLiteral("recno")).asInteger(), 4);
    EXPECT_EQ(value(QStringLiteral("select nome from ed where recno = 4")), QStringLiteral("Duda (seguida)"));
    // A handler that does not settle leaves the post to do it.
    q.append();
    q.fieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("sem seguimento"));
    q.post();
    EXPECT_EQ(q.fieldByName(QStringLiteral("recno")).asInteger(), 5);
    EXPECT_EQ(afterPosts, 3);
    // Outside a handler's write, settling does nothing.
    q.edit();
    q.written(77);
    EXPECT_EQ(q.state(), db::DatasetState::Edit);
    q.cancel();
    // A handler that writes from the fields takes the post, the statement
    // handler is not asked, and the row settles with its key.
    q.events.writeFields = [&](db::Query& d) -> std::uint64_t {
        const db::ExecResult r = conn.execute(QStringLiteral("insert into ed (nome) values (%1)")
                                                  .arg(db::quote(d.fieldByName(QStringLiteral("nome")).asString())));
        if (!r.ok)
            throw db::Error("write failed");
        return r.insertId;
    };
    q.events.writeRow = [](db::Query&, const QString&) -> std::uint64_t {
        ADD_FAILURE() << "the statement handler was asked beside the fields' one";
        return 0;
    };
    q.append();
    q.fieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("dos campos"));
    q.post();
    EXPECT_EQ(q.state(), db::DatasetState::Browse);
    EXPECT_EQ(q.fieldByName(QStringLiteral("recno")).asInteger(), 6);
    EXPECT_EQ(value(QStringLiteral("select nome from ed where recno = 6")), QStringLiteral("dos campos"));
    EXPECT_EQ(afterPosts, 4);
}

TEST_F(DbEditTest, FilterLocateAndEvents)
{
    db::Query q(&conn);
    int scrolls = 0;
    int posts = 0;
    q.events.afterScroll = [&](db::Query&) { ++scrolls; };
    q.events.beforePost = [&](db::Query& d) {
        ++posts;
        d.fieldByName(QStringLiteral("valor")).setAsFloat(9);
    };
    q.events.filterRecord = [](const db::Query& d) { return d.fieldByName(QStringLiteral("valor")).asFloat() >= 2; };
    ASSERT_TRUE(q.open(QStringLiteral("select * from ed order by recno")));
    EXPECT_EQ(q.recordCount(), 3);
    q.setFiltered(true);
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.fieldByName(QStringLiteral("nome")).asString(), QStringLiteral("Bia"));
    EXPECT_TRUE(q.locate(QStringLiteral("nome"), {QStringLiteral("caio")}));
    EXPECT_EQ(q.recNo(), 2);
    EXPECT_FALSE(q.locate(QStringLiteral("nome"), {QStringLiteral("Ana")})) << "filtered out";
    EXPECT_TRUE(q.locate(QStringLiteral("nome;valor"), {QStringLiteral("Bi"), QStringLiteral("2")}, true, true));
    EXPECT_GE(scrolls, 2);
    q.edit();
    q.post();
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(value(QStringLiteral("select valor from ed where nome = 'Bia'")), QStringLiteral("9"));
    q.setFiltered(false);
    EXPECT_EQ(q.recordCount(), 3);
}

// A row's values are read from the server's result the first time it is
// asked for: rows added and removed around rows not read yet keep every row
// in its place, and a value holding a zero byte keeps its length.
TEST_F(DbEditTest, RowsReadInAnyOrderKeepTheirPlacesAroundAddedAndRemovedOnes)
{
    ASSERT_TRUE(conn.execute(QStringLiteral("insert into ed (nome, obs) values (null, 'a\\0b')")).ok);
    db::Query q(&conn);
    ASSERT_TRUE(q.open(QStringLiteral("select * from ed order by recno")));
    const auto nameAt = [&](int position) { return q.fieldAt(position, QStringLiteral("nome")).asString(); };
    EXPECT_EQ(q.fieldAt(3, QStringLiteral("obs")).asBytes(), QByteArray("a\0b", 3));
    EXPECT_TRUE(q.fieldAt(3, QStringLiteral("nome")).isNull());
    q.moveTo(2);
    q.insert();  // before Bia, whose row was never read
    q.fieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("Nova"));
    q.post();
    EXPECT_EQ((QStringList{nameAt(0), nameAt(1), nameAt(2), nameAt(3)}),
              (QStringList{QStringLiteral("Ana"), QStringLiteral("Nova"), QStringLiteral("Bia"), QStringLiteral("Caio")}));
    q.first();
    q.remove();
    EXPECT_EQ(q.recordCount(), 4);
    EXPECT_EQ(nameAt(1), QStringLiteral("Bia"));
    q.append();
    q.cancel();
    EXPECT_TRUE(q.locate(QStringLiteral("nome"), {QStringLiteral("caio")}));
    EXPECT_EQ(q.recNo(), 3);
    EXPECT_EQ(value(QStringLiteral("select group_concat(nome order by recno) from ed")), QStringLiteral("Bia,Caio,Nova"));
}

} // namespace
