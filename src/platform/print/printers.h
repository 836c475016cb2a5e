#pragma once
// Former name of platform/print/systemprinters.h, for the sources that still use it.
#include "platform/print/systemprinters.h"
