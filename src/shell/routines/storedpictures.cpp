#include "shell/routines/storedpictures.h"
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <cmath>

namespace shell {

namespace {

QByteArray encoded(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

} // namespace

QImage onWhite(const QImage& image)
{
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < flat.height(); ++y) {
        auto* to = reinterpret_cast<QRgb*>(flat.scanLine(y));
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < flat.width(); ++x) {
            const int a = qAlpha(from[x]);
            to[x] = qRgb(qRed(from[x]) + 255 - a, qGreen(from[x]) + 255 - a, qBlue(from[x]) + 255 - a);
        }
    }
    return flat;
}

QPixmap framedPicture(const QImage& image, const QSize& frame)
{
    if (image.isNull())
        return {};
    QImage shown = image.hasAlphaChannel() ? onWhite(image) : image;
    if (frame.width() > 0 && frame.height() > 0 && (shown.width() > frame.width() || shown.height() > frame.height()))
        shown = shown.scaled(frame, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(shown);
}

QByteArray storedPicture(const QImage& image)
{
    if (image.isNull())
        return {};
    if (image.hasAlphaChannel()) {
        const QByteArray png = encoded(image, "PNG", -1);
        if (png.size() <= kStoredPictureBytes)
            return png;
    }
    // A JPEG has no transparency: what was transparent becomes white.
    QImage flat = onWhite(image);
    QByteArray jpeg = encoded(flat, "JPG", 90);
    // Scaled down by what it is too large, and a little more, until it fits.
    while (jpeg.size() > kStoredPictureBytes && flat.width() > 16 && flat.height() > 16) {
        const double factor = std::sqrt(double(kStoredPictureBytes) / double(jpeg.size())) * 0.9;
        flat = flat.scaled(std::max(16, int(flat.width() * factor)), std::max(16, int(flat.height() * factor)),
                           Qt::KeepAspectRatio, Qt::SmoothTransformation);
        jpeg = encoded(flat, "JPG", 90);
    }
    return jpeg;
}

QByteArray storedPictureFile(const QString& file, const QByteArray& format, QString* error)
{
    QImageReader reader(file, format);
    reader.setAutoDetectImageFormat(format.isEmpty());
    // The format the file holds, asked before the reading (which lets it go).
    const QByteArray read = reader.format().toLower();
    const QImage image = reader.read();
    if (image.isNull()) {
        if (error)
            *error = reader.errorString();
        return {};
    }
    if ((read == "jpeg" || read == "jpg" || read == "png")) {
        QFile original(file);
        if (original.size() <= kStoredPictureBytes && original.open(QIODevice::ReadOnly))
            return original.readAll();
    }
    return storedPicture(image);
}

} // namespace shell
