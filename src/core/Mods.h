#pragma once
// Mods: folders of the player's own files laid over the game's. A mod is a
// folder mods/<name>/ under the player's data folder holding a Data/ and an
// Assets/ tree shaped like the game's; each of its files stands in for the
// game's file of the same path (or adds a file the game lacks). The mods are
// laid in the order mods/mods.json lists them (later ones over earlier
// ones; a mod it leaves out is not used), or by name when there is no list.
//
// Every file of a mod is checked as the mod is laid: one that cannot be
// read, is not JSON, or has another shape than the game's own file (another
// JSON type where both have a member, or a name that a table of fixed names
// lacks) is refused with one line naming the mod and the file, and the
// game's file stands. The game reads through the overlay (json::parseFile,
// the picture, sound, font and shader readers, the folder listings) and
// never writes into a mod's folder.

#include <string>
#include <vector>

namespace mods {

// One mod as it is laid: its name (its folder's name), its folder, and the
// problem lines of the files refused.
struct Mod {
    std::string name;
    std::string folder;
    std::vector<std::string> refused;
    int filesLaid = 0;
};

// The mods under `modsFolder` (the player's data folder's mods/), in the
// order they would lie, with the problems of mods.json itself in
// `problems`. Nothing is checked or laid yet.
std::vector<Mod> read(const std::string& modsFolder, std::vector<std::string>& problems);

// Checks one mod folder against the game folder, as it would be laid: the
// refused files' lines, and the files that would stand in (paths under the
// game folder, "Data/..." or "Assets/...").
Mod check(const std::string& name, const std::string& folder, const std::string& gameFolder,
          std::vector<std::string>* laid = nullptr);

// Lays the mods under `modsFolder` over the game in the working folder, one
// console line per problem; a mod with no file laid is still in use.
void lay(const std::string& modsFolder);
// Lays these mods (already read) over the game under `gameFolder`, each
// file checked; the last lies on top. The refused files' lines.
std::vector<std::string> lay(const std::vector<Mod>& list, const std::string& gameFolder);
// Takes every mod off: the game's own files again.
void clear();

// The names of the mods in use, in the order they lie.
const std::vector<std::string>& inUse();
// "Mods: a, b" or "No mods", for the menus.
std::string inUseLine();

// The file a reader opens for `path`: the topmost mod's file for a path the
// game names under its folder ("Data/..." or "Assets/...") when a mod holds
// it, else `path` itself.
std::string resolve(const std::string& path);
// The mod whose file stands in for `path`, or "" when none does.
std::string modOf(const std::string& path);

// For a reader that finds more wrong with a mod's file than its shape (a
// negative price): takes the mod's file for `path` off, with one line
// naming the mod, the file and `why`, so that reading `path` again gives
// the game's own. False, saying nothing, when no mod's file stands there.
bool refuse(const std::string& path, const std::string& why);

// files::listFiles with the mods' files of the same folder added, in the
// same order; a name in both is listed once. `notFiles` as for
// files::listFiles (the game's folder only; a mod's file in place of one
// takes it off that list).
std::vector<std::string> listFiles(const std::string& pattern, std::vector<std::string>* notFiles = nullptr);

}  // namespace mods
