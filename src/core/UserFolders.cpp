#include "core/UserFolders.h"

#include <cstdlib>

namespace userfolders {
namespace {
std::string folder(const char* variable, const char* underHome) {
    // A relative path in one of these variables is to be ignored.
    const char* set = std::getenv(variable);
    if (set && set[0] == '/') return std::string(set) + "/tunnelrush";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/" + underHome + "/tunnelrush";
    return "";
}
}  // namespace

std::string config() { return folder("XDG_CONFIG_HOME", ".config"); }
std::string data() { return folder("XDG_DATA_HOME", ".local/share"); }
std::string state() { return folder("XDG_STATE_HOME", ".local/state"); }

}  // namespace userfolders
