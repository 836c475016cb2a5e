/*
 * Returns the program's own menu as a QWidget, a conversion needing its complete class.
 */
#include "programwindows.h"
#include "app/program.h"
#include "shell/menu/menuprincipal.h"

namespace testing_support {

QWidget* menuWindow(app::Program& program) { return &program.menu(); }

} // namespace testing_support
