/*
 * Lets files in the player's mod folders stand in for the game's own without touching those. read
 * settles which mods are used and in what order, check tests each file of a mod against the
 * game's, and lay records the accepted ones in one overlay shared by the whole program. From then
 * on resolve and listFiles answer from that overlay, so a path asked for before lay gets the
 * game's own file. Where two mods bring the same file, the later in the order wins.
 */
#include "core/Mods.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

#include "core/Console.h"
#include "core/Files.h"
#include "core/JsonRead.h"

namespace fs = std::filesystem;

namespace mods {
namespace {

// A mod is the player's, but a folder of a hundred thousand files or a
// tree a thousand deep is no mod: the walk stops there rather than stall
// the start.
constexpr int kMaxFilesPerMod = 20000;
constexpr int kMaxDepth = 16;

// The file that stands in for one game path: the name of the mod it came from, and where it lies
// on disk.
struct Laid {
    std::string mod;
    std::string path;
};

// `names` keeps the order the mods were laid in, including mods that had no file accepted.
// listFiles relies on `files` being sorted, so an unsorted map would not do here.
struct Overlay {
    std::vector<std::string> names;
    std::map<std::string, Laid> files;  // by the path the game names
};

// Built on the first call and shared by every function below. Nothing here locks it, so laying,
// clearing or refusing must not run while another thread resolves a path.
Overlay& overlay() {
    static Overlay o;
    return o;
}

// The words serve both as the text of the messages and as the value shapeProblem compares.
// Integers and reals share one kind, so a mod may put 2.5 where the game has 2.
const char* kindOf(const Json::Value& v) {
    if (v.isNull()) return "null";
    if (v.isBool()) return "true or false";
    if (v.isNumeric()) return "a number";
    if (v.isString()) return "a text";
    if (v.isArray()) return "a list";
    return "an object";
}

// An object whose members are all plain values is a table of fixed names
// (lease costs, the day's settings): a name it lacks is a slip of the pen
// that its reader would refuse whole.
bool isTable(const Json::Value& object) {
    // An empty object shows no fixed names, so it counts as open and a mod may add members to it.
    if (!object.isObject() || object.empty()) return false;
    for (const auto& name : object.getMemberNames())
        if (object[name].isObject() || object[name].isArray()) return false;
    return true;
}

// Where the mod's document differs in shape from the game's, or "".
std::string shapeProblem(const Json::Value& game, const Json::Value& mod, const std::string& where) {
    // A null in the game's file tells nothing about the kind wanted, so the mod may put anything
    // there.
    if (game.isNull()) return "";
    if (std::string(kindOf(game)) != kindOf(mod))
        return where.empty() ? std::string("is ") + kindOf(mod) + " where the game's file is " + kindOf(game)
                             : "has \"" + where + "\" as " + kindOf(mod) + " where the game's has " + kindOf(game);
    // Two lists match as soon as both are lists; their elements are not compared.
    if (!game.isObject()) return "";
    const bool table = isTable(game);
    // Only the mod's names are walked, so a member the mod leaves out is no problem. With {"cost":
    // {"day": 5}} in the game, a mod's {"cost": {"day": "5"}} is reported as "cost.day", a text
    // where the game has a number, while {"cost": {"night": 7}} fails as a name the table lacks. A
    // new name beside "cost" passes, since the outer object holds an object and is no table.
    for (const auto& name : mod.getMemberNames()) {
        const std::string inner = where.empty() ? name : where + "." + name;
        if (const Json::Value* own = game.find(name.data(), name.data() + name.size())) {
            std::string problem = shapeProblem(*own, mod[name], inner);
            if (!problem.empty()) return problem;
        } else if (table) {
            return "has \"" + inner + "\", no name of the game's table";
        }
    }
    return "";
}

bool startsWith(const std::string& bytes, std::string_view head) {
    return bytes.size() >= head.size() && std::string_view(bytes).substr(0, head.size()) == head;
}

// Why the mod's file cannot stand in for the game's, or "".
std::string fileProblem(const fs::path& file, const std::string& gamePath, const fs::path& gameFolder) {
    const std::string ext = file.extension().string();
    if (ext == ".json") {
        Json::Value document;
        files::ReadError why;
        if (!json::parseFile(file.string(), document, json::ParseReport::Silent, &why))
            return why.missing || !why.reason.empty() ? "cannot be read (" + json::notReadReason(why) + ")"
                                                      : "is not JSON (broken, cut short, nested too deep or too large)";
        // json::parseFile goes through resolve, which matches the exact text of a path. With the
        // game folder "." this becomes "./Data/...", which is no key of the overlay, so the shape
        // comes from the game's own file even when an earlier mod has laid the same path.
        const fs::path own = gameFolder / gamePath;
        std::error_code ignored;
        // A file the game does not have is a new one; with nothing to compare it to, it need only
        // be an object.
        if (!fs::exists(own, ignored)) return document.isObject() ? "" : "is not a JSON object";
        Json::Value game;
        // A game file that does not read itself gives no shape to hold to.
        if (!json::parseFile(own.string(), game, json::ParseReport::Silent)) return "";
        return shapeProblem(game, document, "");
    }
    // Only a regular file is opened: a pipe in a mod would hold the game.
    std::uintmax_t size = 0;
    files::ReadError why;
    if (!files::regularFileSize(file.string(), size, &why)) return "cannot be read (" + why.reason + ")";
    std::ifstream in(file, std::ios::binary);
    if (!in) return "cannot be read";
    std::string head(18, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    // Cut to what was really read. The tests below depend on the true length: substr(8, 4) throws
    // on a head shorter than 8 bytes, which is why the WAV test checks the size first.
    head.resize(std::size_t(in.gcount()));
    if (ext == ".wav" && !(startsWith(head, "RIFF") && head.size() >= 12 && head.substr(8, 4) == "WAVE"))
        return "is not a WAV sound";
    // The length 4 must be given: the literal starts with a zero byte, so without it the view
    // would be empty and every file would match.
    if (ext == ".ttf" &&
        !(startsWith(head, std::string_view("\0\1\0\0", 4)) || startsWith(head, "OTTO") || startsWith(head, "true")))
        return "is not a TrueType font";
    if (ext == ".tga" && head.size() < 18) return "is not a TGA picture";
    // Other kinds of file pass once they can be opened.
    return "";
}

bool hidden(const fs::path& p) {
    const std::string name = p.filename().string();
    return name.empty() || name[0] == '.';
}

// The cast matters because tolower is undefined for negative values, which bytes above 127 are
// where char is signed.
std::string folded(const std::string& s) {
    std::string k(s);
    for (char& c : k) c = char(std::tolower(static_cast<unsigned char>(c)));
    return k;
}
}  // namespace

// Walks one mod and judges its files without changing the overlay. The game paths of accepted
// files go to `laid` when it is given, and a line for each refusal to `refused`; a refused file
// does not stop the rest.
Mod check(const std::string& name, const std::string& folder, const std::string& gameFolder,
          std::vector<std::string>* laid) {
    Mod mod{name, folder, {}, 0};
    // Counts over Data and Assets together, refused files included, so a mod full of broken files
    // reaches the limit too.
    int seen = 0;
    for (const char* top : {"Data", "Assets"}) {
        const fs::path root = fs::path(folder) / top;
        std::error_code error;
        if (!fs::is_directory(root, error)) continue;
        fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
        for (; !error && it != end; it.increment(error)) {
            if (hidden(it->path())) {
                // The iterator would enter the folder on its next step, so this has to come before
                // the `continue`.
                if (it->is_directory(error)) it.disable_recursion_pending();
                continue;
            }
            // Entries directly in the top folder have depth 0, so files down to depth 16 are seen
            // and folders at that depth are not entered.
            if (it.depth() >= kMaxDepth) it.disable_recursion_pending();
            // Kept apart from `error`, which ends the loop: a file whose type cannot be told is
            // skipped and the walk goes on.
            std::error_code typeError;
            if (!it->is_regular_file(typeError)) continue;
            // This is the key resolve looks up, so it is spelled with forward slashes on every
            // platform: "Data/Levels/a.json" for that file in any mod.
            const std::string gamePath = std::string(top) + "/" + it->path().lexically_relative(root).generic_string();
            if (++seen > kMaxFilesPerMod) {
                mod.refused.push_back("mod \"" + name + "\": more than " + std::to_string(kMaxFilesPerMod) +
                                      " files; the rest are not laid");
                return mod;
            }
            const std::string problem = fileProblem(it->path(), gamePath, gameFolder);
            if (!problem.empty()) {
                mod.refused.push_back("mod \"" + name + "\": " + gamePath + " " + problem +
                                      "; the game's own file stands");
                continue;
            }
            ++mod.filesLaid;
            if (laid) laid->push_back(gamePath);
        }
        if (error)
            mod.refused.push_back("mod \"" + name + "\": " + root.string() + " cannot be read to the end (" +
                                  error.message() + ")");
    }
    return mod;
}

std::vector<Mod> read(const std::string& modsFolder, std::vector<std::string>& problems) {
    std::vector<std::string> folders;
    std::error_code error;
    for (fs::directory_iterator it(modsFolder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (!hidden(it->path()) && it->is_directory(typeError)) folders.push_back(it->path().filename().string());
    }
    // A folder is listed in no particular order, so the names are sorted to lay the mods alike on
    // every run. Names that differ only in case fall back to a byte comparison, which keeps their
    // order fixed.
    std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
        const std::string ka = folded(a), kb = folded(b);
        return ka != kb ? ka < kb : a < b;
    });

    // By name is the order used without a mods.json, and also when that file cannot be used.
    std::vector<std::string> order = folders;
    const fs::path listPath = fs::path(modsFolder) / "mods.json";
    if (fs::exists(listPath, error)) {
        Json::Value list;
        const std::string where = listPath.string();
        if (!json::parseFile(where, list, json::ParseReport::Silent)) {
            problems.push_back(where +
                               ": not JSON (broken, cut short, nested too deep or too large); the mods are "
                               "laid by name");
        } else if (!json::member(list, "order").isArray()) {
            problems.push_back(where + ": \"order\" should be a list of mod folder names; the mods are laid by name");
        } else {
            order.clear();
            for (const Json::Value& entry : json::member(list, "order")) {
                const std::string name = entry.isString() ? entry.asString() : "";
                // The name must equal one of the folders found above, case included, so hidden
                // folders and paths such as "../a" are skipped as well.
                if (!entry.isString() || std::find(folders.begin(), folders.end(), name) == folders.end()) {
                    problems.push_back(where + ": \"order\" names " +
                                       (entry.isString() ? "\"" + name + "\", no folder of the mods folder"
                                                         : std::string("something that is no folder name")) +
                                       "; skipped");
                } else if (std::find(order.begin(), order.end(), name) != order.end()) {
                    problems.push_back(where + ": \"order\" names \"" + name + "\" twice; it lies where it is first");
                } else {
                    order.push_back(name);
                }
            }
            // Once an order is given it is also the choice of mods: a folder it does not name is
            // reported and left out, and an empty list turns every mod off.
            for (const std::string& name : folders)
                if (std::find(order.begin(), order.end(), name) == order.end())
                    problems.push_back("mod \"" + name + "\" is not in " + where + "; not used");
        }
    }

    std::vector<Mod> list;
    for (const std::string& name : order) list.push_back({name, (fs::path(modsFolder) / name).string(), {}, 0});
    return list;
}

// Starts from an empty overlay, so a second call replaces the first instead of adding to it.
// Refusals are returned, not printed.
std::vector<std::string> lay(const std::vector<Mod>& list, const std::string& gameFolder) {
    clear();
    std::vector<std::string> problems;
    Overlay& o = overlay();
    for (const Mod& mod : list) {
        std::vector<std::string> laid;
        const Mod checked = check(mod.name, mod.folder, gameFolder, &laid);
        problems.insert(problems.end(), checked.refused.begin(), checked.refused.end());
        // Assigning replaces an earlier mod's entry: if "a" and then "b" bring Data/x.json, b's
        // file stands and a's is forgotten.
        for (const std::string& path : laid) o.files[path] = {mod.name, (fs::path(mod.folder) / path).string()};
        o.names.push_back(mod.name);
    }
    return problems;
}

void lay(const std::string& modsFolder) {
    std::vector<std::string> problems;
    std::vector<Mod> list = read(modsFolder, problems);
    for (const std::string& problem : problems) console::line(problem);
    for (const std::string& problem : lay(list, ".")) console::line(problem);
    for (const std::string& name : inUse()) {
        // Counted from the overlay rather than taken from filesLaid, so a file covered by a later
        // mod counts for that one only. If "a" brings 3 files and "b" replaces one of them, the
        // lines say 2 and 1.
        std::size_t count = 0;
        for (const auto& [path, laid] : overlay().files) count += laid.mod == name;
        console::line("mod \"", name, "\": ", count, count == 1 ? " file" : " files", " laid over the game");
    }
}

void clear() { overlay() = Overlay(); }

const std::vector<std::string>& inUse() { return overlay().names; }

std::string inUseLine() {
    const std::vector<std::string>& names = inUse();
    if (names.empty()) return "No mods";
    std::string line = "Mods: ";
    for (std::size_t i = 0; i < names.size(); ++i) line += (i ? ", " : "") + names[i];
    return line;
}

// The match is on the exact text: another spelling such as "./Data/x.json" comes back unchanged,
// as does any path no mod has laid.
std::string resolve(const std::string& path) {
    const auto& files = overlay().files;
    if (files.empty()) return path;
    auto it = files.find(path);
    return it == files.end() ? path : it->second.path;
}

std::string modOf(const std::string& path) {
    const auto& files = overlay().files;
    auto it = files.find(path);
    return it == files.end() ? std::string() : it->second.mod;
}

// For a reader that finds a laid file unusable after check let it through. Afterwards resolve
// gives the game's path, not the file of an earlier mod, since lay kept only the last one. False
// means no mod is behind the path, so nothing is printed.
bool refuse(const std::string& path, const std::string& why) {
    auto& files = overlay().files;
    auto it = files.find(path);
    if (it == files.end()) return false;
    console::line("mod \"", it->second.mod, "\": ", path, ": ", why, "; the game's own file stands");
    files.erase(it);
    return true;
}

std::vector<std::string> listFiles(const std::string& pattern, std::vector<std::string>* notFiles) {
    std::vector<std::string> names = files::listFiles(pattern, notFiles);
    const auto& laid = overlay().files;
    if (laid.empty()) return names;
    const std::string::size_type slash = pattern.find_last_of('/');
    // The slash stays on the folder, so "Data/Archetypes/" does not also take in keys of a folder
    // "Data/Archetypes2".
    const std::string folder = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
    const std::string filePart = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    std::set<std::string> listed(names.begin(), names.end());
    bool added = false;
    // In a sorted map the keys that share a prefix lie side by side, so the scan starts at the
    // first and stops at the first key without it.
    for (auto it = laid.lower_bound(folder); it != laid.end() && it->first.rfind(folder, 0) == 0; ++it) {
        const std::string name = it->first.substr(folder.size());
        // A slash left in the name means a deeper folder, which a wildcard listing does not enter.
        // A name already listed is a game file the mod replaces, and must not appear twice.
        if (name.find('/') != std::string::npos || listed.count(name)) continue;
        if (!files::wildcardMatch(filePart.c_str(), name.c_str())) continue;
        names.push_back(name);
        listed.insert(name);
        added = true;
        // The game may have a folder or the like under this name; as resolve now leads to the
        // mod's file, the name is no longer one to complain about.
        if (notFiles) notFiles->erase(std::remove(notFiles->begin(), notFiles->end(), name), notFiles->end());
    }
    // The order files::listFiles gives: ascending without regard to case.
    if (added)
        std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
            const std::string ka = folded(a), kb = folded(b);
            return ka != kb ? ka < kb : a < b;
        });
    return names;
}

}  // namespace mods
