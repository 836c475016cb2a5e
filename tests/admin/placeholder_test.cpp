#include <gtest/gtest.h>
// The administration area's tests live beside this file.
TEST(Admin, Builds) { SUCCEED(); }
