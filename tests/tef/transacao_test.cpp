// Card transactions against the manager stand-in: the dial sale and its
// voucher, the manager checks, foreign answers, HIPERCARD, paper out,
// the recovery at the counter's start, BANESE and the cheque query.
#include "teffixture.h"
#include "helpers.h"
#include "tef/cardpanel.h"
#include "platform/os/process.h"
#include "shell/hub/auditlog.h"
#include "waitfor.h"
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>
#include <QTest>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace tef::internal;
using namespace tef_testing;

namespace {

using testing_support::u;

class Transaction : public TefTest {};

TEST_F(Transaction, DialSaleIsSentPrintedInTwoCopiesAndConfirmed)
{
    login(u("Bematech - MP2100 TH FI"));
    cardCoupon();
    h().setSetting(u("ViaTef"), u("2"));
    startManager(u("tef_dial.exe"), {approve({u("VIA CLIENTE"), u("  TOTAL  "), u("APROVADO")})});
    campos().EdNomeRede = u("REDECARD");
    // The coupon the card pays: the request and the voucher name it.
    const QString coupon = QString::number(ecf::simulator().state().lastCouponCoo).rightJustified(6, u'0');

    ASSERT_TRUE(tef::TransacaoTEF(h(), coupon, nullptr, 12.34, u("Cartão")));
    const std::vector<Taken> sale = taken(1);
    ASSERT_EQ(sale.size(), 1u);
    EXPECT_EQ(sale[0].folder, u("dial"));
    EXPECT_EQ(sale[0].lines, (QStringList{u("000-000 = CRT"), u("001-000 = 123"), u("002-000 = ") + coupon,
                                          u("003-000 = 1234"), u("004-000 = 0"), u("999-999 = 0")}));
    EXPECT_EQ(contador(), u("123"));
    EXPECT_EQ(sessao().LinhasComprovante, (QStringList{u("VIA CLIENTE"), u("  TOTAL  "), u("APROVADO")}));

    ASSERT_TRUE(tef::ImprimeComprovanteTEF(h(), u("Cartão"), coupon, 12.34, false));
    const std::vector<QStringList> opened = fiscal_testing::argsOf(u("Bematech_FI_AbreComprovanteNaoFiscalVinculadoMFD"));
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened[0].mid(0, 3), (QStringList{u("Cartao"), u("12,34"), coupon}));
    const QString paper = journal();
    EXPECT_TRUE(QRegularExpression(u("Cartao +12,34\\n")).match(paper).hasMatch()) << paper.toStdString();
    const qsizetype first = paper.indexOf(u("VIA CLIENTE"));
    const qsizetype second = paper.indexOf(u("VIA CLIENTE"), first + 1);
    ASSERT_GE(first, 0) << paper.toStdString();
    ASSERT_GT(second, first) << paper.toStdString();
    // Twelve lines of two blanks between the copies.
    const QStringList between = paper.mid(first, second - first).split(u'\n');
    EXPECT_GE(between.size(), 3 + 12);
    EXPECT_EQ(ecf::simulator().state().doc.kind, QString());

    const std::vector<Taken> all = taken(2);
    ASSERT_EQ(all.size(), 2u);
    const Taken& cnf = all[1];
    EXPECT_EQ(cnf.kind, u("CNF"));
    QStringList fields;
    for (const QString& l : cnf.lines)
        fields << l.left(3);
    EXPECT_EQ(fields, (QStringList{u("000"), u("001"), u("002"), u("010"), u("012"), u("022"), u("027"), u("999")}));
    EXPECT_EQ(cnf.field(u("012")), u("778899"));
    const QString detail = testing_support::serverValue(
        QStringLiteral("select cast(detalhe as char) x from %1.%2 where operacao like 'TEF Confirma%'")
            .arg(db, h().auditLog().auditTableName()));
    EXPECT_TRUE(detail.contains(u("Gerando Arquivo de Retorno.\r\n000-000 = CNF"))) << detail.toStdString();
}

// A printer that prints no card voucher: the card is paid all the same
// (the sale is posted as paid by it), confirmed as a printed one is, and
// nothing is left for the next payment to undo.
TEST_F(Transaction, APrinterWithoutVouchersConfirmsTheCard)
{
    login(u("Elgin ECF IF 500 1E"));
    ASSERT_FALSE(fiscal::printerTraits(u("Elgin ECF IF 500 1E")).printsCardVouchers);
    cardCoupon();
    startManager(u("tef_dial.exe"), {approve({u("VIA CLIENTE"), u("APROVADO")})});
    campos().EdNomeRede = u("REDECARD");
    const QString coupon = QString::number(ecf::simulator().state().lastCouponCoo).rightJustified(6, u'0');
    ASSERT_TRUE(tef::TransacaoTEF(h(), coupon, nullptr, 12.34, u("Cartão")));
    ASSERT_TRUE(tef::ImprimeComprovanteTEF(h(), u("Cartão"), coupon, 12.34, false));
    const std::vector<Taken> all = taken(2);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].kind, u("CNF"));
    EXPECT_TRUE(TefRoutines::of(h()).pendingCards().isEmpty());
}

TEST_F(Transaction, ManagerNotRunningEndsWithoutARequest)
{
    // A manager that serves another workstation's folder (a test running
    // beside this one), or a folder removed since while this drive folder
    // is not made yet, is not this workstation's manager.
    ASSERT_FALSE(QFileInfo::exists(os::driveRoot()));
    QTemporaryDir otherDrive, goneDrive;
    QProcess other, gone;
    other.start(qEnvironmentVariable("ZIVARA_TEFSIM_DIR") + QStringLiteral("/tef_dial.exe"),
                {QStringLiteral("--root"), otherDrive.path(), QStringLiteral("--log"),
                 otherDrive.filePath(QStringLiteral("tefsim.jsonl"))});
    gone.start(qEnvironmentVariable("ZIVARA_TEFSIM_DIR") + QStringLiteral("/tef_dial.exe"), {QStringLiteral("--root"), goneDrive.path()});
    ASSERT_TRUE(other.waitForStarted(5000));
    ASSERT_TRUE(gone.waitForStarted(5000));
    ASSERT_TRUE(goneDrive.remove());
    // Each message names the program to start and the drive folder it serves.
    const struct {
        const char* network;
        const char* message;
        const char* program;
    } cases[] = {
        {"REDECARD", "Gerenciador não está Ativo!", "tef_dial.exe"},
        {"HIPERCARD", "Ana, o Gerenciador do Hipercard não está ativo.", "hipertef.exe"},
        {"TECBAN", "Ana, o Gerenciador do TecBan não está ativo.", "tef_disc.exe"},
        {"BANESE", "Ana, o Gerenciador do BANESE não está ativo.", "xfiles"},
    };
    const QString drive = QDir::toNativeSeparators(os::driveRoot());
    for (const auto& c : cases) {
        ui::MessageBoxScript::clear();
        campos().EdNomeRede = u(c.network);
        EXPECT_FALSE(tef::TransacaoTEF(h(), u("1"), nullptr, 1, QString())) << c.network;
        EXPECT_TRUE(tef::TransactionTold(h())) << c.network;
        ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u) << c.network;
        EXPECT_EQ(ui::MessageBoxScript::shown()[0].text,
                  u(c.message) + u(" Inicie o programa ") + QLatin1String(c.program) + u(" com a pasta do drive [") + drive
                      + u("] (o simulador: tefsim --root ") + drive + u(") e faça o pagamento de novo !!!"));
        for (const char* f : {"\\tef_dial\\req\\intpos.001", "\\HiperTEF\\req\\intpos.001", "\\tef_disc\\req\\intpos.001",
                              "\\bcard\\req\\pergunta.txt"})
            EXPECT_FALSE(QFile::exists(tefPath(QLatin1String(f))));
    }
    EXPECT_EQ(contador(), u("122"));
    for (QProcess* manager : {&other, &gone}) {
        manager->kill();
        manager->waitForFinished(3000);
    }
}

// A manager that has ended, and that its parent has not collected yet, keeps
// its name but no command line: it is no manager of this workstation (it
// passed for one serving the whole machine, and the sale waited for its
// answer).
TEST_F(Transaction, AnEndedManagerIsNotRunning)
{
    // This workstation's manager, started by hand so that nobody collects it.
    const QByteArray program = (qEnvironmentVariable("ZIVARA_TEFSIM_DIR") + QStringLiteral("/tef_dial.exe")).toLocal8Bit();
    const QByteArray root = os::driveRoot().toLocal8Bit();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const char* argv[] = {program.constData(), "--root", root.constData(), nullptr};
        ::execv(program.constData(), const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ASSERT_TRUE(testing_support::waitFor([&] { return routines().IsProcessRunning(u("tef_dial.exe")); }, 30000));
    ::kill(child, SIGKILL);
    ASSERT_TRUE(os::waitForProcessEnd(child, 30000));
    QFile comm(QStringLiteral("/proc/%1/comm").arg(child));
    ASSERT_TRUE(comm.open(QIODevice::ReadOnly));
    ASSERT_EQ(comm.readAll().trimmed(), QByteArray("tef_dial.exe")) << "ended, not yet collected";
    EXPECT_FALSE(routines().IsProcessRunning(u("tef_dial.exe")));
    ::waitpid(child, nullptr, 0);
}

TEST_F(Transaction, AForeignAnswerIsIgnoredUntilTheMatchingOneArrives)
{
    QJsonObject rule = approve({u("LINHA")});
    rule[u("foreignFirst")] = true;
    startManager(u("tef_dial.exe"), {rule});
    campos().EdNomeRede = u("REDECARD");
    ASSERT_TRUE(tef::TransacaoTEF(h(), u("5"), nullptr, 1, QString()));
    EXPECT_EQ(sessao().IdentificacaoRetorno, u("123"));
}

// A cheque query charges nothing: approved without a voucher it is taken,
// not undone as a card without one is.
TEST_F(Transaction, ChequeFormSendsAChequeQuery)
{
    startManager(u("tef_dial.exe"), {approve({}, u("VISANET"))});
    campos().EdNomeRede = u("VISANET");
    EXPECT_TRUE(tef::TransacaoTEF(h(), u("7"), nullptr, 0.50, u("Cheque-Pré")));
    const std::vector<Taken> sent = taken(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, u("CHQ"));
    EXPECT_EQ(sent[0].field(u("003")), u("050"));
    EXPECT_EQ(routines().pendingCards().size(), 1);
}

// An answer whose status is missing or not a number approves nothing, and
// no card is kept for it.
TEST_F(Transaction, AnAnswerWithoutANumericStatusIsRefused)
{
    for (const char* status : {"", "XX"}) {
        SCOPED_TRACE(status);
        QJsonObject rule = approve({u("LINHA")});
        rule[u("status")] = QLatin1String(status);
        startManager(u("tef_dial.exe"), {rule});
        campos().EdNomeRede = u("REDECARD");
        EXPECT_FALSE(tef::TransacaoTEF(h(), u("5"), nullptr, 1, QString()));
        EXPECT_TRUE(routines().pendingCards().isEmpty());
        TearDown();
        SetUp();
    }
}

TEST_F(Transaction, HipercardActivatesConfirmsAtOnceAndEndsOnStatus25)
{
    QJsonObject notCompleted = approve({u("X")}, u("HIPERCARD"));
    notCompleted[u("status")] = u("25");
    QJsonObject approval = approve({u("\"  TOTAL  \"")}, u("HIPERCARD"));
    approval[u("times")] = 1;
    startManager(u("hipertef.exe"), {approval, notCompleted});
    campos().EdNomeRede = u("HIPERCARD");

    ASSERT_TRUE(tef::TransacaoTEF(h(), u("9"), nullptr, 10, QString()));
    std::vector<Taken> sent = taken(3);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].kind, u("ATV"));
    EXPECT_EQ(sent[0].folder, u("hiper"));
    EXPECT_EQ(sent[1].kind, u("CRT"));
    EXPECT_EQ(sent[1].field(u("001")), sent[0].field(u("001")));
    EXPECT_EQ(sent[2].kind, u("CNF"));
    EXPECT_EQ(sent[2].field(u("001")), sent[1].field(u("001")));
    EXPECT_EQ(sessao().LinhasComprovante, QStringList{u("TOTAL")});

    // Not completed: the message, the marker gone and a refusal.
    campos().EdNomeRede = u("HIPERCARD");
    ui::MessageBoxScript::clear();
    EXPECT_FALSE(tef::TransacaoTEF(h(), u("10"), nullptr, 10, QString()));
    ASSERT_FALSE(ui::MessageBoxScript::shown().empty());
    EXPECT_EQ(ui::MessageBoxScript::shown()[0].text, u("Ana, não foi concluída a Transação, Verifique !!!"));
    EXPECT_FALSE(QFile::exists(h().inProgramFolder(u("result.001"))));
    sent = taken(6);
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[5].kind, u("CNF"));
}

// An approval without a voucher is no card the till can pay with: it is
// undone at once, never confirmed, and nothing is kept to settle later.
TEST_F(Transaction, AnApprovalWithoutAVoucherIsUndoneAtOnce)
{
    const struct {
        const char* manager;
        const char* rede;
        QStringList kinds;
    } cases[] = {{"tef_dial.exe", "REDECARD", {u("CRT"), u("NCN")}},
                 {"hipertef.exe", "HIPERCARD", {u("ATV"), u("CRT"), u("NCN")}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rede);
        SetUp();
        startManager(QLatin1String(c.manager), {approve({}, QLatin1String(c.rede))});
        campos().EdNomeRede = QLatin1String(c.rede);
        EXPECT_FALSE(tef::TransacaoTEF(h(), u("5"), nullptr, 40, u("Cartão")));
        const std::vector<Taken> sent = taken(int(c.kinds.size()));
        QStringList kinds;
        for (const Taken& t : sent)
            kinds << t.kind;
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(sent.back().field(u("012")), u("778899"));
        EXPECT_TRUE(routines().pendingCards().isEmpty());
        EXPECT_TRUE(campos().msgoperador.contains(u("sem o comprovante"))) << campos().msgoperador.toStdString();
        TearDown();
    }
}

// A card is dropped from the kept record only once its confirmation or its
// undoing reached the manager's folder; an approval the record cannot keep
// is undone before anything is paid by it.
TEST_F(Transaction, ACardStaysKeptUntilItsSettlingIsWritten)
{
    startManager(u("tef_dial.exe"), {approve({u("VIA CLIENTE")})});
    campos().EdNomeRede = u("REDECARD");
    ASSERT_TRUE(tef::TransacaoTEF(h(), u("5"), nullptr, 40, u("Cartão")));
    ASSERT_EQ(routines().pendingCards().size(), 1);
    // The request folder cannot be made (a file of its name stands there).
    const QString folder = os::driveRoot() + u("/tef_dial/req");
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(os::writeLines(folder, {u("x")}));
    ui::MessageBoxScript::clear();
    EXPECT_FALSE(tef::SettleLeftCards(h()));
    EXPECT_EQ(routines().pendingCards().size(), 1);
    ASSERT_TRUE(QFile::remove(folder));
    EXPECT_TRUE(tef::SettleLeftCards(h()));
    EXPECT_TRUE(routines().pendingCards().isEmpty());
    EXPECT_EQ(taken(2).back().kind, u("NCN"));

    // The record cannot be written: the approval is undone.
    const QString record = routines().pendingCardsPath();
    const auto away = qScopeGuard([&] { QDir(record).removeRecursively(); });
    ASSERT_TRUE(QDir().mkpath(record + u("/x")));
    campos().EdNomeRede = u("REDECARD");
    EXPECT_FALSE(tef::TransacaoTEF(h(), u("6"), nullptr, 40, u("Cartão")));
    const std::vector<Taken> sent = taken(4);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[3].kind, u("NCN"));
    EXPECT_EQ(sent[3].field(u("001")), sent[2].field(u("001")));
}

// A HIPERCARD or TECBAN card left unprinted is undone by the settling: its
// undoing stays in the manager's folder until the manager takes it, however
// late, and is not cleared with what the managers left.
TEST_F(Transaction, AnUndoingWrittenBySettlingWaitsForItsManager)
{
    const struct {
        const char* manager;
        const char* rede;
        int before; // requests taken before the settling's
    } cases[] = {{"hipertef.exe", "HIPERCARD", 3}, {"tef_disc.exe", "TECBAN", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rede);
        SetUp();
        startManager(QLatin1String(c.manager), {approve({u("VIA CLIENTE")}, QLatin1String(c.rede))});
        campos().EdNomeRede = QLatin1String(c.rede);
        ASSERT_TRUE(tef::TransacaoTEF(h(), u("5"), nullptr, 40, u("Cartão")));
        ASSERT_EQ(routines().pendingCards().size(), 1);
        ASSERT_EQ(int(taken(c.before).size()), c.before);
        EXPECT_TRUE(tef::SettleLeftCards(h()));
        const std::vector<Taken> sent = taken(c.before + 1);
        ASSERT_EQ(int(sent.size()), c.before + 1);
        EXPECT_EQ(sent.back().kind, u("NCN"));
        EXPECT_TRUE(routines().pendingCards().isEmpty());
        TearDown();
    }
}

// What confirms a sale's card is its voucher's end, and the cashier hears of
// a voucher that did not reach the paper: one that would not open (no card
// payment in the last coupon), or none at all for a copy count of 0.
TEST_F(Transaction, AVoucherThatDidNotPrintIsToldAndOneCopyIsTheLeast)
{
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "no copies configured" : "voucher refused");
        SetUp();
        login(u("Bematech - MP2100 TH FI"));
        if (opens)
            cardCoupon();
        h().setSetting(u("ViaTef"), opens ? u("0") : u("1"));
        startManager(u("tef_dial.exe"), {approve({u("VIA CLIENTE"), u("APROVADO")})});
        campos().EdNomeRede = u("REDECARD");
        ASSERT_TRUE(tef::TransacaoTEF(h(), u("1"), nullptr, 12.34, u("Cartão")));
        ui::MessageBoxScript::clear();
        EXPECT_EQ(tef::ImprimeComprovanteTEF(h(), u("Cartao"), u("000001"), 12.34, false), opens);
        EXPECT_EQ(journal().contains(u("VIA CLIENTE")), opens) << journal().toStdString();
        bool told = false;
        for (const auto& box : ui::MessageBoxScript::shown())
            told = told || box.text.contains(u("não foi impresso"));
        EXPECT_EQ(told, !opens);
        EXPECT_EQ(taken(2).back().kind, u("CNF"));
        EXPECT_TRUE(routines().pendingCards().isEmpty());
        TearDown();
    }
}

TEST_F(Transaction, PaperOutAtTheThirdLine)
{
    for (const bool retry : {true, false}) {
        SCOPED_TRACE(retry ? "SIM" : "NAO");
        SetUp();
        login(u("Bematech - MP2100 TH FI"));
        cardCoupon();
        startManager(u("tef_dial.exe"), {approve({u("L1"), u("L2"), u("L3"), u("L4")})});
        campos().EdNomeRede = u("REDECARD");
        ASSERT_TRUE(tef::TransacaoTEF(h(), u("1"), nullptr, 12.34, QString()));
        // The paper runs out before the third line and is replaced after the question.
        int calls = 0;
        routines().printerStatus = [&] {
            ++calls;
            faults([&](ecf::Faults& f) { f.paperOut = calls == 3; });
            return routines().CheckStatus();
        };
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(retry ? u("SIM") : u("NAO"));
        const bool printed = tef::ImprimeComprovanteTEF(h(), u("Cartao"), u("000001"), 12.34, false);
        const auto& boxes = ui::MessageBoxScript::shown();
        ASSERT_GE(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, u("FIM DE PAPEL NA IMPRESSORA FISCAL. FAVOR TROCAR BOBINA E CONTINUAR. TENTAR "
                                   "NOVAMENTE? SIM ou NÃO"));
        EXPECT_EQ(boxes[0].caption, u("FINAL DE PAPEL"));
        const std::vector<Taken> sent = taken(2);
        ASSERT_EQ(sent.size(), 2u);
        if (retry) {
            EXPECT_TRUE(printed);
            // The whole voucher again, from its first line, in a management report.
            const QString paper = journal();
            const qsizetype voucher = paper.indexOf(u("L2"));
            const qsizetype report = paper.indexOf(u("RELATÓRIO GERENCIAL"), voucher);
            EXPECT_GT(voucher, 0) << paper.toStdString();
            EXPECT_GT(report, voucher) << paper.toStdString();
            EXPECT_GT(paper.indexOf(u("L4"), paper.indexOf(u("L1"), report)), report);
            EXPECT_EQ(sent[1].kind, u("CNF"));
        } else {
            // The voucher follows a coupon already paid by the card: the
            // card is confirmed, never undone, and the cashier told.
            EXPECT_FALSE(printed);
            EXPECT_EQ(sent[1].kind, u("CNF"));
            ASSERT_EQ(boxes.size(), 2u);
            EXPECT_TRUE(boxes[1].text.contains(u("(Rede: REDECARD, NSU: 778899, Valor: R$ 12,34) não foi impresso")))
                << boxes[1].text.toStdString();
            EXPECT_TRUE(routines().pendingCards().isEmpty());
        }
        TearDown();
    }
}

// Two cards confirmed one after the other: the second confirmation waits
// for the manager to take the first instead of taking its place.
TEST_F(Transaction, AConfirmationWaitsForTheManagerToTakeThePreviousOne)
{
    const QString request = tefPath(tef::internal::kDialReq);
    const QStringList first = {u("000-000 = CNF"), u("001-000 = 41"), u("027-000 = PRIMEIRO"), u("999-999 = 0")};
    // The first one, written by the program before, waits in the folder.
    QDir().mkpath(QFileInfo(request).path());
    os::writeLines(request, first);
    QStringList takenFirst;
    // The manager takes the first request once the program waits on it.
    QTimer::singleShot(0, [&] {
        QFile f(request);
        if (f.open(QIODevice::ReadOnly))
            takenFirst = QString::fromLatin1(f.readAll()).split(u("\r\n"), Qt::SkipEmptyParts);
        f.close();
        QFile::remove(request);
    });
    campos().EdNomeRede = u("REDECARD");
    sessao().Campo027 = u("SEGUNDO");
    routines().ConfirmaTEF();
    EXPECT_TRUE(takenFirst.contains(u("027-000 = PRIMEIRO"))) << takenFirst.join(u(" ")).toStdString();
    QFile second(request);
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(second.readAll()).contains(u("027-000 = SEGUNDO")));
}

// The simulator started as the README says, on a drive folder where nobody
// made the managers' folders: it is the manager of every network, and its
// approval carries a voucher.
TEST_F(Transaction, TheSimulatorUnderItsOwnNameServesEveryNetwork)
{
    ASSERT_FALSE(QDir(os::driveRoot()).exists());
    startManager(u("tefsim"));
    for (const char* rede : {"REDECARD", "HIPERCARD", "TECBAN", "BANESE"}) {
        campos().EdNomeRede = QLatin1String(rede);
        EXPECT_TRUE(routines().missingManager().isEmpty()) << rede;
    }
    campos().EdNomeRede = u("REDECARD");
    ASSERT_TRUE(tef::TransacaoTEF(h(), u("7"), nullptr, 6.90, u("Cartão")));
    EXPECT_EQ(sessao().QuantidadeLinhasComprovante, 4);
    EXPECT_TRUE(sessao().LinhasComprovante.join(u("|")).contains(u("VALOR: R$ 6,90")))
        << sessao().LinhasComprovante.join(u("|")).toStdString();
    EXPECT_EQ(taken(1).front().field(u("003")), u("690"));
}

// A wait on the manager always ends: a request not taken in the manager's
// time (paced), a request that cannot be written, and Esc typed while the
// answer is awaited; each told once, the request gone, nothing charged.
TEST_F(Transaction, AWaitOnTheManagerEndsAndIsTold)
{
    const QString drive = QDir::toNativeSeparators(os::driveRoot());
    const struct {
        const char* name;
        const char* action;  // the manager's rule for the sale
        bool blockFolder;    // "tef_dial" is a file: no request folder
        const char* told;
        QStringList logged;  // the requests the manager took
    } cases[] = {
        {"not taken", "ignore", false, "não tomou o pedido do cartão da pasta [", {}},
        {"not written", "approve", true, "não foi possível gravar o pedido ao gerenciador TEF na pasta [", {}},
        {"given up", "noanswer", false, "foi desistida com Esc", {u("CRT"), u("NCN")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The manager's time scaled down where the manager never takes the
        // request (7 s become 14 ms); where it takes it, the wait is on its
        // taking, however long a loaded machine makes it.
        ui::setPacingScale(QString(c.action) == u"ignore" ? 0.002 : 0);
        if (c.blockFolder) {
            ASSERT_TRUE(QDir().mkpath(os::driveRoot()));
            ASSERT_TRUE(os::writeLines(os::driveRoot() + u("/tef_dial"), {u("x")}));
        }
        startManager(u("tef_dial.exe"),
                     {QJsonObject{{u("kind"), u("CRT")}, {u("action"), QLatin1String(c.action)}}});
        // Esc, once the panel says the answer is awaited.
        QString awaiting;
        QTimer esc;
        QObject::connect(&esc, &QTimer::timeout, [&] {
            QLabel* label = routines().panel().Aguardando;
            if (QString(c.action) != u("noanswer") || !label->isVisible() || !label->text().contains(u("resposta")))
                return;
            awaiting = label->text();
            esc.stop();
            QTest::keyClick(&routines().panel(), Qt::Key_Escape);
        });
        esc.start(1);
        campos().EdNomeRede = u("REDECARD");
        ui::MessageBoxScript::clear();
        EXPECT_FALSE(tef::TransacaoTEF(h(), u("8"), nullptr, 6.90, u("Cartão")));
        esc.stop();
        EXPECT_TRUE(tef::TransactionTold(h()));
        ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
        const QString text = ui::MessageBoxScript::shown()[0].text;
        EXPECT_TRUE(text.contains(u(c.told))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.logged.isEmpty() ? drive : u("nada foi cobrado"))) << text.toStdString();
        if (!c.logged.isEmpty())
            EXPECT_EQ(awaiting, u("Aguardando a resposta do cartão no gerenciador TEF (tef_dial.exe)...\nEsc: desiste da transação"));
        EXPECT_FALSE(routines().panel().isVisible());
        EXPECT_FALSE(QFile::exists(routines().markerPath()));
        if (!c.blockFolder)
            EXPECT_FALSE(QFile::exists(tefPath(kDialReq)));
        QStringList kinds;
        for (const Taken& t : taken(int(c.logged.size())))
            kinds << t.kind;
        EXPECT_EQ(kinds, c.logged);
        if (c.logged.size() == 2) {
            const std::vector<Taken> sent = taken(2);
            ASSERT_EQ(sent.size(), 2u);
            EXPECT_EQ(sent[1].field(u("001")), sent[0].field(u("001")));
        }
        TearDown();
    }
}

TEST_F(Transaction, CounterStartUndoesADialAnswerLeftBehind)
{
    startManager(u("tef_dial.exe"));
    managerWrites(u("\\tef_dial\\resp\\intpos.001"),
                  {u("000-000 = CRT"), u("001-000 = 40"), u("002-000 = 000077"), u("003-000 = 500"),
                    u("009-000 = 0"), u("010-000 = REDECARD"), u("012-000 = 4242"), u("999-999 = 0")});
    EXPECT_TRUE(tef::RecuperaTransacaoTEF(h()));
    const std::vector<Taken> sent = taken(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, u("NCN"));
    EXPECT_EQ(sent[0].field(u("001")), u("123"));
    EXPECT_EQ(sent[0].field(u("002")), u("000077"));
    EXPECT_EQ(sent[0].field(u("012")), u("4242"));
    CardPanel& panel = routines().panel();
    EXPECT_EQ(panel.PnTitVendaCartao->text(), u("Transação Cancelada"));
    EXPECT_EQ(panel.msgoperador->toPlainText(), u("Última transação TEF foi cancelada."));
    ASSERT_FALSE(ui::MessageBoxScript::shown().empty());
    EXPECT_TRUE(ui::MessageBoxScript::shown().back().text.startsWith(u("Cancelada a transação:")));
    EXPECT_FALSE(QFile::exists(tefPath(u("\\tef_dial\\resp\\intpos.001"))));
}

TEST_F(Transaction, BaneseRetriesAndConfirms)
{
    startManager(u("xfiles"), {QJsonObject{{u("kind"), u("SP")}, {u("action"), u("status")}, {u("status"), u("01")},
                                           {u("times"), 1}},
                               QJsonObject{{u("kind"), u("SP")}, {u("status"), u("05")}, {u("times"), 1}},
                               QJsonObject{{u("kind"), u("SP")}, {u("lines"), QJsonArray{u("BANESE CARD"), u("OK")}}}});
    campos().EdNomeRede = u("BANESE");
    ui::MessageBoxScript::queue(u("SIM"));
    ASSERT_TRUE(tef::TransacaoTEF(h(), u("1"), nullptr, 1234.50, QString()));
    const auto& boxes = ui::MessageBoxScript::shown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u("Ana, Não consegui receber dados do Banese deseja Tentar outra Vez ?"));
    const std::vector<Taken> sent = taken(4);
    ASSERT_EQ(sent.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sent[size_t(i)].lines, QStringList{u("SPOOOOTTTTC000000123450")});
    EXPECT_EQ(sent[3].lines, QStringList{u("CFOOOOTTTT00")});
    EXPECT_EQ(os::readLines(h().inProgramFolder(u("txt/banese.txt"))).value(0).trimmed(), u("BANESE CARD"));
    EXPECT_EQ(sessao().LinhasComprovante.size(), 2);
}

TEST_F(Transaction, CardPanelRenders)
{
    sessao().RedeRetorno = u("REDECARD");
    sessao().NsuRetorno = u("778899");
    sessao().ValorRetorno = u("12,34");
    sessao().ModoRecuperacao = true;
    routines().AtivaPnVendaCartao(u("NCN"));
    CardPanel& panel = routines().panel();
    ASSERT_TRUE(panel.isVisible());
    EXPECT_LE(panel.width(), 1280);
    EXPECT_TRUE(panel.EdNomeRede->isVisible());
    EXPECT_TRUE(panel.ValorVenda->isVisible());
    EXPECT_EQ(panel.ValorVenda->text(), u("12,34"));
    testing_support::keepPicture(&panel, u("PnVendaCartao.png"));
}

} // namespace

// The cancellation asks the card data first, then cancels by the NSU; the
// closing report; on a model that cannot print the voucher it is only kept.
TEST_F(Transaction, BaneseCancellationAndClosingReport)
{
    const QString second = u("X").repeated(40);
    startManager(u("xfiles"), {QJsonObject{{u("kind"), u("OD")}, {u("card"), u("6034112233")}},
                               QJsonObject{{u("kind"), u("CP")}, {u("lines"), QJsonArray{u("CANCELAMENTO BANESE"), second}}},
                               QJsonObject{{u("kind"), u("SP")}, {u("lines"), QJsonArray{u("FECHAMENTO BANESE")}}}});
    h().setSetting(u("DataDisplay"), u("07/03/2025"));
    ASSERT_TRUE(tef::CancelaBanese(h(), u("000123")));
    std::vector<Taken> sent = taken(3);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].lines, QStringList{u("ODOOOOTTTT0")});
    EXPECT_EQ(sent[1].lines, QStringList{u("CPOOOOTTTTCC1") + u("6034112233").leftJustified(40, u'0') +
                                         u("000000000000123") + u("0703")});
    EXPECT_EQ(sent[2].lines, QStringList{u("CFOOOOTTTT00")});
    // A 104-character answer: two voucher lines, kept for the reprint.
    const QStringList kept = os::readLines(h().inProgramFolder(u("txt/banese.txt")));
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].trimmed(), u("CANCELAMENTO BANESE"));
    EXPECT_EQ(kept[1], second);
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty()) << "nothing printed, nothing asked";

    // The reprint takes the last voucher only, however often it runs.
    ui::MessageBoxScript::queue(u("NAO"));
    tef::ReimprimeBanese(h(), true);
    EXPECT_EQ(sessao().LinhasComprovante.size(), 2);

    tef::FechamentoBanese(h());
    sent = taken(5);
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[3].lines, QStringList{u("SPOOOOTTTTM")});
    EXPECT_EQ(sent[4].lines, QStringList{u("CFOOOOTTTT00")});
    EXPECT_EQ(os::readLines(h().inProgramFolder(u("txt/banese.txt"))).value(0).trimmed(), u("FECHAMENTO BANESE"));
}
