// Pictures kept in rows: compressed within what a server takes, scaled when
// larger, a JPEG or PNG that fits kept as it came.
#include "shell/routines/storedpictures.h"
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

TEST(StoredPictures, APictureFitsWhatAServerTakes)
{
    QTemporaryDir dir;
    // Noise compresses worst of all: 1.5 megapixels of it are larger than
    // a row's picture may be, as a bitmap and as a JPEG.
    QImage noise(1500, 1000, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y)
        random.fillRange(reinterpret_cast<quint32*>(noise.scanLine(y)), noise.width());
    const QString bitmap = dir.filePath(u"ruido.bmp"_s);
    ASSERT_TRUE(noise.save(bitmap, "BMP"));
    QString error;
    const QByteArray stored = shell::storedPictureFile(bitmap, "bmp", &error);
    EXPECT_LE(stored.size(), shell::kStoredPictureBytes) << qPrintable(error);
    EXPECT_TRUE(stored.startsWith("\xFF\xD8\xFF"));
    const QImage back = QImage::fromData(stored);
    ASSERT_FALSE(back.isNull());
    EXPECT_LT(back.width(), 1500) << "scaled down";
    EXPECT_NEAR(double(back.width()) / back.height(), 1.5, 0.01);

    // A JPEG that fits is kept byte for byte, whatever its size in pixels.
    QImage smooth(2048, 1536, QImage::Format_RGB32);
    smooth.fill(QColor(200, 120, 40));
    const QString jpeg = dir.filePath(u"camera.jpg"_s);
    ASSERT_TRUE(smooth.save(jpeg, "JPG", 95));
    QFile original(jpeg);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    EXPECT_TRUE(shell::storedPictureFile(jpeg, {}, &error) == bytes) << qPrintable(error);

    // Transparency stays in a PNG; an unreadable file is said to be one.
    QImage clear(60, 40, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    EXPECT_TRUE(shell::storedPicture(clear).startsWith("\x89PNG"));
    const QString broken = dir.filePath(u"quebrada.jpg"_s);
    QFile b(broken);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write("not a picture");
    b.close();
    error.clear();
    EXPECT_TRUE(shell::storedPictureFile(broken, {}, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

// A frame shows a picture whole: a larger one scaled down to fit keeping
// its proportions, a smaller one as it is, transparency on white.
TEST(StoredPictures, AFrameShowsThePictureWholeOnWhite)
{
    const QSize frame(278, 198);
    struct Case {
        const char* label;
        QSize picture;
        QSize shown;
    } cases[] = {
        {"a camera's 800x600", {800, 600}, {264, 198}},
        {"a tall 300x900", {300, 900}, {66, 198}},
        {"a wide 1000x100", {1000, 100}, {278, 27}},
        {"a thumbnail", {50, 40}, {50, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QImage picture(c.picture, QImage::Format_RGB32);
        picture.fill(Qt::red);
        picture.setPixel(c.picture.width() - 1, c.picture.height() - 1, qRgb(0, 0, 255));
        const QPixmap shown = shell::framedPicture(picture, frame);
        EXPECT_EQ(shown.size(), c.shown);
    }
    // A logo with transparent corners: white there, its colour within.
    QImage logo(120, 60, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    for (int y = 10; y < 50; ++y)
        for (int x = 10; x < 110; ++x)
            logo.setPixel(x, y, qRgba(0, 128, 0, 255));
    const QImage shown = shell::framedPicture(logo, frame).toImage();
    EXPECT_EQ(shown.size(), QSize(120, 60));
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(60, 30), QColor(0, 128, 0));
    EXPECT_TRUE(shell::framedPicture(QImage(), frame).isNull());
}

} // namespace
