#pragma once
// The stock tools' screens by their published names.

namespace stock::internal {

void registerToolScreens();

} // namespace stock::internal
