/*
 * Gives the tutorial its shared state and the helpers that act on it through handles. entityOf()
 * turns a handle into a pointer or null, and the other helpers do nothing when the entity or its
 * component is missing, so they can be called before the guide exists. The step counter lives in
 * the frame index of the bubble's sprite and is reached through the guide on each call. The
 * highlight helpers share one handle: highlight() and highlightByAnimation() only choose the
 * element, while its layer and collider are set by separate calls or by highlightEntity().
 */
#include "game/tutorial/TutorialState.h"

#include "audio/SoundManager.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "game/basics/GamePart.h"
#include "game/shop/BlockBehaviour.h"
#include "game/shop/EconomyComponent.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "level/LevelNames.h"
#include "level/Levels.h"
#include "ui/BoxCollider.h"

// Assigning a fresh object empties the entity list and the handles and puts the intro timers and
// the first-train sequence back to their defaults, so a field added to the struct is reset without
// a line here. The spoken lines live outside the struct and are not touched.
void TutorialState::clear() {
    const int shown = clock.shownMinute;
    const float daylight = clock.daylight;
    *this = TutorialState();
    // What the clock showed last stays, as a wall clock would.
    clock.shownMinute = shown;
    clock.daylight = daylight;
}

TutorialState& tutorial() { return GamePart<TutorialState>::get(); }

bool inTutorial() {
    Level* level = Levels::instance().currentLevel;
    return level && level->name() == levelnames::kTutorial;
}

// ---------------------------------------------------------------- plain helpers

Entity* entityOf(const EntityHandle& h) { return alive(h) ? h.entity : nullptr; }

void setCollider(Entity& e, bool on) {
    if (e.has<BoxCollider>()) e.get<BoxCollider>().isactive_ = on;
}

void setCollider(const EntityHandle& h, bool on) {
    if (Entity* e = entityOf(h)) setCollider(*e, on);
}

void setVisible(Entity& e, bool on) {
    if (e.has<Sprite>()) e.get<Sprite>().setVisible(on);
}

// Null stands for each way to miss: no ParentComponent, no such group, an index past the end or an
// empty entry. In a group of two, index 1 gives the second child and index 2 gives null.
Entity* panelChild(Entity& e, std::size_t index) {
    if (!e.has<ParentComponent>()) return nullptr;
    ParentComponent::Group* g = e.get<ParentComponent>().getChildren("Panel");
    if (!g || index >= g->size()) return nullptr;
    ChildComponent* c = (*g)[index];
    return c ? &c->owner() : nullptr;
}

Entity* displayChild(Entity& e) {
    if (!e.has<ParentComponent>()) return nullptr;
    ParentComponent::Group* g = e.get<ParentComponent>().getChildren("DisplayComponent");
    if (!g || g->empty()) return nullptr;
    ChildComponent* c = g->front();
    return c ? &c->owner() : nullptr;
}

void moveToLayer(Entity& e, const std::string& layer) {
    if (!e.has<Sprite>()) return;
    if (GraphicsClass* g = Service<GraphicsClass>::get())
        g->changeLayer(e.get<Sprite>(), layer);
    else
        e.get<Sprite>().layerName = layer;
}

// ---------------------------------------------------------------- the guide and its bubble

Entity* guide() { return entityOf(tutorial().guide); }

Entity* bubble() {
    Entity* g = guide();
    return g ? panelChild(*g, 0) : nullptr;
}

// The -1 equals no step, so code that compares the result with a step number does nothing while
// there is no guide.
int tutorialStep() {
    Entity* b = bubble();
    return b && b->has<Sprite>() ? b->get<Sprite>().currFrameIndex : -1;
}

// Moves the counter only; enterStep() does not run. A caller that jumps from 16 to 17 this way has
// to do the new step's speech and highlight itself.
void setTutorialStep(int step) {
    if (Entity* b = bubble(); b && b->has<Sprite>()) b->get<Sprite>().currFrameIndex = step;
}

void playBubble(const std::string& animation) {
    Entity* b = bubble();
    if (!b || !b->has<Sprite>()) return;
    // The bubble holds the frame of its step: its picture changes only when
    // the step does.
    Sprite& s = b->get<Sprite>();
    // The counter is the tutorial's and stays as it is, even should the
    // picture have fewer frames than the tutorial has steps (the data check
    // refuses such a bubble).
    const int32_t step = s.currFrameIndex;
    s.isPlaying = false;
    s.setAnimation(animation);
    // The frame index is also the step counter, so it is put back after the change of animation: a
    // bubble at step 17 is still at 17 here.
    s.currFrameIndex = step;
}

void setBubbleClickable(bool on) {
    if (Entity* b = bubble()) setCollider(*b, on);
}

void showGuideAndBubble(bool on) {
    if (Entity* g = guide()) setVisible(*g, on);
    if (Entity* b = bubble()) setVisible(*b, on);
}

void guideMood(const std::string& animation) {
    if (Entity* g = guide(); g && g->has<Sprite>()) g->get<Sprite>().setAnimation(animation);
}

std::vector<SpokenLine>& spokenLines() {
    static std::vector<SpokenLine> lines;
    return lines;
}

namespace {
// The guide's line stops; `line` (none when empty) starts in its place.
void speak(const std::string& line) {
    // Stays 0 without a sound service; the line is recorded below all the same.
    uint64_t clock = 0;
    if (SoundManager* sound = Service<SoundManager>::get()) {
        sound->voiceChannel().stop();
        if (!line.empty()) sound->playSound(line, SoundGroup::Voice);
        sound->system().getDSPClock(clock);
    }
    spokenLines().push_back({line, clock});
}
}  // namespace

void hush() { speak(""); }

void say(const std::string& line) { speak(line); }

void showBackground(bool on) {
    if (Entity* b = entityOf(tutorial().background)) setVisible(*b, on);
}

// ---------------------------------------------------------------- the highlight

namespace {
// Asking for an animation implies a sprite, even when `needsSprite` is false.
bool matches(Entity& e, const std::string& name, bool needsSprite, const std::string& animation) {
    if (e.info().archetypeName != name) return false;
    if (!needsSprite && animation.empty()) return true;
    if (!e.has<Sprite>()) return false;
    return animation.empty() || e.get<Sprite>().currAnimation == animation;
}
}  // namespace

Entity* findTutorialEntity(const std::string& name, bool needsSprite, const std::string& animation) {
    for (const EntityHandle& h : tutorial().entities) {
        Entity* e = entityOf(h);
        if (!e) continue;
        if (matches(*e, name, needsSprite, animation)) return e;
        // A row makes its plots when it starts and swaps them as shops are
        // built: they are looked at where they stand now.
        if (e->has<BlockBehaviour>())
            for (const EntityHandle& p : e->get<BlockBehaviour>().plots)
                if (Entity* plot = entityOf(p); plot && matches(*plot, name, needsSprite, animation)) return plot;
    }
    return nullptr;
}

// Only the handle changes: the element keeps its layer and collider until highlightToLayer() and
// setCollider() are called.
void highlight(const std::string& name) {
    if (Entity* e = findTutorialEntity(name)) tutorial().highlighted = e->info().handle;
}

void highlightByAnimation(const std::string& name, const std::string& animation) {
    if (Entity* e = findTutorialEntity(name, true, animation)) tutorial().highlighted = e->info().handle;
}

void highlightToLayer(const std::string& layer) {
    if (Entity* e = entityOf(tutorial().highlighted)) moveToLayer(*e, layer);
}

void highlightOnLayer(const std::string& layer, const std::string& name) {
    // This has to come before the search, while the handle still names the old element. If nothing
    // is found, the handle stays and the last call puts the old element on "Tutorial3".
    highlightToLayer(layer);
    if (Entity* e = findTutorialEntity(name, true)) tutorial().highlighted = e->info().handle;
    highlightToLayer("Tutorial3");
}

namespace {
// A parent in the hierarchy wins; the row kept in the EconomyComponent is used only when there is
// none.
Entity* parentOfHighlight() {
    Entity* e = entityOf(tutorial().highlighted);
    if (!e) return nullptr;
    if (e->has<ChildComponent>())
        if (Entity* p = e->get<ChildComponent>().parentEntity()) return p;
    // A plot's parent is its row.
    if (e->has<EconomyComponent>()) return entityOf(e->get<EconomyComponent>().row);
    return nullptr;
}
}  // namespace

void enableHighlightParent(bool on) {
    if (Entity* p = parentOfHighlight()) setCollider(*p, on);
}

// The element highlighted before keeps its layer and its collider, so a caller that wants it put
// back must do so first, while the handle still names it.
void highlightEntity(Entity& e) {
    tutorial().highlighted = e.info().handle;
    moveToLayer(e, "Tutorial3");
    setCollider(e, true);
}
