#include "workshop/workshop_api.h"

namespace workshop {

void registerScreens() {}

} // namespace workshop
