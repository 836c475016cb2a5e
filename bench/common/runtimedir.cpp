// Every bench (and every process a bench starts of itself, such as the
// posting's tills) runs with a runtime folder of its own user, as a desktop
// session gives one: without it Qt says so at each start, and a bench's
// figures come out among a page of those lines.
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const bool runtimeFolder = [] {
    if (std::getenv("XDG_RUNTIME_DIR"))
        return false;
    static const std::string folder = "/tmp/zivara-runtime-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    return true;
}();

} // namespace
