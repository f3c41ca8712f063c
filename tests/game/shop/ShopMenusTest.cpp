// The station's build menu and shop guide: each scene's record keeps what
// is open there, opening replaces, and a page named wrong changes nothing.

#include <gtest/gtest.h>

#include "game/shop/ShopMenus.h"
#include "game/shop/ShopWorld.h"
#include "level/Hierarchy.h"
#include "ui/Button.h"
#include "ui/Canvas.h"

namespace {
// A station-bar button whose display child stands at (20, -10).
Entity& barButton(ShopWorld& w, const std::string& action) {
    Entity& b = createEntityIn(w.scene(), "BarButton").get();
    b.add<Sprite>();
    b.get<Transform>().trans = {40, -37, 0, 0};
    b.add<Button>().setAction(action, "");
    b.add<DisplayComponent>().type_ = 2;
    Entity& anchor = createEntityIn(w.scene(), "MenuAnchor").get();
    attachChild(b, anchor, "DisplayComponent");
    // The offset is relative to the button at (40, -37): 40 - 20 = 20 and -37 + 27 = -10, the
    // place where the tests expect a page to open.
    anchor.get<RelativeTransform>().reltrans = {-20, 27, 0, 0};
    b.initComponents();
    return b;
}
// A tab of the open page that changes to `page`.
Button& tab(ShopWorld& w, const std::string& action, const std::string& page) {
    // The tab is not attached to the open page, so it does not go when that page is replaced. The
    // page's name travels as the action's argument.
    Entity& t = createEntityIn(w.scene(), "Tab").get();
    Button& b = t.add<Button>();
    b.setAction(action, page);
    return b;
}
// Checks the handle before following its entity, so a closed page reads as "none" instead of
// touching a removed entity.
std::string openName(const EntityHandle& h) { return alive(h) ? h.entity->info().archetypeName : "none"; }
}  // namespace

TEST(ShopMenus, TheBuildButtonOpensTheFirstPageAtItsDisplayAndClosesItAndATabReplacesItInPlace) {
    ShopWorld w;
    Entity& build = barButton(w, "DisplayNewMenu");
    // A reference, so the checks below see what each action writes into the scene's record.
    StationRecord& record = w.record();
    shopactions::displayNewMenu(build.get<Button>());
    ASSERT_EQ(openName(record.openMenu), "1x1ShopPanel");
    EXPECT_EQ(record.menuButton.entity, &build);
    const Vec4 at = record.openMenu.entity->get<Transform>().trans;
    EXPECT_FLOAT_EQ(at.x, 20.0f);
    EXPECT_FLOAT_EQ(at.y, -10.0f);

    // Copied before the change, because the record's own handle is overwritten with the new page.
    const EntityHandle first = record.openMenu;
    shopactions::newChangePanel(tab(w, "NewChangePanel", "2x1ShopPanel"));
    w.frame();
    EXPECT_FALSE(alive(first)) << "one page open at a time";
    ASSERT_EQ(openName(record.openMenu), "2x1ShopPanel");
    EXPECT_FLOAT_EQ(record.openMenu.entity->get<Transform>().trans.x, 20.0f) << "where the page before stood";

    testing::internal::CaptureStdout();
    shopactions::newChangePanel(tab(w, "NewChangePanel", "NoSuchPanel"));
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("NoSuchPanel"), std::string::npos) << said;
    // The first line break must be the last character, so exactly one line was printed. Empty
    // output would pass here too, as both sides would then be `npos`; the search for the name
    // above rules that out.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
    EXPECT_EQ(openName(record.openMenu), "2x1ShopPanel") << "a page named wrong leaves the open one";

    // The display is open now (its own update flips it on the click).
    build.get<DisplayComponent>().displaystatus_ = true;
    const EntityHandle open = record.openMenu;
    // The same action that opened the menu closes it when the display counts as open. The frame
    // lets the removal take effect before the handles are asked.
    shopactions::displayNewMenu(build.get<Button>());
    w.frame();
    EXPECT_FALSE(alive(open));
    EXPECT_FALSE(alive(record.openMenu));
}

TEST(ShopMenus, TheGuideOpensItsFirstPageChangesPageOnlyToAnotherAndClosesAgain) {
    ShopWorld w;
    Entity& info = barButton(w, "InfoBut");
    StationRecord& record = w.record();
    shopactions::infoBut(info.get<Button>());
    ASSERT_EQ(openName(record.openInfo), "InfoGeneral");
    EXPECT_FALSE(alive(record.openMenu)) << "the guide is kept apart from the build menu";

    const EntityHandle general = record.openInfo;
    shopactions::changeInfoPanel(tab(w, "ChangeInfoPanel", "InfoGeneral"));
    // The ids are compared because a page made anew would carry the same archetype name.
    EXPECT_EQ(record.openInfo.id, general.id) << "already on that page: nothing is made again";
    shopactions::changeInfoPanel(tab(w, "ChangeInfoPanel", "InfoCombos"));
    w.frame();
    EXPECT_FALSE(alive(general));
    ASSERT_EQ(openName(record.openInfo), "InfoCombos");
    // The new page takes over the place of the one before it, which opened at the display's y of
    // -10.
    EXPECT_FLOAT_EQ(record.openInfo.entity->get<Transform>().trans.y, -10.0f);

    // Set by hand, as in the build menu's test, so that the second call takes the closing path.
    info.get<DisplayComponent>().displaystatus_ = true;
    shopactions::infoBut(info.get<Button>());
    w.frame();
    EXPECT_FALSE(alive(record.openInfo));
}
