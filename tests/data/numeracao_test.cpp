// Document numbers: their formats, the wrap and the year, the numbers
// already stored, and two workstations drawing at the same time.
#include "fixtures.h"
#include "spawnself.h"
#include "schema_check.h"
#include "testserver.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "realhub.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/schemaengine.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// One hub serves the suite, while SetUp empties the tables and fixes the date for each test. With
// DataDisplay at 15/03/2024 the numbers carry the year 24 whenever the tests run.
class Numeracao : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        hub_ = new TestHub(QStringLiteral("num"));
        for (const char* table : {"contador", "venda", "os", "concluid", "atendcli", "estoque", "transito"})
            hub_->dataModule()->runBuilder(QLatin1String(table), false);
    }
    static void TearDownTestSuite()
    {
        delete hub_;
        hub_ = nullptr;
    }
    // Also called by hand from tests that loop over cases, so it has to work more than once within
    // a test.
    void SetUp() override
    {
        (*hub_)->setSetting(QStringLiteral("DataDisplay"), QStringLiteral("15/03/2024"));
        // With contador emptied too, a test starts without a counter row, and the first draw or
        // setCounter has to create it.
        for (const char* table : {"contador", "venda", "os", "concluid", "atendcli", "estoque"})
            ASSERT_TRUE(serverExec(QStringLiteral("delete from `%1`.%2").arg(base(), QLatin1String(table))));
    }

    static data::TGenericoDb* dm() { return hub_->dataModule(); }
    static QString base() { return hub_->folder().base(); }
    static QString counter(const QString& column)
    {
        return serverValue(QStringLiteral("select %1 from `%2`.contador").arg(column, base()));
    }
    // The value goes into the statement without quotes, so a text such as the year is passed as
    // '23' with its own.
    static void setCounter(const QString& column, const QString& value)
    {
        // A new row gets the year 24, the year of the fixed date, so a test that sets a counter
        // does not run into a change of year by accident.
        if (rowCount(base(), QStringLiteral("contador")) == 0) {
            ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.contador (anoatual) values ('24')").arg(base())));
        }
        ASSERT_TRUE(serverExec(QStringLiteral("update `%1`.contador set %2=%3").arg(base(), column, value)));
    }
    // Puts a number into a header table as if a document of that company already had it. The table
    // needs the columns empresa and numero.
    static void store(const QString& table, const QString& company, const QString& number)
    {
        ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.%2 (empresa, numero) values ('%3', '%4')")
                                   .arg(base(), table, company, number)));
    }

    static TestHub* hub_;
};
TestHub* Numeracao::hub_ = nullptr;

TEST_F(Numeracao, FirstNumberOnAnEmptyCounterCreatesTheRow)
{
    // The point of the test: an update alone would touch no row here, so the draw has to insert
    // one.
    ASSERT_EQ(rowCount(base(), QStringLiteral("contador")), 0);
    EXPECT_EQ(dm()->GeraNumero(QStringLiteral("LOJA"), QStringLiteral("VN"), QStringLiteral("venda")),
              QStringLiteral("VN-00000001/24"));
    // The number is returned and also kept in NumeroGerado; the two have to agree.
    EXPECT_EQ(dm()->NumeroGerado, QStringLiteral("VN-00000001/24"));
    EXPECT_EQ(rowCount(base(), QStringLiteral("contador")), 1);
    EXPECT_EQ(counter(QStringLiteral("venda")), QStringLiteral("1"));
    EXPECT_EQ(counter(QStringLiteral("anoatual")), QStringLiteral("24"));
}

// The formats, counters and wraps of the kinds.
TEST_F(Numeracao, KindsFormatsAndWraps)
{
    const struct {
        const char* kind;
        // The letter case counts: OR on Producao draws from producaoorcamento, on producao from
        // orcamento.
        const char* table;
        // Takes the place of the year, padded to two digits: 5 gives /05. For DAV it is put over
        // the counter's last digit: 123 in ten digits is 0000000123, and without its 3 and with 05
        // behind it the number reads DAV00000001205.
        const char* suffix;
        const char* column;
        // The value before the draw. The wraps come one step early: 99999998 goes to 1 for VN and
        // 9999998 goes to 1 in producaoorcamento, whereas orcamento does take 9999999.
        const char* before;
        // PV and DAV have ten digits with neither dash nor year, and ES is the bare number without
        // padding.
        const char* number;
        const char* after;
    } cases[] = {
        {"VN", "venda", "", "venda", "99999998", "VN-00000001/24", "1"},
        {"VN", "venda", "", "venda", "122", "VN-00000123/24", "123"},
        {"VN", "venda", "5", "venda", "122", "VN-00000123/05", "123"},
        {"OR", "Producao", "", "producaoorcamento", "9999998", "OR-00000001/24", "1"},
        {"OR", "producao", "", "orcamento", "9999998", "OR-09999999/24", "9999999"},
        {"OR", "os", "", "orcamento", "41", "OR-00000042/24", "42"},
        {"PV", "transito", "", "prevendapaf", "14", "PV0000000015", "15"},
        {"DAV", "os", "", "davpaf", "14", "DAV0000000015", "15"},
        {"DAV", "os", "5", "davpaf", "122", "DAV00000001205", "123"},
        {"ES", "estoque", "", "estoque", "1233", "1234", "1234"},
        {"FR", "venda", "", "atendimento", "9", "FR-00000010/24", "10"},
        {"AT", "CONCLUID", "", "devezi", "0", "AT-00000001/24", "1"},
        {"AT", "atendcli", "", "atendimento", "0", "AT-00000001/24", "1"},
        {"DC", "recpag", "", "numdocumento", "7", "DC-00000008/24", "8"},
        {"SI", "venda", "", "saidainterna", "99999999", "SI-00000001/24", "1"},
    };
    for (const auto& c : cases) {
        // The cases share one test, so without this call a case would find the counter row left by
        // the one before it.
        SetUp();
        setCounter(QLatin1String(c.column), QLatin1String(c.before));
        EXPECT_EQ(dm()->GeraNumero(QStringLiteral("LOJA"), QLatin1String(c.kind), QLatin1String(c.table), QLatin1String(c.suffix)),
                  QLatin1String(c.number))
            << c.kind << " " << c.table;
        // Checked besides the number, since a suffix can hide the counter's last digit.
        EXPECT_EQ(counter(QLatin1String(c.column)), QLatin1String(c.after)) << c.kind << " " << c.table;
    }
}

// Every document kind draws from its own column of contador, in its form,
// and skips a number its company already holds in the kind's header table.
TEST_F(Numeracao, EveryDocumentKindDrawsFromItsCounter)
{
    // The kinds come from the program's own table, so one added there is tested without a change
    // here.
    for (const data::DocumentKind& k : data::documentKinds()) {
        SetUp();
        const QString code = k.code.toString(), header = k.header.toString(), column = k.counter.toString();
        setCounter(column, QStringLiteral("40"));
        // The counter stands at 40 and the company already holds 41, so the draw has to step over
        // it, give 42 and leave 42 in the column.
        store(header, QStringLiteral("LOJA"), k.prefix.toString() + QStringLiteral("00000041/24"));
        EXPECT_EQ(dm()->GeraNumero(QStringLiteral("LOJA"), code, header), k.prefix.toString() + QStringLiteral("00000042/24"))
            << code.toStdString();
        EXPECT_EQ(counter(column), QStringLiteral("42")) << code.toStdString();
    }
}

TEST_F(Numeracao, NewYearChangesOnlyTheYearPart)
{
    // 5 goes on to 6 although the stored year is 23 and the date says 24: these numbers do not
    // restart with the year. The new year goes into anoatual with the same draw.
    setCounter(QStringLiteral("venda"), QStringLiteral("5"));
    setCounter(QStringLiteral("anoatual"), QStringLiteral("'23'"));
    EXPECT_EQ(dm()->GeraNumero(QStringLiteral("LOJA"), QStringLiteral("VN"), QStringLiteral("venda")),
              QStringLiteral("VN-00000006/24"));
    EXPECT_EQ(counter(QStringLiteral("anoatual")), QStringLiteral("24"));
}

TEST_F(Numeracao, StoredNumbersAreSkippedForTheSameCompanyOnly)
{
    // LOJA's own 1 is stepped over. The 2 belongs to OUTRA and does not stand in the way, so both
    // companies may hold VN-00000002/24.
    store(QStringLiteral("venda"), QStringLiteral("LOJA"), QStringLiteral("VN-00000001/24"));
    store(QStringLiteral("venda"), QStringLiteral("OUTRA"), QStringLiteral("VN-00000002/24"));
    EXPECT_EQ(dm()->GeraNumero(QStringLiteral("LOJA"), QStringLiteral("VN"), QStringLiteral("venda")),
              QStringLiteral("VN-00000002/24"));
    EXPECT_EQ(counter(QStringLiteral("venda")), QStringLiteral("2"));

    // A ledger document is never looked up.
    store(QStringLiteral("venda"), QStringLiteral("LOJA"), QStringLiteral("DC-00000001/24"));
    // The stored DC-00000001/24 is given out again, since the DC kind skips the search that the VN
    // draw made in the same table.
    EXPECT_EQ(dm()->GeraNumero(QStringLiteral("LOJA"), QStringLiteral("DC"), QStringLiteral("venda")),
              QStringLiteral("DC-00000001/24"));

    // A concluded activity is looked for among the open ones too, whatever
    // the company.
    store(QStringLiteral("atendcli"), QStringLiteral("OUTRA"), QStringLiteral("AT-00000001/24"));
    EXPECT_EQ(dm()->GeraNumero(QStringLiteral("LOJA"), QStringLiteral("AT"), QStringLiteral("concluid")),
              QStringLiteral("AT-00000002/24"));
    // ... and an open activity's number is never one already archived.
    store(QStringLiteral("concluid"), QStringLiteral("OUTRA"), QStringLiteral("AT-00000001/24"));
    // 2 again, because concluid and atendcli count in separate columns; with a shared one this
    // draw would give 3.
    EXPECT_EQ(dm()->GeraNumero(QStringLiteral("LOJA"), QStringLiteral("AT"), QStringLiteral("atendcli")),
              QStringLiteral("AT-00000002/24"));

    // A product code in use by any company is skipped.
    setCounter(QStringLiteral("estoque"), QStringLiteral("1233"));
    // Written by hand and not through store, because the code of a product stands in codigo and
    // not in numero.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.estoque (empresa, codigo) values ('OUTRA', '1234')").arg(base())));
    EXPECT_EQ(dm()->GeraNumero(QStringLiteral("LOJA"), QStringLiteral("ES"), QStringLiteral("estoque")), QStringLiteral("1235"));
}

TEST_F(Numeracao, TillSuffixCutsTheTenDigitCounter)
{
    setCounter(QStringLiteral("davpaf"), QStringLiteral("122"));
    // Draws 123, of which the number shows just the 12.
    const QString first = dm()->GeraNumero(QStringLiteral("LOJA"), QStringLiteral("DAV"), QStringLiteral("os"), QStringLiteral("5"));
    EXPECT_EQ(first, QStringLiteral("DAV00000001205"));
    store(QStringLiteral("os"), QStringLiteral("LOJA"), first);
    // 124 to 129 give the same number again: they are skipped.
    EXPECT_EQ(dm()->GeraNumero(QStringLiteral("LOJA"), QStringLiteral("DAV"), QStringLiteral("os"), QStringLiteral("5")),
              QStringLiteral("DAV00000001305"));
    // The column holds the full count and not the shortened one in the number, so the next draw
    // goes on from 130.
    EXPECT_EQ(counter(QStringLiteral("davpaf")), QStringLiteral("130"));
}

TEST_F(Numeracao, UnknownKindDrawsNothing)
{
    setCounter(QStringLiteral("venda"), QStringLiteral("5"));
    // Seven counters are read as one text, so a draw that advanced one of them, even the wrong
    // one, would show.
    const QString before = serverValue(QStringLiteral("select concat_ws(',', %1) from `%2`.contador")
                                           .arg(QStringLiteral("numdocumento,os,venda,compra,orcamento,atendimento,estoque"), base()));
    EXPECT_EQ(dm()->GeraNumero(QStringLiteral("LOJA"), QStringLiteral("XX"), QStringLiteral("venda")), QString());
    // Cleared too, so the number of an earlier draw cannot be taken for the result of this one.
    EXPECT_EQ(dm()->NumeroGerado, QString());
    EXPECT_EQ(serverValue(QStringLiteral("select concat_ws(',', %1) from `%2`.contador")
                              .arg(QStringLiteral("numdocumento,os,venda,compra,orcamento,atendimento,estoque"), base())),
              before);
}

// A counter the server does not advance draws no number: one at the top of
// its column (a kind without wrap) would give the same number again, one
// whose column is gone cannot be read. The failure is logged and raised.
TEST_F(Numeracao, ACounterThatCannotAdvanceIsRefused)
{
    const struct {
        const char* kind;
        const char* table;
        const char* column;
        // %1 takes the name of the database. The second case changes the table itself, which SetUp
        // does not undo because it deletes rows only.
        const char* breakIt;
    } cases[] = {
        {"ES", "estoque", "estoque", "update `%1`.contador set estoque=2147483647"},
        {"CP", "", "compra", "alter table `%1`.contador drop compra"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        SetUp();
        setCounter(QStringLiteral("venda"), QStringLiteral("5"));
        ASSERT_TRUE(serverExec(QString::fromLatin1(c.breakIt).arg(base())));
        // compra is left out, since the second case has dropped it and the query would fail.
        const QString before = serverValue(QStringLiteral("select concat_ws(',', anoatual, venda, estoque) from `%1`.contador").arg(base()));
        // A negative count is taken as 0, so that logged + 1 still stands for exactly one new row.
        const int logged = std::max(0, rowCount(base(), (*hub_)->auditLog().auditTableName(),
                                    QStringLiteral("where operacao='Executa Sql Rede' and detalhe like '%update contador%'")));
        // Raised as an exception, unlike an unknown kind, which answers an empty text.
        EXPECT_THROW(dm()->GeraNumero(QStringLiteral("LOJA"), QLatin1String(c.kind), QLatin1String(c.table)), db::Error);
        // The year and the other counters stay as they were, so a refused draw leaves no half-done
        // change behind.
        EXPECT_EQ(serverValue(QStringLiteral("select concat_ws(',', anoatual, venda, estoque) from `%1`.contador").arg(base())),
                  before);
        EXPECT_EQ(rowCount(base(), (*hub_)->auditLog().auditTableName(),
                           QStringLiteral("where operacao='Executa Sql Rede' and detalhe like '%update contador%'")),
                  logged + 1);
    }
    // The dropped column comes back for the tests that follow.
    (*hub_)->schema().forgetSchemaCache();
    // The builder puts the missing column back. The column was dropped directly on the server,
    // behind the hub's back, so the remembered schema has to be forgotten first.
    hub_->dataModule()->runBuilder(QStringLiteral("contador"), false);
}

// Programs draw numbers from the same counter at the same moment, each on
// its own connection: no number comes out twice. Answers what each drew.
QList<QStringList> drawTogether(const QString& base, int programs, int each, const QString& kind)
{
    // Holds the files through which the programs talk. It is removed when the function returns, so
    // the results are read before that.
    QTemporaryDir outputs;
    // The children set up their programs first and say so; then they draw
    // together.
    const QString go = outputs.filePath(QStringLiteral("go"));
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < programs; ++i) {
        // The child reads these same names in DISABLED_Filho. The output and ready files are its
        // own, told apart by its index, while the go file is shared.
        QProcessEnvironment env;
        env.insert(QStringLiteral("ZIVARA_NUM_BASE"), base);
        env.insert(QStringLiteral("ZIVARA_NUM_OUT"), outputs.filePath(QString::number(i)));
        env.insert(QStringLiteral("ZIVARA_NUM_READY"), outputs.filePath(QStringLiteral("ready%1").arg(i)));
        env.insert(QStringLiteral("ZIVARA_NUM_GO"), go);
        env.insert(QStringLiteral("ZIVARA_NUM_COUNT"), QString::number(each));
        env.insert(QStringLiteral("ZIVARA_NUM_KIND"), kind);
        // The DISABLED_ prefix keeps the child out of a normal run of the tests; here it is
        // started by its full name.
        auto p = spawnSelf(QStringLiteral("NumeracaoConcorrente.DISABLED_Filho"), env);
        EXPECT_TRUE(p->waitForStarted());
        children.push_back(std::move(p));
    }
    for (int i = 0; i < programs; ++i)
        EXPECT_TRUE(waitForFile(outputs.filePath(QStringLiteral("ready%1").arg(i)), children[size_t(i)].get()));
    {
        // The file's existence is the signal and nothing is written into it. It is created once
        // the ready files of the children have been waited for.
        QFile f(go);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QList<QStringList> drawn;
    for (int i = 0; i < programs; ++i) {
        QProcess& p = *children[size_t(i)];
        // Up to three minutes for a child to set up, draw and write its file, which is complete
        // only after it has ended.
        EXPECT_TRUE(p.waitForFinished(180000));
        EXPECT_EQ(p.exitCode(), 0);
        QFile f(outputs.filePath(QString::number(i)));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // One number per line in the order drawn. The line break after the last one would give an
        // empty entry, which is skipped.
        drawn << QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    return drawn;
}

TEST_F(Numeracao, TwoWorkstationsNeverDrawTheSameNumber)
{
    constexpr int kEach = 200;
    const QList<QStringList> drawn = drawTogether(base(), 2, kEach, QStringLiteral("VN"));
    ASSERT_EQ(drawn.size(), 2);
    ASSERT_EQ(drawn[0].size(), kEach);
    ASSERT_EQ(drawn[1].size(), kEach);
    const QStringList all = drawn[0] + drawn[1];
    // 400 distinct numbers out of 400 drawn, within the programs as well as between them.
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 2 * kEach);
    // SetUp left no counter row, so ending at exactly 400 shows that no number was passed over
    // either.
    EXPECT_EQ(counter(QStringLiteral("venda")), QString::number(2 * kEach));
    // The two really drew at the same time: their numbers interleave.
    EXPECT_LT(drawn[0].first(), drawn[1].last());
    // Comparing as text is right here because the numbers have the same length, padded with zeros.
    // Had one program finished before the other began, one of the two comparisons would fail.
    EXPECT_LT(drawn[1].first(), drawn[0].last());
}

// The yearly document numbers of the ledger postings: four workstations
// drawing at once, one of them starting the new year, share one run of
// numbers.
TEST_F(Numeracao, FourWorkstationsDrawDistinctYearlyDocumentNumbers)
{
    setCounter(QStringLiteral("anoatual"), QStringLiteral("'23'"));
    // These numbers restart with the year, unlike those of GeraNumero, so the old count of 900
    // must not show in the results.
    setCounter(QStringLiteral("numdocumento"), QStringLiteral("900"));
    // Tells the child to call NumeroDocumentoAnual; with another text it draws VN numbers.
    const QList<QStringList> drawn = drawTogether(base(), 4, 50, QStringLiteral("DC-ano"));
    QStringList all;
    for (const QStringList& d : drawn)
        all += d;
    ASSERT_EQ(all.size(), 200);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 200);
    // The first and the last of 4 times 50 draws, in five digits. Two programs both starting the
    // year would have given out 1 twice, and the run would have ended short of 200.
    EXPECT_TRUE(all.contains(QStringLiteral("DC-00001/24")));
    EXPECT_TRUE(all.contains(QStringLiteral("DC-00200/24")));
}

// The other workstation of the test above: a program of its own on the same
// databases, started by it.
TEST(NumeracaoConcorrente, DISABLED_Filho)
{
    // Set by drawTogether; without it the test stops at the next line, before touching a database.
    const QString base = qEnvironmentVariable("ZIVARA_NUM_BASE");
    ASSERT_FALSE(base.isEmpty());
    QTemporaryDir parent;
    // The folder is named after the database handed over, which is how this program's hub comes to
    // work on the same one as the test that started it.
    const QString folder = parent.path() + QLatin1Char('/') + base;
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile location(folder + QStringLiteral("/Zivara.ini"));
    ASSERT_TRUE(location.open(QIODevice::WriteOnly));
    location.write("LOCAL IP\r\n");
    // Closed at once, so that the content is on disk before the hub starts from this folder.
    location.close();

    shell::TFormDazivid hub(folder);
    hub.schema().statusPanelOnCreate = false;
    ASSERT_TRUE(hub.FormCreate());
    // Settings of the parent's hub do not reach this process, so the date is fixed here again to
    // give the year 24.
    hub.setSetting(QStringLiteral("DataDisplay"), QStringLiteral("15/03/2024"));
    data::TGenericoDb dm(hub);

    {
        QFile ready(qEnvironmentVariable("ZIVARA_NUM_READY"));
        // Said after the hub and the data module are up, so that the differing start-up times do
        // not spread the draws apart.
        ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(waitForFile(qEnvironmentVariable("ZIVARA_NUM_GO")));
    QByteArray out;
    // A missing or unreadable count becomes 0, and the output file is then empty.
    const int count = qEnvironmentVariable("ZIVARA_NUM_COUNT").toInt();
    const bool yearly = qEnvironmentVariable("ZIVARA_NUM_KIND") == QStringLiteral("DC-ano");
    // The numbers are gathered in memory and written after the last draw, which leaves no file
    // access between draws and keeps the programs close together.
    for (int i = 0; i < count; ++i)
        out += (yearly ? dm.NumeroDocumentoAnual()
                       : dm.GeraNumero(QStringLiteral("LOJA"), QStringLiteral("VN"), QStringLiteral("venda")))
                   .toUtf8()
               + '\n';
    QFile f(qEnvironmentVariable("ZIVARA_NUM_OUT"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(out);
}

} // namespace
