#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QDateTime;
class QTimer;

namespace shell {

class TFormDazivid;

// The server's clock, the hub's timers and the end of the session. The
// working date and time are always the database server's: read after the
// network connection opens and then every minute.
class Clock {
public:
    explicit Clock(TFormDazivid& hub);
    ~Clock();
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    void ReadServerDate();
    void restartIdleTimer();
    // The server's clock. ReadServerTimestamp sets DataDisplay,
    // DataHoraDisplay and HoraDisplay from "select localtimestamp" and gives
    // the timestamp as "dd/mm/yy hh:mm:ss"; a failure throws db::Error.
    // ReadServerDate does the same without raising errors and gives the date
    // part ("dd/mm/yy"); `date` and the settings stay as they were when the
    // server could not be read.
    QString ReadServerTimestamp();
    void ReadServerDate(QString& date);
    // The server's clock now, from its last reading and this computer's
    // clock since (this computer's own clock before any reading).
    QDateTime serverNow() const;
    // Disables the nine timers of the hub.
    void StopAllTimers();
    void RelogioTimer();
    void BloqueioAtualizacaoTimer();
    void TempoAlertaTimer();
    void AtivadorTimer();
    void TimerSinaloTimer();
    void TimerSaidaSinaloAlertaTimer();
    void TempoFilmeTimer();
    void TempoTelefoneTimer();
    void TempoInternetTimer();
    void ShowMessengerPopup(const QString& line1, const QString& line2, const QString& line3, int tag);
    // The end of the session when the program ends: the session marker, the
    // backups asked for, the clock and the user's session row.
    void EndSession();
    void AskExitBackup();
    // The screens the timers and the end of the session start are published
    // operations of their areas (shell::Screens), run when the area is part
    // of the program: "TBackupArq.BackupGenerico" {mode: 1 to removable
    // media, 3 at exit, 6 scheduled; the program folder}, "TMktFilme.PlayRandomFilm"
    // (the inactivity film), "TSinaloAgendamentoTarefas" and
    // "TSinaloAgendamentoTarefas.Fechar" (the task-alert list) and
    // "TSinaloDisplay" {its four memo lines; the tag} (the messenger pop-up).
    // The activity-alert generator:
    // The backup is the published operation "TBackupArq.BackupGenerico"
    // {mode: 1 to removable media, 3 at exit, 6 scheduled; the program
    // folder}; it answers "1" when it made one.
    // Runs the backup in the mode given; without the backup screen its
    // stand-in, named by the caption, says so and no backup is made (a timer
    // asks for it modeless). Answers whether a backup was made.
    bool runBackup(int mode, const QString& caption, bool modeless = false);
    // @@DECLS

    // The pace of the program's timers: 1 for a user. A walk quickens it
    // (0.01: a minute's timer fires in 0.6 s) so that its timers fire as
    // they fire for a user, only sooner, and waits on what they do.
    void setPace(double factor);
    double pace() const { return pace_; }
    // Gives `timer` the interval `ms` at the clock's pace and keeps it so
    // when the pace changes; nominalInterval is the interval a user has.
    void setPacedInterval(QTimer* timer, int ms);
    int nominalInterval(const QTimer* timer) const;

    // The hub's timers, stopped until the login (or their owners) start
    // them, with their stored intervals (tests shorten them). TempoFilme is
    // the idle timer of the inactivity film (restartIdleTimer).
    QTimer* Relogio = nullptr;
    QTimer* BloqueioAtualizacao = nullptr;
    QTimer* TempoAlerta = nullptr;
    QTimer* Ativador = nullptr;
    QTimer* TimerSinalo = nullptr;
    QTimer* TimerSaidaSinaloAlerta = nullptr;
    QTimer* TempoTelefone = nullptr;
    QTimer* TempoInternet = nullptr;
    QTimer* TempoFilme = nullptr;
    // The tag of TimerSinalo: the sender's position in the messenger list,
    // set by the messenger with the message.
    int TimerSinaloTag = 0;
    // Whether the messaging module is active (the login sets it from the
    // workstation option "sinaloativo"); the messenger and alert handlers do
    // nothing while it is false.
    bool SinaloAtivo = true;
    // Whether the scheduled backup's stand-in was shown in this run (it is
    // shown once, not at every tick).
    bool scheduledBackupStandInShown = false;
    // The activity-alert generator the Ativador timer runs.
    std::function<void()> activityAlertGenerator;

private:
    TFormDazivid& hub_;
    QTimer* newHubTimer(const char* name, int intervalMs, void (Clock::*handler)());
    void setServerClock(const QDateTime& now);
    void runScheduledBackup();
    qint64 serverAheadMs_ = 0;  // the server's clock less this computer's at the last reading
    double pace_ = 1;
    QHash<const QTimer*, std::pair<QPointer<QObject>, int>> paced_;  // timer, its nominal interval
};

} // namespace shell
