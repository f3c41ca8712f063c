/*
 * Switches the picture of a combo page by finding the tab's row and the current picture's page in
 * one fixed table and taking the entry where they meet.
 */
#include "game/shop/ComboInfo.h"

#include <array>
#include <string>

#include "graphics/Sprite.h"
#include "ui/Button.h"
#include "ui/ButtonActions.h"
#include "ui/Picking.h"

namespace {
constexpr int kTabs = 4, kPages = 3;
// [tab][page]
constexpr std::array<std::array<std::string_view, kPages>, kTabs> kPictures{{
    {"VMComboPanel", "ICSComboPanel", "SaloonComboPanel"},
    {"FFComboPanel", "CSComboPanel", "PharmacyComboPanel"},
    {"BSComboPanel", "BarComboPanel", "FCComboPanel"},
    {"GymComboPanel", "CafeComboPanel", "CineComboPanel"},
}};
}  // namespace

// With tab "FFComboPanel" and "CineComboPanel" on view, the row is 1 and the page is 2, which
// gives "PharmacyComboPanel". The tab is matched against the first column only, the current
// picture against the whole table.
std::string_view comboPictureFor(std::string_view tab, std::string_view current) {
    int row = -1, page = -1;
    for (int r = 0; r < kTabs; ++r) {
        if (kPictures[std::size_t(r)][0] == tab) row = r;
        for (int p = 0; p < kPages; ++p)
            if (kPictures[std::size_t(r)][std::size_t(p)] == current) page = p;
    }
    if (row < 0 || page < 0) return {};
    return kPictures[std::size_t(row)][std::size_t(page)];
}

namespace shopactions {
void infoChildSwap(Button& button) {
    ui::claimClick();
    Entity* parent = actions::parentOf(button.owner());
    if (!parent || !parent->has<Sprite>()) return actions::report("InfoChildSwap", button, "no parent with a picture");
    Sprite& picture = parent->get<Sprite>();
    // The result points into the fixed table and not into currAnimation, so it stays valid while
    // the animation changes.
    const std::string_view next = comboPictureFor(button.buttondata_, picture.currAnimation);
    if (!next.empty()) picture.setAnimation(std::string(next));
}
}  // namespace shopactions
