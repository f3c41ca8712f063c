// check_data <game folder>: checks that every name in the game folder's
// Data/ resolves against its Assets/ and the game's own tables (see
// check/DataCheck.h). One line per problem; exit status 1 when there is
// any, 0 and a one-line summary when every name resolves.

#include <string>

#include "app/Tables.h"
#include "check/DataCheck.h"
#include "core/Console.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        console::error("usage: check_data <game folder>   (the folder holding Data/ and Assets/, e.g. build/game)");
        return 2;
    }
    enterAllTables();
    const datacheck::Result result = datacheck::checkGameFolder(argv[1]);
    for (const std::string& problem : result.problems) console::line(problem);
    if (!result.problems.empty()) {
        console::error("check_data: ", result.problems.size(), " problem", result.problems.size() == 1 ? "" : "s",
                       " in ", argv[1]);
        return 1;
    }
    console::line("check_data: every name in ", result.filesChecked, " files of ", argv[1], " resolves");
    return 0;
}
