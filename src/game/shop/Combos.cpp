/*
 * Decides which neighbouring shops form combos and keeps both shops' inCombo counters in step. The
 * table is one shared instance, empty until load or read fills it, and an empty table pairs
 * nothing. Adding and removing find the neighbours in the same way and ask the same symmetric
 * question, so a removal undoes what the build added as long as table and neighbours are
 * unchanged. Both need the shop's `row` handle to be set, and removal must run while the shop is
 * still in its row.
 */
#include "game/shop/Combos.h"

#include <cstdlib>
#include <string>

#include "core/Console.h"
#include "core/JsonRead.h"
#include "ecs/EntityInfo.h"
#include "game/shop/BlockBehaviour.h"
#include "game/shop/EconomyComponent.h"
#include "level/Level.h"
#include "level/ObjectFactory.h"
#include "level/Spawn.h"

ComboTable& ComboTable::instance() {
    static ComboTable table;
    return table;
}

bool ComboTable::listed(int a, int b) const {
    return typeRowValid(a) && typeRowValid(b) && rows_[std::size_t(a)][std::size_t(b)];
}

bool ComboTable::pairs(int a, int b) const { return listed(a, b) || listed(b, a); }

bool ComboTable::read(const Json::Value& document, std::string& problem) {
    // Clearing first and filling a local copy means a document that fails halfway leaves an empty
    // table, never a mixture of old and new rows.
    clear();
    if (!document.isObject()) {
        problem = "not an object of rows";
        return false;
    }
    decltype(rows_) rows{};
    for (const std::string& name : document.getMemberNames()) {
        char* end = nullptr;
        const long row = std::strtol(name.c_str(), &end, 10);
        if (name.empty() || *end != '\0' || name[0] == '+' || name[0] == '-' || !typeRowValid(int(row)) ||
            std::to_string(row) != name) {
            problem = "\"" + name + "\" is no shop type row (0 .. 15)";
            return false;
        }
        const Json::Value& text = document[name];
        if (!text.isString()) {
            problem = "row \"" + name + "\" is not a string";
            return false;
        }
        const std::string s = text.asString();
        // For "T,F,T" the characters at 0, 2 and 4 are read, so types 0 and 2 pair and type 1 does
        // not. Types past the end of a short string count as not paired.
        for (int j = 0; j < kTypeRows; ++j) {
            const std::size_t at = std::size_t(2 * j);
            rows[std::size_t(row)][std::size_t(j)] = at < s.size() && s[at] == 'T';
        }
    }
    rows_ = rows;
    return true;
}

void ComboTable::load(const std::string& path) {
    clear();
    Json::Value document;
    files::ReadError why;
    if (!json::parseFile(path, document, json::ParseReport::Silent, &why)) {
        console::line(path, ": ", json::notReadReason(why), "; combo table not read; no shops form combos");
        return;
    }
    std::string problem;
    if (!read(document, problem)) console::line(path, ": ", problem, "; no shops form combos");
}

namespace {
EconomyComponent* economyOf(Entity* e) {
    return e && e->has<EconomyComponent>() ? &e->get<EconomyComponent>() : nullptr;
}

BlockBehaviour* rowOf(Entity& shop) {
    if (!shop.has<EconomyComponent>()) return nullptr;
    const EntityHandle& row = shop.get<EconomyComponent>().row;
    if (!alive(row) || !row.entity->has<BlockBehaviour>()) return nullptr;
    return &row.entity->get<BlockBehaviour>();
}

// The nearest plot left of entry `index`, and the plot right after the
// shop's own units.
std::pair<Entity*, Entity*> neighbours(BlockBehaviour& row, int index, int size) {
    Entity* left = nullptr;
    // The walk left is needed because a wide shop's handle sits in its first entry. For a shop at
    // entry 4 beside a size-3 shop at entry 1, entries 3 and 2 are null and entry 1 is found. To
    // the right a single lookup will do, as a neighbour there begins at that very entry.
    for (int i = index - 1; i >= 0 && !left; --i) left = row.plot(i);
    return {left, row.plot(index + size)};
}

void raiseMarker(Entity& a, Entity& b) {
    const EntityHandle& at = a.info().handle;
    if (!at.scene) return;
    Entity* made = spawn("Combo", at.scene->name);
    if (!made) return;
    Entity& marker = *made;
    const Transform& ta = a.get<Transform>();
    const Transform& tb = b.get<Transform>();
    Transform& t = marker.get<Transform>();
    // Over the seam between the two shops, just above their roofs.
    t.trans = {(ta.trans.x + tb.trans.x) / 2.0f, ta.trans.y + ta.sca.y + 1.0f, ta.trans.z - 0.2f, 0.0f};
    t.push(0.0f, 2.0f, 0.0f, 0.0f);
}
}  // namespace

// `index` must be the entry of the shop's first unit. The result counts pairs, from 0 to 2,
// whether or not a marker could be made.
int addCombos(Entity& shop, int index) {
    BlockBehaviour* row = rowOf(shop);
    EconomyComponent* self = economyOf(&shop);
    if (!row || !self) return 0;
    const ComboTable& table = ComboTable::instance();
    int formed = 0;
    auto [left, right] = neighbours(*row, index, self->size());
    for (Entity* n : {left, right}) {
        EconomyComponent* other = economyOf(n);
        if (!other || !table.pairs(self->shopid_, other->shopid_)) continue;
        // The counters stop at 255, while the combo is still counted in the result.
        if (self->inCombo < 255) ++self->inCombo;
        if (other->inCombo < 255) ++other->inCombo;
        raiseMarker(shop, *n);
        ++formed;
    }
    return formed;
}

int removeCombos(Entity& shop) {
    BlockBehaviour* row = rowOf(shop);
    EconomyComponent* self = economyOf(&shop);
    if (!row || !self) return 0;
    // The entry is looked up rather than passed in, so a shop already taken out of the row breaks
    // no combos and leaves its neighbours' counters raised.
    const int index = row->indexOf(shop);
    if (index < 0) return 0;
    const ComboTable& table = ComboTable::instance();
    int broken = 0;
    auto [left, right] = neighbours(*row, index, self->size());
    for (Entity* n : {left, right}) {
        EconomyComponent* other = economyOf(n);
        // No record is kept of which combos were formed; the pair test is simply repeated.
        if (!other || !table.pairs(self->shopid_, other->shopid_)) continue;
        if (self->inCombo > 0) --self->inCombo;
        if (other->inCombo > 0) --other->inCombo;
        ++broken;
    }
    return broken;
}
