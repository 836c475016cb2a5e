#pragma once
#include <QString>

namespace testing_support {

// The folder of the tests' own files (tests/) and the root of the sources.
// Only sourcedir.cpp is compiled with the paths, so that the rest of the
// tests compile alike wherever the tree lies.
QString testSourceDir();
QString projectSourceDir();

} // namespace testing_support
