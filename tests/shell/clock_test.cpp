// The server clock, the hub's timers and the end of the session, on a real
// server, driven by the timers themselves where the timing matters.
#include "fixtures.h"
#include "screenstate.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "platform/ui/quietabort.h"
#include "shell/routines/conversions.h"
#include "shell/menu/menuprincipal.h"
#include "shell/menu/screens.h"
#include "platform/db/query.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "waitfor.h"
#include <QFile>
#include <vector>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>
#include <optional>

using namespace testing_support;

namespace {

class HubClock : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        hub = new TestHub(QStringLiteral("rel"));
        hub->dataModule()->runBuilder(QStringLiteral("usuario"), false);
    }
    static void TearDownTestSuite()
    {
        delete hub;
        hub = nullptr;
    }
    void SetUp() override
    {
        ui::MessageBoxScript::clear();
        ui::clearProgramEnd();
        h().clock().StopAllTimers();
        for (const char* name : {"ApelidoUsuario", "HoraHint", "HoraBackup", "DataHoraUltimoBackup"})
            h().setSetting(QLatin1String(name), QString());
        h().ListaConfigLocal.clear();
        backupScreen.emplace(QStringLiteral("TBackupArq.BackupGenerico"), [this](const shell::ScreenRequest& r) {
            backups << r.args.value(0).toInt();
            if (r.answer)
                *r.answer = QStringLiteral("1");
            EXPECT_EQ(r.args.value(1), h().programFolder());
        });
        backups.clear();
        ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("delete from usuario")));
    }
    void TearDown() override
    {
        h().clock().StopAllTimers();
        backupScreen.reset();
        ui::MessageBoxScript::clear();
        ui::clearProgramEnd();
    }

    shell::HubContext& h() { return **hub; }
    QString value(const QString& sql)
    {
        db::Query q(&h().ZivaraRede);
        return q.open(sql) && !q.isEmpty() ? q.field(0).asString() : QStringLiteral("<none>");
    }
    void addSession(const QString& nickname, const QString& lock)
    {
        ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("insert into usuario (usuario,data,dataatividade,bloqueio) values (")
                                       + db::quote(nickname) + QStringLiteral(",now(),null,") + db::quote(lock)
                                       + QLatin1Char(')')));
    }
    int auditRows(const QString& operation)
    {
        return value(QStringLiteral("select count(*) from ") + h().auditLog().auditTableName() + QStringLiteral(" where operacao=")
                     + db::quote(operation))
            .toInt();
    }

    static TestHub* hub;
    QList<int> backups;
    std::optional<shell::ScopedOpener> backupScreen;
};
TestHub* HubClock::hub = nullptr;

TEST_F(HubClock, TickReadsTheServerClockAndStampsOnlyALoggedUser)
{
    addSession(QStringLiteral("ANA"), QStringLiteral("N"));
    h().setSetting(QStringLiteral("DataDisplay"), QString());
    h().setSetting(QStringLiteral("DataHoraDisplay"), QString());

    // Nobody logged in: the date settings follow the server, no row changes.
    h().clock().Relogio->setInterval(10);
    h().clock().Relogio->start();
    ASSERT_TRUE(testing_support::waitFor([&] { return !h().setting(QStringLiteral("DataDisplay")).isEmpty(); }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(h().setting(QStringLiteral("DataDisplay")), value(QStringLiteral("select date_format(localtimestamp,'%d/%m/%Y')")));
    EXPECT_EQ(h().setting(QStringLiteral("HoraDisplay")), h().setting(QStringLiteral("DataHoraDisplay")).mid(11));
    EXPECT_EQ(value(QStringLiteral("select count(*) from usuario where dataatividade is not null")), QStringLiteral("0"));

    // Logged in: the next tick stamps the user's activity with the server time.
    h().setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("ANA"));
    ASSERT_TRUE(testing_support::waitFor(
        [&] { return value(QStringLiteral("select count(*) from usuario where dataatividade is not null")) == QLatin1String("1"); },
        5000));
    h().clock().Relogio->stop();
    EXPECT_EQ(value(QStringLiteral("select date_format(dataatividade,'%d/%m/%Y %H:%i') from usuario where usuario='ANA'")),
              h().setting(QStringLiteral("DataHoraDisplay")));
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
    EXPECT_FALSE(h().clock().BloqueioAtualizacao->isActive());

    // The full timestamp keeps its time.
    EXPECT_EQ(h().clock().ReadServerTimestamp().size(), 17);

    // A server that cannot be read leaves the settings as they were; only
    // ReadServerTimestamp reports it.
    db::Connection unreachable;
    unreachable.host = QStringLiteral("127.0.0.1");
    unreachable.port = 1;
    unreachable.connectTimeoutSeconds = 1;
    h().sql().QuerySqlRede.setConnection(&unreachable);
    h().setSetting(QStringLiteral("DataDisplay"), QStringLiteral("01/01/2001"));
    QString date = QStringLiteral("antes");
    h().clock().ReadServerDate(date);
    EXPECT_EQ(date, QStringLiteral("antes"));
    EXPECT_EQ(h().setting(QStringLiteral("DataDisplay")), QStringLiteral("01/01/2001"));
    EXPECT_THROW(h().clock().ReadServerTimestamp(), db::Error);
    h().sql().QuerySqlRede.setConnection(&h().ZivaraRede);
    h().clock().ReadServerDate(date);
    EXPECT_EQ(date, h().setting(QStringLiteral("DataDisplay")).left(6) + h().setting(QStringLiteral("DataDisplay")).mid(8));
}

TEST_F(HubClock, MainMenuClockAndTelephonePanel)
{
    shell::TMenuPrincipal menu(hub->realHub());
    menu.loginOnFirstActivation = false;
    h().clock().RelogioTimer();
    const QDate day = QDate::fromString(h().setting(QStringLiteral("DataDisplay")), QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(menu.Horario->text(), shell::GetWeekdayName(day).left(3) + QStringLiteral(", ")
                                        + h().setting(QStringLiteral("DataDisplay")) + QLatin1Char(' ')
                                        + h().setting(QStringLiteral("HoraDisplay")));

    // The telephone panel unfolds by 20 pixels a line and 40 more.
    menu.MemoTelefone->setPlainText(QStringLiteral("Ana 1234\nBeto 5678\nCida 9012"));
    // Laid out as on the screen: the title fits the folded panel.
    menu.PnTelefone->layout()->activate();
    menu.PnTopo->layout()->activate();
    const int folded = menu.PnTelefone->height();
    h().clock().TempoTelefone->setInterval(10);
    h().clock().TempoTelefone->start();
    ASSERT_TRUE(testing_support::waitFor([&] { return menu.PnTelefone->height() > folded; }, 5000));
    EXPECT_EQ(menu.PnTelefone->height(), folded + 3 * 20 + 40);
    EXPECT_FALSE(h().clock().TempoTelefone->isActive());
    EXPECT_FALSE(menu.MemoTelefone->isHidden());
}

TEST_F(HubClock, UpdateOrderWarnsAndEndsTheSession)
{
    addSession(QStringLiteral("BETO"), QStringLiteral("S"));
    h().setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("BETO"));
    QFile marker(h().sessionMarkerPath());
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();

    h().clock().BloqueioAtualizacao->setInterval(80);
    h().clock().Relogio->setInterval(10);
    h().clock().Relogio->start();
    ASSERT_TRUE(testing_support::waitFor([] { return ui::programEndRequested(); }, 5000));
    h().clock().StopAllTimers();

    ASSERT_FALSE(ui::MessageBoxScript::shown().empty());
    const ui::ShownMessageBox& box = ui::MessageBoxScript::shown().front();
    EXPECT_EQ(box.caption, QStringLiteral("Urgente !!!"));
    EXPECT_EQ(box.colour, ui::clRed);
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("BETO, O Supervisor iniciou processo de atualização de Versão")));
    EXPECT_FALSE(QFile::exists(h().sessionMarkerPath()));
    EXPECT_EQ(value(QStringLiteral("select count(*) from usuario where usuario='BETO' and data is null and dataatividade is null")),
              QStringLiteral("1"));
}

TEST_F(HubClock, ScheduledBackupRunsOnceADayAtItsTime)
{
    h().clock().ReadServerDate();
    const QDateTime server = QDateTime::fromString(h().setting(QStringLiteral("DataHoraDisplay")), QStringLiteral("dd/MM/yyyy HH:mm"));
    ASSERT_TRUE(server.isValid());
    const QString yesterday = QDateTime(QDate::currentDate().addDays(-1), QTime(20, 0)).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    const QString today = QDateTime(QDate::currentDate(), QTime(0, 0, 1)).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    const QString later = server.time().hour() < 23 ? server.time().addSecs(3600).toString(QStringLiteral("HH:mm")) : QString();

    struct Case {
        const char* name;
        QString hint, time, last;
        bool window;
        int expected;
    };
    const std::vector<Case> cases = {
        {"no backup time configured", {}, QStringLiteral("00:00"), yesterday, false, 0},
        {"due, last one yesterday", QStringLiteral("x"), QStringLiteral("00:00"), yesterday, false, 1},
        {"due, never backed up", QStringLiteral("x"), QStringLiteral("00:00"), {}, false, 1},
        {"already ran today", QStringLiteral("x"), QStringLiteral("00:00"), today, false, 0},
        {"backup window open", QStringLiteral("x"), QStringLiteral("00:00"), yesterday, true, 0},
        {"time not reached", QStringLiteral("x"), later, yesterday, false, 0},
    };
    for (const Case& c : cases) {
        if (c.time.isEmpty())
            continue;  // too close to midnight for a later time
        SCOPED_TRACE(c.name);
        backups.clear();
        h().setSetting(QStringLiteral("HoraHint"), c.hint);
        h().setSetting(QStringLiteral("HoraBackup"), c.time);
        h().setSetting(QStringLiteral("DataHoraUltimoBackup"), c.last);
        // The backup records itself, as the backup screen does.
        backupScreen.emplace(QStringLiteral("TBackupArq.BackupGenerico"), [this](const shell::ScreenRequest& r) {
            backups << r.args.value(0).toInt();
            h().setSetting(QStringLiteral("DataHoraUltimoBackup"), QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
            if (r.answer)
                *r.answer = QStringLiteral("1");
        });
        QWidget backupWindow;
        backupWindow.setWindowTitle(QStringLiteral("Backup Automático de Arquivos"));
        if (c.window)
            backupWindow.show();
        const int logged = auditRows(QStringLiteral("Backup Programado"));
        h().clock().RelogioTimer();
        h().clock().RelogioTimer();  // a second tick the same day
        EXPECT_EQ(backups.size(), c.expected);
        if (c.expected) {
            EXPECT_EQ(backups.value(0), 6);
        }
        EXPECT_EQ(auditRows(QStringLiteral("Backup Programado")) - logged, c.expected);
    }
}

TEST_F(HubClock, EndSessionClearsMarkerAndSessionRow)
{
    struct Case {
        const char* name;
        bool automaticBackup;
        const char* answer;
        QList<int> modes;
    };
    for (const Case& c : {Case{"automatic backup, outside backup", true, "SIM", {3, 1}},
                          Case{"no backup", false, "NAO", {}}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("delete from usuario")));
        addSession(QStringLiteral("CIDA"), QStringLiteral("N"));
        ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("update usuario set dataatividade=now()")));
        h().setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("CIDA"));
        h().ListaConfigLocal = c.automaticBackup ? QStringList{QStringLiteral("backupautomatico")} : QStringList{};
        QFile marker(h().sessionMarkerPath());
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.close();
        h().clock().Relogio->start();
        backups.clear();
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QLatin1String(c.answer));

        h().clock().EndSession();

        // As vectors: two empty lists compare through a null buffer.
        EXPECT_EQ(std::vector<int>(backups.begin(), backups.end()), std::vector<int>(c.modes.begin(), c.modes.end()));
        ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
        EXPECT_EQ(ui::MessageBoxScript::shown()[0].caption, QStringLiteral("Responda-me"));
        EXPECT_FALSE(QFile::exists(h().sessionMarkerPath()));
        EXPECT_FALSE(h().clock().Relogio->isActive());
        EXPECT_EQ(value(QStringLiteral("select count(*) from usuario where data is null and dataatividade is null")),
                  QStringLiteral("1"));
    }
}

TEST_F(HubClock, AlertAndMessengerTimers)
{
    const QList<QTimer*> timers = {h().clock().Relogio, h().clock().TempoAlerta, h().clock().Ativador, h().clock().TempoInternet, h().clock().TempoFilme,
                                   h().clock().TempoTelefone, h().clock().BloqueioAtualizacao, h().clock().TimerSinalo, h().clock().TimerSaidaSinaloAlerta};
    for (QTimer* t : timers)
        t->start(600000);
    h().clock().StopAllTimers();
    for (QTimer* t : timers)
        EXPECT_FALSE(t->isActive()) << qPrintable(t->objectName());

    ASSERT_TRUE(h().sql().ExecLocalSql(QStringLiteral("create table if not exists sinaloalerta (recno int auto_increment primary key)")));
    ASSERT_TRUE(h().sql().ExecLocalSql(QStringLiteral("delete from sinaloalerta")));
    int listsOpened = 0;
    std::optional<shell::ScopedOpener> alertList;
    alertList.emplace(QStringLiteral("TSinaloAgendamentoTarefas"), [&](const shell::ScreenRequest&) { ++listsOpened; });
    h().clock().TempoAlerta->setInterval(10);

    // Nothing pending: the timer keeps looking.
    h().clock().TempoAlerta->start();
    QTest::qWait(60);
    EXPECT_TRUE(h().clock().TempoAlerta->isActive());
    EXPECT_EQ(listsOpened, 0);
    // A pending alert opens the list once; the list re-enables the timer.
    ASSERT_TRUE(h().sql().ExecLocalSql(QStringLiteral("insert into sinaloalerta () values ()")));
    ASSERT_TRUE(testing_support::waitFor([&] { return listsOpened > 0; }, 5000));
    QTest::qWait(60);
    EXPECT_EQ(listsOpened, 1);
    EXPECT_FALSE(h().clock().TempoAlerta->isActive());
    alertList.reset();

    // The messenger pop-up shows the sender and carries his tag.
    QStringList lines;
    int tag = -1;
    std::optional<shell::ScopedOpener> popup;
    popup.emplace(QStringLiteral("TSinaloDisplay"), [&](const shell::ScreenRequest& r) {
        lines = r.args.mid(0, 4);
        tag = r.args.value(4).toInt();
    });
    h().setSetting(QStringLiteral("UsuarioMensagemSinalo"), QStringLiteral("DUDA"));
    h().clock().TimerSinaloTag = 7;
    h().clock().TimerSinalo->setInterval(10);
    h().clock().TimerSinalo->start();
    ASSERT_TRUE(testing_support::waitFor([&] { return tag >= 0; }, 5000));
    EXPECT_EQ(lines, QStringList({QString(), QStringLiteral("Mensagem"), QStringLiteral("de"), QStringLiteral("DUDA")}));
    EXPECT_EQ(tag, 7);
    EXPECT_FALSE(h().clock().TimerSinalo->isActive());

    // With the messaging module off nothing shows.
    h().clock().SinaloAtivo = false;
    tag = -1;
    h().clock().TimerSinalo->start();
    QTest::qWait(60);
    EXPECT_EQ(tag, -1);
    h().clock().SinaloAtivo = true;
    popup.reset();

    // The idle timer asks for the film once and waits for the next restart;
    // the messenger-only and the automation editions never ask.
    int films = 0;
    std::optional<shell::ScopedOpener> film;
    film.emplace(QStringLiteral("TMktFilme.PlayRandomFilm"), [&](const shell::ScreenRequest&) { ++films; });
    const QString module = h().setting(QStringLiteral("NomeModulo"));
    h().clock().TempoFilme->setInterval(10);
    h().clock().restartIdleTimer();
    ASSERT_TRUE(testing_support::waitFor([&] { return films > 0; }, 5000));
    QTest::qWait(60);
    EXPECT_EQ(films, 1);
    EXPECT_FALSE(h().clock().TempoFilme->isActive());
    for (const char* edition : {"Sinalo", "DEVEZI"}) {
        h().setSetting(QStringLiteral("NomeModulo"), QLatin1String(edition));
        h().clock().TempoFilmeTimer();
        EXPECT_EQ(films, 1) << edition;
    }
    h().setSetting(QStringLiteral("NomeModulo"), module);
    film.reset();
    h().clock().TempoFilme->setInterval(0);
}

// The progress and status windows pause in the middle of loads: the hub's
// timers and a click on the screen wait until the pause is over.
TEST_F(HubClock, TheProgressAndStatusPausesLetNoTimerOrClickIn)
{
    QPushButton elsewhere(QStringLiteral("Siga"));
    elsewhere.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
    QObject context;
    int ticks = 0;
    int clicks = 0;
    QObject::connect(h().clock().Relogio, &QTimer::timeout, &context, [&] { ++ticks; });
    QObject::connect(&elsewhere, &QPushButton::clicked, &context, [&] { ++clicks; });
    const auto click = [&] {
        const QPointF centre = QRectF(elsewhere.rect()).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(&elsewhere,
                                        new QMouseEvent(type, centre, elsewhere.mapToGlobal(centre), Qt::LeftButton,
                                                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                        Qt::NoModifier));
    };

    const double pace = ui::pacingScale();
    ui::setPacingScale(0.05); // the pauses of 2 s and 1 s take 100 and 50 ms
    h().clock().Relogio->setInterval(10);
    h().clock().Relogio->start();
    click();
    h().panels().ShowProgressWindow(QStringLiteral("Adicionando vendas"), 10, 0, 0);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(clicks, 0);
    h().panels().ShowStatusPanel(QStringLiteral("Criando vendas"));
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(clicks, 0);
    ui::setPacingScale(pace);

    // They were kept, not lost.
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
    ASSERT_TRUE(testing_support::waitFor([&] { return ticks > 0; }, 5000));
    h().clock().Relogio->stop();
    h().panels().ShowStatusPanel(QString());
    h().panels().closeHubWindow();
}

TEST_F(HubClock, NoBackupIsLoggedOrRecordedThatWasNotMade)
{
    // The screens it asks for are not in this test program: their stand-ins show which.
    const testing_support::StandInsExpected standIns;
    shell::Screens::modalStandIns() = false;
    shell::Screens::standInsShown().clear();
    const QString yesterday = QDateTime(QDate::currentDate().addDays(-1), QTime(20, 0)).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    const QString backupKey = QStringLiteral("TBackupArq.BackupGenerico");

    // Without the backup screen: an hour of minute ticks past the backup
    // time shows its stand-in once, logs nothing and records nothing.
    backupScreen.reset();
    h().clock().scheduledBackupStandInShown = false;
    for (const QString& last : {yesterday, QString()}) {
        SCOPED_TRACE(last.isEmpty() ? "never backed up" : "last one yesterday");
        shell::Screens::standInsShown().clear();
        h().clock().scheduledBackupStandInShown = false;
        h().setSetting(QStringLiteral("HoraHint"), QStringLiteral("( Backup Programado 00:00 ) "));
        h().setSetting(QStringLiteral("HoraBackup"), QStringLiteral("00:00"));
        h().setSetting(QStringLiteral("DataHoraUltimoBackup"), last);
        const int logged = auditRows(QStringLiteral("BACKUP PROGRAMADO"));
        int ticks = 0;
        QObject::connect(h().clock().Relogio, &QTimer::timeout, h().clock().Relogio, [&] {
            if (++ticks >= 60)
                h().clock().Relogio->stop();
        });
        h().clock().Relogio->setInterval(1);
        h().clock().Relogio->start();
        ASSERT_TRUE(testing_support::waitFor([&] { return ticks >= 60; }, 60000));
        QObject::disconnect(h().clock().Relogio, &QTimer::timeout, h().clock().Relogio, nullptr);
        h().clock().Relogio->setInterval(60000);
        EXPECT_EQ(auditRows(QStringLiteral("BACKUP PROGRAMADO")), logged);
        EXPECT_EQ(h().setting(QStringLiteral("DataHoraUltimoBackup")), last);
        EXPECT_EQ(shell::Screens::standInsShown(), QStringList{backupKey});
        ASSERT_TRUE(shell::Screens::lastStandIn());
        EXPECT_TRUE(shell::Screens::lastStandIn()->windowTitle().contains(QStringLiteral("Backup")));
    }

    // A backup that failed is not logged either.
    int runs = 0;
    backupScreen.emplace(backupKey, [&](const shell::ScreenRequest&) { ++runs; });
    const int logged = auditRows(QStringLiteral("BACKUP PROGRAMADO"));
    h().clock().RelogioTimer();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(auditRows(QStringLiteral("BACKUP PROGRAMADO")), logged);

    // At the end of the session, the automatic backup and "SIM" to the
    // outside backup open the stand-in instead of doing nothing.
    backupScreen.reset();
    shell::Screens::standInsShown().clear();
    h().ListaConfigLocal = {QStringLiteral("backupautomatico")};
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    h().clock().EndSession();
    EXPECT_EQ(shell::Screens::standInsShown(), (QStringList{backupKey, backupKey}));
    EXPECT_EQ(auditRows(QStringLiteral("BACKUP PROGRAMADO")), logged);
    shell::Screens::modalStandIns() = true;
}

} // namespace
