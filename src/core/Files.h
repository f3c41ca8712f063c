#pragma once
// Files as the whole program uses them: listing a folder by wildcard,
// reading a file whole, and replacing a file crash-safely. The game, its
// tools and its tests all go through these, so each guarantee is written once.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace files {

// Wildcard match of a file name: '*' any run, '?' one character.
bool wildcardMatch(const char* pattern, const char* name);

// The files (never folders) whose names match the wildcard file part of
// `pattern`, e.g. "Data/Archetypes/*.json"; bare names, ascending without
// regard to case. A folder that does not exist gives nothing. `notFiles`,
// when given, gets the names that match but are no regular files (a
// folder, a device, a pipe), for the caller to name.
std::vector<std::string> listFiles(const std::string& pattern, std::vector<std::string>* notFiles = nullptr);

// Why a file could not be read whole, for the one line that names it:
// `missing` when nothing is there, and `reason` in words ("a folder, not a
// file", "4194305 bytes, more than the 4194304 such a file may have").
struct ReadError {
    bool missing = false;
    std::string reason;
};

// The largest file read whole unless the caller says less: the biggest
// picture or sound the game ships is a few megabytes.
constexpr std::uintmax_t kMaxReadBytes = std::uintmax_t(256) << 20;

// The whole file as bytes; false when it cannot be opened or read. Only a
// regular file is read (a link is followed to what it names): a folder, a
// device such as /dev/zero, a pipe or a socket is refused unread, and so is
// a file of more than `limit` bytes. The file is opened without blocking, so
// a pipe nobody writes to cannot hold the game before its menu.
bool readWhole(const std::string& path, std::string& bytes, ReadError* error = nullptr,
               std::uintmax_t limit = kMaxReadBytes);
bool readWhole(const std::string& path, std::vector<uint8_t>& bytes, ReadError* error = nullptr,
               std::uintmax_t limit = kMaxReadBytes);

// The size of the regular file at `path` (a link followed); false, with the
// reason, for anything else. For a reader that streams a file rather than
// reading it whole.
bool regularFileSize(const std::string& path, std::uintmax_t& size, ReadError* error = nullptr);

// Replaces the file at `path` with `bytes` so that a crash, a kill or a full
// disk at any moment leaves either the old file or the new one, never a
// mixture: the bytes go to a hidden temporary file beside the target, are
// flushed to the disk, and only then renamed over the target. The temporary
// is always a new file of its own (one left there, or a link planted under
// its name, is removed, never written through). False (the
// target untouched, the temporary removed, `error` saying which step failed
// when given) when any step fails.
bool replaceFile(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Where the game writes a file it names relative to its folder (a log, a
// rewritten archetype or layer file): the folder itself, or, once a write
// root is set (an installed game, whose data belongs to the package), the
// same relative path under that root, whose folders are made as needed.
void setWriteRoot(const std::string& root);
const std::string& writeRoot();
std::string writePath(const std::string& relative);

}  // namespace files
