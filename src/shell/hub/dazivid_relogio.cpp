// The server's clock, the hub's timers and the end of the session. The
// working date and time are always the database server's: read after the
// network connection opens and then every minute.
#include "shell/routines/conversions.h"
#include "shell/hub/dazivid.h"
#include "shell/menu/menuprincipal.h"
#include "shell/menu/screens.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

namespace shell {

namespace {

// Begins with a space because it is appended directly to an update statement.
QString sessionUserCondition(const QString& nickname)
{
    return QStringLiteral(" where usuario=") + db::quote(nickname);
}

} // namespace

// The timer is returned stopped, and the caller starts it. It repeats, so a handler that should
// run once has to stop it itself. The hub owns it as its parent.
QTimer* TFormDazivid::newHubTimer(const char* name, int intervalMs, void (TFormDazivid::*handler)())
{
    auto* timer = new QTimer(this);
    timer->setObjectName(QLatin1String(name));
    timer->setInterval(intervalMs);
    connect(timer, &QTimer::timeout, this, ui::guarded([this, handler] { (this->*handler)(); }));
    return timer;
}

// ------------------------------------------------------------------ clock

void TFormDazivid::setServerClock(const QDateTime& now)
{
    // The three settings are written from one moment so that they agree. RelogioTimer and
    // runScheduledBackup read "DataHoraDisplay" back with this same pattern, so a change of format
    // must be made in all three places.
    setSetting(QStringLiteral("DataDisplay"), now.toString(QStringLiteral("dd/MM/yyyy")));
    setSetting(QStringLiteral("DataHoraDisplay"), now.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    setSetting(QStringLiteral("HoraDisplay"), now.toString(QStringLiteral("HH:mm")));
}

// Asks the server for its time, stores it in the settings and returns it with a two-digit year,
// such as "05/03/24 14:07:09". It throws db::Error when the query fails or gives no valid date,
// and the settings are then untouched.
QString TFormDazivid::ReadServerTimestamp()
{
    QuerySqlRede.close();
    const bool opened = QuerySqlRede.open(QStringLiteral("select localtimestamp"));
    // The error text and the value are both taken before the query is closed, and only then is the
    // outcome judged, so the query is closed on the failure paths as well.
    const QString error = QuerySqlRede.lastErrorText();
    const QDateTime now = opened && !QuerySqlRede.isEmpty() ? QuerySqlRede.field(0).asDateTime() : QDateTime();
    QuerySqlRede.close();
    if (!opened)
        throw db::Error(error.toStdString());
    if (!now.isValid())
        throw db::Error("the server gave no date");
    setServerClock(now);
    // The time is kept at midnight too, so that every reader finds it.
    return now.toString(QStringLiteral("dd/MM/yy HH:mm:ss"));
}

// Gives the part before the space, "05/03/24" in the case of "05/03/24 14:07:09". On failure the
// caller's date keeps the value it came with, and no exception leaves this method.
void TFormDazivid::ReadServerDate(QString& date)
{
    try {
        date = ReadServerTimestamp().section(QLatin1Char(' '), 0, 0).trimmed();
    } catch (...) {
        // The settings keep their last values.
    }
}

void TFormDazivid::ReadServerDate()
{
    QString date;
    ReadServerDate(date);
}

// ------------------------------------------------------------------ the minute tick

void TFormDazivid::RelogioTimer()
{
    ReadServerDate();
    const QString dataHora = setting(QStringLiteral("DataHoraDisplay"));
    if (!dataHora.isEmpty()) {
        const QDateTime moment = QDateTime::fromString(dataHora, QStringLiteral("dd/MM/yyyy HH:mm"));
        if (QLabel* clock = MenuPrincipal ? MenuPrincipal->Horario : nullptr)
            clock->setText(GetWeekdayName(moment.date()).left(3) + QStringLiteral(", ") + FormatDateText(moment.date())
                           + dataHora.mid(dataHora.indexOf(QLatin1Char(' ')), 6));

        const QString nickname = setting(QStringLiteral("ApelidoUsuario"));
        if (!nickname.isEmpty()) {
            ExecNetworkSqlQuietly(QStringLiteral("update usuario set dataatividade=") + db::sqlDateTime(moment)
                                  + sessionUserCondition(nickname));
            db::Query lock;
            // Looks for this user's row with bloqueio set to "S", the sign that the supervisor
            // wants the sessions ended. BloqueioAtualizacaoTimer does the ending.
            if (LocateFields(lock, ZivaraRede, QStringLiteral("usuario"), QStringLiteral("usuario;bloqueio"),
                             nickname + QStringLiteral(";S"), QStringLiteral("recno"), QString())) {
                // The 50 seconds run from the first warning.
                if (!BloqueioAtualizacao->isActive())
                    BloqueioAtualizacao->start();
                // The row is released before the message box, which may stay open for long.
                lock.close();
                ui::ShowMessageBox(nickname + QStringLiteral(", O Supervisor iniciou processo de atualização de Versão do "
                                                             "Sistema, você tem 50 segundos pra salvar seu trabalho. "
                                                             "O sistema será Desligado automaticamente !!!"),
                                   QStringLiteral("Urgente !!!"), QStringLiteral("ERRO"), 0, ui::clRed);
            }
        }
    }
    runScheduledBackup();
}

// Called on every clock tick, so each test below is a reason to leave quietly. The backup need not
// start at the exact minute: the first tick at or after the set time that passes the tests starts
// it.
void TFormDazivid::runScheduledBackup()
{
    if (setting(QStringLiteral("HoraHint")).isEmpty() || IsFormCaptionOpen(QStringLiteral("Backup Automático de Arquivos")))
        return;
    const QDateTime now = QDateTime::fromString(setting(QStringLiteral("DataHoraDisplay")), QStringLiteral("dd/MM/yyyy HH:mm"));
    if (!now.isValid())
        return;
    // No record of a last backup counts as one long ago; the record itself
    // only moves when a backup is made.
    QString last = setting(QStringLiteral("DataHoraUltimoBackup"));
    if (last.isEmpty())
        last = FormatDateTimeText(now.addDays(-300));
    // Cuts the time off the stored text. In "05/03/2024 14:07" the colon is at 13, and dropping
    // the two hour digits and the space leaves the first 10 characters. A text without a colon is
    // taken whole.
    const int colon = int(last.indexOf(QLatin1Char(':')));
    QDate lastDate;
    TryTextToDate(colon >= 3 ? last.left(colon - 3).trimmed() : last.trimmed(), lastDate);

    QDateTime scheduled;
    if (!TryTextToDateTime(setting(QStringLiteral("HoraBackup")), scheduled))
        return;  // no usable backup time
    // Only the time of day counts here: with 18:00 set, a tick at 17:59 leaves and one at 18:00
    // goes on.
    if (scheduled.time() > now.time())
        return;
    if (lastDate == QDate::currentDate())
        return;  // it ran today

    // Without the backup screen its stand-in says so once, not every minute.
    if (!Screens::has(QStringLiteral("TBackupArq.BackupGenerico"))) {
        if (scheduledBackupStandInShown)
            return;
        scheduledBackupStandInShown = true;
    }
    // Only a backup that was made is logged.
    if (!runBackup(6, QStringLiteral("Backup Programado"), true))
        return;
    WriteAuditLog(QStringLiteral("BACKUP PROGRAMADO"), QStringLiteral("Backup Programado Micro:") + setting(QStringLiteral("NomeMicro"))
                                                           + QStringLiteral("  IP=") + setting(QStringLiteral("IpLocal")));
}

// The mode goes to the screen as text, followed by the program folder. The callers here pass 6 for
// the scheduled backup, 3 for the automatic one at the end of a session and 1 for the one offered
// on exit.
bool TFormDazivid::runBackup(int mode, const QString& caption, bool modeless)
{
    // The backup screen answers "1" when it made the backup; without it the
    // stand-in says so and nothing is made.
    QString answer;
    ScreenRequest request{*this, QStringLiteral("TBackupArq.BackupGenerico"), {QString::number(mode), programFolder()},
                          nullptr, &answer, caption, modeless};
    Screens::open(request);
    return answer == QLatin1String("1");
}

// Ends the session when the time given by the warning has run out. The clock is stopped first,
// because one more tick would write dataatividade again after the update has emptied it.
void TFormDazivid::BloqueioAtualizacaoTimer()
{
    // Nothing may stamp the session again on the way out.
    StopAllTimers();
    QFile::remove(sessionMarkerPath());
    ExecNetworkSqlQuietly(QStringLiteral("update usuario set data=null,dataatividade=null")
                          + sessionUserCondition(setting(QStringLiteral("ApelidoUsuario"))));
    ui::endProgram(0);
}

// ------------------------------------------------------------------ the other timers

void TFormDazivid::StopAllTimers()
{
    // A timer that was not created is null and is passed over.
    for (QTimer* timer : {TempoAlerta, Ativador, TempoInternet, Relogio, TempoFilme, TempoTelefone, BloqueioAtualizacao,
                          TimerSinalo, TimerSaidaSinaloAlerta})
        if (timer)
            timer->stop();
}

void TFormDazivid::TempoFilmeTimer()
{
    // Stopped before anything else, so the film is tried once for each start of the timer.
    TempoFilme->stop();
    // The messenger-only and the automation editions show no film.
    const QString edition = setting(QStringLiteral("NomeModulo")).toUpper();
    if (edition == QLatin1String("SINALO") || edition == QLatin1String("DEVEZI"))
        return;
    // A film that cannot start is no fault. The film window is given the
    // hub as its parent.
    ui::runGuarded([this] { Screens::openIfPublished(*this, QStringLiteral("TMktFilme.PlayRandomFilm"), {}, this); });
}

// Unrolls the phone panel in the main menu, once for each start of the timer. It needs the panel,
// its title and its memo, and a panel at least as high as the title.
void TFormDazivid::TempoTelefoneTimer()
{
    TempoTelefone->stop();
    if (!MenuPrincipal)
        return;
    QWidget* panel = MenuPrincipal->PnTelefone;
    QTextEdit* memo = MenuPrincipal->MemoTelefone;
    auto* title = MenuPrincipal->findChild<QWidget*>(QStringLiteral("Pntel"));
    if (!panel || !title || !memo || panel->height() < title->height())
        return;
    memo->setVisible(true);
    // One step is one pixel: a memo of three lines gives 3 * 20 + 40 = 100 pixels of growth.
    const int steps = memo->document()->blockCount() * 20 + 40;
    for (int i = 0; i < steps; ++i) {
        panel->setFixedHeight(panel->height() + 1);
        // The loop does not return to the event loop, so without an immediate repaint only the
        // final height would be seen.
        panel->repaint();
    }
}

void TFormDazivid::TempoInternetTimer() {}

void TFormDazivid::AtivadorTimer()
{
    // The generator is optional, and without one the tick does nothing.
    if (activityAlertGenerator)
        activityAlertGenerator();
}

// Opens the task alert list when the local table has rows. The timer rests while the table is read
// and starts again if the query failed or found nothing; with rows pending it stays stopped while
// the list is on screen.
void TFormDazivid::TempoAlertaTimer()
{
    if (!SinaloAtivo)
        return;
    TempoAlerta->stop();
    db::Query pending;
    if (!OpenQueryRetrying(pending, ZivaraLocal, QStringLiteral("select recno from sinaloalerta"), false)
        || pending.isEmpty()) {
        TempoAlerta->start();
        return;
    }
    pending.close();
    // The list re-enables the timer when it closes.
    if (!IsFormCaptionOpen(QStringLiteral("Alerta de Tarefas")))
        Screens::openIfPublished(*this, QStringLiteral("TSinaloAgendamentoTarefas"));
}

// Shows the messenger popup once for each start of the timer. The sender's name in the settings
// and TimerSinaloTag are read only now, so they must be set before the timer fires.
void TFormDazivid::TimerSinaloTimer()
{
    if (!SinaloAtivo)
        return;
    TimerSinalo->stop();
    ShowMessengerPopup(QStringLiteral("Mensagem"), QStringLiteral("de"), setting(QStringLiteral("UsuarioMensagemSinalo")),
                       TimerSinaloTag);
}

void TFormDazivid::ShowMessengerPopup(const QString& line1, const QString& line2, const QString& line3, int tag)
{
    // Tested here as well, because the popup can be requested without going through the timer.
    if (!SinaloAtivo)
        return;
    Screens::openIfPublished(*this, QStringLiteral("TSinaloDisplay"), {QString(), line1, line2, line3, QString::number(tag)});
}

// Asks the task alert list to close, once for each start of the timer. Errors are kept inside the
// guard.
void TFormDazivid::TimerSaidaSinaloAlertaTimer()
{
    if (!SinaloAtivo)
        return;
    TimerSaidaSinaloAlerta->stop();
    ui::runGuarded([this] { Screens::openIfPublished(*this, QStringLiteral("TSinaloAgendamentoTarefas.Fechar")); });
}

// ------------------------------------------------------------------ end of session

void TFormDazivid::EndSession()
{
    QFile::remove(sessionMarkerPath());
    if (HasLocalOption(QStringLiteral("backupautomatico")))
        runBackup(3, QStringLiteral("Backup Automático"));
    AskExitBackup();
    // The clock must be stopped before the row is cleared, or a later tick would mark the user as
    // active again.
    Relogio->stop();
    // The session is over: its row no longer counts as a user at work.
    const QString nickname = setting(QStringLiteral("ApelidoUsuario"));
    // Without a nickname nobody has logged in, so there is no row to clear.
    if (!nickname.isEmpty())
        ExecNetworkSqlQuietly(QStringLiteral("update usuario set data=null,dataatividade=null") + sessionUserCondition(nickname));
}

// Starts the backup only on "SIM"; any other answer lets the end of the session go on.
void TFormDazivid::AskExitBackup()
{
    const QString answer = ui::ShowMessageBox(
        QStringLiteral("A Zivara Recomenda que seja feito Backup também fora do micro em Disquete ou CD, preferencialmente em "
                       "CD por ser uma midia mas segura, porém se sua base de dados ainda pode ser comportada em um unico "
                       "disquete, crie um disquete para cada dia da semana, se você usa o Sistema em rede o Backup tem que "
                       "ser feito pelo Servidor de Dados !!!, Gostaria de fazer backup para fora do computador Agora ?"),
        QStringLiteral("Responda-me"), QStringLiteral("?"), 0, ui::clRed);
    if (answer == QLatin1String("SIM"))
        runBackup(1, QStringLiteral("Backup"));
}

} // namespace shell
