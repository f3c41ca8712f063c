#include "core/UserFolders.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/JsonRead.h"

namespace userfolders {
namespace {
std::string folder(const char* variable, const char* underHome) {
    // A relative path in one of these variables is to be ignored.
    const char* set = std::getenv(variable);
    // With XDG_DATA_HOME=/d, data() gives /d/tunnelrush; with it unset and HOME=/h, it gives
    // /h/.local/share/tunnelrush.
    if (set && set[0] == '/') return std::string(set) + "/tunnelrush";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/" + underHome + "/tunnelrush";
    return "";
}
}  // namespace

std::string config() { return folder("XDG_CONFIG_HOME", ".config"); }
std::string data() { return folder("XDG_DATA_HOME", ".local/share"); }
std::string state() { return folder("XDG_STATE_HOME", ".local/state"); }

PlayerFile readPlayerFile(const std::string& path, const char* versionKey, int newest, Json::Value& document,
                          int& version, std::string* reason) {
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error)) return PlayerFile::Missing;
    // A file that cannot be opened is not thereby damaged: told apart here,
    // so that nobody moves aside or writes over what the player may yet read.
    if (::access(path.c_str(), R_OK) != 0) {
        if (reason) *reason = std::strerror(errno);
        return PlayerFile::Denied;
    }
    Json::Value read;
    if (!json::parseFile(path, read, json::ParseReport::Silent) || !read.isObject()) return PlayerFile::Unreadable;
    const Json::Value& v = json::member(read, versionKey);
    if (!json::isExactInt32(v) || v.asInt() < 1) return PlayerFile::Foreign;
    version = v.asInt();
    if (version > newest) return PlayerFile::Newer;
    document = std::move(read);
    return PlayerFile::Readable;
}

}  // namespace userfolders
