// The idle film: the hub's idle timer opens the film window when the program
// folder holds films, and nothing otherwise; every film window that closes
// leaves its audit row.
#include "fixtures.h"
#include "comms/comms_api.h"
#include "comms/mktfilme.h"
#include "platform/ui/messagebox.h"
#include "shell/components/films.h"
#include "platform/db/query.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <unistd.h>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// A real film: a short Motion-JPEG AVI of coloured frames.
QByteArray smallFilm()
{
    // Fields go in little-endian order whatever the host, as RIFF requires; 40 becomes the bytes
    // 28 00 00 00.
    auto u32 = [](QByteArray& b, quint32 v) {
        char c[4];
        qToLittleEndian(v, c);
        b.append(c, 4);
    };
    auto u16 = [](QByteArray& b, quint16 v) {
        char c[2];
        qToLittleEndian(v, c);
        b.append(c, 2);
    };
    // Builds id, size and data. The size field holds the unpadded length, while an odd payload
    // gets one extra zero byte so the next chunk starts on an even offset: 5 data bytes give size
    // 5 and 14 bytes in total.
    auto chunk = [&](const char* id, const QByteArray& data) {
        QByteArray b(id, 4);
        u32(b, quint32(data.size()));
        b += data;
        if (data.size() % 2)
            b += '\0';
        return b;
    };
    // The four-letter list type counts as part of the LIST payload, so the size covers it too.
    auto list = [&](const char* type, const QByteArray& data) { return chunk("LIST", QByteArray(type, 4) + data); };
    const int w = 160, h = 120, frames = 20, fps = 10;
    QByteArray avih;
    // The first value is microseconds per frame, 1000000 / 10 = 100000. The 0x10 flag announces
    // the idx1 index appended at the end, so the two must stay together.
    for (quint32 v : {quint32(1000000 / fps), 0u, 0u, 0x10u, quint32(frames), 0u, 1u, 0u, quint32(w), quint32(h), 0u, 0u, 0u, 0u})
        u32(avih, v);
    QByteArray strh("vidsMJPG", 8);
    u32(strh, 0);
    u16(strh, 0);
    u16(strh, 0);
    // Rate over scale gives the speed: 10 / 1 is 10 frames a second, so 20 frames last two
    // seconds.
    for (quint32 v : {0u, 1u, quint32(fps), 0u, quint32(frames), 0u, 0xFFFFFFFFu, 0u})
        u32(strh, v);
    for (quint16 v : {quint16(0), quint16(0), quint16(w), quint16(h)})
        u16(strh, v);
    QByteArray strf;
    u32(strf, 40);
    u32(strf, w);
    u32(strf, h);
    u16(strf, 1);
    u16(strf, 24);
    strf += "MJPG";
    for (quint32 v : {quint32(w * h * 3), 0u, 0u, 0u, 0u})
        u32(strf, v);
    // The buffer starts with its list type because index offsets are counted from that word; the
    // first frame therefore lies at offset 4, not 0.
    QByteArray movi("movi", 4), index;
    for (int i = 0; i < frames; ++i) {
        QImage frame(w, h, QImage::Format_RGB32);
        // Hue steps of 18 run from 0 to 342, so the 20 frames all differ and stay below the limit
        // of 359.
        frame.fill(QColor::fromHsv(i * 18, 200, 220));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        frame.save(&buffer, "JPG");
        // Must be read before the append, while the size still marks where this frame's chunk
        // begins.
        const int offset = int(movi.size());
        movi += chunk("00dc", jpeg);
        index += "00dc";
        // 0x10 marks a key frame, true of every frame here since each is a complete JPEG. The size
        // is the JPEG's own, without header or padding.
        for (quint32 v : {0x10u, quint32(offset), quint32(jpeg.size())})
            u32(index, v);
    }
    const QByteArray header = list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));
    // The frames go through chunk, not list, because movi already carries its type word.
    return chunk("RIFF", QByteArray("AVI ", 4) + header + chunk("LIST", movi) + chunk("idx1", index));
}

class IdleFilm : public ::testing::Test {
protected:
    // One hub serves the whole suite, so audit rows outlive a test; the tests compare counts
    // before and after rather than expecting fixed totals.
    static void SetUpTestSuite()
    {
        hub = new TestHub(QStringLiteral("flm"));
        hub->dataModule()->runBuilder(QStringLiteral("lg"), false);  // the audit log
        comms::registerScreens();
    }
    static void TearDownTestSuite()
    {
        delete hub;
        hub = nullptr;
    }
    void SetUp() override
    {
        // Recorded message boxes and leftover films would carry over from the previous test, so
        // both are cleared and each test starts with no film present.
        ui::MessageBoxScript::clear();
        for (const QString& film : shell::presentFilms(h().programFolder()))
            QFile::remove(film);
    }
    shell::HubContext& h() { return **hub; }
    int idleRows()
    {
        return serverValue(QStringLiteral("select count(*) from `%1`.%2 where operacao='Inatividade'")
                               .arg(hub->folder().base(), h().auditLog().auditTableName()))
            .toInt();
    }
    // Runs the idle timer's handler; `whileOpen` sees the film window, if
    // one opens, and closes it.
    void idleTimerFires(const std::function<void(comms::internal::TMktFilme*)>& whileOpen)
    {
        // The timer is started so that the inactive check at the end means something. Its 60
        // seconds are not waited for: the handler is called directly below.
        h().clock().TempoFilme->setInterval(60000);
        h().clock().TempoFilme->start();
        bool seen = false;
        // The handler blocks while a modal window is open, so the window can only be reached from
        // a timer running in that nested event loop.
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The cast gives null for any other modal widget, such as a message box, and the flag
            // lets whileOpen run only once.
            if (auto* film = qobject_cast<comms::internal::TMktFilme*>(QApplication::activeModalWidget()); film && !seen) {
                seen = true;
                whileOpen(film);
                // A window the step above did not end fails the test instead
                // of holding it.
                QTimer::singleShot(60000, film, [film] {
                    ADD_FAILURE() << "the film window stayed open";
                    film->close();
                });
            }
        });
        poll.start();
        h().clock().TempoFilmeTimer();
        poll.stop();
        EXPECT_FALSE(h().clock().TempoFilme->isActive()) << "the timer waits for the next restart";
    }
    static TestHub* hub;
};
TestHub* IdleFilm::hub = nullptr;

TEST_F(IdleFilm, NoFilmInTheFolderShowsNothing)
{
    const int before = idleRows();
    bool opened = false;
    idleTimerFires([&](comms::internal::TMktFilme* film) {
        opened = true;
        film->close();
    });
    EXPECT_FALSE(opened);
    EXPECT_EQ(idleRows(), before);
}

TEST_F(IdleFilm, PlaysThePresentFilmUntilAKeyAndLogsTheTime)
{
    hub->folder().writeFile(QStringLiteral("Sinalo7.AVI"), smallFilm());
    const int before = idleRows();
    // The player leaves the environment alone: the printer list may be
    // reading it on its own thread.
    char** const environment = environ;
    // Copied out while the window is open, so the check after the handler returns needs no film
    // pointer.
    QUrl played;
    idleTimerFires([&](comms::internal::TMktFilme* film) {
        played = film->Media->source();
        EXPECT_TRUE(film->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(film->windowTitle(), QStringLiteral("Filme Exibido na Inatividade"));
        QTest::keyClick(film, Qt::Key_Space);
    });
    EXPECT_EQ(played, QUrl::fromLocalFile(hub->folder().file(QStringLiteral("Sinalo7.AVI"))));
    EXPECT_EQ(environ, environment) << "the environment was written while the program ran";
    EXPECT_EQ(idleRows(), before + 1);
    // Earlier tests may have left rows of the same kind, so the newest one is taken.
    const QString detail = serverValue(QStringLiteral("select detalhe from `%1`.%2 where operacao='Inatividade' order by data desc limit 1")
                                           .arg(hub->folder().base(), h().auditLog().auditTableName()));
    // The three fields are separated by CR LF, and the anchor at the end requires the duration's
    // digits to be the last thing in the text.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Começo=\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d\r\nFim=\\d\\d/\\d\\d/\\d{4} "
                                                  "\\d\\d:\\d\\d\r\nDuração=\\d+$"))
                    .match(detail)
                    .hasMatch())
        << qPrintable(detail);
}

TEST_F(IdleFilm, AFilmThatCannotPlayIsToldAndEndsTheWindow)
{
    // An empty file: the player refuses it.
    hub->folder().writeFile(QStringLiteral("sinalo2.avi"), QByteArray());
    const int before = idleRows();
    bool stayedOpen = false;
    // The 15 second limit falls before the helper's 60 seconds, so a stuck window is recorded here
    // first. With film as context, the pending shot is dropped if the window is destroyed earlier.
    idleTimerFires([&](comms::internal::TMktFilme* film) {
        // Left open: the failure ends it (or, failing that, the test).
        QTimer::singleShot(15000, film, [&stayedOpen, film] {
            stayedOpen = true;
            film->close();
        });
    });
    EXPECT_FALSE(stayedOpen);
    // Stops the test on a wrong count, since the next check indexes the first box.
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    EXPECT_TRUE(ui::MessageBoxScript::shown()[0].text.startsWith(
        QStringLiteral("não foi possível tocar o video por motivo de não instalação do Driver de som e video")));
    // A film that fails to play still leaves its one audit row.
    EXPECT_EQ(idleRows(), before + 1);
}

} // namespace
