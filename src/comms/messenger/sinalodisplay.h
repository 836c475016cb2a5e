#pragma once
#include <QWidget>

class QLabel;
class QTimer;
class QTextEdit;

namespace shell {
class HubContext;
}

namespace comms::internal {

// The slide-in notice of a waiting message: it grows from nothing with a
// sound a second after it is made, stays four seconds and shrinks away; a
// click on it opens the chat with the user it names.
class TSinaloDisplay : public QWidget {
    Q_OBJECT
public:
    // The four lines of the text box and the sender's position in the list.
    TSinaloDisplay(shell::HubContext& hub, const QStringList& lines, int tag);

    void Abrir();
    // The user the notice names (its last line).
    QString sender() const;

    QTextEdit* Memo = nullptr;
    QTimer *TimerEntrada = nullptr, *TimerSaida = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    shell::HubContext& hub_;
    QStringList lines_;
    QLabel* Picture = nullptr;
};

// The pop-up as the hub's timer asks for it.
TSinaloDisplay* showMessengerPopup(shell::HubContext& hub, const QStringList& lines, int tag);

} // namespace comms::internal
