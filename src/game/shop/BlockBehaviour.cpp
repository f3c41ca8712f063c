/*
 * Builds and keeps a row of shop plots, held as one handle per unit of width. The archetype list
 * fills the row at init: plots are made, pushed into their entries, laid out and then initialised,
 * and exit destroys them again. Per frame the row tints itself for the shop carried on the cursor,
 * publishes a BuiltEvent when a free span is clicked, and lays its plots out afresh. Building
 * itself comes back through placeShop, and ReplacePlot swaps plots in place. Lookups go through
 * plot(), so a dead or missing handle reads as null.
 */
#include "game/shop/BlockBehaviour.h"

#include "core/Console.h"
#include "core/InputState.h"
#include "core/JsonRead.h"
#include "ecs/EntityInfo.h"
#include "game/shop/EconomyComponent.h"
#include "game/shop/ShopBuilding.h"
#include "game/shop/ShopTypes.h"
#include "graphics/Sprite.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "level/Levels.h"
#include "level/ObjectFactory.h"
#include "ui/BoxCollider.h"
#include "ui/EventHandler.h"
#include "ui/MouseBehaviour.h"
#include "ui/Picking.h"

// With size 2 and nearest plot 3, the half-width gives 2 .. 4, one unit too many; the cursor's
// side decides whether 3 .. 4 or 2 .. 3 remains. When `fits` is false, `first` and `last` may
// still hold a span that was worked out, so test `fits` before using them.
PlotSpan spanAround(int nearest, int size, bool rightOfCentre, int plotCount) {
    PlotSpan span;
    if (size < 1 || plotCount < 1 || nearest < 0 || nearest >= plotCount) return span;
    span.first = nearest - size / 2;
    span.last = nearest + size / 2;
    if (size % 2 == 0) {
        if (rightOfCentre)
            ++span.first;
        else
            --span.last;
    }
    // The right end is tested before the left is pulled back, so a span is never moved leftwards
    // to make it fit. Size 3 at plot 0 gives -1 .. 1 and becomes 0 .. 2, which needs a second test
    // because the shift moved the right end.
    if (span.last >= plotCount) return span;
    if (span.first < 0) {
        span.first = 0;
        span.last = size - 1;
        if (span.last >= plotCount) return span;  // wider than the whole row
    }
    span.fits = true;
    return span;
}

PlotHooks& plotHooks() {
    static PlotHooks hooks;
    return hooks;
}

// Null has several causes here: an index off the row, an entry covered by a wide shop, or an
// entity that has died. Callers can therefore pass unchecked indices, but must test the result.
Entity* BlockBehaviour::plot(int index) const {
    if (index < 0 || index >= plotCount()) return nullptr;
    const EntityHandle& h = plots[std::size_t(index)];
    return alive(h) ? h.entity : nullptr;
}

int BlockBehaviour::indexOf(const Entity& entity) const {
    for (int i = 0; i < plotCount(); ++i)
        if (plot(i) == &entity) return i;
    return -1;
}

// A unit is twice the row's sca.y wide. With the row at x 0, sca.x 10 and sca.y 1, the left edge
// is -10; a size-2 shop at entry 1 gets (2 + 2) * 1 - 10 = -6, the middle of units 1 and 2. Plots
// without an EconomyComponent have no size and stay where they are.
void BlockBehaviour::Layout() {
    const Transform& row = dependency<Transform>();
    for (int i = 0; i < plotCount(); ++i) {
        Entity* p = plot(i);
        if (!p || !p->has<EconomyComponent>()) continue;
        const int size = p->get<EconomyComponent>().size();
        Transform& t = p->get<Transform>();
        t.trans.x = row.trans.x + float(size + 2 * i) * row.sca.y - row.sca.x;
        t.trans.y = row.trans.y;
    }
}

// The plot comes back neither placed nor initialised: the caller stores its handle, runs Layout
// and then calls initComponents. Null means the row has no scene or the archetype is unknown.
Entity* BlockBehaviour::makePlot(const std::string& archetype) {
    const EntityHandle& self = owner().info().handle;
    ObjectFactory& factory = ObjectFactory::instance();
    if (!self.scene || !factory.archetypes.count(archetype)) return nullptr;
    Entity* p = factory.instantiate(archetype, self.scene->name, false);
    if (p->has<EconomyComponent>()) p->get<EconomyComponent>().row = self;
    // Plots stand in front of the row's floor.
    p->get<Transform>().trans.z = dependency<Transform>().trans.z - 0.1f;
    return p;
}

void BlockBehaviour::init() {
    const EntityHandle& self = owner().info().handle;
    // A row that already has plots is left alone, so a second init adds none, and a row in the
    // default level makes none at all.
    if (!plots.empty() || !self.level || self.level == Levels::instance().defaultLevel) return;
    for (const std::string& name : plotArchetypes) {
        // An empty name is a unit covered by the wide shop listed before it.
        Entity* p = name.empty() ? nullptr : makePlot(name);
        if (!p && !name.empty()) console::line("Block: no archetype \"", name, "\" for a plot; the plot stays empty");
        // A shop the row starts with stands open for passengers like a built
        // one, with its shutter and information panel.
        if (p && p->has<EconomyComponent>() && shopType(p->get<EconomyComponent>().shopid_)) {
            p->get<EconomyComponent>().listed = true;
            fitShop(*p);
        }
        // An entry is pushed even when no plot was made. Otherwise later plots would slide left
        // and no longer match their index in plotArchetypes.
        plots.push_back(p ? p->info().handle : EntityHandle::none());
    }
    // Each plot knows its place before its own init (stairs register where they stand).
    Layout();
    for (int i = 0; i < plotCount(); ++i)
        if (Entity* p = plot(i)) p->initComponents();
}

void BlockBehaviour::exit() {
    for (int i = 0; i < plotCount(); ++i)
        if (Entity* p = plot(i)) destroyWithChildren(*p);
    // With the entries gone, a later init can fill the row from plotArchetypes again.
    plots.clear();
}

bool BlockBehaviour::ReplacePlot(int index, const std::string& archetype) {
    Entity* old = plot(index);
    // The archetype is checked before anything is destroyed, so a false result leaves the old plot
    // standing.
    if (!old || !ObjectFactory::instance().archetypes.count(archetype)) return false;
    // The width must be read while the old shop still exists. A size-3 shop at entry 4 hands
    // entries 4, 5 and 6 to three new plots, cut short at the row's end.
    const int width = old->has<EconomyComponent>() ? old->get<EconomyComponent>().size() : 1;
    destroyWithChildren(*old);
    for (int k = 0; k < width && index + k < plotCount(); ++k) {
        Entity* p = makePlot(archetype);
        plots[std::size_t(index + k)] = p ? p->info().handle : EntityHandle::none();
    }
    Layout();
    for (int k = 0; k < width; ++k)
        if (Entity* p = plot(index + k)) p->initComponents();
    return true;
}

// The shop must not already sit in one of these entries, since whatever stands there is destroyed
// first. The units after `first` are left as empty handles, which is how the rest of the row
// recognises a wide shop.
void BlockBehaviour::placeShop(int first, int last, Entity& shop) {
    for (int i = first; i <= last; ++i) {
        if (Entity* p = plot(i)) destroyWithChildren(*p);
        if (i >= 0 && i < plotCount()) plots[std::size_t(i)] = EntityHandle::none();
    }
    if (first < 0 || first >= plotCount()) return;
    plots[std::size_t(first)] = shop.info().handle;
    if (shop.has<EconomyComponent>()) shop.get<EconomyComponent>().row = owner().info().handle;
    shop.get<Transform>().trans.z = dependency<Transform>().trans.z - 0.1f;
    Layout();
}

bool BlockBehaviour::spanFree(int first, int last) const {
    if (first < 0 || last >= plotCount() || first > last) return false;
    PlotHooks& hooks = plotHooks();
    for (int i = first; i <= last; ++i) {
        // A null entry counts as taken, not free: it may be a further unit of a wide shop.
        Entity* p = plot(i);
        if (!p || !isEmptyPlot(*p)) return false;
        // Every plot of the span, not just its first: a wide shop must not
        // be put down half over a fire.
        if (hooks.burning && hooks.burning(*p)) return false;
    }
    return true;
}

// Squared distance is enough to find the nearest plot. On a tie the lower index stays, because a
// later plot must be strictly closer; `right` is updated together with `nearest` so that both
// describe the same plot.
PlotSpan BlockBehaviour::spanAtCursor(int size, const Vec4& cursor) const {
    int nearest = -1;
    float best = 0.0f;
    bool right = false;
    for (int i = 0; i < plotCount(); ++i) {
        Entity* p = plot(i);
        if (!p) continue;
        const Vec4& at = p->get<Transform>().trans;
        const float dx = at.x - cursor.x, dy = at.y - cursor.y, dz = at.z - cursor.z;
        const float d = dx * dx + dy * dy + dz * dz;
        if (nearest < 0 || d < best) {
            nearest = i;
            best = d;
            right = cursor.x >= at.x;
        }
    }
    if (nearest < 0) return {};
    return spanAround(nearest, size, right, plotCount());
}

void BlockBehaviour::tintAll(const Colour& colour) {
    for (int i = 0; i < plotCount(); ++i)
        if (Entity* p = plot(i); p && p->has<Sprite>()) p->get<Sprite>().colour = colour;
}

void BlockBehaviour::tintSpan(int first, int last, const Colour& colour) {
    for (int i = first; i <= last; ++i)
        if (Entity* p = plot(i); p && p->has<Sprite>()) p->get<Sprite>().colour = colour;
}

// This does not change the plots itself; it only announces the span and leaves the build to
// whoever handles the event.
void BlockBehaviour::placeCarried() {
    MouseBehaviour* mouse = ui::mouseBehaviour();
    Entity* carried = mouse ? mouse->held() : nullptr;
    const EntityHandle& self = owner().info().handle;
    if (plots.empty() || !carried || !self.scene || !self.scene->active) {
        // The plain colour is restored once, when carrying ends. After that an idle row no longer
        // overwrites the sprites' colours.
        if (tinted_) tintAll(kPlain);
        tinted_ = false;
        return;
    }
    // Last frame's tint is wiped before the new span is coloured, or plots the cursor has left
    // would stay green or red.
    tintAll(kPlain);
    tinted_ = true;
    if (!owner().has<BoxCollider>() || !ui::mouseTouches(owner().get<BoxCollider>())) return;
    const int size = carried->has<EconomyComponent>() ? carried->get<EconomyComponent>().size() : 1;
    const PlotSpan span = spanAtCursor(size, mouse->dependency<Transform>().trans);
    if (!span.fits) return;
    const bool free = spanFree(span.first, span.last);
    tintSpan(span.first, span.last, free ? kFree : kTaken);
    if (free && ui::clickWaiting()) {
        // The click is claimed before the event goes out, so that it is no longer waiting when the
        // handlers run.
        ui::claimClick();
        EventHandler<BuiltEvent>::instance().publish(BuiltEvent{span.first, self, span.last});
    }
}

void BlockBehaviour::update() {
    placeCarried();
    Layout();
}

// Without a "shops" array the present list is kept. A new list does not touch plots that already
// stand; it is used by the next init of an empty row.
void BlockBehaviour::read(const Json::Value& json) {
    const Json::Value& list = json::member(json, "shops");
    if (!list.isArray()) return;
    plotArchetypes.clear();
    for (const Json::Value& entry : list) {
        std::string name;
        // An entry is a component object naming its archetype, or just the name.
        if (entry.isString())
            name = entry.asString();
        else
            json::readString(entry, "archetypename", name);
        plotArchetypes.push_back(name);
    }
}

// What is written is the starting list, not the shops standing now. Empty names are written too,
// as they hold the places of a wide shop's further units.
void BlockBehaviour::write(Json::Value& json) const {
    Json::Value list(Json::arrayValue);
    for (const std::string& name : plotArchetypes) {
        Json::Value entry;
        entry["componentname"] = "EntityInfo";
        entry["archetypename"] = name;
        list.append(entry);
    }
    json["shops"] = list;
}
