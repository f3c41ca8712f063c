#pragma once
// A row of shop plots on one floor of a station. The row makes its plots
// from the archetypes it lists ("shops": one per plot unit, usually
// "emptyshop" or "StairsOP"; a shop may stand there from the start, its
// further units listed as empty names), keeps them side by side from its left edge,
// swaps a plot for a new one, and lets the player put down the shop carried
// on the cursor: the plots it would cover turn green where it fits and red
// where it does not, and a click over a free span raises the BuiltEvent.
//
// The row keeps one entry per plot unit: a shop of N units sits in the
// entry of its first unit and the N - 1 entries after it stay empty. Every
// entry is a checked handle; the plots are entities of the row's scene that
// the row places and, when it goes, takes with it.

#include <functional>
#include <string>
#include <vector>

#include "ecs/Component.h"
#include "ecs/Transform.h"

// Where a shop of `size` units lands when the cursor is nearest plot
// `nearest` of a row of `plotCount` (on or right of its centre when
// `rightOfCentre`): an odd size centres on the plot; an even one takes the
// neighbour on the cursor's side, where the shop carried centred on the
// cursor stands over more of it. A span past the row's right end does not
// fit; one past its left end is pulled back to start at 0.
struct PlotSpan {
    bool fits = false;
    int first = 0;
    int last = 0;
};
PlotSpan spanAround(int nearest, int size, bool rightOfCentre, int plotCount);

// What the row asks of the rest of the game about a plot: whether it burns
// (a fire's plots; unset: none does).
struct PlotHooks {
    std::function<bool(Entity& plot)> burning;
};
PlotHooks& plotHooks();

class BlockBehaviour : public Component<BlockBehaviour, Transform> {
public:
    static constexpr std::string_view kName = "BlockBehaviour";
    explicit BlockBehaviour(Entity& owner) : Component(owner) {}

    static constexpr Colour kFree{0, 1, 0, 1};
    static constexpr Colour kTaken{1, 0, 0, 1};
    static constexpr Colour kPlain{1, 1, 1, 1};

    std::vector<std::string> plotArchetypes;  // as the file lists them
    std::vector<EntityHandle> plots;          // one per plot unit; empty under a wide shop

    int plotCount() const { return int(plots.size()); }
    // The live plot of entry `index`, else null (an entry under a wide shop,
    // a plot that has gone, an index off the row).
    Entity* plot(int index) const;
    // The entry of `entity`, or -1.
    int indexOf(const Entity& entity) const;

    // Each plot at its place: a shop of size s at entry i has its centre
    // (s + 2i) x the row's half height right of the row's left edge.
    void Layout();
    // The plot at `index` goes (with what hangs from it); as many plots of
    // `archetype` as it was wide take its entries. False when `index` names
    // no plot or the archetype does not exist.
    bool ReplacePlot(int index, const std::string& archetype);
    // `shop` takes the entries first .. last, whose plots go. It is placed
    // and tied to this row, not initialised.
    void placeShop(int first, int last, Entity& shop);
    // Every entry from first to last holds an empty plot and none of them burns.
    bool spanFree(int first, int last) const;
    // The span the cursor points at for a shop of `size`; fits is false when
    // the cursor is over no plot.
    PlotSpan spanAtCursor(int size, const Vec4& cursor) const;

    void init();
    void update();
    void exit();
    void read(const Json::Value& json);
    void write(Json::Value& json) const;
    void copyTo(BlockBehaviour& other) const { other.plotArchetypes = plotArchetypes; }

private:
    Entity* makePlot(const std::string& archetype);
    void tintSpan(int first, int last, const Colour& colour);
    void tintAll(const Colour& colour);
    // The carried shop over this row: tints, and the build on a click.
    void placeCarried();
    bool tinted_ = false;
};
