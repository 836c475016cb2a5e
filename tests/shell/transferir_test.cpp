// The transfer window and the course menu, against a small local web
// server and local file URLs (never the internet).
#include "fixtures.h"
#include "platform/ui/messagebox.h"
#include "shell/dialogs/cursomenu.h"
#include "realhub.h"
#include "shell/dialogs/transferir.h"
#include "waitfor.h"
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace testing_support;
using namespace shell;

namespace {

// Serves one file over HTTP in chunks with a pause between them.
class SlowServer {
public:
    // The port is left at 0, so the system picks a free one and getsockname reads it back for
    // url(). The socket already listens when the constructor returns, so a client may connect at
    // once, even before the thread reaches accept.
    SlowServer(QByteArray path, QByteArray body, int chunk, int pauseMs)
        : path_(std::move(path)), body_(std::move(body)), chunk_(chunk), pauseMs_(pauseMs)
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 8);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters: stop_ ends a body still being sent, shutdown wakes a thread waiting in
    // accept, and join must come before the members that thread uses are destroyed.
    ~SlowServer()
    {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

private:
    // Answers one client at a time on the server's own thread; others wait in the listen queue. A
    // failing accept, which is how shutdown shows here, ends the thread.
    void serve()
    {
        while (!stop_) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0)
                return;
            answer(client);
            ::close(client);
        }
    }
    void answer(int client)
    {
        QByteArray request;
        char buffer[2048];
        // A request may arrive in several pieces, so reading goes on until the blank line that
        // ends its headers.
        while (!request.contains("\r\n\r\n")) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            request.append(buffer, n);
        }
        // \"GET /a HTTP/1.1\" splits into three parts, with the path second. The comparison is
        // exact, so a path with capitals or backslashes gets a 404.
        const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
        const bool found = first.size() > 1 && first[1] == path_;
        QByteArray head = found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n";
        // The length is what lets a client work out a percentage; for a 404 it is 0.
        head += "Content-Length: " + QByteArray::number(found ? body_.size() : 0) + "\r\nConnection: close\r\n\r\n";
        // A request such as HEAD, which only asks for the size, gets the headers without a body.
        if (!send(client, head) || !found || first[0] != "GET")
            return;
        // The last piece may be shorter than chunk_, since mid() stops at the end of the body.
        for (qsizetype at = 0; at < body_.size() && !stop_; at += chunk_) {
            if (!send(client, body_.mid(at, chunk_)))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs_));
        }
    }
    static bool send(int client, const QByteArray& bytes)
    {
        // Without MSG_NOSIGNAL, writing to a client that has gone would raise SIGPIPE and end the
        // test program. A partial write counts as a failure too.
        return ::send(client, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }

    QByteArray path_, body_;
    int chunk_, pauseMs_;
    int listener_ = -1;
    quint16 port_ = 0;
    // Written by the destructor's thread and read by the server's, hence atomic.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The letters a to z repeat, so misplaced pieces show: a piece starting at byte 10000 begins with
// q, as 10000 leaves 16 when divided by 26.
QByteArray film(int size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char('a' + i % 26);
    return b;
}

// The members are built in the order written: the folder must exist before the hub that takes its
// path, and the hub is destroyed first.
class Transfers : public ::testing::Test {
protected:
    TestProgramFolder folder;
    TFormDazivid hub{folder.path()};
    // courseServer() is shared by the whole program, so its value is copied here and put back in
    // TearDown.
    FtpServer saved = courseServer();
    QString lessons = folder.file(QStringLiteral("curso"));

    void SetUp() override
    {
        ui::MessageBoxScript::clear();
        hub.setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("Ana"));
        QDir().mkpath(lessons);
    }
    void TearDown() override
    {
        if (Transferir)
            Transferir->close();
        // The window goes away some time after close(), through the event loop. Waiting for it
        // keeps it from outliving the hub it was built with.
        QTRY_VERIFY(!Transferir);
        courseServer() = saved;
        // The opener set by a test holds a reference to a local list, which no longer exists once
        // the test body ends.
        setCourseWindowOpener({});
    }
    QStringList texts() const
    {
        QStringList t;
        for (const auto& b : ui::MessageBoxScript::shown())
            t << b.text;
        return t;
    }
};

TEST_F(Transfers, ADownloadShowsItsPercentageAndPararStopsIt)
{
    const QByteArray body = film(400 * 1024);
    // 409600 bytes in pieces of 4096 with 15 ms between them take at least 1.5 seconds, long
    // enough to read a percentage and press the button.
    SlowServer server("/webroot/curso/aula.avi", body, 4096, 15);
    courseServer() = {server.url(), QString(), QString()};
    QPointer<TTransferir> window = new TTransferir(hub);
    window->show();
    // The path has backslashes and capitals, while the server knows only the small-letter form
    // with slashes; the window has to convert it.
    window->InternetReceber(lessons + QLatin1Char('/'), QStringLiteral("\\webroot\\curso\\AULA.avi"),
                            QStringLiteral("aula.avi"), QStringLiteral("curso"));
    const QRegularExpression percent(QStringLiteral("^ (\\d+) %$"));
    ASSERT_TRUE(testing_support::waitFor([&] {
        const auto m = percent.match(window->windowTitle());
        return m.hasMatch() && m.captured(1).toInt() >= 5;
    }, 10000)) << window->windowTitle().toStdString();
    EXPECT_LT(percent.match(window->windowTitle()).captured(1).toInt(), 100);
    EXPECT_TRUE(window->VelocidadeMedia->text().endsWith(QLatin1String(" kb/s")));
    EXPECT_FALSE(window->TempoDecorrido->text().isEmpty());
    QTest::mouseClick(window->CancelBtn, Qt::LeftButton);
    // QPointer becomes null when the window is deleted, which is how the tests notice the end of a
    // transfer.
    QTRY_VERIFY_WITH_TIMEOUT(!window, 5000);
    // The part already written stays.
    const qint64 written = QFileInfo(lessons + QStringLiteral("/aula.avi")).size();
    EXPECT_GT(written, 0);
    EXPECT_LT(written, body.size());
    // Stopping by hand is no error, so no box is shown.
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
}

TEST_F(Transfers, ACompleteDownloadAndAMissingFile)
{
    const QByteArray body = film(50000);
    SlowServer server("/webroot/curso/aula.avi", body, 10000, 1);
    courseServer() = {server.url(), QString(), QString()};
    QPointer<TTransferir> window = new TTransferir(hub);
    QStringList log;
    bool ok = false;
    // The log is copied inside the signal, while the window still exists; once the wait below is
    // over, its list is gone.
    QObject::connect(window, &TTransferir::transferFinished, [&](bool done) {
        ok = done;
        for (int i = 0; i < window->DebugListBox->count(); ++i)
            log << window->DebugListBox->item(i)->text();
    });
    window->show();
    window->InternetReceber(lessons + QLatin1Char('/'), QStringLiteral("\\webroot\\curso\\aula.avi"),
                            QStringLiteral("aula.avi"), QStringLiteral("curso"));
    QTRY_VERIFY_WITH_TIMEOUT(!window, 10000);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(log.contains(QStringLiteral(" Transferência completa.")));
    QFile saved(lessons + QStringLiteral("/aula.avi"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), body);

    // A file the server does not have: the size question and the fetch
    // fail with the server's text; nothing is written; the window closes.
    window = new TTransferir(hub);
    window->show();
    window->InternetReceber(lessons + QLatin1Char('/'), QStringLiteral("\\webroot\\curso\\outra.avi"),
                            QStringLiteral("outra.avi"), QStringLiteral("curso"));
    QTRY_VERIFY_WITH_TIMEOUT(!window, 10000);
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 2u);
    EXPECT_TRUE(texts()[0].contains(QLatin1String("404"))) << texts()[0].toStdString();
    EXPECT_EQ(ui::MessageBoxScript::shown()[1].caption, QStringLiteral("Atenção"));
    EXPECT_FALSE(QFile::exists(lessons + QStringLiteral("/outra.avi")));

    // No server answers.
    ui::MessageBoxScript::clear();
    // Port 1 on the local machine normally has no listener, so the connection is refused at once,
    // without a long timeout.
    courseServer() = {QStringLiteral("ftp://127.0.0.1:1"), QStringLiteral("u"), QStringLiteral("p")};
    window = new TTransferir(hub);
    window->show();
    window->InternetReceber(lessons + QLatin1Char('/'), QStringLiteral("\\webroot\\curso\\aula.avi"),
                            QStringLiteral("aula.avi"), QStringLiteral("curso"));
    QTRY_VERIFY(!window);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("não foi possível conectar ao Servidor de Internet da Morvek !!!")});
}

// ------------------------------------------------------------------ the course menu

TEST_F(Transfers, ALessonTooSmallIsDownloadedAgain)
{
    // The course server is a local folder holding the lesson.
    QTemporaryDir server;
    // The folders repeat the path used on the web server, so a file URL can stand in for its
    // address.
    QDir().mkpath(server.filePath(QStringLiteral("webroot/curso")));
    QFile remote(server.filePath(QStringLiteral("webroot/curso/estoque.avi")));
    ASSERT_TRUE(remote.open(QIODevice::WriteOnly));
    remote.write(film(3000));
    remote.close();
    courseServer() = {QUrl::fromLocalFile(server.path()).toString(), QString(), QString()};

    QFile broken(lessons + QStringLiteral("/estoque.avi"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The lesson exists but holds only 20 bytes. The menu must treat it as not there and offer the
    // download, not play it.
    broken.write(film(20));
    broken.close();

    QPushButton button(QStringLiteral("&Estoque"));
    // The object name selects the lesson, estoque.avi, while the caption without its & becomes
    // LegendaCurso.
    button.setObjectName(QStringLiteral("estoque"));
    TCursoMenu* menu = CursoMenu(hub);
    menu->prepare(&button);
    EXPECT_EQ(LegendaCurso, QStringLiteral("Estoque"));
    // The answer is queued before the action, because the question is asked while trigger() runs.
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    menu->Cursoaudiovisual1->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!Transferir, 10000);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Ana curso áudio-visual está disponível no site da Morvek, gostaría de fazer download agora ?")});
    // The 20 bytes were replaced by the server's 3000, not added to.
    EXPECT_EQ(QFileInfo(lessons + QStringLiteral("/estoque.avi")).size(), 3000);

    // Now the lesson is there: the course window plays it.
    QStringList played;
    setCourseWindowOpener([&](const QString& module, int, const QString& lesson, const QString& caption) {
        played << module + QLatin1Char('|') + lesson + QLatin1Char('|') + caption;
    });
    menu->Cursoaudiovisual1->trigger();
    menu->Vertodososcursos1->trigger();
    // The first action passes the lesson and its caption with an empty module; the second passes
    // the caption as the module and leaves the other two empty.
    EXPECT_EQ(played, (QStringList{QStringLiteral("|estoque|Estoque"), QStringLiteral("Estoque||")}));
}

TEST_F(Transfers, AnUnreachableServerAndADownloadInProgress)
{
    QPushButton button;
    button.setObjectName(QStringLiteral("caixa"));
    TCursoMenu* menu = CursoMenu(hub);
    menu->prepare(&button);

    courseServer() = {QStringLiteral("ftp://127.0.0.1:1"), QStringLiteral("u"), QStringLiteral("p")};
    // The failed connection leads to three boxes in a row: the failure, the offer to report it,
    // and the closing notice.
    menu->DownloadversonovadoCursoudiovisual1->trigger();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Não foi possível conectar ao Provedor de Internet"),
                                    QStringLiteral("Ana o curso áudio-visual não está disponível no site da Morvek, gostaría de reportar isso para nossa empresa para que possamos disponibilizar"),
                                    QStringLiteral("Ana curso áudio visual não disponível no momento.")}));
    EXPECT_FALSE(hub.isVisible());  // the status window is gone

    // While a transfer window is open nothing else starts.
    QTemporaryDir server;
    QDir().mkpath(server.filePath(QStringLiteral("webroot/curso")));
    QFile remote(server.filePath(QStringLiteral("webroot/curso/caixa.avi")));
    ASSERT_TRUE(remote.open(QIODevice::WriteOnly));
    remote.write(film(500));
    remote.close();
    courseServer() = {QUrl::fromLocalFile(server.path()).toString(), QString(), QString()};
    // The window is only opened and no transfer is started; its being open is enough to block
    // another.
    QPointer<TTransferir> running = new TTransferir(hub);
    running->show();
    // Drops the three boxes of the first part, so the count below covers this trigger alone.
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    menu->DownloadversonovadoCursoudiovisual1->trigger();
    // The download is offered first, and only after the queued yes is it refused. The assertion
    // guards the index on the next line.
    ASSERT_EQ(texts().size(), 2);
    EXPECT_EQ(texts()[1], QStringLiteral("Ana existe um download em andamento aguarde conclusão !!!"));
    // The window already open stays the current one, and the lesson was not fetched behind its
    // back.
    EXPECT_EQ(Transferir, running.data());
    EXPECT_FALSE(QFile::exists(lessons + QStringLiteral("/caixa.avi")));
}

} // namespace
