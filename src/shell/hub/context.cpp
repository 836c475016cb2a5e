#include "shell/hub/context.h"
#include "platform/os/programfolder.h"

namespace shell {

HubContext::HubContext(const QString& programFolder, const QString& baseName)
    : programFolder_(programFolder), baseName_(baseName)
{
}

HubContext::~HubContext() = default;

QString HubContext::inProgramFolder(const QString& name) const { return os::inFolder(programFolder_, name); }

} // namespace shell
