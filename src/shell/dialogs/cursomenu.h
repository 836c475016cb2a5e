#pragma once
// The course menu that screens pop up on a right click of a button (help
// for that button: a help topic, an audio-visual lesson, the download of a
// newer lesson and the list of courses), and the hub routines that reach
// the course server.
#include <QMenu>
#include <functional>

namespace shell {

class HubContext;

class FtpClient;

// The caption of the lesson of the last control the menu was popped up for.
extern QString LegendaCurso;

// The course window belongs to the communication area: it registers how it
// shows a lesson (module name, a number, lesson, lesson caption); without a
// lesson it lists every course.
using CourseWindowOpener =
    std::function<void(const QString& module, int number, const QString& lesson, const QString& caption)>;
void setCourseWindowOpener(CourseWindowOpener opener);

class TCursoMenu : public QMenu {
    Q_OBJECT
public:
    explicit TCursoMenu(HubContext& hub, QWidget* parent = nullptr);

    // Names the help topic and the lesson after the control and takes the
    // lesson caption from it; then pops the menu up at `globalPosition`.
    void prepare(QWidget* control);
    void popupFor(QWidget* control, const QPoint& globalPosition);

    void Comofunciona1Click();
    void Cursoaudiovisual1Click();
    void DownloadversonovadoCursoudiovisual1Click();
    void Vertodososcursos1Click();
    void ManualZivaraFi1Click();

    // The lesson file of the current lesson under the program folder.
    QString lessonFile() const;
    QString lesson() const;

    QAction* Comofunciona1 = nullptr;
    QAction* Cursoaudiovisual1 = nullptr;
    QAction* DownloadversonovadoCursoudiovisual1 = nullptr;
    QAction* Vertodososcursos1 = nullptr;
    QAction* ManualZivaraFi1 = nullptr;

private:
    HubContext& hub_;
};

// The hub's course menu (created at the first call).
TCursoMenu* CursoMenu(HubContext& hub);

// The hub's FTP client to the course server.
FtpClient& hubFtpClient();
// Connects the hub's client (connection errors are left to the caller).
void ConexaoProvedor(const QString& host, const QString& user, const QString& password);
// The size of a remote file on the course server in bytes; 0 when it cannot
// be found or reached (after a message).
double ExisteArquivoInternet(HubContext& hub, const QString& remoteName, bool showStatus);
// Does nothing.
void InternetReceber(const QString& text);

} // namespace shell
