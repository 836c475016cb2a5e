#include "screenstate.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/components/marketing.h"
#include "shell/menu/screens.h"

namespace testing_support {

ScreenState::ScreenState()
    : modalBefore_(shell::Screens::modalStandIns()), initialCommandBefore_(shell::ComandoInicial)
{
    reset();
    shell::Screens::modalStandIns() = false;
    shell::ComandoInicial.clear();
}

ScreenState::~ScreenState()
{
    reset();
    shell::Screens::modalStandIns() = modalBefore_;
    shell::ComandoInicial = initialCommandBefore_;
}

void ScreenState::showStandInsModally() { shell::Screens::modalStandIns() = true; }

void ScreenState::reset()
{
    ui::MessageBoxScript::clear();
    ui::clearProgramEnd();
    shell::Screens::standInsShown().clear();
}

} // namespace testing_support
