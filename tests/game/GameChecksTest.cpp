// The invariants a long unattended run checks after every frame: each
// broken rule is named with its station, and a sound game passes.

#include <gtest/gtest.h>

#include <functional>

#include "game/GameChecks.h"
#include "game/controller/GlobalGC.h"
#include "game/station/StationRecord.h"

TEST(GameChecks, EachBrokenRuleIsNamedWithItsStation) {
    struct Case {
        // Receives the record of Sce2, newly made for the case, and spoils one thing in it.
        std::function<void(StationRecord&)> breakIt;
        // The start of the message, or empty for a sound game. A prefix is enough because the
        // printed form of a value may vary, as for the happiness that is not a number. That value
        // fails every comparison, so a plain test for too low or too high would let it pass.
        const char* expected;
    };
    const Case cases[] = {
        {[](StationRecord&) {}, ""},
        {[](StationRecord& r) { r.happiness = 0.01f; }, "Sce2: happiness 0.01"},
        {[](StationRecord& r) { r.happiness = 1.5f; }, "Sce2: happiness 1.5"},
        {[](StationRecord& r) { r.happiness = 0.0f / 0.0f; }, "Sce2: happiness"},
        {[](StationRecord& r) { r.population = -1; }, "Sce2: population -1"},
        {[](StationRecord& r) { r.today.riders = -4; }, "Sce2: day counts 0 trains, -4 riders"},
        // A shop that went without leaving the record.
        {[](StationRecord& r) { r.shops.emplace(3, EntityHandle{}); }, "Sce2: a shop of type 3 in the record is gone"},
        {[](StationRecord& r) { r.stations.push_back(EntityHandle{}); }, "Sce2: a station of the record is gone"},
    };
    for (const Case& c : cases) {
        // The table is shared by the whole process, so the last case's broken record has to go
        // first.
        stationTable().clear();
        // A sound station beside the broken one shows that the message names the right scene.
        stationTable().lookup({"L1", "Sce1"});
        c.breakIt(stationTable().lookup({"L1", "Sce2"}));
        const std::string broken = gamechecks::firstBroken();
        if (std::string(c.expected).empty())
            EXPECT_EQ(broken, "");
        else
            EXPECT_EQ(broken.rfind(c.expected, 0), 0u) << broken;
    }
    stationTable().clear();
    Purse& purse = GlobalGC::instance().purse;
    // The purse belongs to the shared controller; the copy puts it back for later tests.
    const Purse saved = purse;
    purse.expenseTotal = -5;
    EXPECT_EQ(gamechecks::firstBroken(), "purse: expense total -5");
    purse = saved;
}
