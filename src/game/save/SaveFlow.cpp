#include "game/save/SaveFlow.h"

#include <algorithm>
#include <sstream>

#include "core/Console.h"
#include "core/Mods.h"
#include "core/Random.h"
#include "core/Reports.h"
#include "ecs/EntityInfo.h"
#include "game/business/GlobalGC.h"
#include "game/save/SaveGame.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "level/Levels.h"
#include "ui/ButtonActions.h"
#include "ui/Canvas.h"

namespace savegame {
namespace {
constexpr const char* kContinueAction = "ContinueGame";
}  // namespace

void saveSettledDay() {
    Level* level = Levels::instance().currentLevel;
    if (!level || level->name() != "L1") return;
    Json::Value save = capture(GlobalGC::instance());
    // The mods the game was played with, for a continue without them to say so.
    Json::Value laid(Json::arrayValue);
    for (const std::string& name : mods::inUse()) laid.append(name);
    save["mods"] = laid;
    writeSave(savePath(), save);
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
    button.buttondata_ = "L1";
    actions::changeLevel(button);
}

void continueChosenSave(Level& game) {
    Json::Value& pending = pendingContinue();
    if (pending.isNull()) return;
    const Json::Value save = std::move(pending);
    pending = Json::Value();
    std::string problem;
    if (!restore(GlobalGC::instance(), game, save, problem)) {
        console::line("Continue: the saved game cannot be put back (", problem, "); a new game starts instead");
        return;
    }
    const std::string missing = missingMods(save);
    if (!missing.empty()) {
        console::line("Continue: the saved game was played with ", missing, ", not in use now");
        GlobalGC::instance().eventLog.postStatus("Saved with " + missing + ", not in use now");
    }
}

std::string missingMods(const Json::Value& save) {
    std::vector<std::string> missing;
    const std::vector<std::string>& now = mods::inUse();
    for (const Json::Value& name : json::member(save, "mods"))
        if (name.isString() && std::find(now.begin(), now.end(), name.asString()) == now.end())
            missing.push_back(name.asString());
    std::string line;
    for (std::size_t i = 0; i < missing.size(); ++i)
        line += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + ("\"" + missing[i] + "\"");
    if (!line.empty()) line = (missing.size() == 1 ? "the mod " : "the mods ") + line;
    return line;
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
