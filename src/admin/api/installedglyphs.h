#pragma once
// The program's own button pictures as the installation writes them into
// the program folder's "bmp" folder, published for the screens' tests that
// need the installed pictures in place.
#include "admin/figuras.h"

namespace admin {

using internal::DrawGlyph;
using internal::glyphFileNames;
using internal::SavePictureIfMissing;

} // namespace admin
