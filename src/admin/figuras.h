#pragma once
#include <QImage>
#include <QString>
#include <QStringList>

namespace admin::internal {

// The program's own pictures: the button pictures (glyphs) every screen
// loads by file name from the program folder's "bmp" folder, and the logos.
// They are drawn here, so the program needs no picture files of its own.

// The glyph file names the installation writes, in the order it writes
// them (lower case).
const QStringList& glyphFileNames();
// The picture of a glyph file ("siga.bmp", "usuario22.bmp" ...): 19, 22, 32
// or 48 pixels square by the size its name asks for (32 when it names none).
QImage DrawGlyph(const QString& fileName);

enum class Logo {
    Product,       // the product logo (lg.bmp, logotipo.bmp, logodental.bmp)
    Maker,         // the maker's logo
    Vertical,      // the vertical logo
    VerticalSmall, // the small vertical logo
    ProductAlt,    // a further form of the product logo
    Miniature,     // the logo in miniature
    ProductLine,   // the logo of the product line
    Background,    // the main window's background picture
};
QImage DrawLogo(Logo kind);

// Writes the picture as a Windows bitmap when no file is at the path yet (a
// picture already there, the shop's own included, is left as it is). True
// when a file was written.
bool SavePictureIfMissing(const QImage& picture, const QString& path);

} // namespace admin::internal
