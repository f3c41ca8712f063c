#include "game/save/SaveFlow.h"

#include <algorithm>
#include <deque>
#include <sstream>

#include "core/Console.h"
#include "core/Hash.h"
#include "core/Mods.h"
#include "core/PlayerNotices.h"
#include "core/Random.h"
#include "core/Reports.h"
#include "ecs/EntityInfo.h"
#include "game/controller/GlobalGC.h"
#include "game/save/SaveGame.h"
#include "graphics/FontComponent.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "level/LevelNames.h"
#include "level/Levels.h"
#include "level/ObjectFactory.h"
#include "ui/ButtonActions.h"
#include "ui/Canvas.h"

namespace savegame {
namespace {
constexpr const char* kContinueAction = "ContinueGame";
constexpr const char* kMenuNotice = "MenuNotice";
constexpr std::size_t kNoticeLineLength = 60;
constexpr float kNoticeY = -13.0f;          // on the platform, below the tiles
constexpr float kNoticeLineHeight = 1.35f;  // one more line of the strip's text

// The notices as lines of the strip: broken between words, each notice on
// a line of its own ("`" starts a line).
std::string noticeLines(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& text : texts) {
        std::istringstream words(text);
        std::string word, line;
        while (words >> word) {
            if (!line.empty() && line.size() + 1 + word.size() > kNoticeLineLength) {
                out += (out.empty() ? "" : "`") + line;
                line.clear();
            }
            line += (line.empty() ? "" : " ") + word;
        }
        if (!line.empty()) out += (out.empty() ? "" : "`") + line;
    }
    return out;
}

// The menu shows what the player must be told on a strip below its tiles.
void showMenuNotices(Level& menu) {
    const std::vector<std::string> texts = playernotices::takeWaiting();
    if (texts.empty() || menu.scenes().empty()) return;
    ObjectFactory& factory = ObjectFactory::instance();
    if (!factory.archetypes.count(kMenuNotice)) {
        console::line("Menu: no archetype \"", kMenuNotice, "\"; the notices stay on the console");
        return;
    }
    Entity& strip = *factory.instantiate(kMenuNotice, menu.scenes().front().name, false);
    const std::string lines = noticeLines(texts);
    // The archetype's strip holds two lines; more make it reach further
    // down, its top and first line where they were.
    const int extra = std::max(0, int(std::count(lines.begin(), lines.end(), '`')) - 1);
    Transform& at = strip.get<Transform>();
    at.trans = {0.0f, kNoticeY - 0.5f * float(extra) * kNoticeLineHeight, 0.0f, 0.0f};
    at.sca.y += float(extra) * kNoticeLineHeight;
    if (strip.has<FontComponent>() && !strip.get<FontComponent>().records.empty()) {
        TextDetails& text = strip.get<FontComponent>().records.front();
        text.text = lines;
        text.offset.y += float(extra) * kNoticeLineHeight;
    }
    strip.initComponents();
}

// In the game, each notice runs through the news ticker as a status line
// (the day's own status lines keep their times).
void showGameNotices() {
    for (const std::string& text : playernotices::takeWaiting()) GlobalGC::instance().eventLog.postStatus(text);
}
}  // namespace

void saveSettledDay() {
    Level* level = Levels::instance().currentLevel;
    if (!level || level->name() != levelnames::kGame) return;
    Json::Value save = capture(GlobalGC::instance());
    // The mods the game was played with, for a continue without them to say so.
    Json::Value laid(Json::arrayValue);
    for (const std::string& name : mods::inUse()) laid.append(name);
    save["mods"] = laid;
    writeSave(savePath(), save);
}

void offerContinue(Level& menu) {
    // Asked each time the menu opens: the save may have been written since.
    const bool ready = readSave(savePath()).state == SaveState::Ready;
    showMenuNotices(menu);
    if (ready) return;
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
    showGameNotices();
    Json::Value& pending = pendingContinue();
    if (pending.isNull()) return;
    const Json::Value save = std::move(pending);
    pending = Json::Value();
    std::string problem;
    if (!restore(GlobalGC::instance(), game, save, problem)) {
        console::line("Continue: the saved game cannot be put back (", problem, "); a new game starts instead");
        playernotices::tellPlayer("Your saved game could not be continued; a new game has started.");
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
std::deque<MorningDigest>& mornings() {
    static std::deque<MorningDigest> list;
    return list;
}
// Each digest holds the whole history of days, so a long game keeps only
// its latest mornings.
constexpr std::size_t kMorningsKept = 32;

}  // namespace

void savegame::recordMorning() {
    MorningDigest m;
    m.day = GlobalGC::instance().daysPlayed + 1;
    for (const auto& [name, part] : digestParts().entries())
        if (part) m.parts[name] = part();
    // The generator's state is long: its digest stands for it.
    std::ostringstream generator;
    generator << randomGenerator();
    m.parts["random"] = std::to_string(hash::fnv1a(generator.str()));
    mornings().push_back(std::move(m));
    while (mornings().size() > kMorningsKept) mornings().pop_front();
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

void savegame::writePlayerNotices(Json::Value& stats) {
    Json::Value list(Json::arrayValue);
    for (const std::string& text : playernotices::shown()) list.append(text);
    stats["playerNotices"] = list;
}
