// check_data [--mod DIR] <game folder>: checks that every name in the game
// folder's Data/ resolves against its Assets/ and the game's own tables (see
// check/DataCheck.h); with --mod, the mod in DIR laid over the game as the
// game lays it, its refused files named. One line per problem; exit status
// 1 when there is any, 0 and a one-line summary when every name resolves.

#include <filesystem>
#include <string>
#include <system_error>

#include "app/Tables.h"
#include "check/DataCheck.h"
#include "core/Console.h"

int main(int argc, char** argv) {
    const bool withMod = argc == 4 && std::string(argv[1]) == "--mod";
    if (argc != 2 && !withMod) {
        console::error(
            "usage: check_data [--mod DIR] <game folder>   (the folder holding Data/ and Assets/, e.g. build/game; "
            "DIR a mod's folder, holding its Data/ and Assets/)");
        return 2;
    }
    enterAllTables();
    const std::string game = argv[argc - 1];
    datacheck::Result result;
    if (withMod) {
        // The mod's files are named as the game names them, from its folder.
        const std::filesystem::path mod = std::filesystem::absolute(argv[2]);
        std::error_code error;
        if (!std::filesystem::is_directory(mod, error)) {
            console::error("check_data: ", argv[2], " is no folder");
            return 1;
        }
        std::filesystem::current_path(game, error);
        if (error) {
            console::error("check_data: cannot enter ", game, " (", error.message(), ")");
            return 1;
        }
        result = datacheck::checkMod(mod);
    } else {
        result = datacheck::checkGameFolder(game);
    }
    const std::string what = withMod ? std::string(argv[2]) + " over " + game : game;
    for (const std::string& problem : result.problems) console::line(problem);
    if (!result.problems.empty()) {
        console::error("check_data: ", result.problems.size(), " problem", result.problems.size() == 1 ? "" : "s",
                       " in ", what);
        return 1;
    }
    console::line("check_data: every name in ", result.filesChecked, " files of ", what, " resolves");
    return 0;
}
