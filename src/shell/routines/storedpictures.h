#pragma once
// Pictures kept in a row (a product's photo, a customer's photo and
// signature ...): compressed, never larger than a server takes in one
// statement beside the rest of the row. A picture kept before in another
// form (a Windows bitmap) is still read as it is.
#include <QByteArray>
#include <QString>

class QImage;
class QPixmap;
class QSize;

namespace shell {

// The file dialog's filter for a picture a row keeps: the kinds the
// reading tells apart by their contents, whatever the file is named.
inline constexpr const char* kPictureFileFilter =
    "Imagens (*.jpg;*.jpeg;*.png;*.bmp)|*.jpg;*.jpeg;*.png;*.bmp|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|"
    "PNG Image File (*.png)|*.png|Bitmap (*.Bmp)|*.bmp";

// The most one picture of a row may take.
inline constexpr qsizetype kStoredPictureBytes = qsizetype(1) << 20;

// A picture as a row keeps it: a JPEG (a PNG for a picture with
// transparency, when that fits), scaled down until it fits.
QByteArray storedPicture(const QImage& image);

// A picture file as a row keeps it: a JPEG or PNG that fits as it came,
// any other picture (or a larger one) as storedPicture makes it. `format`
// names the reader to use ("jpeg", "bmp"), or is empty for the one the
// file's contents call for. Empty, with the reader's error, when the file
// cannot be read as a picture.
QByteArray storedPictureFile(const QString& file, const QByteArray& format, QString* error);

// A picture as a frame of `frame` shows it: whole, scaled down keeping its
// proportions when it is larger (never stretched), what is transparent in
// it on white. Null for a null picture.
QPixmap framedPicture(const QImage& image, const QSize& frame);
// The picture with its transparency laid on white.
QImage onWhite(const QImage& image);

} // namespace shell
