
/*
 * Runs the program from start to finish: the tables are filled before the command line is parsed,
 * then the engine is initialised, run and shut down. The exit code is 2 for a bad command line, 1
 * for a failed start, 3 when the automation reports failure and 0 otherwise.
 */
#include "app/Automation.h"
#include "app/Engine.h"
#include "app/GameFolder.h"
#include "app/Tables.h"
#include "core/Console.h"

int main(int argc, char** argv) {
    enterAllTables();
    static Automation automation;
    std::string error;
    if (!automation.parse(argc, argv, error)) {
        console::error("tunnelrush: ", error);
        return 2;
    }
    // After the command line, whose paths are the caller's.
    std::string problem;
    if (!enterGameFolder(problem)) console::error("tunnelrush: ", problem);
    Engine& engine = Engine::instance();
    if (automation.active()) {
        platform::setAutomation(true);
        engine.automation = &automation;
    }
    if (!engine.initialise()) {
        engine.shutdown();
        return 1;
    }
    engine.run();
    automation.finish();
    engine.shutdown();
    return automation.failed() ? 3 : 0;
}
