// The build menu's shop buttons: leased and affordable, a click puts the
// shop on the cursor.

#include <gtest/gtest.h>

#include "game/shop/CreateComponent.h"
#include "game/shop/ShopWorld.h"
#include "graphics/FontComponent.h"
#include "level/Hierarchy.h"
#include "script/ScriptComponent.h"

namespace {
// The tile is put together by hand instead of from an archetype, 3 by 3 at 50, 30, which is where
// the tests point the cursor. The component is returned, and its owner leads back to the entity.
CreateComponent& button(ShopWorld& w, const std::string& shop) {
    Entity& e = createEntityIn(w.scene(), "BuildTile").get();
    e.add<Sprite>();
    e.get<Transform>().trans = {50, 30, 0, 0};
    e.get<Transform>().sca = {3, 3, 0, 0};
    // The tests read records.front(), which is undefined on an empty vector, so one record must
    // exist.
    e.add<FontComponent>().records.emplace_back();
    CreateComponent& c = e.add<CreateComponent>();
    c.objectname = shop;
    return c;
}
Colour colourOf(CreateComponent& c) { return c.owner().get<Sprite>().colour; }
// Null means that the cursor carries nothing.
Entity* carried() { return ui::mouseBehaviour()->held(); }
}  // namespace

// The cursor stays on the button for the whole test, so what changes the outcome of a press is the
// lease, the money or a shop already carried. The steps run from the first obstacle to the last.
TEST(BuildButton, GreyUntilLeasedPinkWhenTooDearAndAClickPicksUpTheShop) {
    ShopWorld w;
    CreateComponent& c = button(w, "FastFoodOP");
    w.pointAt(50, 30);
    w.press();
    w.frame();
    EXPECT_EQ(colourOf(c), CreateComponent::kNotLeased);
    EXPECT_EQ(carried(), nullptr) << "not leased: whatever the money, nothing";
    EXPECT_EQ(c.owner().get<FontComponent>().records.front().text, "$75");

    // The fast food is type 1, and 70 lies just under its price of 75, so money is now the one
    // thing in the way.
    LeaseManager::instance().toggle(1);
    w.money() = 70.0f;
    w.frame();
    EXPECT_EQ(colourOf(c), CreateComponent::kTooDear);
    w.press();
    w.frame();
    EXPECT_EQ(carried(), nullptr);

    w.money() = 1000.0f;
    w.frame();
    EXPECT_EQ(colourOf(c), CreateComponent::kPlain) << "the hover look follows last frame's state";
    w.frame();
    EXPECT_EQ(colourOf(c), CreateComponent::kHover) << "under the cursor";
    w.press();
    w.frame();
    ASSERT_NE(carried(), nullptr);
    EXPECT_EQ(carried()->info().archetypeName, "FastFoodOP");
    EXPECT_FLOAT_EQ(w.money(), 1000.0f) << "paid when it is put down, not now";
    EXPECT_FALSE(carried()->get<EconomyComponent>().registered());
    // The id shows that the carried shop was not swapped for a new one. The count below is needed
    // too, since a second shop made but not carried would leave the id as it was.
    const int32_t first = carried()->info().handle.id;
    w.press();
    w.frame();
    EXPECT_EQ(carried()->info().handle.id, first) << "a second click while carrying picks up nothing";
    EXPECT_EQ(entitiesOf(w.scene(), "FastFoodOP").size(), 1u);
}

TEST(BuildButton, ANameThatIsNoShopIsSaidOnceAndBuildsNothing) {
    ShopWorld w;
    CreateComponent& c = button(w, "NoSuchShop");
    w.pointAt(50, 30);
    testing::internal::CaptureStdout();
    // Three frames with a press in each give the message the chance to repeat, and the newline
    // count then shows that it did not.
    for (int i = 0; i < 3; ++i) {
        w.press();
        w.frame();
    }
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("NoSuchShop"), std::string::npos);
    EXPECT_EQ(carried(), nullptr);
    EXPECT_FALSE(c.enabled);
    EXPECT_FLOAT_EQ(w.money(), 1000.0f);
}

TEST(BuildButton, ItsPopUpShowsWhatTheShopHoldsAndEarnsAndTheDaysItsLeaseStillRuns) {
    ShopWorld w;
    CreateComponent& c = button(w, "FastFoodOP");
    Entity& popUp = createEntityIn(w.scene(), "BuildTileInfo").get();
    popUp.add<Sprite>();
    FontComponent& font = popUp.add<FontComponent>();
    // One record each for the capacity, the income of a visit and the days of the lease, in the
    // order texts() returns them.
    for (int i = 0; i < 3; ++i) font.records.emplace_back();
    popUp.add<ScriptComponent>().addScript("InfoHover");
    attachChild(c.owner(), popUp, "DisplayComponent");
    auto texts = [&] {
        std::vector<std::string> out;
        for (const TextDetails& t : popUp.get<FontComponent>().records) out.push_back(t.text);
        return out;
    };
    // The script is added and the pop-up attached before this call, and the texts are expected
    // right after it with no frame in between, so the initialisation itself must fill them in.
    popUp.initComponents();
    EXPECT_EQ(texts(), (std::vector<std::string>{"2", "$3.50", "-"})) << "no lease running";
    LeaseManager& m = LeaseManager::instance();
    m.toggle(1);
    // Choosing the lease is not enough to show days; the commit starts it, and the next frame
    // brings the number into the pop-up.
    m.commit();
    w.frame();
    EXPECT_EQ(texts(), (std::vector<std::string>{"2", "$3.50", std::to_string(m.duration[1])}));
}

// A button that cannot be used says why on the strip over its pop-up, by the
// first thing in the way; a full row is in the way too, and stops the click.
TEST(BuildButton, ItsStripSaysWhyItCannotBeUsedAndShowsNothingWhenItCan) {
    ShopWorld w;
    CreateComponent& c = button(w, "FastFoodOP");
    Entity& strip = createEntityIn(w.scene(), "BuildTileWhy").get();
    strip.add<Sprite>();
    strip.add<FontComponent>().records.emplace_back();
    strip.add<ScriptComponent>().addScript("BuildReason");
    attachChild(c.owner(), strip, "DisplayComponent");
    strip.initComponents();
    // Runs a frame before reading, so each call answers for the state set just before it.
    auto says = [&] {
        w.frame();
        return strip.get<FontComponent>().records.front().text;
    };
    const float shown = 1.0f, hidden = 0.0f;
    // The purse holds 1000 here, enough for the shop, so the missing lease is the one reason that
    // can be given.
    EXPECT_EQ(says(), "Not leased");
    EXPECT_EQ(strip.get<Sprite>().colour.a, shown);
    LeaseManager::instance().toggle(1);
    w.money() = 70.0f;
    EXPECT_EQ(says(), "Needs $75") << "leased, but the purse is short";
    // Far more than the row will cost, so that once the plots are full, money cannot be the reason
    // shown.
    w.money() = 10000.0f;
    EXPECT_EQ(says(), "");
    EXPECT_EQ(strip.get<Sprite>().colour.a, hidden);
    EXPECT_TRUE(c.enabled);

    // Every empty plot of the station's one row taken (stairs stand on some):
    // no room for even the smallest shop.
    const int plots = w.row().plotCount();
    for (int i = 0; i < plots; ++i) {
        // The stairs' plot is not free and is passed over, so a null from the build below is a
        // real failure.
        if (w.row().spanFree(i, i)) {
            ASSERT_NE(w.build("FastFoodOP", i, i), nullptr) << "plot " << i;
        }
    }
    EXPECT_EQ(says(), "No free plot for a size-1 shop");
    EXPECT_EQ(colourOf(c), CreateComponent::kNoRoom);
    EXPECT_FALSE(c.enabled);
    w.pointAt(50, 30);
    w.press();
    w.frame();
    EXPECT_EQ(carried(), nullptr) << "nothing to carry to a full row";
}
