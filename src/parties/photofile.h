#pragma once
// The photo of a register's row: read from a picture file the user picks,
// and shown in a label.
#include <QByteArray>
#include <QString>

class QImage;
class QLabel;

namespace parties::internal {

// A picture file as a photo field keeps it: a JPEG as it came, any other
// picture turned into a JPEG. Empty, with the reader's error, when the file
// is no picture it can read.
QByteArray photoFileBytes(const QString& file, QString* error);
// A picture (from the clipboard) as a JPEG.
QByteArray photoBytes(const QImage& image);
// Shows a photo field's bytes in a label, scaled to fit; empty for none.
void showPhoto(QLabel* label, const QByteArray& bytes);

} // namespace parties::internal
