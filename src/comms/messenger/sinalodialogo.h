#pragma once
#include <QDialog>
#include <QSet>
#include <QStringList>
#include <QVector>

class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class QTimer;
class QFrame;
class QLabel;

namespace shell {
class HubContext;
}

namespace comms::internal {

// The chat with one user (the partner, the window's caption): the user's
// texts go to the partner as message rows; the partner's unread messages
// show as they arrive, are stamped received, copied to the history and
// taken from the messages, by the rows shown, in one transaction.
class TSinaloDialogo : public QDialog {
    Q_OBJECT
public:
    // The longest text a message holds, typed or shown.
    static constexpr int messageBound = 4000;
    // The most unread messages one read takes, oldest first; the rest come
    // with the next reads.
    static constexpr int rowsPerRead = 50;
    // The most paragraphs the conversation keeps: the oldest go first.
    static constexpr int shownBlocks = 600;

    TSinaloDialogo(shell::HubContext& hub, const QString& partner, QWidget* parent = nullptr);

    void BtEnviarClick();
    void LeituraTimer();
    void BtDistribuirClick();
    void BtMarcarOnLineClick();
    void BtMarcarOffLineClick();
    void BtDistribuirEnviarClick();
    void BtDistribuirSairClick();

    QPlainTextEdit* Conversa = nullptr;
    QPlainTextEdit* MemoDigitacao = nullptr;
    QTimer* Leitura = nullptr;
    QTimer* TempoDevezi = nullptr;
    QFrame* PnDistribuir = nullptr;
    QListWidget *ListaOnLine = nullptr, *ListaOffLine = nullptr;
    QPushButton *BtMarcarOnLine = nullptr, *BtMarcarOffLine = nullptr;
    // Shown under the typing field while a text longer than the bound was
    // cut there.
    QLabel* AvisoLimite = nullptr;
    // How many unread messages wait for the next read, said while any do.
    QLabel* AvisoEspera = nullptr;
    // How many times the arrival sound was played (the sound itself goes to
    // the sound device).
    int soundsPlayed = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void addEntry(const QString& who, const QString& moment, const QString& text, bool own, bool show = true);
    // The conversation scrolled to its last entry.
    void showLastEntry();
    bool writeMessage(const QString& to, const QString& text);
    void fillPhotos();
    void keepTypingWithinBound();
    void tellCut();
    // The notice of a message the server did not store for `recipients`.
    void tellNotStored(const QStringList& recipients);

    shell::HubContext& hub_;
    QString partner_;
    QString lastSender_;
    // The unread rows this window has shown and not yet moved to the history.
    QSet<qint64> shownRows_;
    // Whether the window lost the front since it was shown: brought back, it
    // reads at once (its showing reads already).
    bool readOnActivation_ = false;
    QLabel *FotoParceiro = nullptr, *FotoUsuario = nullptr, *NomeParceiro = nullptr, *NomeUsuario = nullptr;
};

// Brings the open chat with `partner` forward, or opens a new one; the
// window answered.
TSinaloDialogo* openChat(shell::HubContext& hub, const QString& partner);
// Closes every chat window: they belong to the user who opened them.
void closeChats();

} // namespace comms::internal
