// The server's clock, the hub's timers and the end of the session. The
// working date and time are always the database server's: read after the
// network connection opens and then every minute.
#include "shell/routines/conversions.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/clock.h"
#include "shell/hub/dazivid.h"
#include "shell/menu/menuprincipal.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

namespace shell {

namespace {

// The leading space lets the text be appended straight to an update statement. The minute stamp,
// the forced shutdown and the normal session end all use it, so they address the same user row.
QString sessionUserCondition(const QString& nickname)
{
    return QStringLiteral(" where usuario=") + db::quote(nickname);
}

} // namespace

// The timers are only made here; none is started, so each one waits for a start elsewhere. They
// are children of the hub, which deletes them, and the fields merely point at them.
Clock::Clock(TFormDazivid& hub) : hub_(hub)
{
    Relogio = newHubTimer("Relogio", 60000, &Clock::RelogioTimer);
    BloqueioAtualizacao = newHubTimer("BloqueioAtualizacao", 50000, &Clock::BloqueioAtualizacaoTimer);
    TempoAlerta = newHubTimer("TempoAlerta", 300000, &Clock::TempoAlertaTimer);
    Ativador = newHubTimer("Ativador", 1000000, &Clock::AtivadorTimer);
    TimerSinalo = newHubTimer("TimerSinalo", 3000, &Clock::TimerSinaloTimer);
    TimerSaidaSinaloAlerta = newHubTimer("TimerSaidaSinaloAlerta", 250000, &Clock::TimerSaidaSinaloAlertaTimer);
    TempoTelefone = newHubTimer("TempoTelefone", 1500, &Clock::TempoTelefoneTimer);
    TempoInternet = newHubTimer("TempoInternet", 20000, &Clock::TempoInternetTimer);
    // The idle timer keeps the interval the configuration gives it.
    TempoFilme = newHubTimer("TempoFilme", 0, &Clock::TempoFilmeTimer);
}

Clock::~Clock() = default;

// Makes a stopped timer whose timeout calls the given member through ui::guarded. The connection
// captures this Clock, so the object has to exist for as long as its timers can fire.
QTimer* Clock::newHubTimer(const char* name, int intervalMs, void (Clock::*handler)())
{
    auto* timer = new QTimer(&hub_);
    timer->setObjectName(QLatin1String(name));
    // The idle film's timer counts a user's idle time: no pace quickens it.
    if (handler == &Clock::TempoFilmeTimer)
        timer->setInterval(intervalMs);
    else
        setPacedInterval(timer, intervalMs);
    QObject::connect(timer, &QTimer::timeout, &hub_, ui::guarded([this, handler] { (this->*handler)(); }));
    return timer;
}

// ------------------------------------------------------------------ the timers' pace

void Clock::setPace(double factor)
{
    // The factor multiplies the intervals: 0.01 turns the minute tick of 60000 ms into 600 ms, and
    // 2 makes it twice as long. Zero or a negative factor falls back to 1.
    pace_ = factor > 0 ? factor : 1;
    for (auto it = paced_.begin(); it != paced_.end();) {
        // The map key is a bare pointer, so the QPointer stored beside it tells whether the timer
        // still exists. Entries of destroyed timers are dropped during the pass, and erase hands
        // back the next position.
        if (auto* timer = qobject_cast<QTimer*>(it->first.data())) {
            // The calculation starts from the nominal interval, which stays unchanged, so repeated
            // calls do not multiply up. At a factor of 0.0001, 1500 ms would be cut to 0, and a
            // zero timer fires on every pass of the event loop; hence the lower limit of 1 ms. An
            // interval of zero or less is passed on unscaled.
            timer->setInterval(it->second <= 0 ? it->second : std::max(1, int(double(it->second) * pace_)));
            ++it;
        } else {
            it = paced_.erase(it);
        }
    }
}

void Clock::setPacedInterval(QTimer* timer, int ms)
{
    // Inserting again for the same timer replaces its nominal interval, so a later setPace scales
    // the newest value.
    paced_.insert(timer, {QPointer<QObject>(timer), ms});
    timer->setInterval(ms <= 0 ? ms : std::max(1, int(double(ms) * pace_)));
}

// Gives the interval before the pace is applied. A timer that is not in the map, such as the idle
// film's at its creation, answers with its real interval, and a null pointer gives 0.
int Clock::nominalInterval(const QTimer* timer) const
{
    const auto it = paced_.constFind(timer);
    return it != paced_.cend() ? it->second : (timer ? timer->interval() : 0);
}

// ------------------------------------------------------------------ clock

QDateTime Clock::serverNow() const { return QDateTime::currentDateTime().addMSecs(serverAheadMs_); }

void Clock::setServerClock(const QDateTime& now)
{
    // Positive when the server is ahead: 10:00:00 here and 10:02:30 there store 150000 ms.
    // serverNow adds this to the local clock, so it keeps running between two reads.
    serverAheadMs_ = QDateTime::currentDateTime().msecsTo(now);
    // Read before the setting is overwritten, since it is the only trace of the previous month.
    // From "31/01/2025", mid(3) leaves "01/2025", which is compared with the new month. The new
    // date has to be stored before prepareMonth runs, because the audit log takes its table name
    // from that setting.
    const QString before = cfg::get(hub_.settings, cfg::DataDisplay);
    cfg::set(hub_.settings, cfg::DataDisplay, now.toString(QStringLiteral("dd/MM/yyyy")));
    cfg::set(hub_.settings, cfg::DataHoraDisplay, now.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    cfg::set(hub_.settings, cfg::HoraDisplay, now.toString(QStringLiteral("HH:mm")));
    // The month's audit table is made as the month turns (the program's
    // start makes the first one), outside any transaction.
    if (!before.isEmpty() && before.mid(3) != now.toString(QStringLiteral("MM/yyyy")))
        hub_.auditLog().prepareMonth();
}

// Reads the server's time, passes it to setServerClock and returns it as text. A failed statement
// or an unusable date throws db::Error before any setting is changed.
QString Clock::ReadServerTimestamp()
{
    hub_.sql().QuerySqlRede.close();
    const bool opened = hub_.sql().QuerySqlRede.open(QStringLiteral("select localtimestamp"));
    // The error text and the value are both taken before the close, and the throws come after it,
    // so the shared query is not left open on a failure.
    const QString error = hub_.sql().QuerySqlRede.lastErrorText();
    const QDateTime now = opened && !hub_.sql().QuerySqlRede.isEmpty() ? hub_.sql().QuerySqlRede.field(0).asDateTime() : QDateTime();
    hub_.sql().QuerySqlRede.close();
    if (!opened)
        throw db::Error(error.toStdString());
    if (!now.isValid())
        throw db::Error("the server gave no date");
    setServerClock(now);
    // The time is kept at midnight too, so that every reader finds it.
    return now.toString(QStringLiteral("dd/MM/yy HH:mm:ss"));
}

void Clock::ReadServerDate(QString& date)
{
    try {
        // Takes the part before the first space: "05/03/25 14:07:00" gives "05/03/25". When the
        // read throws, the caller's text stays as it was.
        date = ReadServerTimestamp().section(QLatin1Char(' '), 0, 0).trimmed();
    } catch (...) {
        // The settings keep their last values.
    }
}

void Clock::ReadServerDate()
{
    // The text is dropped; the call is made for the settings and the clock offset that a
    // successful read updates.
    QString date;
    ReadServerDate(date);
}

// ------------------------------------------------------------------ the minute tick

void Clock::RelogioTimer()
{
    // A failed read does not end the tick: the steps below then work with the date and time of the
    // last successful one.
    ReadServerDate();
    const QString dataHora = cfg::get(hub_.settings, cfg::DataHoraDisplay);
    if (!dataHora.isEmpty()) {
        const QDateTime moment = QDateTime::fromString(dataHora, QStringLiteral("dd/MM/yyyy HH:mm"));
        // Before the main menu exists there is no label to fill, but the activity stamp and the
        // lock check still run. The six characters from the space on are the time with its blank,
        // such as " 14:07".
        if (QLabel* clock = MenuPrincipal ? MenuPrincipal->Horario : nullptr)
            clock->setText(GetWeekdayName(moment.date()).left(3) + QStringLiteral(", ") + FormatDateText(moment.date())
                           + dataHora.mid(dataHora.indexOf(QLatin1Char(' ')), 6));

        const QString nickname = cfg::get(hub_.settings, cfg::ApelidoUsuario);
        if (!nickname.isEmpty()) {
            hub_.ExecNetworkSqlQuietly(QStringLiteral("update usuario set dataatividade=") + db::sqlDateTime(moment)
                                  + sessionUserCondition(nickname));
            db::Query lock;
            // Looks for the user's own row with bloqueio set to S, the sign that the supervisor
            // wants this station to leave.
            if (hub_.LocateFields(lock, hub_.ZivaraRede, QStringLiteral("usuario"), QStringLiteral("usuario;bloqueio"),
                             nickname + QStringLiteral(";S"), QStringLiteral("recno"), QString())) {
                // The 50 seconds run from the first warning.
                if (!BloqueioAtualizacao->isActive())
                    BloqueioAtualizacao->start();
                // Closed before the message box, which can stay open for as long as the user
                // leaves it. The countdown is already running by then.
                lock.close();
                ui::ShowMessageBox(nickname + QStringLiteral(", O Supervisor iniciou processo de atualização de Versão do "
                                                             "Sistema, você tem 50 segundos pra salvar seu trabalho. "
                                                             "O sistema será Desligado automaticamente !!!"),
                                   QStringLiteral("Urgente !!!"), QStringLiteral("ERRO"), 0, ui::clRed);
            }
        }
    }
    // Outside the conditions above, so the scheduled backup is also considered when no user is
    // logged in.
    runScheduledBackup();
}

void Clock::runScheduledBackup()
{
    // An empty HoraHint turns the scheduled backup off, and an open backup window keeps a later
    // tick from starting a second one.
    if (cfg::get(hub_.settings, cfg::HoraHint).isEmpty() || hub_.IsFormCaptionOpen(QStringLiteral("Backup Automático de Arquivos")))
        return;
    const QDateTime now = QDateTime::fromString(cfg::get(hub_.settings, cfg::DataHoraDisplay), QStringLiteral("dd/MM/yyyy HH:mm"));
    if (!now.isValid())
        return;
    // No record of a last backup counts as one long ago; the record itself
    // only moves when a backup is made.
    QString last = cfg::get(hub_.settings, cfg::DataHoraUltimoBackup);
    if (last.isEmpty())
        last = FormatDateTimeText(now.addDays(-300));
    // Cuts the time off by stepping back from the colon over two hour digits and the blank: in
    // "05/03/2025 14:07" the colon is at 13, so the first 10 characters remain. Text without a
    // colon is taken whole as a date.
    const int colon = int(last.indexOf(QLatin1Char(':')));
    QDate lastDate;
    TryTextToDate(colon >= 3 ? last.left(colon - 3).trimmed() : last.trimmed(), lastDate);

    QDateTime scheduled;
    if (!TryTextToDateTime(cfg::get(hub_.settings, cfg::HoraBackup), scheduled))
        return;  // no usable backup time
    // Only the time of day counts. With 18:00 set, the tick at 17:59 returns here, while those
    // from 18:00 on pass, so a station started later in the evening still gets its backup.
    if (scheduled.time() > now.time())
        return;
    if (lastDate == QDate::currentDate())
        return;  // it ran today

    // Without the backup screen its stand-in says so once, not every minute.
    if (!Screens::has(admin::screens::BackupGenerico)) {
        if (scheduledBackupStandInShown)
            return;
        scheduledBackupStandInShown = true;
    }
    // Only a backup that was made is logged.
    if (!runBackup(6, QStringLiteral("Backup Programado"), true))
        return;
    hub_.WriteAuditLog(QStringLiteral("BACKUP PROGRAMADO"), QStringLiteral("Backup Programado Micro:") + cfg::get(hub_.settings, cfg::NomeMicro)
                                                           + QStringLiteral("  IP=") + cfg::get(hub_.settings, cfg::IpLocal));
}

bool Clock::runBackup(int mode, const QString& caption, bool modeless)
{
    // The backup screen answers "1" when it made the backup; without it the
    // stand-in says so and nothing is made.
    QString answer;
    // The mode goes first, as text, followed by the program folder. The callers here use 6 for the
    // scheduled backup, 3 for the automatic one at session end and 1 for the one the user accepts
    // on leaving.
    ScreenRequest request{hub_, admin::screens::BackupGenerico, {QString::number(mode), hub_.programFolder()},
                          nullptr, &answer, caption, modeless};
    Screens::open(request);
    return answer == QLatin1String("1");
}

void Clock::BloqueioAtualizacaoTimer()
{
    // Nothing may stamp the session again on the way out.
    StopAllTimers();
    // Releases the session as EndSession does, but without running or offering a backup, because
    // nobody may be there to answer. It has to happen before endProgram.
    QFile::remove(hub_.sessionMarkerPath());
    hub_.ExecNetworkSqlQuietly(QStringLiteral("update usuario set data=null,dataatividade=null")
                          + sessionUserCondition(cfg::get(hub_.settings, cfg::ApelidoUsuario)));
    ui::endProgram(0);
}

// ------------------------------------------------------------------ the other timers

void Clock::StopAllTimers()
{
    // Holds every timer the constructor makes. A new one has to be added here too, or it could
    // still fire while the program is being shut down.
    for (QTimer* timer : {TempoAlerta, Ativador, TempoInternet, Relogio, TempoFilme, TempoTelefone, BloqueioAtualizacao,
                          TimerSinalo, TimerSaidaSinaloAlerta})
        if (timer)
            timer->stop();
}

void Clock::TempoFilmeTimer()
{
    // Makes the timer fire once per idle period; restartIdleTimer sets it going again.
    TempoFilme->stop();
    // The messenger-only and the automation editions show no film.
    const QString edition = cfg::get(hub_.settings, cfg::NomeModulo).toUpper();
    if (edition == QLatin1String("SINALO") || edition == QLatin1String("DEVEZI"))
        return;
    // A film that cannot start is no fault. The film window is given the
    // hub as its parent.
    ui::runGuarded([this] { Screens::openIfPublished(hub_, QString(comms::screens::PlayRandomFilm), {}, &hub_); });
}

void Clock::TempoTelefoneTimer()
{
    TempoTelefone->stop();
    if (!MenuPrincipal)
        return;
    QWidget* panel = MenuPrincipal->PnTelefone;
    QTextEdit* memo = MenuPrincipal->MemoTelefone;
    auto* title = MenuPrincipal->findChild<QWidget*>(QStringLiteral("Pntel"));
    // A panel lower than its title, or a missing part, ends the step before anything is shown or
    // resized.
    if (!panel || !title || !memo || panel->height() < title->height())
        return;
    memo->setVisible(true);
    // Twenty pixels for each text block plus 40 of margin: a memo of five blocks makes the panel
    // grow by 140 pixels.
    const int steps = memo->document()->blockCount() * 20 + 40;
    for (int i = 0; i < steps; ++i) {
        panel->setFixedHeight(panel->height() + 1);
        // The loop does not return to the event loop, so each step is painted at once; queued
        // updates would show only the final height.
        panel->repaint();
    }
}

void Clock::TempoInternetTimer() {}

void Clock::AtivadorTimer()
{
    // The generator is optional. The timer is not stopped here, so the call repeats at each
    // timeout.
    if (activityAlertGenerator)
        activityAlertGenerator();
}

void Clock::TempoAlertaTimer()
{
    if (!SinaloAtivo)
        return;
    // Stopped while the pending alerts are looked up. With none found, or after a failed query, it
    // starts again for another full interval; with some found it stays stopped.
    TempoAlerta->stop();
    db::Query pending;
    if (!hub_.OpenQueryRetrying(pending, hub_.ZivaraLocal, QStringLiteral("select recno from sinaloalerta"), false)
        || pending.isEmpty()) {
        TempoAlerta->start();
        return;
    }
    pending.close();
    // The list re-enables the timer when it closes.
    if (!hub_.IsFormCaptionOpen(QStringLiteral("Alerta de Tarefas")))
        Screens::openIfPublished(hub_, QString(comms::screens::TSinaloAgendamentoTarefas));
}

void Clock::TimerSinaloTimer()
{
    if (!SinaloAtivo)
        return;
    // One popup per start: the timer stays stopped until it is started again. With the messenger
    // inactive the return above leaves it running, and the next timeout checks once more.
    TimerSinalo->stop();
    ShowMessengerPopup(QStringLiteral("Mensagem"), QStringLiteral("de"), cfg::get(hub_.settings, cfg::UsuarioMensagemSinalo),
                       TimerSinaloTag);
}

void Clock::ShowMessengerPopup(const QString& line1, const QString& line2, const QString& line3, int tag)
{
    if (!SinaloAtivo)
        return;
    // The screen receives its values by position, the three lines in order and then the tag as
    // text.
    Screens::openIfPublished(hub_, QString(comms::screens::TSinaloDisplay), {QString(), line1, line2, line3, QString::number(tag)});
}

void Clock::TimerSaidaSinaloAlertaTimer()
{
    if (!SinaloAtivo)
        return;
    TimerSaidaSinaloAlerta->stop();
    ui::runGuarded([this] { Screens::openIfPublished(hub_, QString(comms::screens::TSinaloAgendamentoTarefasFechar)); });
}

// ------------------------------------------------------------------ end of session

void Clock::EndSession()
{
    QFile::remove(hub_.sessionMarkerPath());
    // The result is not looked at: a backup that was not made does not keep the session from
    // ending.
    if (shell::cfg::isOn(hub_, shell::cfg::localOption::backupautomatico))
        runBackup(3, QStringLiteral("Backup Automático"));
    AskExitBackup();
    // The minute tick runs on during the backups, so the user still counts as active. It has to
    // stop before the row is cleared, or a late tick would stamp dataatividade again.
    Relogio->stop();
    // The session is over: its row no longer counts as a user at work.
    const QString nickname = cfg::get(hub_.settings, cfg::ApelidoUsuario);
    if (!nickname.isEmpty())
        hub_.ExecNetworkSqlQuietly(QStringLiteral("update usuario set data=null,dataatividade=null") + sessionUserCondition(nickname));
}

void Clock::AskExitBackup()
{
    const QString answer = ui::ShowMessageBox(
        QStringLiteral("A Zivara Recomenda que seja feito Backup também fora do micro em Disquete ou CD, preferencialmente em "
                       "CD por ser uma midia mas segura, porém se sua base de dados ainda pode ser comportada em um unico "
                       "disquete, crie um disquete para cada dia da semana, se você usa o Sistema em rede o Backup tem que "
                       "ser feito pelo Servidor de Dados !!!, Gostaria de fazer backup para fora do computador Agora ?"),
        QStringLiteral("Responda-me"), QStringLiteral("?"), 0, ui::clRed);
    // Any answer other than "SIM" leaves without this backup.
    if (answer == QLatin1String("SIM"))
        runBackup(1, QStringLiteral("Backup"));
}

void Clock::restartIdleTimer()
{
    // An interval of zero or less means no idle film is configured; starting the timer then would
    // fire it immediately.
    if (!TempoFilme || TempoFilme->interval() <= 0)
        return;
    TempoFilme->stop();
    TempoFilme->start();
}

} // namespace shell
