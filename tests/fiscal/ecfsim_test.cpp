// The simulated fiscal printer: its refusals, its files and the ecfsim tool.
#include "platform/devices/ecf/daruma32.h"
#include "filebytes.h"
#include "platform/devices/ecf/engine.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace ecf;
using fiscal_testing::fileBytes;

namespace {

class Engine_ : public ::testing::Test {
public:
    QTemporaryDir root;
    Engine engine{root.path()};
    void SetUp() override { engine.reset(QStringLiteral("BE0000000000000000001"), QStringLiteral("Bematech - MP2100 TH FI")); }

    Outcome call(const std::function<Outcome()>& op)
    {
        const Outcome begun = engine.begin(QStringLiteral("test"));
        return begun.ok() ? op() : begun;
    }
    Item item(const QString& reg, qint64 quantity = 1000, qint64 price = 10000)
    {
        Item i;
        i.code = QStringLiteral("1");
        i.description = QStringLiteral("ARROZ");
        i.reg = reg;
        i.quantity = quantity;
        i.unitPrice = price;
        return i;
    }
    void sell(const QString& reg = QStringLiteral("01"))
    {
        ASSERT_TRUE(call([&] { return engine.sellItem(item(reg)); }).ok());
    }
};

TEST_F(Engine_, RefusesWhatAPrinterRefusesAndKeepsItsState)
{
    struct Case {
        const char* name;
        std::function<void(Engine_&)> before;
        std::function<Outcome(Engine&)> refused;
        Refusal why;
    };
    const std::vector<Case> cases{
        {"item without a coupon", [](Engine_&) {}, [](Engine& e) { return e.sellItem(Item{0, "1", "X", "01", {}, 1000, 1000}); },
         Refusal::NoDocument},
        {"item on an unprogrammed register",
         [](Engine_& t) { t.call([&] { return t.engine.openCoupon({}, {}, {}); }); },
         [](Engine& e) { return e.sellItem(Item{0, "1", "X", "09", {}, 1000, 1000}); }, Refusal::BadRegister},
        {"item cancelled twice",
         [](Engine_& t) {
             t.call([&] { return t.engine.openCoupon({}, {}, {}); });
             t.sell();
             t.call([&] { return t.engine.cancelItem(1); });
         },
         [](Engine& e) { return e.cancelItem(1); }, Refusal::ItemCancelled},
        {"close underpaid",
         [](Engine_& t) {
             t.call([&] { return t.engine.openCoupon({}, {}, {}); });
             t.sell();
             t.call([&] { return t.engine.startClosing(0); });
             t.call([&] { return t.engine.pay(QStringLiteral("Dinheiro"), 999); });
         },
         [](Engine& e) { return e.endClosing({}); }, Refusal::Underpaid},
        {"payment under a form not programmed",
         [](Engine_& t) {
             t.call([&] { return t.engine.openCoupon({}, {}, {}); });
             t.sell();
         },
         [](Engine& e) { return e.pay(QStringLiteral("CHEQUE"), 1000); }, Refusal::FormMissing},
        {"coupon after the day's Z", [](Engine_& t) { t.call([&] { return t.engine.zReduction(); }); },
         [](Engine& e) { return e.openCoupon({}, {}, {}); }, Refusal::DayClosed},
        {"linked voucher without a linkable payment",
         [](Engine_& t) {
             t.call([&] { return t.engine.openCoupon({}, {}, {}); });
             t.sell();
             t.call([&] { return t.engine.pay(QStringLiteral("Dinheiro"), 1000); });
             t.call([&] { return t.engine.endClosing({}); });
         },
         [](Engine& e) { return e.openLinkedVoucher(QStringLiteral("Dinheiro"), 1000, 0); }, Refusal::NotLinkable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.before(*this);
        const QByteArray before = fileBytes(engine.statePath());
        const Outcome o = call([&] { return c.refused(engine); });
        EXPECT_EQ(o.refusal, c.why);
        EXPECT_EQ(engine.status().st2 & 1, 1);
        EXPECT_EQ(fileBytes(engine.statePath()), before);
    }
}

TEST_F(Engine_, ZRaisesTheReductionCounterAndClosesTheDay)
{
    ASSERT_TRUE(call([&] { return engine.openCoupon({}, {}, {}); }).ok());
    sell();
    ASSERT_TRUE(call([&] { return engine.pay(QStringLiteral("Dinheiro"), 1000); }).ok());
    ASSERT_TRUE(call([&] { return engine.endClosing({}); }).ok());
    const int coo = engine.state().coo;
    ASSERT_TRUE(call([&] { return engine.zReduction(); }).ok());
    EXPECT_EQ(engine.state().crz, 1);
    EXPECT_EQ(engine.state().coo, coo + 1);
    EXPECT_EQ(engine.state().gt, 1000);
    EXPECT_EQ(engine.state().reductions.back().gross, 1000);
    EXPECT_EQ(call([&] { return engine.zReduction(); }).refusal, Refusal::DayClosed);
}

TEST_F(Engine_, AnEarlierOpenDayAsksForItsZFirst)
{
    ASSERT_TRUE(call([&] { return engine.openCoupon({}, {}, {}); }).ok());
    ASSERT_TRUE(call([&] { return engine.cancelCoupon(); }).ok());
    engine.setClockOffset(86400);  // the next day, with yesterday's movement
    EXPECT_EQ(call([&] { return engine.openCoupon({}, {}, {}); }).refusal, Refusal::ZPending);
    ASSERT_TRUE(call([&] { return engine.zReduction(); }).ok());
    EXPECT_TRUE(call([&] { return engine.openCoupon({}, {}, {}); }).ok());
}

TEST_F(Engine_, ReadsTheStateAgainWhenAnotherProcessChangedIt)
{
    ASSERT_TRUE(call([&] { return engine.openCoupon({}, {}, {}); }).ok());
    Engine other(root.path());
    ASSERT_TRUE(other.load());
    ASSERT_TRUE(other.begin(QStringLiteral("test")).ok());
    ASSERT_TRUE(other.sellItem(item(QStringLiteral("02"))).ok());
    ASSERT_TRUE(call([&] { return engine.sellItem(item(QStringLiteral("01"))); }).ok());
    ASSERT_EQ(engine.state().doc.items.size(), 2u);
    EXPECT_EQ(engine.state().doc.items[0].reg, QStringLiteral("02"));
}

TEST_F(Engine_, FaultsAnswerAsThePrinterWould)
{
    Faults f;
    f.fails.push_back({QStringLiteral("Bematech_FI_VendeItem"), 2, -2, 0});
    f.silent = 1;
    engine.setFaults(f);
    EXPECT_EQ(engine.begin(QStringLiteral("x")).refusal, Refusal::NoAnswer);
    EXPECT_EQ(engine.status().ack, 0);
    EXPECT_TRUE(engine.begin(QStringLiteral("Bematech_FI_VendeItem")).ok());
    const Outcome second = engine.begin(QStringLiteral("Bematech_FI_VendeItem"));
    EXPECT_EQ(second.refusal, Refusal::Injected);
    EXPECT_EQ(second.code, -2);
    EXPECT_TRUE(engine.begin(QStringLiteral("Bematech_FI_VendeItem")).ok());  // once only

    f = {};
    f.foreignSerial = QStringLiteral("XX123");
    f.paperOut = true;
    engine.setFaults(f);
    ASSERT_TRUE(engine.begin(QStringLiteral("x")).ok());
    EXPECT_EQ(engine.serialAnswer(), QStringLiteral("XX123"));
    EXPECT_EQ(engine.openCoupon({}, {}, {}).refusal, Refusal::PaperOut);
    EXPECT_EQ(engine.status().st1 & 0x80, 0x80);
}

TEST_F(Engine_, ACouponInProgressIsReadWholeByAnotherProcess)
{
    ASSERT_TRUE(call([&] { return engine.openCoupon({}, {}, {}); }).ok());
    const QByteArray opened = fileBytes(engine.statePath());
    sell();
    sell(QStringLiteral("02"));
    sell(QStringLiteral("II"));
    ASSERT_TRUE(call([&] { return engine.cancelItem(2); }).ok());
    ASSERT_TRUE(call([&] { return engine.discountItem(3, 150); }).ok());
    // The items went to the changes, not into a state written again.
    EXPECT_EQ(fileBytes(engine.statePath()), opened);

    const auto sameAsEngine = [&] {
        Engine other(root.path());
        EXPECT_TRUE(other.load());
        EXPECT_EQ(other.state().toJson(), engine.state().toJson());
    };
    sameAsEngine();
    // A change cut by a kill in the middle of its line was never made, and
    // the changes after it are read.
    {
        QFile f(engine.changesPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
        f.write("{\"seq\":999,\"core\":{\"coo\":");
    }
    sameAsEngine();
    sell(QStringLiteral("03"));
    ASSERT_TRUE(call([&] { return engine.startClosing(-50); }).ok());
    ASSERT_TRUE(call([&] { return engine.pay(QStringLiteral("Dinheiro"), 2800); }).ok());
    sameAsEngine();
    EXPECT_EQ(engine.state().doc.items.size(), 4u);

    // The coupon's end writes the state whole and empties the changes.
    ASSERT_TRUE(call([&] { return engine.endClosing({}); }).ok());
    EXPECT_EQ(QFileInfo(engine.changesPath()).size(), 0);
    sameAsEngine();
    EXPECT_EQ(engine.state().lastCouponTotal, 1000 + 1000 - 150 + 1000 - 50);
}

// A change names only what the call changed; texts of any kind in the
// coupon read back as they were.
TEST_F(Engine_, AnotherProcessReadsTheCouponsTextsAndFiguresFromTheChanges)
{
    const QString name = QString::fromUtf8("Zé \"Aspas\" \\ barra\tfim\n\u00e7\u20ac\U0001F600");
    ASSERT_TRUE(call([&] { return engine.openCoupon(QStringLiteral("123.456.789-09"), name, QStringLiteral("Rua 1/2")); }).ok());
    for (int n = 0; n < 3; ++n)
        sell(n == 1 ? QStringLiteral("II") : QStringLiteral("01"));
    ASSERT_TRUE(call([&] { return engine.discountItem(2, 7); }).ok());
    const QList<QByteArray> lines = fileBytes(engine.changesPath()).trimmed().split('\n');
    ASSERT_EQ(lines.size(), 4);
    // An item changes the totals and the document, not the printer's identity.
    const QJsonObject core = QJsonDocument::fromJson(lines.at(1)).object().value(QStringLiteral("core")).toObject();
    EXPECT_TRUE(core.contains(QStringLiteral("gt")));
    EXPECT_FALSE(core.contains(QStringLiteral("serial")));
    Engine other(root.path());
    ASSERT_TRUE(other.load());
    EXPECT_EQ(other.state().toJson(), engine.state().toJson());
    EXPECT_EQ(other.state().doc.customerName, name);
}

TEST_F(Engine_, ACloseCutBeforeItsPaperIsFinishedWhenTheStateIsReadAgain)
{
    ASSERT_TRUE(call([&] { return engine.openCoupon({}, {}, {}); }).ok());
    sell();
    ASSERT_TRUE(call([&] { return engine.pay(QStringLiteral("Dinheiro"), 1000); }).ok());
    const qint64 journalBefore = QFileInfo(engine.journalPath()).size();
    const qint64 memoryBefore = QFileInfo(engine.memoryPath()).size();
    ASSERT_TRUE(call([&] { return engine.endClosing({}); }).ok());
    const QByteArray journal = fileBytes(engine.journalPath());
    const QByteArray memory = fileBytes(engine.memoryPath());

    // Killed after the state was saved: the paper cut in the middle of the
    // coupon, the memory not written.
    for (qint64 cut : {journalBefore, journalBefore + 30}) {
        SCOPED_TRACE(cut);
        QFile::resize(engine.journalPath(), cut);
        QFile::resize(engine.memoryPath(), memoryBefore);
        Engine next(root.path());
        ASSERT_TRUE(next.load());
        EXPECT_TRUE(next.state().doc.kind.isEmpty());
        EXPECT_EQ(fileBytes(engine.journalPath()), journal);
        EXPECT_EQ(fileBytes(engine.memoryPath()), memory);
    }
    // Read again with the paper whole: nothing is printed twice.
    Engine again(root.path());
    ASSERT_TRUE(again.load());
    ASSERT_TRUE(again.begin(QStringLiteral("test")).ok());
    EXPECT_EQ(fileBytes(engine.journalPath()), journal);
    EXPECT_EQ(fileBytes(engine.memoryPath()), memory);
}

TEST_F(Engine_, ADamagedStateAnswersNothingAndIsKept)
{
    ASSERT_TRUE(call([&] { return engine.openCoupon({}, {}, {}); }).ok());
    const QByteArray damaged = fileBytes(engine.statePath()).left(40);
    {
        QFile f(engine.statePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(damaged);
    }
    // The engine that wrote it and one of another process.
    Engine other(root.path());
    for (Engine* e : {&engine, &other}) {
        EXPECT_EQ(e->begin(QStringLiteral("a")).refusal, Refusal::NoAnswer);
        EXPECT_EQ(e->status().ack, 0);
        EXPECT_EQ(e->begin(QStringLiteral("b")).refusal, Refusal::NoAnswer);
        EXPECT_TRUE(e->damaged());
    }
    EXPECT_FALSE(Engine(root.path()).load());
    EXPECT_EQ(fileBytes(engine.statePath()), damaged);
}

TEST_F(Engine_, NumbersPastAnyCountInTheStateCountAsNone)
{
    // A hand edit: the sequence, the clock and the grand total far past
    // what a count holds.
    QJsonObject state = QJsonDocument::fromJson(fileBytes(engine.statePath())).object();
    state[QStringLiteral("seq")] = 3.3e79;
    state[QStringLiteral("clockOffset")] = -1e300;
    state[QStringLiteral("gt")] = 1e300;
    {
        QFile f(engine.statePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(state).toJson());
    }
    Engine other(root.path());
    ASSERT_TRUE(other.begin(QStringLiteral("a")).ok());
    ASSERT_TRUE(other.openCoupon({}, {}, {}).ok());
    const QJsonObject saved = QJsonDocument::fromJson(fileBytes(engine.statePath())).object();
    EXPECT_EQ(saved[QStringLiteral("seq")].toDouble(), 1.0);
    EXPECT_EQ(saved[QStringLiteral("clockOffset")].toDouble(), 0.0);
    EXPECT_EQ(saved[QStringLiteral("gt")].toDouble(), 0.0);
}

TEST_F(Engine_, ALineWiderThanThePaperIsWrappedWhole)
{
    QString text;
    for (int i = 0; i < 255; ++i)
        text += QChar(QLatin1Char('A' + char(i % 26)));
    ASSERT_TRUE(call([&] { return engine.openReport(); }).ok());
    ASSERT_TRUE(call([&] { return engine.printLine(text); }).ok());
    ASSERT_TRUE(call([&] { return engine.closeNonFiscal(QStringLiteral("report")); }).ok());
    const QStringList lines = QString::fromUtf8(fileBytes(engine.journalPath())).split(QLatin1Char('\n'));
    for (const QString& l : lines)
        EXPECT_LE(l.size(), 48) << qPrintable(l);
    const qsizetype first = lines.indexOf(text.left(48));
    ASSERT_GE(first, 0);
    QString joined;
    for (qsizetype i = first; i < first + 6; ++i)
        joined += lines[i].trimmed();
    EXPECT_EQ(joined, text);
}

// ------------------------------------------------------------------ the tool

class Tool : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString program = qEnvironmentVariable("ZIVARA_ECFSIM_TOOL");

    int run(const QStringList& args, QString* output = nullptr)
    {
        QProcess p;
        p.start(program, QStringList{QStringLiteral("--root"), root.path()} + args);
        p.waitForFinished(20000);
        if (output)
            *output = QString::fromUtf8(p.readAllStandardOutput());
        return p.exitCode();
    }
    QJsonObject state(const QString& serial)
    {
        return QJsonDocument::fromJson(fileBytes(root.path() + QLatin1Char('/') + serial + QStringLiteral("/state.json")))
            .object();
    }
    QJsonObject faults(const QString& serial)
    {
        return QJsonDocument::fromJson(fileBytes(root.path() + QLatin1Char('/') + serial + QStringLiteral("/faults.json")))
            .object();
    }
};

TEST_F(Tool, EveryVerbWorksOnItsRoot)
{
    ASSERT_FALSE(program.isEmpty());
    QString out;
    EXPECT_EQ(run({QStringLiteral("--help")}, &out), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("state.json")) && out.contains(QStringLiteral("calls.jsonl")));
    EXPECT_NE(run({QStringLiteral("show")}), 0);  // no printer yet

    ASSERT_EQ(run({QStringLiteral("reset"), QStringLiteral("SER1"), QStringLiteral("--model"), QStringLiteral("Yanco 8000")}), 0);
    ASSERT_EQ(run({QStringLiteral("reset"), QStringLiteral("SER2"), QStringLiteral("--model"),
                   QStringLiteral("Bematech - MP2100 TH FI")}),
              0);
    EXPECT_EQ(fileBytes(root.path() + QStringLiteral("/connected")).trimmed(), "SER2");
    EXPECT_EQ(run({QStringLiteral("connect"), QStringLiteral("SER1")}), 0);
    EXPECT_EQ(fileBytes(root.path() + QStringLiteral("/connected")).trimmed(), "SER1");
    EXPECT_NE(run({QStringLiteral("connect"), QStringLiteral("NOPE")}), 0);

    EXPECT_EQ(run({QStringLiteral("program"), QStringLiteral("rate"), QStringLiteral("18,00")}), 0);
    EXPECT_EQ(run({QStringLiteral("program"), QStringLiteral("form"), QStringLiteral("CHEQUE"), QStringLiteral("--linkable")}), 0);
    const QJsonObject s = state(QStringLiteral("SER1"));
    EXPECT_EQ(s[QStringLiteral("model")].toString(), QStringLiteral("Yanco 8000"));
    EXPECT_EQ(s[QStringLiteral("rates")].toArray().last()[QStringLiteral("rate")].toString(), QStringLiteral("1800"));
    EXPECT_TRUE(s[QStringLiteral("forms")].toArray().last()[QStringLiteral("linkable")].toBool());

    EXPECT_EQ(run({QStringLiteral("clock"), QStringLiteral("+15m")}), 0);
    EXPECT_EQ(state(QStringLiteral("SER1"))[QStringLiteral("clockOffset")].toInt(), 900);
    EXPECT_EQ(run({QStringLiteral("clock"), QStringLiteral("-1d")}), 0);
    EXPECT_EQ(state(QStringLiteral("SER1"))[QStringLiteral("clockOffset")].toInt(), -86400);
    EXPECT_EQ(run({QStringLiteral("clock"), QDateTime::currentDateTime().addSecs(7200).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))}), 0);
    EXPECT_NEAR(state(QStringLiteral("SER1"))[QStringLiteral("clockOffset")].toInt(), 7200, 5);
    EXPECT_NE(run({QStringLiteral("clock"), QStringLiteral("tomorrow")}), 0);

    struct FaultCase {
        QStringList args;
        const char* key;
        QJsonValue value;
    };
    const std::vector<FaultCase> faultCases{
        {{QStringLiteral("off")}, "off", true},
        {{QStringLiteral("paper-out")}, "paperOut", true},
        {{QStringLiteral("paper-low")}, "paperLow", true},
        {{QStringLiteral("silent"), QStringLiteral("3")}, "silent", 3},
        {{QStringLiteral("z-pending")}, "zPending", true},
        {{QStringLiteral("mf-full")}, "memoryFull", true},
        {{QStringLiteral("foreign-serial"), QStringLiteral("OTHER")}, "foreignSerial", QStringLiteral("OTHER")},
    };
    for (const FaultCase& c : faultCases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(run(QStringList{QStringLiteral("fault")} + c.args), 0);
        EXPECT_EQ(faults(QStringLiteral("SER1"))[QLatin1String(c.key)], c.value);
    }
    EXPECT_EQ(run({QStringLiteral("fault"), QStringLiteral("fail"), QStringLiteral("Bematech_FI_VendeItem"),
                   QStringLiteral("2"), QStringLiteral("-3")}),
              0);
    const QJsonObject fail = faults(QStringLiteral("SER1"))[QStringLiteral("fail")].toArray().first().toObject();
    EXPECT_EQ(fail[QStringLiteral("fn")].toString(), QStringLiteral("Bematech_FI_VendeItem"));
    EXPECT_EQ(fail[QStringLiteral("n")].toInt(), 2);
    EXPECT_EQ(fail[QStringLiteral("code")].toInt(), -3);
    EXPECT_NE(run({QStringLiteral("fault"), QStringLiteral("melted")}), 0);
    EXPECT_EQ(run({QStringLiteral("fault"), QStringLiteral("clear")}), 0);
    EXPECT_FALSE(faults(QStringLiteral("SER1"))[QStringLiteral("off")].toBool());

    EXPECT_EQ(run({QStringLiteral("show")}, &out), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("\"serial\": \"SER1\"")));
    EXPECT_EQ(run({QStringLiteral("show"), QStringLiteral("SER2")}, &out), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("\"serial\": \"SER2\"")));

    // The journal shows what the printer printed.
    Engine engine(root.path());
    ASSERT_TRUE(engine.load());
    ASSERT_TRUE(engine.begin(QStringLiteral("x")).ok());
    ASSERT_TRUE(engine.xReading().ok());
    EXPECT_EQ(run({QStringLiteral("journal")}, &out), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("LEITURA X")));

    // A signing key the Daruma library loads.
    const QString key = root.path() + QStringLiteral("/daruma.key");
    EXPECT_EQ(run({QStringLiteral("key"), key}), 0);
    EXPECT_TRUE(fileBytes(key).startsWith("-----BEGIN PRIVATE KEY-----"));
    simulator().setRoot(root.path());
    EXPECT_EQ(daruma32().Daruma_RSA_CarregaChavePrivada_Arquivo(key.toUtf8().constData()), 1);
}


TEST_F(Tool, ASerialIsOnlyLettersDigitsAndDashes)
{
    // A folder beside the root that a serial must not reach.
    QTemporaryDir outer;
    const QString inner = outer.path() + QStringLiteral("/root");
    const QString beside = outer.path() + QStringLiteral("/x/keep.txt");
    ASSERT_TRUE(QDir().mkpath(outer.path() + QStringLiteral("/x")));
    ASSERT_TRUE(QFile(beside).open(QIODevice::WriteOnly));
    const auto tool = [&](const QStringList& args) {
        QProcess p;
        p.start(program, QStringList{QStringLiteral("--root"), inner} + args);
        p.waitForFinished(20000);
        return p.exitCode();
    };
    const QString model = QStringLiteral("Bematech - MP2100 TH FI");
    ASSERT_EQ(tool({QStringLiteral("reset"), QStringLiteral("BE-0001"), QStringLiteral("--model"), model}), 0);
    for (const char* serial : {"../x", "", "..", "a/b", "BE 1", "x\\y", "ÁB1"}) {
        SCOPED_TRACE(serial);
        EXPECT_NE(tool({QStringLiteral("reset"), QString::fromUtf8(serial), QStringLiteral("--model"), model}), 0);
        EXPECT_NE(tool({QStringLiteral("connect"), QString::fromUtf8(serial)}), 0);
        if (*serial) {
            EXPECT_NE(tool({QStringLiteral("show"), QString::fromUtf8(serial)}), 0);
        }
        EXPECT_TRUE(QFile::exists(beside));
        EXPECT_TRUE(QFile::exists(inner + QStringLiteral("/BE-0001/state.json")));
        EXPECT_EQ(fileBytes(inner + QStringLiteral("/connected")).trimmed(), "BE-0001");
    }
}

} // namespace
