#pragma once
#include "platform/ui/color.h"
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QTextEdit;
class QPushButton;
class QTimer;
class QWidget;

namespace ui {

// Every message and yes/no question of the program. Kinds: "?" and "ERRO1"
// ask with Sim and Não ("?" with the question picture); "OK", "ERRO" and any
// other text show one Ok button. Modes: 0 normal; -1 focus on Sim; 5000 Sim
// first in tab order; 1234 a normal window instead of always on top; any
// positive mode but 5000 widens the box to at least 600 pixels. A positive
// timeout counts down in the Sim (or Ok) caption and answers by itself.
// Returns "SIM" or "NAO".
QString ShowMessageBox(const QString& text, const QString& caption, const QString& kind = QStringLiteral("OK"),
                       int mode = 0, TColor colour = clBlack, int timeout = 0);

// Holds the notices (boxes with one Ok button) shown while it lives, for the
// caller that tells the user in one message what happened and what to do;
// questions are still asked. Notices not taken are shown when it ends.
class HeldNotices {
public:
    HeldNotices();
    ~HeldNotices();
    HeldNotices(const HeldNotices&) = delete;
    HeldNotices& operator=(const HeldNotices&) = delete;
    // The texts held so far, which are then not shown.
    QStringList take();
    // Called by ShowMessageBox: true when a hold keeps the notice.
    static bool keeps(const QString& text, const QString& caption, const QString& kind, TColor colour);

private:
    struct Notice {
        QString text, caption, kind;
        TColor colour;
    };
    HeldNotices* outer_;
    std::vector<Notice> notices_;
};

// The property of a window that goes as soon as it is left (a drop-down
// list): a message box is not given to it, but to the window it stands for
// (its parent), since showing the box would close it and its deletion would
// take the box along.
inline constexpr char kGoesWhenLeft[] = "zivaraGoesWhenLeft";

// What the message box asks of the hub: the vertical offset setting
// `Altura`, the screen scaling, and the restart of the idle timer.
struct MessageBoxHooks {
    std::function<int()> verticalOffset;
    std::function<void(QWidget*)> scaleForm;
    std::function<void()> restartIdleTimer;
};
void setMessageBoxHooks(MessageBoxHooks hooks);

// The message dialog. ShowMessageBox creates one per message.
class TDisplayZivara : public QDialog {
    Q_OBJECT
public:
    explicit TDisplayZivara(QWidget* parent = nullptr);

    // Lays the dialog out for the message and shows it modally; the answer
    // is left in `Resposta`.
    void Pergunta(const QString& text, const QString& caption, const QString& kind, int mode, TColor colour,
                  int timeout);
    // The layout step of Pergunta alone (also used by tests to look at it).
    void layOut(const QString& text, const QString& caption, const QString& kind, int mode, TColor colour,
                int timeout);
    QString answer() const;

    QFrame* PnMensagem;
    QLabel* Interrogacao;
    QLabel* Exclamacao;
    QTextEdit* MemoMensagem;
    QWidget* Borda;
    QWidget* PnResposta;
    QPushButton* BtSim;
    QPushButton* BtNao;
    QPushButton* BtOk;
    QLabel* Lb;
    QLineEdit* Resposta;
    QTimer* TempoResposta;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void BtSimClick();
    void BtNaoClick();
    void BtOkClick();
    void TempoRespostaTimer();
    void placeControls();

    int secondsLeft_ = 0;
    bool focusSim_ = false;
};

// Test support: a test can answer the next boxes in order and read the boxes
// shown. While scripting is on no dialog is shown; questions take the queued
// answers in order, and a box with no queued answer answers "NAO" (as its
// close button would).
struct ShownMessageBox {
    QString text;
    QString caption;
    QString kind;
    int mode = 0;
    TColor colour = clBlack;
    int timeout = 0;
    QString answer;
};

class MessageBoxScript {
public:
    static void setActive(bool on);
    static bool active();
    static void queue(const QString& answer);
    static void clear();          // forgets queued answers and shown boxes
    static const std::vector<ShownMessageBox>& shown();
    // Called by ShowMessageBox while scripting is on.
    static QString answerFor(ShownMessageBox box);
};

} // namespace ui
