#pragma once
// The data check: every archetype and level file of a game folder is read,
// and every name in it that the game resolves at run time must resolve
// against the baked assets and the code's own tables. A name that does not
// would be skipped in the game with a console line at best; here it is one
// line naming the file and the name.
//
// Checked where the data names them, wherever they sit in a file:
//   "archetypename"  an archetype file (and element 0 of an archetype file
//                    names the file itself, up to its first ".")
//   "componentname"  a component the code registers
//   "ScriptName"     a script the code registers
//   "buttontype_"    an action of the button-action table
//   "currAnimation"  a sheet animation or a baked whole texture
//   "trackName_"     a baked sound, ".wav" included
//   "fontname"       a font file in Data/Font/
//   "layer_name_"    a layer of Data/Layer/layer.json, once that file exists
//   "layer"          the same, for a text record
// A child written inside an archetype may name any archetype, whatever the
// order of their files: the game reads an embedded archetype first.
// Text nameids join when their table exists in the code.
//
// The code's tables must be filled first (enterAllTables()).

#include <filesystem>
#include <string>
#include <vector>

namespace datacheck {

struct Result {
    // One line per problem, naming the file: "<file under Data/>: <what>
    // \"<name>\"" for a name that does not resolve.
    std::vector<std::string> problems;
    int filesChecked = 0;
};

// `data` is a game's Data/ folder, `assets` the Assets/ folder it plays
// with. A folder without a single archetype or level file is a problem too:
// a wrong path must not pass as clean data.
Result check(const std::filesystem::path& data, const std::filesystem::path& assets);

// A game folder: its Data/ and Assets/.
Result checkGameFolder(const std::filesystem::path& game);

// A mod laid over the game in the working folder, as the game lays it:
// the files it refuses (one line each, naming the mod and the file), then
// the check of the game's data with the mod's files standing in.
Result checkMod(const std::filesystem::path& mod);

}  // namespace datacheck
