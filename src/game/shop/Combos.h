#pragma once
// Which kinds of shop earn more side by side. The table is read once from
// Data/GlobalGC/Combo.json: member "i" is row i, a string whose character
// 2j is 'T' when a shop of type i pairs with a neighbour of type j (the
// characters between are separators). A pair counts in both directions:
// whether i lists j or j lists i, the two shops form the same one combo, so
// building and selling always agree about it and a counter that went up
// comes down again.
//
// Each shop counts the combos it is in (EconomyComponent::inCombo); while
// the count is not zero its takings get its combo factor.

#include <json/json.h>

#include <array>
#include <string>

#include "game/shop/ShopTypes.h"

class Entity;
class BlockBehaviour;

class ComboTable {
public:
    static constexpr const char* kPath = "Data/GlobalGC/Combo.json";

    static ComboTable& instance();

    // Whether types a and b pair (either row lists the other); false for
    // ids outside the table.
    bool pairs(int a, int b) const;
    // Entry [a][b] as the file gives it.
    bool listed(int a, int b) const;
    void clear() { rows_ = {}; }
    // Reads the table from a parsed document. A document of the wrong shape
    // (not an object, a member that is no row number 0 .. 15 or no string)
    // leaves the table empty and says what is wrong in `problem`.
    bool read(const Json::Value& document, std::string& problem);
    // Reads the file; what goes wrong is one line naming the file, and the
    // game goes on without combos.
    void load(const std::string& path = kPath);

private:
    std::array<std::array<bool, kTypeRows>, kTypeRows> rows_{};
};

// A shop just built at entry `index` of its row: each neighbour it pairs
// with raises both counters and a "Combo" marker rises between the two.
// The number of combos formed.
int addCombos(Entity& shop, int index);
// A shop about to be sold: each neighbour it paired with lowers both
// counters (never below zero). The number of combos broken.
int removeCombos(Entity& shop);
