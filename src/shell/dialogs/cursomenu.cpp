/*
 * Builds the help menu of a control and carries out its choices, from the help topic to the lesson
 * video and its download. prepare() stores the control's object name as the tool tip of two
 * actions, and the handlers read it back as topic or lesson name, so it has to run before a choice
 * is made. Playing a lesson falls through to the download handler when the local file is absent.
 * The size check on the course server goes through one shared FTP client, which is connected when
 * needed and disconnected after each check.
 */
#include "shell/dialogs/cursomenu.h"
#include "platform/ui/controltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/networklocation.h"
#include "shell/hub/panels.h"
#include "shell/settings.h"
#include "shell/dialogs/f3sql.h"
#include "shell/components/windowhelpers.h"
#include "platform/ui/single.h"
#include "shell/routines/text.h"
#include "shell/dialogs/transferir.h"
#include <QApplication>
#include <QFile>
#include <QPointer>

namespace shell {

// Written by prepare() and handed to the course window together with the lesson, so it describes
// the control the menu was last prepared for.
QString LegendaCurso;

namespace {

// The opener sits in a function-local static, so it is constructed on first use and can be
// registered even while other static objects are still being initialised.
CourseWindowOpener& courseOpener()
{
    static CourseWindowOpener opener;
    return opener;
}


// The path on the server, not the local one: lesson "BtOk" gives \webroot\curso\BtOk.avi.
// lessonFile() builds the local counterpart.
QString remoteLesson(const QString& lesson)
{
    return QStringLiteral("\\webroot\\curso\\") + lesson + QStringLiteral(".avi");
}

void notAvailable()
{
    ui::ShowMessageBox(currentNickname() + QStringLiteral(" curso áudio visual não disponível no momento."),
                       QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clRed);
}

} // namespace

// Replaces an opener registered earlier. The handlers test it before calling, so with an empty one
// they simply open nothing.
void setCourseWindowOpener(CourseWindowOpener opener) { courseOpener() = std::move(opener); }

// ------------------------------------------------------------------ the hub's FTP routines

FtpClient& hubFtpClient()
{
    // One client lives for the whole run. Host, user and password set by ConexaoProvedor() stay in
    // it, and a connection that is still open is found again by the next check.
    static FtpClient client;
    return client;
}

// Returns no result: a caller has to ask Connected() afterwards, as ExisteArquivoInternet() does.
// The login data must be in the client before Connect() is called.
void ConexaoProvedor(const QString& host, const QString& user, const QString& password)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FtpClient& ftp = hubFtpClient();
    ftp.Username = user;
    ftp.Password = password;
    ftp.Host = host;
    ftp.Connect();
    QApplication::restoreOverrideCursor();
}

// A result of 0 stands for a failed connection, a failed size query and an empty file alike, so
// callers can only test for a size above 0.
double ExisteArquivoInternet(HubContext& hub, const QString& remoteName, bool showStatus)
{
    if (showStatus)
        hub.panels().ShowStatusPanel(QStringLiteral("Verificando existência ") + remoteName
                                              + QStringLiteral(" na Internet, por favor aguarde !!!"));
    // Called before each message, so the "please wait" text is not left standing while the user
    // reads the box, and once more on the common way out.
    auto hideStatus = [&] {
        if (showStatus)
            hub.panels().ShowStatusPanel(QString());
    };
    FtpClient& ftp = hubFtpClient();
    // An open connection is reused; otherwise the login of the course server is taken.
    if (!ftp.Connected()) {
        const FtpServer& server = courseServer();
        ConexaoProvedor(server.host, server.user, server.password);
    }
    double size = 0;
    if (ftp.Connected()) {
        // The name is asked for in lower case. A negative size is the client's sign of failure,
        // with the reason in lastError.
        const qint64 bytes = ftp.Size(remoteName.toLower());
        if (bytes < 0) {
            hideStatus();
            ui::ShowMessageBox(ftp.lastError, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clRed);
        } else {
            size = double(bytes);
        }
    } else {
        hideStatus();
        ui::ShowMessageBox(QStringLiteral("Não foi possível conectar ao Provedor de Internet"), QStringLiteral("Atenção"),
                           QStringLiteral("OK"), 0, ui::clRed);
    }
    hideStatus();
    // Runs on success and failure alike, even for a connection that was already open on entry.
    ftp.Disconnect();
    return size;
}

void InternetReceber(const QString&) {}

// ------------------------------------------------------------------ the menu

TCursoMenu::TCursoMenu(HubContext& hub, QWidget* parent) : QMenu(parent), hub_(hub)
{
    setObjectName(QStringLiteral("CursoMenu"));
    // Creates one action and ties it to a member function. The object name equals the member's
    // name, so the action can be found by name among the menu's children.
    auto item = [this](const char* name, const QString& caption, void (TCursoMenu::*handler)()) {
        QAction* a = addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, ui::guarded([this, handler] { (this->*handler)(); }));
        return a;
    };
    Comofunciona1 = item("Comofunciona1", QStringLiteral("Como funciona ?"), &TCursoMenu::Comofunciona1Click);
    Cursoaudiovisual1 =
        item("Cursoaudiovisual1", QStringLiteral("Curso Áudio-visual"), &TCursoMenu::Cursoaudiovisual1Click);
    DownloadversonovadoCursoudiovisual1 =
        item("DownloadversonovadoCursoudiovisual1", QStringLiteral("Download versão nova do Curso Áudio-visual"),
             &TCursoMenu::DownloadversonovadoCursoudiovisual1Click);
    Vertodososcursos1 =
        item("Vertodososcursos1", QStringLiteral("Ver todos os cursos"), &TCursoMenu::Vertodososcursos1Click);
    ManualZivaraFi1 = item("ManualZivaraFi1", QStringLiteral("Manual Zivara Fi"), &TCursoMenu::ManualZivaraFi1Click);
}

// The tool tips of the two actions serve as storage here: changing them to descriptive text would
// break lesson() and the choice of the help topic. Without a control the name is empty.
void TCursoMenu::prepare(QWidget* control)
{
    const QString name = control ? control->objectName() : QString();
    Comofunciona1->setToolTip(name);
    Cursoaudiovisual1->setToolTip(name);
    QString caption = ui::controlText(control);
    // The ampersand marks the shortcut letter and is not part of the caption: "&Salvar" becomes
    // "Salvar". A control without text, such as a picture button, gives its tool tip instead.
    caption.remove(QLatin1Char('&'));
    if (caption.trimmed().isEmpty() && control)
        caption = control->toolTip();
    LegendaCurso = caption.trimmed();
}

void TCursoMenu::popupFor(QWidget* control, const QPoint& globalPosition)
{
    // popup() returns at once and the handlers run later, so the names must be in place before the
    // menu is shown.
    prepare(control);
    popup(globalPosition);
}

QString TCursoMenu::lesson() const { return Cursoaudiovisual1->toolTip(); }

QString TCursoMenu::lessonFile() const
{
    return hub_.inProgramFolder(QStringLiteral("curso/") + lesson() + QStringLiteral(".avi"));
}

void TCursoMenu::Comofunciona1Click() { ShowHelpTopic(hub_, Comofunciona1->toolTip()); }

// Plays the lesson if its file is there, else hands over to the download and returns; this click
// does not play the lesson afterwards.
void TCursoMenu::Cursoaudiovisual1Click()
{
    const QString file = lessonFile();
    // A lesson file of a failed download is thrown away.
    if (GetFileSizeOrDefault(file) < 100)
        DeleteFileIfExists(file);
    // Tested after the deletion above, so a file that was just thrown away also leads to the
    // download.
    if (!QFile::exists(file)) {
        DownloadversonovadoCursoudiovisual1Click();
        return;
    }
    if (courseOpener())
        courseOpener()(QString(), 0, lesson(), LegendaCurso);
}

// Goes from the cheapest test to the dearest: internet reachable, file present on the server,
// consent of the user, no other download running. Each failed step ends with a message or question
// of its own.
void TCursoMenu::DownloadversonovadoCursoudiovisual1Click()
{
    if (!hub_.networkLocation().IsInternetReachable()) {
        ui::ShowMessageBox(currentNickname() + QStringLiteral(" curso áudio visual não disponível no momento se você estiver conectado a internet ")
                               + QStringLiteral("posso fazer o download deste curso se estiver disponível na internet da Morvek, se conecte e volte a tentar ouvir o curso !!!"),
                           QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clRed);
        return;
    }
    const QString remote = remoteLesson(lesson());
    const double size = ExisteArquivoInternet(hub_, remote, true);
    if (size > 0) {
        const QString answer = ui::ShowMessageBox(
            currentNickname() + QStringLiteral(" curso áudio-visual está disponível no site da Morvek, gostaría de fazer download agora ?"),
            QStringLiteral("Responda-me"), QStringLiteral("?"), 0, ui::clGreen);
        // The box returns the caption of the answer as text, so any answer other than "SIM" counts
        // as a refusal.
        if (answer != QLatin1String("SIM")) {
            notAvailable();
            return;
        }
        // One download at a time: a set Transferir ends the click before a second window is
        // created.
        if (Transferir) {
            ui::ShowMessageBox(currentNickname() + QStringLiteral(" existe um download em andamento aguarde conclusão !!!"),
                               QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clYellow);
            return;
        }
        auto* window = new TTransferir(hub_);
        window->show();
        // Folder and file name together give the same path as lessonFile(), which is where the
        // next click on the lesson looks.
        window->InternetReceber(hub_.inProgramFolder(QStringLiteral("curso/")), remote, lesson() + QStringLiteral(".avi"),
                                QStringLiteral("curso"));
        return;
    }
    const QString answer = ui::ShowMessageBox(
        currentNickname() + QStringLiteral(" o curso áudio-visual não está disponível no site da Morvek, gostaría de reportar isso para nossa empresa ")
            + QStringLiteral("para que possamos disponibilizar"),
        QStringLiteral("Responda-me"), QStringLiteral("?"), 0, ui::clRed);
    if (answer == QLatin1String("SIM"))
        return;
    notAvailable();
}

void TCursoMenu::Vertodososcursos1Click()
{
    if (courseOpener())
        courseOpener()(QStringLiteral("Estoque"), 0, QString(), QString());
}

void TCursoMenu::ManualZivaraFi1Click() {}

// The hub window is the parent, so Qt deletes the menu along with it.
TCursoMenu* CursoMenu(HubContext& hub)
{
    return ui::single<TCursoMenu>([&] { return new TCursoMenu(hub, &hub.hubWindow()); });
}

} // namespace shell
