#pragma once
#include <QImage>
#include <QString>
#include <QStringList>

namespace admin::internal {

// The program's own pictures: the button pictures (glyphs) every screen
// loads by file name from the program folder's "bmp" folder, and the logos.
// The glyphs are made from the desktop's Breeze icon theme (package
// breeze-icon-theme), each file from the icon that means the same; a glyph
// with no such icon, or any glyph when the theme is not installed, is a
// badge with letters. The logos are drawn here.

// The glyph file names the installation writes, in the order it writes
// them (lower case).
const QStringList& glyphFileNames();
// The picture of a glyph file ("siga.bmp", "usuario22.bmp" ...): 19, 22, 32
// or 48 pixels square by the size its name asks for (32 when it names none),
// on the button face.
QImage DrawGlyph(const QString& fileName);
// The same from the icon theme in `themeFolder` (empty: none).
QImage DrawGlyph(const QString& fileName, const QString& themeFolder);

// The theme icon a glyph file is made from ("siga.bmp" gives "go-next"),
// empty for a glyph drawn as letters.
QString glyphThemeIcon(const QString& fileName);
// The installed icon theme's folder, empty when it is not installed.
QString iconThemeFolder();
// The drawing of a theme icon that suits a picture of `size` pixels best,
// empty when the theme has no such icon.
QString themeIconFile(const QString& icon, int size, const QString& themeFolder);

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
