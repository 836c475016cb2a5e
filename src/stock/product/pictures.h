#pragma once
// The pictures of a product: the photo kept in the row (`fotoproduto`),
// the picture file it names (`localfotoproduto`) and the number of one of
// the program's food pictures for the restaurant screen (`imfast`).
#include <QByteArray>
#include <QImage>
#include <QString>

class QWidget;

namespace stock::internal {

// The built-in food pictures, numbered from 0.
int foodPictureCount();
// The picture of that number; a null image when there is none.
QImage foodPicture(int number);
QString foodPictureName(int number);

// A picture file read for the row: a JPEG, PNG or bitmap, told apart by
// its contents whatever its name; the row keeps it compressed
// (shell::storedPictureFile). Empty, with the reader's error, when it
// cannot be read as a picture.
QByteArray photoOfPictureFile(const QString& file, QString* error);

// Where a captured picture is written: the picture folder (else the
// program's "foto" folder), then company and code, ".bmp"; folder and name
// joined by one separator.
QString capturePath(const QString& folder, const QString& programFolder, const QString& company, const QString& code);

} // namespace stock::internal
