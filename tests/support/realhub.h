#pragma once
// The hub's own class, for the tests of the hub itself and of the frame that
// makes it (its creation steps, its window and panels, its timers): every
// other test takes the hub's context (fixtures.h, hubtest.h) and the parts it
// calls, so that a change to the hub's class rebuilds these tests alone.
// test_structure names the files of tests/ that may include the class.
#include "fixtures.h"
#include "shell/hub/dazivid.h"
