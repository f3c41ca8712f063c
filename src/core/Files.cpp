#include "core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace files {

// Only the last '*' needs a retry point, since giving an earlier one more characters cannot help
// once a later one is reached. With "*ab" against "aab", 'b' fails on the second 'a', so the star
// takes one character and "ab" then fits.
bool wildcardMatch(const char* p, const char* s) {
    // Iterative match with one backtrack point for the last '*'.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*s) {
        if (*p == '?' || (*p && *p != '*' && *p == *s)) {
            ++p;
            ++s;
        } else if (*p == '*') {
            star = p++;
            resume = s;
        } else if (star) {
            p = star + 1;
            s = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*') ++p;
    return *p == '\0';
}

std::vector<std::string> listFiles(const std::string& pattern, std::vector<std::string>* notFiles) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::string::size_type slash = pattern.find_last_of('/');
    const fs::path folder = slash == std::string::npos ? fs::path(".")
                            : slash == 0               ? fs::path("/")
                                                       : fs::path(pattern.substr(0, slash));
    const std::string filePart = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        std::string name = it->path().filename().string();
        if (!wildcardMatch(filePart.c_str(), name.c_str())) continue;
        if (it->is_regular_file(typeError))
            names.push_back(name);
        else if (notFiles)
            notFiles->push_back(name);
    }
    auto folded = [](const std::string& s) {
        std::string k(s);
        for (char& c : k) c = char(std::tolower(static_cast<unsigned char>(c)));
        return k;
    };
    auto byName = [&](const std::string& a, const std::string& b) {
        std::string ka = folded(a), kb = folded(b);
        return ka != kb ? ka < kb : a < b;
    };
    std::sort(names.begin(), names.end(), byName);
    if (notFiles) std::sort(notFiles->begin(), notFiles->end(), byName);
    return names;
}

namespace {
bool refuse(ReadError* error, std::string reason, bool missing = false) {
    if (error) {
        error->missing = missing;
        error->reason = std::move(reason);
    }
    return false;
}

template <class Bytes>
bool readInto(const std::string& path, Bytes& bytes, ReadError* error, std::uintmax_t limit) {
    bytes.clear();
    // Non-blocking, so that opening a pipe returns at once; the type is then
    // taken from the open file itself, which a rename cannot change.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int cause = errno;
        return refuse(error, std::strerror(cause), cause == ENOENT || cause == ENOTDIR);
    }
    struct stat about {};
    std::string problem;
    if (::fstat(fd, &about) != 0) {
        problem = std::strerror(errno);
    } else if (S_ISDIR(about.st_mode)) {
        problem = "a folder, not a file";
    } else if (!S_ISREG(about.st_mode)) {
        problem = "not a regular file (a device, a pipe or a socket)";
    } else if (std::uintmax_t(about.st_size) > limit) {
        problem = std::to_string(about.st_size) + " bytes, more than the " + std::to_string(limit) +
                  " such a file may have";
    }
    if (problem.empty()) {
        // One byte past the limit is asked for, so that a file growing while
        // it is read is still caught.
        bytes.resize(std::size_t(std::min<std::uintmax_t>(std::uintmax_t(about.st_size), limit)));
        std::size_t have = 0;
        for (;;) {
            if (have == bytes.size()) {
                if (have > limit) break;
                bytes.resize(std::size_t(std::min<std::uintmax_t>(limit + 1, std::uintmax_t(have) * 2 + 4096)));
            }
            const ssize_t n = ::read(fd, reinterpret_cast<char*>(bytes.data()) + have, bytes.size() - have);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                problem = std::strerror(errno);
                break;
            }
            if (n == 0) break;
            have += std::size_t(n);
        }
        bytes.resize(have);
        if (problem.empty() && have > limit)
            problem = "more than the " + std::to_string(limit) + " bytes such a file may have";
    }
    ::close(fd);
    if (problem.empty()) return true;
    bytes.clear();
    return refuse(error, problem);
}

bool fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}
}  // namespace

bool readWhole(const std::string& path, std::string& bytes, ReadError* error, std::uintmax_t limit) {
    return readInto(path, bytes, error, limit);
}
bool readWhole(const std::string& path, std::vector<uint8_t>& bytes, ReadError* error, std::uintmax_t limit) {
    return readInto(path, bytes, error, limit);
}

bool regularFileSize(const std::string& path, std::uintmax_t& size, ReadError* error) {
    struct stat about {};
    if (::stat(path.c_str(), &about) != 0) {
        const int cause = errno;
        return refuse(error, std::strerror(cause), cause == ENOENT || cause == ENOTDIR);
    }
    if (S_ISDIR(about.st_mode)) return refuse(error, "a folder, not a file");
    if (!S_ISREG(about.st_mode)) return refuse(error, "not a regular file (a device, a pipe or a socket)");
    size = std::uintmax_t(about.st_size);
    return true;
}

bool replaceFile(const std::string& path, std::string_view bytes, std::string* error) {
    std::string::size_type slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    // Hidden and not ending in the target's extension, so a temporary left by
    // a crash is never listed as a data file at the next start.
    const std::string temp = folder + "." + file + ".tmp";
    // A temporary left by a crash goes first (a link there is removed, never
    // followed), and the new one is made afresh: whatever appears under the
    // name meanwhile makes the write fail instead of being written through.
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT) return fail(error, "cannot remove the old " + temp);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return fail(error, "cannot create " + temp);
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    std::string failed;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            failed = "cannot write " + temp;
            break;
        }
        p += n;
        left -= std::size_t(n);
    }
    if (failed.empty() && ::fsync(fd) != 0) failed = "cannot flush " + temp;
    if (::close(fd) != 0 && failed.empty()) failed = "cannot close " + temp;
    if (failed.empty() && std::rename(temp.c_str(), path.c_str()) != 0)
        failed = "cannot rename " + temp + " to " + path;
    if (failed.empty()) return true;
    const int cause = errno;
    ::unlink(temp.c_str());
    errno = cause;
    return fail(error, failed);
}

namespace {
std::string& root() {
    static std::string where;
    return where;
}
}  // namespace

void setWriteRoot(const std::string& where) { root() = where; }
const std::string& writeRoot() { return root(); }

std::string writePath(const std::string& relative) {
    namespace fs = std::filesystem;
    // Without a root the name is returned untouched and no folder is made. With root "/r",
    // "../Log/a.txt" becomes "/r/Log/a.txt".
    if (root().empty()) return relative;
    // "../Log/..." names the logs beside a game folder; under a write root
    // they go into the root's own Log/.
    std::string inside = relative;
    while (inside.rfind("../", 0) == 0) inside.erase(0, 3);
    const fs::path path = fs::path(root()) / inside;
    // The root mirrors the game folder's layout, made as it is first written.
    std::error_code ignored;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ignored);
    return path.string();
}

}  // namespace files
