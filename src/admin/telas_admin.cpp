#include "admin/telas_admin.h"
#include "shell/telas.h"

namespace admin {

void registerScreens()
{
}

} // namespace admin
