/*
 * Runs the festivals, each of which lasts for a day. maybeStart decides whether one is due and
 * takes its number from the schedule, start applies it, and endAll undoes it at midnight. What
 * start puts up or repaints is noted in decorations(), and endAll works from those notes, so a
 * change made without a note would stay. endAll deals with shops, decorations and pictures; the
 * festival flag, the music, the happiness rate and the station factors are not its part.
 */
#include "game/incidents/Festivals.h"

#include <set>

#include "audio/SoundManager.h"
#include "core/Console.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "ecs/Transform.h"
#include "game/basics/GamePart.h"
#include "game/controller/GlobalGC.h"
#include "game/incidents/EconomyHandlers.h"
#include "game/basics/Line.h"
#include "game/station/StationBehaviour.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSheet.h"
#include "level/Level.h"
#include "level/LevelNames.h"
#include "level/Levels.h"
#include "level/ObjectFactory.h"
#include "level/Spawn.h"

namespace {

Level* level() { return Levels::instance().currentLevel; }

// The track is remembered even when there is no sound service to play it.
void playMusic(GlobalGC& gc, const char* track) {
    if (SoundManager* sound = Service<SoundManager>::get()) sound->playMusic(track);
    gc.atmosphere.lastTrack = track;
}

void playSound(const char* name) {
    if (SoundManager* sound = Service<SoundManager>::get()) sound->playSound(name, false, false, false, false, false);
}

// A decoration in `scene` at (x, y, z); missing archetypes are said once a run each.
void put(const char* archetype, const char* scene, float x, float y, float z) {
    // A scene that the current level lacks is passed over quietly, which lets Christmas ask for
    // trees along the whole line.
    Level* l = level();
    if (!l || !l->sceneNamed(scene)) return;
    // Without its archetype the festival goes on without it.
    if (Entity* e = spawn(archetype, scene, [&](Entity& d) { d.get<Transform>().trans = {x, y, z, 0.0f}; }))
        festivals::decorations().entities.push_back(e->info().handle);
}

// Every sprite of the station scenes showing `from` shows `to` for the day.
void swapPictures(const std::string& from, const std::string& to) {
    Level* l = level();
    if (!l) return;
    // The sprites are gathered first and changed later, so a missing picture is found before any
    // of them is touched. The plain pointers hold because nothing is spawned or destroyed in
    // between.
    std::vector<Entity*> showing;
    for (Scene& s : l->scenes())
        if (isStationScene(s.name) || s.name == levelnames::kOutsideScene)
            for (Entity& e : s.entities)
                if (e.has<Sprite>() && e.get<Sprite>().currAnimation == from) showing.push_back(&e);
    // Leaving here before the picture is looked up avoids a console line about a picture that no
    // sprite would have shown.
    if (showing.empty()) return;
    if (!festivals::pictureExists(to)) {
        console::line("Festival: no picture \"", to, "\"; \"", from, "\" stays as it is");
        return;
    }
    for (Entity* e : showing) {
        // The old name is noted as a handle and a text, not a pointer, because the sprite may be
        // gone by midnight.
        festivals::decorations().swapped.push_back({e->info().handle, from});
        e->get<Sprite>().setAnimation(to);
    }
}

// The two factors go only to stations in active scenes, while the market boost goes to every
// living shop in the table, whether or not its scene is in play.
void boostStations(float human, float train) {
    for (auto& [key, r] : stationTable().records()) {
        for (const EntityHandle& h : r.stations)
            if (alive(h) && h.entity->has<StationBehaviour>() && h.scene && h.scene->active) {
                h.entity->get<StationBehaviour>().humanFactor_ = human;
                h.entity->get<StationBehaviour>().trainFactor_ = train;
            }
        for (auto& [type, h] : r.shops)
            if (alive(h)) economy::applyToShop(economy::kMarketBoost, *h.entity);
    }
}
}  // namespace

festivals::Decorations& festivals::decorations() { return GamePart<Decorations>::get(); }

// Sheet animations are tried first, then whole backgrounds, which need both a background name and
// a loaded texture. Without graphics the answer is true, so swapPictures still runs its course
// there.
bool festivals::pictureExists(const std::string& name) {
    if (SpriteSheetRegistry::instance().find(name)) return true;
    GraphicsClass* g = Service<GraphicsClass>::get();
    if (!g) return true;
    return Sprite::isBackgroundName(name) && g->hasTexture(name);
}

bool festivals::start(GlobalGC& gc, int which) {
    if (which < 1 || which > 4) return false;
    // The number is checked before it is used as an index. From here on the festival counts as
    // running, even if a picture or an archetype turns out to be missing; the true returned at the
    // end means only that the number was valid.
    gc.festivalFree[std::size_t(which)] = false;
    switch (which) {
        case kNationalDay:
            playMusic(gc, "BGM_NDP");
            put("UINDP", levelnames::kInterfaceScene, 0.0f, 37.0f, 0.2f);
            swapPictures("Building", "NDPBuilding");
            swapPictures("LevelBG", "NDPBG");
            swapPictures("Sc3BGClean", "NDPSC3");  // the third station's own hall
            put("NDPApacheGroup", levelnames::kInterfaceScene, 0.0f, 20.0f, 0.3f);
            playSound("Helicopter");
            gc.globalHappinessRate = 0.1f;
            break;
        case kShopping:
            boostStations(0.7f, 0.5f);
            break;
        // The same boost as plain shopping, and a happiness rate on top, a tenth of the one that
        // the national day and Christmas set.
        case kShoppingPlus:
            boostStations(0.7f, 0.5f);
            gc.globalHappinessRate = 0.01f;
            break;
        case kChristmas:
            playMusic(gc, "BGM_Festival");
            put("UIChristmas", levelnames::kInterfaceScene, 0.0f, 37.0f, 0.2f);
            // Two trees for each station of the line, at the same distance left and right of the
            // middle.
            for (const LineStation& station : theLine()) {
                const char* scene = station.scene;
                put("ChristmasTree", scene, -62.0f, -26.3f, 0.4f);
                put("ChristmasTree", scene, 62.0f, -26.3f, 0.4f);
            }
            put("Reindeer", levelnames::kInterfaceScene, 0.0f, 20.0f, 0.3f);
            playSound("Helicopter");
            gc.globalHappinessRate = 0.1f;
            break;
    }
    return true;
}

void festivals::maybeStart(GlobalGC& gc, bool tutorial) {
    // Day 0 needs its own test because 0 % 3 is 0 as well; festivals fall on days 3, 6, 9 and so
    // on.
    if (tutorial || gc.daysPlayed == 0 || gc.daysPlayed % 3 != 0) return;
    bool stationInPlay = false;
    if (Level* l = level())
        for (const Scene& s : l->scenes()) stationInPlay = stationInPlay || (isStationScene(s.name) && s.active);
    // Returns before the schedule moves on, so a festival that finds no station in play is not
    // used up and comes at the next due day.
    if (!stationInPlay) return;
    start(gc, gc.festivalSchedule[std::size_t(gc.nextFestival)]);
    // Flips between the schedule's two places: a schedule of 1 and 4 gives 1, 4, 1, 4.
    gc.nextFestival = 1 - gc.nextFestival;
}

// Can run with no festival on, but it still returns every living shop to its everyday state, which
// also ends a visit's boost and a power trip's tint. Handles are checked one by one, since a
// decoration or sprite may have gone before midnight.
void festivals::endAll(GlobalGC&) {
    // Every shop: a leased shop or one in a combo was boosted as much as any.
    for (auto& [key, r] : stationTable().records())
        for (auto& [type, h] : r.shops)
            if (alive(h)) economy::applyToShop(economy::kEveryday, *h.entity);
    Decorations& d = decorations();
    for (const EntityHandle& h : d.entities)
        if (alive(h)) h.scene->queueDestroy(h);
    for (const Decorations::Swap& s : d.swapped)
        if (alive(s.sprite) && s.sprite.entity->has<Sprite>()) s.sprite.entity->get<Sprite>().setAnimation(s.was);
    // The notes are emptied so that the next midnight doesn't put today's old pictures back over
    // later ones.
    d = Decorations();
}
