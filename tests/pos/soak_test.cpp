// A bounded soak of the till's posting: four tills, each a process with its
// own program folder, workstation and scratch databases and fiscal printer,
// sell at once on one network database while each is killed, or has its
// connection cut, at random steps of the posting, and starts again. A till
// may end only by its own planned kill or its own clean exit: any other end
// fails the soak, naming the till, its sale and how it ended. At the end
// every standing coupon of each printer has exactly one sale, whose total is
// the coupon's total on the printer's paper; every sale has its lines and
// its cash row, and its cash rows and fiscal cash rows add up to its total;
// no paid coupon was cancelled, and the stock adds up.
//
// It runs only when ZIVARA_SOAK_SALES gives the number of sales to reach
// (e.g. 2000); the counts are printed at the end:
//   ZIVARA_SOAK_SALES=2000 build/tests/test_pos --gtest_filter='PostingSoak.*'
#include "sale_fixture.h"
#include "data/posting.h"
#include "data/genericodb.h"
#include "platform/db/crashpoint.h"
#include "spawnself.h"
#include "testserver.h"
#include "realhub.h"
#include "shell/hub/sqlhelpers.h"
#include <QDirIterator>
#include <QEventLoop>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <csignal>
#include <map>
#include <mysql.h>
#include <unistd.h>

using namespace pos_testing;

namespace {

constexpr int kTills = 4;
constexpr int kProducts = 5;
constexpr double kStartBalance = 100000;
const char* const kBematechModel = "Bematech - MP2100 TH FI";

// The steps of a till sale's posting, from the number to the vouchers.
const char* const kSteps[] = {"venda.number", "venda.closing", "venda.printed", "venda.closed",
                              "venda.header", "venda.lines",   "venda.ledger",  "venda.cashbook",
                              "venda.commit", "venda.committed", "venda.vouchers", "venda.confirmed"};
// The steps inside the posting's write, where a cut connection matters.
const char* const kWriteSteps[] = {"venda.header", "venda.lines", "venda.ledger", "venda.cashbook", "venda.commit"};

QString tillSerial(int till)
{
    const int width = ecf::modelInfo(QLatin1String(kBematechModel)).serialWidth;
    return (QStringLiteral("BE") + QString::number(till + 1).rightJustified(width - 2, u'0')).left(width);
}

// The workstation tables a till reads and the network database holds for
// the single machine: each till starts with its own copy.
const char* const kWorkstationTables[] = {"configgrl", "tributo", "formapag"};

void rawExec(MYSQL* m, const QString& sql)
{
    const QByteArray bytes = sql.toUtf8();
    if (mysql_query(m, bytes.constData()) != 0)
        ADD_FAILURE() << bytes.constData() << ": " << mysql_error(m);
}

void appendLine(const QString& path, const QByteArray& line)
{
    QFile f(path);
    if (f.open(QIODevice::Append))
        f.write(line + '\n');
}

int envInt(const char* name) { return qEnvironmentVariableIntValue(name); }

// What a printer's paper says each coupon came to: the "TOTAL R$" line of
// every closed coupon, by its COO (a coupon cancelled while open has none).
// A COO closed twice keeps both totals.
std::map<qlonglong, QList<qint64>> soakPaperTotals(const QString& journal)
{
    static const QRegularExpression header(QStringLiteral("CCF:\\d+ COO:(\\d+)"));
    static const QRegularExpression otherHeader(QStringLiteral("\\bCOO:\\d+"));
    std::map<qlonglong, QList<qint64>> totals;
    qlonglong coo = 0;
    for (const QString& line : journal.split(u'\n')) {
        if (const QRegularExpressionMatch m = header.match(line); m.hasMatch())
            coo = m.captured(1).toLongLong();
        else if (otherHeader.match(line).hasMatch())
            coo = 0;
        else if (coo != 0 && line.startsWith(QLatin1String("TOTAL R$"))) {
            QString amount = line.section(u' ', -1, -1, QString::SectionSkipEmpty);
            amount.remove(u'.').remove(u',');
            totals[coo] << amount.toLongLong();
        }
    }
    return totals;
}

// The lines a till's log gained since a point, and how its process ended.
QByteArray soakLogSince(const QString& path, qint64 at)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(at))
        return {};
    return f.readAll();
}

QString soakEnding(const QProcess& p)
{
    return p.exitStatus() == QProcess::CrashExit ? QStringLiteral("died by signal %1").arg(p.exitCode())
                                                  : QStringLiteral("exited with code %1").arg(p.exitCode());
}

} // namespace

// One till's run: started by the soak below with its folder, its number, the
// sales to make and a seed. It recovers what a previous run left, then sells;
// before each sale it may arm a kill or a cut connection at a random step.
TEST(SoakTill, Run)
{
    const QString folder = qEnvironmentVariable("ZIVARA_SOAK_CHILD");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by the soak";
    const int till = envInt("ZIVARA_SOAK_TILL");
    const int sales = envInt("ZIVARA_SOAK_RUN_SALES");
    const QString log = qEnvironmentVariable("ZIVARA_SOAK_LOG");
    QRandomGenerator rng(quint32(envInt("ZIVARA_SOAK_SEED")));
    ui::setPacingScale(0);
    ui::MessageBoxScript::setActive(true);
    qputenv("ZIVARA_PASTA", folder.toUtf8());
    qputenv("ZIVARA_DRIVE", (folder + QStringLiteral("/drive")).toUtf8());

    shell::TFormDazivid hub(folder);
    ASSERT_TRUE(hub.FormCreate());
    // The till's own workstation and scratch databases, as on a machine of
    // its own; the network database is the shop's.
    const QString network = hub.ZivaraRede.database;
    const QString workstation = network + QStringLiteral("ws") + QString::number(till);
    hub.ZivaraLocal.disconnect();
    hub.ZivaraLocal.database = workstation;
    ASSERT_TRUE(hub.ZivaraLocal.connectCreatingDatabase());
    hub.Tmp.disconnect();
    hub.Tmp.database = workstation + QStringLiteral("tmp");
    ASSERT_TRUE(hub.Tmp.connectCreatingDatabase());
    data::TGenericoDb dm(hub);
    dm.CadastrosCreate();
    dm.CriaTodosArquivosLocais();
    dm.CriaTodosArquivosTmp();
    {
        db::Query q;
        ASSERT_TRUE(hub.sql().OpenQueryRetrying(q, hub.ZivaraLocal, QStringLiteral("select * from itbalcao limit 0"), false));
        ASSERT_TRUE(hub.sql().OpenQueryRetrying(q, hub.Tmp, QStringLiteral("select * from serialtmp limit 0"), false));
        ASSERT_TRUE(hub.sql().OpenQueryRetrying(q, hub.Tmp, QStringLiteral("select * from pagartmp limit 0"), false));
    }
    MYSQL* raw = testing_support::rawConnection(network);
    ASSERT_NE(raw, nullptr);
    if (!QFile::exists(folder + QStringLiteral("/soak-ready"))) {
        for (const char* t : kWorkstationTables) {
            db::Query q;
            ASSERT_TRUE(hub.sql().OpenQueryRetrying(q, hub.ZivaraLocal,
                                              QStringLiteral("select * from ") + QLatin1String(t) + QStringLiteral(" limit 0"),
                                              false));
            rawExec(raw, QStringLiteral("delete from %1.%2").arg(workstation, QLatin1String(t)));
            rawExec(raw, QStringLiteral("insert into %1.%3 select * from %2.%3").arg(workstation, network, QLatin1String(t)));
        }
        rawExec(raw, QStringLiteral("update %1.configgrl set numerocaixa='%2', identificacaofiscal='%3'")
                         .arg(workstation, QString::number(till + 1).rightJustified(2, u'0'), tillSerial(till)));
        QFile ready(folder + QStringLiteral("/soak-ready"));
        ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    }

    childTillSettings(hub, QStringLiteral("Rezoru ro Zoved"));
    for (const char* s : {"TipoTef", "VersaoEspecial"})
        hub.setSetting(QLatin1String(s), QString());
    hub.setSetting(QStringLiteral("ImpressoraFiscal"), QLatin1String(kBematechModel));
    hub.setSetting(QStringLiteral("identificacaofiscal"), tillSerial(till));
    hub.ListaConfigLocal.clear();
    pos::registerScreens();
    fiscal::registerScreens();

    // A start after a kill recovers as after a power cut: a coupon left open
    // is cancelled with the supervisor's release, a pending sale is posted.
    std::unique_ptr<QTimer> release(answerEveryRelease());
    hub.setSetting(QStringLiteral("DesligadoAnormal"),
                   envInt("ZIVARA_SOAK_KILLED") ? QStringLiteral("S") : QStringLiteral("N"));
    ASSERT_TRUE(shell::Screens::openIfPublished(hub, QStringLiteral("TGrRotinaFiscal.AtivaImpressoraFiscal")));
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));
    shell::Screens::open(hub, QStringLiteral("TBalcao.FormaAtende"),
                         {QStringLiteral("CAIXA"), QStringLiteral("Caixa"), QStringLiteral("Rezoru ro Zoved")});
    TBalcao* b = Balcao();
    ASSERT_NE(b, nullptr);
    b->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(b));
    ui::MessageBoxScript::clear();
    ASSERT_FALSE(w<QLabel>(b, "NomeCliente")->text().trimmed().isEmpty()) << "no customer on the counter";

    const auto itemsLeft = [&] {
        db::Query q(&hub.ZivaraLocal);
        return q.open(QStringLiteral("select count(*) from itbalcao")) && q.field(0).asString() != QLatin1String("0");
    };
    for (int n = 0; n < sales; ++n) {
        const int lines = 1 + int(rng.bounded(3));
        for (int i = 0; i < lines; ++i) {
            QTest::keyClicks(w<QLineEdit>(b, "DEntrada"), QString::number(1 + rng.bounded(kProducts)));
            QTest::keyClick(w<QLineEdit>(b, "DEntrada"), Qt::Key_Return);
        }
        w<QPushButton>(b, "ComoPagar")->click();
        QApplication::processEvents();

        // What this sale meets: mostly nothing, else a kill or a cut
        // connection at one step.
        const quint32 roll = rng.bounded(100);
        QByteArray killAt, cutAt;
        if (roll < 4)
            killAt = kSteps[rng.bounded(int(std::size(kSteps)))];
        else if (roll < 8)
            cutAt = kWriteSteps[rng.bounded(int(std::size(kWriteSteps)))];
        QString connection;
        if (!cutAt.isEmpty()) {
            db::Query id(&hub.ZivaraRede);
            if (id.open(QStringLiteral("select connection_id()")))
                connection = id.field(0).asString();
        }
        db::setStepHook([&](const char* step) {
            if (!killAt.isEmpty() && killAt == step) {
                appendLine(log, "kill " + killAt);
                ::kill(::getpid(), SIGKILL);
            }
            if (!cutAt.isEmpty() && cutAt == step && !connection.isEmpty()) {
                rawExec(raw, QStringLiteral("kill connection ") + connection);
                appendLine(log, "cut " + cutAt);
                cutAt.clear();
            }
        });
        QTest::keyClick(w<QLineEdit>(b, "Valor1"), Qt::Key_F2);
        QApplication::processEvents();
        // A write cut off leaves the sale pending: F2 again writes it
        // without another coupon.
        for (int again = 0; again < 5 && itemsLeft(); ++again) {
            if (!w<QFrame>(b, "PnForma")->isVisible()) {
                w<QPushButton>(b, "ComoPagar")->click();
                QApplication::processEvents();
            }
            QTest::keyClick(w<QLineEdit>(b, "Valor1"), Qt::Key_F2);
            QApplication::processEvents();
        }
        db::setStepHook({});
        ASSERT_FALSE(itemsLeft()) << "the sale stayed on the counter";
        appendLine(log, "sale");
    }
    hub.setSetting(QStringLiteral("DesligadoAnormal"), QStringLiteral("N"));
    delete b;
    mysql_close(raw);
}

class PostingSoak : public PostingTest {};

TEST_F(PostingSoak, FourTillsKilledAndCutOffAtRandomStepsLoseNoSaleAndCountNoneTwice)
{
    const int target = envInt("ZIVARA_SOAK_SALES");
    if (target <= 0)
        GTEST_SKIP() << "ZIVARA_SOAK_SALES gives the number of sales of the soak";
    for (const char* f : {"('DINHEIRO',0,0,'S')", "('PRAZO',0,30,'S')", "('CARTAO',0,30,'S')"})
        exec(QStringLiteral("insert into formapag (Descricao,Administracao,Dias,Avista) values ") + QLatin1String(f));
    exec(QStringLiteral("update tributo set codigofiscal='01'"));
    exec(QStringLiteral("update formapag set CodigoFormaPagamento='Dinheiro' where Descricao='DINHEIRO'"));
    releaser(QStringLiteral("CHEFE"), QStringLiteral("4321"), QStringLiteral("CaixaCancelaCupomAberto"));
    exec(QStringLiteral("delete from estoque"));
    for (int p = 1; p <= kProducts; ++p)
        product(QString::number(p), QStringLiteral("PRODUTO ") + QString::number(p), 1.5 * p);
    exec(QStringLiteral("update estoque set Saldo=") + QString::number(kStartBalance));
    for (const char* t : {"venda", "vendadet", "caixa", "caixapaf", "contador", "recpag"})
        exec(QStringLiteral("delete from ") + QLatin1String(t));

    // Each till: a folder named as the shop's (so the same network
    // database), its files copied, and a printer of its own.
    QTemporaryDir soak;
    const QString leaf = QFileInfo(hub->folder().path()).fileName();
    struct Till {
        QString folder, printer, log;
        int sold = 0, runSales = 0;
        bool killed = false;
        qint64 logAt = 0; // the log's size when its run started
        std::unique_ptr<QProcess> run;
    };
    std::vector<Till> tills(kTills);
    for (int i = 0; i < kTills; ++i) {
        Till& t = tills[i];
        t.folder = soak.filePath(QStringLiteral("till%1/").arg(i)) + leaf;
        t.printer = soak.filePath(QStringLiteral("ecf%1").arg(i));
        t.log = soak.filePath(QStringLiteral("till%1.log").arg(i));
        QDirIterator it(hub->folder().path(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        QDir().mkpath(t.folder + QStringLiteral("/txt"));
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = t.folder + from.mid(hub->folder().path().size());
            QDir().mkpath(QFileInfo(to).path());
            QFile::copy(from, to);
        }
        for (const char* f : {"/txt/cupom.txt", "/txt/vendapendente.txt", "/soak-ready"})
            QFile::remove(t.folder + QLatin1String(f));
        QDir().mkpath(t.printer);
        ecf::simulator().setRoot(t.printer);
        ecf::simulator().reset(tillSerial(i), QLatin1String(kBematechModel));
    }

    const auto launch = [&](int i, int sales) {
        Till& t = tills[i];
        QProcessEnvironment env;
        env.insert(QStringLiteral("ZIVARA_SOAK_CHILD"), t.folder);
        env.insert(QStringLiteral("ZIVARA_SOAK_TILL"), QString::number(i));
        env.insert(QStringLiteral("ZIVARA_SOAK_RUN_SALES"), QString::number(sales));
        env.insert(QStringLiteral("ZIVARA_SOAK_SEED"), QString::number(QRandomGenerator::global()->generate() & 0x7fffffff));
        env.insert(QStringLiteral("ZIVARA_SOAK_LOG"), t.log);
        env.insert(QStringLiteral("ZIVARA_SOAK_KILLED"), t.killed ? QStringLiteral("1") : QStringLiteral("0"));
        env.insert(QStringLiteral("ZIVARA_ECFSIM"), t.printer);
        t.logAt = QFileInfo(t.log).size();
        t.runSales = sales;
        t.run = testing_support::spawnSelf(QStringLiteral("SoakTill.Run"), env);
    };
    // A run ends well by its own exit with code 0, or by the kill the till
    // logged at a step just before it sent itself SIGKILL. Any other end (a
    // signal it did not send, an abort, a non-zero exit) is a real failure:
    // what it returns names the till, its sale in hand and how it ended.
    const auto unplannedEnd = [&](int i, bool* killed) -> QString {
        Till& t = tills[i];
        const QByteArray since = soakLogSince(t.log, t.logAt);
        const QList<QByteArray> lines = since.trimmed().split('\n');
        const bool logged = !since.isEmpty() && lines.last().startsWith("kill ");
        *killed = t.run->exitStatus() == QProcess::CrashExit && t.run->exitCode() == SIGKILL && logged;
        if (*killed || (t.run->exitStatus() == QProcess::NormalExit && t.run->exitCode() == 0 && !logged))
            return {};
        const int done = int(since.count("sale\n"));
        return QStringLiteral("till %1 %2 %3 (%4)")
            .arg(i)
            .arg(soakEnding(*t.run))
            .arg(done < t.runSales ? QStringLiteral("during its sale %1").arg(t.sold + done + 1)
                                   : QStringLiteral("after its sale %1, the last of its run").arg(t.sold + done))
            .arg(logged ? QStringLiteral("it logged \"%1\"").arg(QString::fromUtf8(lines.last()))
                        : QStringLiteral("no planned kill logged"));
    };
    const auto soldBy = [&](const Till& t) {
        QFile f(t.log);
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        return int(f.readAll().count("sale\n"));
    };

    // The tills sell in runs of up to 40 sales; a killed till starts again.
    const int quota = (target + kTills - 1) / kTills;
    int kills = 0;
    QStringList failures;
    QEventLoop loop;
    for (;;) {
        bool running = false;
        for (int i = 0; i < kTills; ++i) {
            Till& t = tills[i];
            if (t.run && t.run->state() != QProcess::NotRunning) {
                running = true;
                continue;
            }
            if (t.run) {
                const QString failure = unplannedEnd(i, &t.killed);
                if (t.killed)
                    ++kills;
                else if (!failure.isEmpty())
                    failures << failure;
                t.run.reset();
            }
            t.sold = soldBy(t);
            if (t.sold >= quota || !failures.isEmpty())
                continue;
            launch(i, std::min(40, quota - t.sold));
            QObject::connect(t.run.get(), &QProcess::finished, &loop, &QEventLoop::quit);
            running = true;
        }
        if (!running)
            break;
        loop.exec();
    }
    ASSERT_TRUE(failures.isEmpty()) << qPrintable(failures.join(u'\n')) << "\n(its output is above)";

    // A last start of each till posts or cancels what its last kill left.
    for (int i = 0; i < kTills; ++i) {
        launch(i, 0);
        ASSERT_TRUE(tills[i].run->waitForFinished(300000));
        tills[i].sold = soldBy(tills[i]);
        bool killed = false;
        const QString failure = unplannedEnd(i, &killed);
        EXPECT_TRUE(failure.isEmpty()) << qPrintable(failure) << ", at its last start, which sells nothing";
        EXPECT_FALSE(data::PendingMark(tills[i].folder + QStringLiteral("/txt/vendapendente.txt")).held());
    }

    int cuts = 0, sold = 0, coupons = 0;
    for (int i = 0; i < kTills; ++i) {
        QFile f(tills[i].log);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        cuts += int(text.count("cut "));
        sold += int(text.count("sale\n"));

        // The printer's standing coupons are its sales' coupons, one to one,
        // and no paid coupon was cancelled.
        ecf::simulator().setRoot(tills[i].printer);
        ASSERT_TRUE(ecf::simulator().load(tillSerial(i)));
        QList<qlonglong> standing;
        int cancelledAfterClose = 0;
        for (const QJsonObject& d : ecf::simulator().documents()) {
            if (d.value(QStringLiteral("kind")) == QLatin1String("coupon") && !d.value(QStringLiteral("cancelled")).toBool())
                standing << d.value(QStringLiteral("coo")).toInteger();
            if (d.value(QStringLiteral("kind")) == QLatin1String("cancellation"))
                ++cancelledAfterClose;
        }
        EXPECT_EQ(cancelledAfterClose, 0) << "till " << i;
        QList<qlonglong> posted;
        for (const QString& c : rows(QStringLiteral("select CupomFiscal from venda where Tipo='1' and NumeroFabricacao=")
                                     + db::quote(tillSerial(i)) + QStringLiteral(" order by CupomFiscal+0")))
            posted << c.toLongLong();
        std::sort(standing.begin(), standing.end());
        EXPECT_EQ(posted, standing) << "till " << i;
        coupons += int(standing.size());

        // Each sale's total is what its coupon's paper says, to the cent.
        const std::map<qlonglong, QList<qint64>> paper =
            soakPaperTotals(QString::fromUtf8(testing_support::readFileBytes(ecf::simulator().journalPath())));
        QStringList offPaper;
        for (const QString& r : rows(QStringLiteral("select Numero, CupomFiscal, cast(round(Total*100) as signed) from venda "
                                                    "where Tipo='1' and NumeroFabricacao=")
                                     + db::quote(tillSerial(i)) + QStringLiteral(" order by CupomFiscal+0"))) {
            const QStringList f = r.split(u'|');
            const auto onPaper = paper.find(f.value(1).toLongLong());
            const QList<qint64> printed = onPaper == paper.end() ? QList<qint64>() : onPaper->second;
            if (printed != QList<qint64>{f.value(2).toLongLong()}) {
                QStringList cents;
                for (qint64 c : printed)
                    cents << QString::number(c);
                offPaper << QStringLiteral("sale %1 coupon %2: %3 cents stored, paper says [%4]")
                                .arg(f.value(0), f.value(1), f.value(2), cents.join(u','));
            }
        }
        EXPECT_TRUE(offPaper.isEmpty()) << "till " << i << ":\n" << qPrintable(offPaper.join(u'\n'));
    }

    // Each sale's cash rows, and its fiscal cash rows, add up to its total.
    const QString offCash = QStringLiteral(
                  "select concat(v.Numero,' total ',v.Total+0,' cash rows ',"
                  "coalesce((select sum(c.Valor) from caixa c where c.Documento like concat(v.Numero,'-%')),0)+0,"
                  "' fiscal cash rows ',"
                  "coalesce((select sum(p.Valor) from caixapaf p where p.Documento like concat(v.Numero,'-%')),0)+0) "
                  "from venda v where "
                  "abs(v.Total - coalesce((select sum(c.Valor) from caixa c where c.Documento like concat(v.Numero,'-%')),0)) "
                  "> 0.005 or "
                  "abs(v.Total - coalesce((select sum(p.Valor) from caixapaf p where p.Documento like concat(v.Numero,'-%')),0)) "
                  "> 0.005 order by v.Numero");
    EXPECT_EQ(rows(offCash), QStringList()) << "sales whose cash rows are not their total";

    // Every sale once, with its lines and its cash row; the stock moved by
    // what the lines sold.
    EXPECT_EQ(value(QStringLiteral("select count(*) - count(distinct Numero) from venda")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from venda v where not exists "
                                   "(select 1 from vendadet d where d.Numero=v.Numero)")),
              QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from venda v where abs(v.Total - "
                                   "(select sum(d.Total) from vendadet d where d.Numero=v.Numero)) > 0.005")),
              QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from venda v where (select count(*) from caixa c where "
                                   "c.NumeroDocumento='PRODUTO' and c.Documento like concat(v.Numero,'%')) <> 1")),
              QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from caixa c where c.NumeroDocumento='PRODUTO' and not exists "
                                   "(select 1 from venda v where c.Documento like concat(v.Numero,'%'))")),
              QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from estoque e where abs(") + QString::number(kStartBalance)
                    + QStringLiteral(" - e.Saldo - coalesce((select sum(d.Qtde) from vendadet d where d.Codigo=e.Codigo),0)) "
                                     "> 0.0005")),
              QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from venda")), QString::number(coupons));
    EXPECT_GE(sold, target);

    std::printf("[ soak ] %d sales finished at the tills, %d coupons standing, %s sales stored, %d kills, "
                "%d cut connections\n",
                sold, coupons, qPrintable(value(QStringLiteral("select count(*) from venda"))), kills, cuts);
}
