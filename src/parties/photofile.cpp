#include "parties/photofile.h"
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

namespace parties::internal {

QByteArray photoFileBytes(const QString& file, QString* error)
{
    QImageReader reader(file);
    const QImage image = reader.read();
    if (image.isNull()) {
        if (error)
            *error = reader.errorString();
        return {};
    }
    if (reader.format() == "jpeg") {
        QFile original(file);
        if (original.open(QIODevice::ReadOnly))
            return original.readAll();
    }
    return photoBytes(image);
}

QByteArray photoBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 100);
    return bytes;
}

void showPhoto(QLabel* label, const QByteArray& bytes)
{
    QImage image;
    if (!bytes.isEmpty())
        image.loadFromData(bytes);
    label->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image).scaled(label->size(), Qt::KeepAspectRatio));
}

} // namespace parties::internal
