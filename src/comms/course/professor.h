#pragma once
// The audio-visual course: a window whose menu lists the lessons (each
// names its clip and the start time in its hint, "[ TAB01 ] (00:06:20)"),
// and the player that plays a clip of the program folder's "curso" from
// that point, with its slider and times.
#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QMenuBar;
class QPushButton;
class QSlider;
class QTimer;

namespace shell {
class FilmPlayer;
class HubContext;
} // namespace shell

namespace comms::internal {

// A lesson of the menu: the clip and where it starts, in fifths of a second.
struct Lesson {
    QString clip;
    int startPosition = 0;
    QString caption;
};
// The lesson a menu item's caption and hint give ("caption [ CLIP ] (hh:mm:ss)").
Lesson parseLesson(const QString& text);
// A position in fifths of a second as the player shows it: mm:ss under an
// hour, hh:mm:ss above.
QString courseTime(int position);

class TProfessorDisplay : public QDialog {
    Q_OBJECT
public:
    TProfessorDisplay(const QString& caption, const QString& file, int startPosition, QWidget* parent = nullptr);

    shell::FilmPlayer* Media = nullptr;
    QSlider* Posicao = nullptr;
    QLabel *Decorrido = nullptr, *Total = nullptr;
    QTimer* Tempo = nullptr;

private:
    void follow();
    void sliderMoved(int value);
    int startPosition_ = 0;
    bool started_ = false;
};

class TProfessor : public QDialog {
    Q_OBJECT
public:
    explicit TProfessor(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TProfessor() override;

    // The course window; with a lesson its clip plays at once and the window
    // goes.
    void Mostrar(const QString& module, const QString& lesson, const QString& caption);
    // Plays one lesson (the caption and hint of a menu item).
    void TocaCurso(const QString& text);

    QMenuBar* Menu = nullptr;
    // How a clip plays: a modal player, or the run's stand-in when one is
    // set (the tests' fake player).
    using ClipPlayer = std::function<void(const QString& caption, const QString& file, int startPosition)>;
    ClipPlayer playClip;
    static inline ClipPlayer standIn;

private:
    void buildMenu();
    bool playLesson(const Lesson& lesson);
    shell::HubContext& hub_;
    QString lesson_, caption_;
    int idleInterval_ = 0;
};

// The course window as "Mestre" and the course menu open it: the open one
// comes forward, unless a lesson is asked for, which plays at once.
void showCourse(shell::HubContext& hub, const QString& module, const QString& lesson, const QString& caption);

} // namespace comms::internal
