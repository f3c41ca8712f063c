#include "game/save/SaveFlow.h"

#include <sstream>

#include "core/Console.h"
#include "core/Random.h"
#include "core/Reports.h"
#include "ecs/EntityInfo.h"
#include "game/business/GlobalGC.h"
#include "game/save/SaveGame.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "level/LevelNames.h"
#include "level/Levels.h"
#include "ui/ButtonActions.h"
#include "ui/Canvas.h"

namespace savegame {
namespace {
constexpr const char* kContinueAction = "ContinueGame";
}  // namespace

void saveSettledDay() {
    Level* level = Levels::instance().currentLevel;
    if (!level || level->name() != levelnames::kGame) return;
    writeSave(savePath(), capture(GlobalGC::instance()));
}

void offerContinue(Level& menu) {
    // Asked each time the menu opens: the save may have been written since.
    if (readSave(savePath()).state == SaveState::Ready) return;
    for (Scene& scene : menu.scenes())
        for (Entity& e : scene.entities) {
            if (!e.has<Button>() || e.get<Button>().buttontype_ != kContinueAction) continue;
            Entity* row = e.has<ChildComponent>() ? e.get<ChildComponent>().parentEntity() : nullptr;
            if (row && row->has<ParentComponent>() && row->get<ParentComponent>().removeChild("Canvas", e)) return;
            scene.queueDestroy(e.info().handle);
            return;
        }
}

void continueGame(Button& button) {
    SaveFile save = readSave(savePath());
    if (save.state != SaveState::Ready) {
        // The file went or turned bad since the menu opened (the line above says how).
        if (save.state == SaveState::None) console::line("Continue: there is no saved game any more");
        return;
    }
    pendingContinue() = std::move(save.document);
    button.buttondata_ = levelnames::kGame;
    actions::changeLevel(button);
}

void continueChosenSave(Level& game) {
    Json::Value& pending = pendingContinue();
    if (pending.isNull()) return;
    const Json::Value save = std::move(pending);
    pending = Json::Value();
    std::string problem;
    if (!restore(GlobalGC::instance(), game, save, problem))
        console::line("Continue: the saved game cannot be put back (", problem, "); a new game starts instead");
}

}  // namespace savegame

// Each morning's digest, part by part as the state digest has them, so that
// a continued game can be held against the same game played straight on.
namespace {
struct MorningDigest {
    int day = 0;
    Json::Value parts{Json::objectValue};
};
std::vector<MorningDigest>& mornings() {
    static std::vector<MorningDigest> list;
    return list;
}

}  // namespace

void savegame::recordMorning() {
    MorningDigest m;
    m.day = GlobalGC::instance().daysPlayed + 1;
    for (const auto& [name, part] : digestParts().entries())
        if (part) m.parts[name] = part();
    // The generator's state is long: its digest stands for it.
    std::ostringstream generator;
    generator << randomGenerator();
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : generator.str()) hash = (hash ^ c) * 0x100000001b3ull;
    m.parts["random"] = std::to_string(hash);
    mornings().push_back(std::move(m));
}

void savegame::writeMornings(Json::Value& stats) {
    Json::Value list(Json::arrayValue);
    for (const MorningDigest& m : mornings()) {
        Json::Value v;
        v["day"] = m.day;
        v["parts"] = m.parts;
        list.append(v);
    }
    stats["mornings"] = list;
}
