#pragma once
#include <QDialog>
#include <QPoint>
#include <QString>

class QLabel;

namespace shell {
class HubContext;
class FilmPlayer;
} // namespace shell

namespace comms::internal {

// The idle film: when a workstation has stood idle for its configured time,
// the program folder's films play one after another in a small borderless
// window that lands somewhere on the screen, until the user moves the mouse
// or presses a key. The time the film ran goes to the audit log.
class TMktFilme : public QDialog {
    Q_OBJECT
public:
    explicit TMktFilme(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TMktFilme() override;

    // Picks one of the films at random, places the window and plays it.
    // A film that cannot be played is told to the user and ends the window.
    void PlayRandomFilm();

    // The window as a picture viewer: the caller puts the picture in ImFoto
    // first and shows the window after. A title bar and a close button; at
    // most the screen less 80 pixels each way; the mouse does not close it.
    void DisplayFoto(const QString& caption);
    QLabel* ImFoto = nullptr;

    // The idle timer's film: nothing happens when the folder holds no film;
    // otherwise the window plays until the user moves.
    static void ShowIdleFilm(shell::HubContext& hub);

    QWidget* PnVideo = nullptr;
    shell::FilmPlayer* Media = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void placeWindow(const QSize& picture);
    void playFailed(const QString& error);
    shell::HubContext& hub_;
    QString start_;       // the working date and time when the film began
    QPoint cursorAtShow_;
    bool closing_ = false;
    bool photo_ = false;
};

} // namespace comms::internal
