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
// regard to case. A folder that does not exist gives nothing.
std::vector<std::string> listFiles(const std::string& pattern);

// The whole file as bytes; false when it cannot be opened or read.
bool readWhole(const std::string& path, std::string& bytes);
bool readWhole(const std::string& path, std::vector<uint8_t>& bytes);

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
