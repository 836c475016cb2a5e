/*
 * Returns paths fixed at compile time; both macros must expand to string literals.
 */
#include "sourcedir.h"

namespace testing_support {

QString testSourceDir() { return QStringLiteral(ZIVARA_TEST_SOURCE_DIR); }
QString projectSourceDir() { return QStringLiteral(ZIVARA_SOURCE_DIR); }

} // namespace testing_support
