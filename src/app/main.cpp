#include <malloc.h>

#include "app/Automation.h"
#include "app/Engine.h"
#include "app/GameFolder.h"
#include "app/Tables.h"
#include "core/Console.h"

int main(int argc, char** argv) {
    // Blocks of a mebibyte and more (the loading bands, the pictures read
    // for a level, the software renderer's textures) get pages of their own
    // that go back to the system when freed. Left to itself, the C heap
    // raises that bound to the largest block freed so far, and from then on
    // keeps every freed picture for reuse: tens of megabytes held for
    // nothing after a level change.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // Fixing that bound also fixes the heap's trim bound at its default of
    // 128 KiB, and a frame frees more than that: the top of the heap was
    // handed back and taken again every frame, some fifteen system calls a
    // frame. The heap keeps up to 4 MiB free at its top, trims down to 1 MiB
    // and grows by a mebibyte more than it must; a level change hands back
    // what the level left (Engine::takeUpLevelChange).
    mallopt(M_TRIM_THRESHOLD, 4 << 20);
    mallopt(M_TOP_PAD, 1 << 20);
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
    return automation.failed() || automation.missedClicks() > 0 ? 3 : 0;
}
