// The build menu's shop buttons: leased and affordable, a click puts the
// shop on the cursor.

#include <gtest/gtest.h>

#include "game/shop/CreateComponent.h"
#include "game/shop/ShopWorld.h"
#include "graphics/FontComponent.h"
#include "level/Hierarchy.h"
#include "script/ScriptComponent.h"

namespace {
CreateComponent& button(ShopWorld& w, const std::string& shop) {
    Entity& e = createEntityIn(w.scene(), "BuildTile").get();
    e.add<Sprite>();
    e.get<Transform>().trans = {50, 30, 0, 0};
    e.get<Transform>().sca = {3, 3, 0, 0};
    e.add<FontComponent>().records.emplace_back();
    CreateComponent& c = e.add<CreateComponent>();
    c.objectname = shop;
    return c;
}
Colour colourOf(CreateComponent& c) { return c.owner().get<Sprite>().colour; }
Entity* carried() { return ui::mouseBehaviour()->held(); }
}  // namespace

TEST(BuildButton, GreyUntilLeasedPinkWhenTooDearAndAClickPicksUpTheShop) {
    ShopWorld w;
    CreateComponent& c = button(w, "FastFoodOP");
    w.pointAt(50, 30);
    w.press();
    w.frame();
    EXPECT_EQ(colourOf(c), CreateComponent::kNotLeased);
    EXPECT_EQ(carried(), nullptr) << "not leased: whatever the money, nothing";
    EXPECT_EQ(c.owner().get<FontComponent>().records.front().text, "$75");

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
    for (int i = 0; i < 3; ++i) font.records.emplace_back();
    popUp.add<ScriptComponent>().addScript("InfoHover");
    attachChild(c.owner(), popUp, "DisplayComponent");
    auto texts = [&] {
        std::vector<std::string> out;
        for (const TextDetails& t : popUp.get<FontComponent>().records) out.push_back(t.text);
        return out;
    };
    popUp.initComponents();
    EXPECT_EQ(texts(), (std::vector<std::string>{"2", "$3.50", "-"})) << "no lease running";
    LeaseManager& m = LeaseManager::instance();
    m.toggle(1);
    m.commit();
    w.frame();
    EXPECT_EQ(texts(), (std::vector<std::string>{"2", "$3.50", std::to_string(m.duration[1])}));
}
