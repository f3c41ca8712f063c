// Plot rows, building, selling and the shops' place in their station.

#include <gtest/gtest.h>

#include "game/controller/GlobalGC.h"
#include "game/shop/Leases.h"
#include "game/shop/ShopInfo.h"
#include "game/shop/ShopStats.h"
#include "game/shop/ShopTypes.h"
#include "game/shop/ShopWorld.h"
#include "game/shop/ShutterBehaviour.h"
#include "game/station/StationBehaviour.h"
#include "game/station/WalkerAI.h"
#include "graphics/SpriteSheet.h"
#include "level/Hierarchy.h"
#include "ui/Button.h"

namespace {
using Names = std::vector<std::string>;

// The size is turned into an int so that it compares with plain numbers without mixing signed and
// unsigned.
int shopsListed(ShopWorld& w) { return int(w.record().shops.size()); }
}  // namespace

// spanAround() works on numbers alone, so the rules for placing a shop are checked here without a
// world or a row of plots.
TEST(PlotSpan, WhereAShopLandsAroundTheNearestPlot) {
    struct Case {
        int nearest, size;
        bool right;  // the cursor on or right of the plot's centre
        int count;
        bool fits;
        int first, last;
    };
    // The two ends are not treated alike. Size 3 at plot 0 would begin at -1 and is moved to 0..2,
    // while size 3 at plot 5 would end at 6 and is refused. Being moved does not help a shop wider
    // than the row: 0..2 does not fit into two plots.
    const Case cases[] = {
        {2, 1, false, 6, true, 2, 2},                                 // one unit: the plot itself
        {2, 3, false, 6, true, 1, 3},                                 // odd: centred
        {0, 3, false, 6, true, 0, 2},                                 // past the left end: pulled back to 0
        {5, 3, false, 6, false, 0, 0},                                // past the right end: no fit
        {4, 3, false, 6, true, 3, 5},                                 // flush with the right end
        {2, 2, false, 6, true, 1, 2},                                 // even, cursor left: leans left
        {2, 2, true, 6, true, 2, 3},                                  // even, cursor on or right: leans right
        {5, 2, true, 6, false, 0, 0},                                 // leaning right off the end
        {5, 2, false, 6, true, 4, 5},  {0, 2, false, 6, true, 0, 1},  // leaning left off the start
        {0, 3, false, 2, false, 0, 0},                                // wider than the row
        {6, 1, false, 6, false, 0, 0},                                // no such plot
    };
    for (const Case& c : cases) {
        const PlotSpan s = spanAround(c.nearest, c.size, c.right, c.count);
        SCOPED_TRACE(testing::Message() << "nearest " << c.nearest << " size " << c.size << " right " << c.right);
        EXPECT_EQ(s.fits, c.fits);
        // The first and last plot are compared only for a span that fits. The zeros in the refused
        // cases are fillers and promise nothing.
        if (c.fits) {
            EXPECT_EQ(s.first, c.first);
            EXPECT_EQ(s.last, c.last);
        }
    }
}

TEST(PlotRow, PlotsAreLaidOutFromTheLeftEdgeAndOnlyEmptyUnburntPlotsAreFree) {
    ShopWorld w;
    EXPECT_EQ(w.layout(), (Names{"emptyshop", "emptyshop", "emptyshop", "emptyshop", "emptyshop", "StairsOP"}));
    // Plots are 9 units wide and six of them make 54, so the row runs from -27 to 27. Plot 0 has
    // its centre half a plot in, at -22.5, and plot 5 has its centre at 22.5.
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(w.row().plot(i)->get<Transform>().trans.x, 9.0f * i - 22.5f);
    // An instance's name carries its id; the row still knows an empty plot.
    EXPECT_NE(w.row().plot(0)->info().name, "emptyshop");
    // Both ends of a span belong to it: 0..4 is the five empty plots, and 3..5 takes in the stairs
    // on plot 5.
    EXPECT_TRUE(w.row().spanFree(0, 4));
    EXPECT_FALSE(w.row().spanFree(3, 5)) << "the stairs are no empty plot";
    EXPECT_EQ(shopsListed(w), 0) << "empty plots never enter the record";

    // A fire on a plot inside the span, not only on its first plot, refuses it.
    const int32_t burning = w.row().plot(2)->info().handle.id;
    // The hook answers for plot 2 alone, recognised by its id. The spans 1..3 and 2..2 contain it
    // and are refused, while 3..4 begins just past it and stays free.
    plotHooks().burning = [burning](Entity& p) { return p.info().handle.id == burning; };
    EXPECT_FALSE(w.row().spanFree(1, 3));
    EXPECT_FALSE(w.row().spanFree(2, 2));
    EXPECT_TRUE(w.row().spanFree(3, 4));
    // Building asks the same question as spanFree(): 0..2 ends on the burning plot, so no shop is
    // made.
    EXPECT_EQ(w.build("CineOP", 0, 2), nullptr);
}

TEST(PlotRow, TheCarriedShopTintsItsSpanAndAClickThereBuildsIt) {
    ShopWorld w;
    w.carry("BarOP");
    // The two-unit shop on the pointer stands centred on it: just left of
    // plot 2's centre it covers more of plot 1, just right more of plot 3.
    auto tints = [&w] {
        std::vector<Colour> all;
        for (int i = 0; i < 6; ++i) all.push_back(w.row().plot(i)->get<Sprite>().colour);
        return all;
    };
    const Colour plain = BlockBehaviour::kPlain, free = BlockBehaviour::kFree;
    // Plot 2 has its centre at 9 * 2 - 22.5 = -4.5. The pointer at -5 is left of it and gives
    // plots 1 and 2, at -4 it is right of it and gives plots 2 and 3.
    w.pointAt(-5.0f, -15.5f);
    w.frame();
    EXPECT_EQ(tints(), (std::vector<Colour>{plain, free, free, plain, plain, plain}));
    w.pointAt(-4.0f, -15.5f);
    w.frame();
    EXPECT_EQ(tints(), (std::vector<Colour>{plain, plain, free, free, plain, plain}));
    // Over the stairs the span is taken: red, and a click builds nothing.
    w.pointAt(22.0f, -15.5f);
    w.press();
    w.frame();
    // At 22 the nearest plot is the stairs, centred on 22.5, and the pointer is left of that
    // centre, so the span is 4..5. Plot 4 is empty but turns red as well, because the span is
    // judged as a whole.
    EXPECT_EQ(w.row().plot(4)->get<Sprite>().colour, BlockBehaviour::kTaken);
    EXPECT_EQ(w.row().plot(5)->get<Sprite>().colour, BlockBehaviour::kTaken);
    EXPECT_FLOAT_EQ(w.money(), 1000.0f);

    // The shop is not picked up again here: the refused click left it in the hand, and this second
    // click is the one that builds it.
    w.pointAt(-5.0f, -15.5f);
    w.press();
    w.frame();
    // A shop's name stands at its first plot only. The other plots it covers read as an empty
    // string, which is different from an empty plot's "emptyshop".
    EXPECT_EQ(w.layout(), (Names{"emptyshop", "BarOP", "", "emptyshop", "emptyshop", "StairsOP"}));
    EXPECT_FLOAT_EQ(w.money(), 1000.0f - 131.0f);
    EXPECT_EQ(ui::mouseBehaviour()->held(), nullptr) << "the cursor's shop became the shop";
    w.frame();
    // One BarOP must remain. A second one would mean that the carried shop had been left behind
    // beside the built one.
    EXPECT_EQ(entitiesOf(w.scene(), "BarOP").size(), 1u);
    // With nothing in the hand the tints must go. The row can have no entity at a plot, so each
    // one is checked before its sprite is read.
    for (int i = 0; i < 6; ++i)
        if (Entity* p = w.row().plot(i)) {
            EXPECT_EQ(p->get<Sprite>().colour, BlockBehaviour::kPlain);
        }
}

TEST(PlotRow, AShopStillCarriedAtMidnightGoesUnbuiltAndUnpaid) {
    ShopWorld w;
    w.carry("BarOP");
    w.pointAt(-4.0f, -15.5f);
    w.frame();
    ASSERT_NE(ui::mouseBehaviour()->held(), nullptr);
    // Midnight is asked for directly instead of letting the clock run, and the hand is empty as
    // soon as the call returns. The click that follows therefore has nothing to build, though the
    // pointer still stands over free plots.
    dayConductor().ask(DayAsk::Midnight);
    EXPECT_EQ(ui::mouseBehaviour()->held(), nullptr);
    w.press();
    w.frames(2);
    EXPECT_EQ(w.layout()[1], "emptyshop");
    EXPECT_TRUE(entitiesOf(w.scene(), "BarOP").empty());
    EXPECT_FLOAT_EQ(w.money(), 1000.0f) << "nothing is charged to the day that ended";
}

TEST(Building, IsPaidFirstAndListsTheShopWithItsStation) {
    ShopWorld w;
    // Too little money: nothing is made, nothing is spent.
    w.money() = 100.0f;
    // The cinema costs 240, as the step from 1000 to 760 further down shows, so 100 is too little.
    // The refusal must come before anything is created, or an unpaid shop would be left in the
    // scene.
    EXPECT_EQ(w.build("CineOP", 0, 2), nullptr);
    EXPECT_FLOAT_EQ(w.money(), 100.0f);
    EXPECT_TRUE(entitiesOf(w.scene(), "CineOP").empty());
    EXPECT_EQ(w.layout()[0], "emptyshop");
    // A name that is no shop: one line, nothing built, nothing spent.
    testing::internal::CaptureStdout();
    EXPECT_EQ(w.build("NoSuchShop", 0, 0), nullptr);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("NoSuchShop"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
    EXPECT_FLOAT_EQ(w.money(), 100.0f);

    w.money() = 1000.0f;
    Entity* cine = w.build("CineOP", 0, 2);
    ASSERT_NE(cine, nullptr);
    EXPECT_FLOAT_EQ(w.money(), 760.0f);
    EXPECT_EQ(w.layout(), (Names{"CineOP", "", "", "emptyshop", "emptyshop", "StairsOP"}));
    // Three units from the left edge: its centre 1.5 units in.
    EXPECT_FLOAT_EQ(cine->get<Transform>().trans.x, -27.0f + 13.5f);
    ASSERT_EQ(shopsListed(w), 1);
    // The entry's key is 6, the same number that names the cinema's row in the combo tests. The
    // entry refers to the shop by its entity's id, which is compared with the handle here.
    EXPECT_EQ(w.record().shops.begin()->first, 6);
    EXPECT_EQ(w.record().shops.begin()->second.id, cine->info().handle.id);
    EXPECT_NE(shutterOf(*cine), nullptr);
    EXPECT_EQ(cine->get<Sprite>().currAnimation, "CineAnim") << "it opens first";
    // Plot 2 is the cinema's last unit and plot 3 is empty, so one taken unit at the edge of a
    // span is enough to refuse it.
    EXPECT_FALSE(w.row().spanFree(2, 3)) << "a built shop is no free plot";
}

TEST(Selling, TheShutterComesDownFirstThenThePlotsAreEmptyAndHalfThePriceReturns) {
    struct Case {
        const char* shop;
        int first, last;
        float refund;
    };
    // The refund is half the price with the fraction dropped: the bar's 131 gives 65 and the
    // cinema's 240 gives 120. The three shops are one, two and three units wide, so each width has
    // its shutter animation checked too.
    for (const Case& c : {Case{"FastFoodOP", 2, 2, 37}, Case{"BarOP", 1, 2, 65}, Case{"CineOP", 2, 4, 120}}) {
        SCOPED_TRACE(c.shop);
        ShopWorld w;
        Entity* shop = w.build(c.shop, c.first, c.last);
        ASSERT_NE(shop, nullptr);
        // The money is read after the shop has been paid for, so the difference later on is the
        // refund alone.
        const float before = w.money();
        // The sale destroys the shop. The handle is kept because it can still be asked about
        // afterwards, when the pointer no longer may be used.
        const EntityHandle handle = shop->info().handle;
        ShutterBehaviour* shutter = shutterOf(*shop);
        ASSERT_NE(shutter, nullptr);
        // While the shutter's animation runs nothing is sold.
        Sprite& s = shutter->owner().get<Sprite>();
        // The first call only starts the sale: it closes the shop and sends the shutter down. A
        // second call meanwhile is refused, otherwise the same shop could be refunded twice.
        EXPECT_TRUE(sellShop(*shop));
        EXPECT_FALSE(sellShop(*shop)) << "one sale at a time";
        EXPECT_TRUE(shop->get<EconomyComponent>().closed) << "passengers leave a shop being sold";
        EXPECT_TRUE(s.visible);
        // The animation goes by the number of plots, counting both ends: a bar on 1..2 is 2 - 1 +
        // 1 = 2 units wide.
        EXPECT_EQ(s.currAnimation, shutterAnimation(c.last - c.first + 1));
        w.frames(3);
        ASSERT_TRUE(alive(handle));
        EXPECT_FLOAT_EQ(w.money(), before);
        // Down: the next frame sells.
        s.isPlaying = false;
        w.frame();
        EXPECT_FALSE(alive(handle));
        EXPECT_FLOAT_EQ(w.money(), before + c.refund);
        // Each plot the shop covered is an empty plot of its own again, also for the wide shops
        // whose further plots had read as an empty string.
        Names expected{"emptyshop", "emptyshop", "emptyshop", "emptyshop", "emptyshop", "StairsOP"};
        EXPECT_EQ(w.layout(), expected);
        EXPECT_EQ(shopsListed(w), 0) << "a sold shop leaves its station's record";
        EXPECT_TRUE(entitiesOf(w.scene(), "Shutter").empty());
        EXPECT_TRUE(entitiesOf(w.scene(), "ShopInfo").empty());
        // Further frames pass in case the finished sale is still pending somewhere and would pay a
        // second time.
        w.frames(3);
        EXPECT_FLOAT_EQ(w.money(), before + c.refund) << "sold once";
    }
}

TEST(Selling, TheSellButtonOfTheInformationPanelSellsItsShop) {
    ShopWorld w;
    Entity* shop = w.build("FastFoodOP", 0, 0);
    ASSERT_NE(shop, nullptr);
    w.frame();
    std::vector<Entity*> buttons = entitiesOf(w.scene(), "ButtonSell");
    ASSERT_EQ(buttons.size(), 1u);
    Button& sell = buttons[0]->get<Button>();
    EXPECT_EQ(sell.buttontype_, "SellShop");
    // Closed for repair, the panel's button speeds the repair up instead.
    shop->get<EconomyComponent>().leased = true;
    shop->get<EconomyComponent>().Close();
    w.frame();
    EXPECT_EQ(sell.buttontype_, "SpeedUpRepair");
    EXPECT_EQ(buttons[0]->get<Sprite>().currAnimation, "FTInfo");
    // Closed because its lease lapsed, there is nothing to repair: it sells,
    // and once sold it no longer raises its type's lease price.
    shop->get<EconomyComponent>().leased = false;
    w.frame();
    ASSERT_EQ(sell.buttontype_, "SellShop");
    EXPECT_EQ(buttons[0]->get<Sprite>().currAnimation, "SellInfo");
    // A closed shop without a lease still counts among its type's shops for as long as it stands.
    // Only the finished sale brings the count from 1 to 0.
    EXPECT_EQ(countShopsByType()[std::size_t(shop->get<EconomyComponent>().shopid_)], 1);
    // The type is copied now because the shop and its components are gone by the time the last
    // check needs it.
    const int shopType = shop->get<EconomyComponent>().shopid_;
    // The button finds its shop by going up from its own entity, so the panel has to hang below
    // the shop it sells.
    ASSERT_EQ(shopAbove(*buttons[0]), shop);
    ASSERT_TRUE(sell.action);
    // The action is called as a click would call it, without moving the pointer onto the button.
    // It only puts in the request, and the shutter carries out the sale once its animation has
    // stopped.
    sell.action(sell);
    ShutterBehaviour& shutter = *shutterOf(*shop);
    EXPECT_TRUE(shutter.sellRequested);
    w.frames(3);
    EXPECT_EQ(w.layout()[0], "FastFoodOP") << "the shutter is still coming down";
    shutter.owner().get<Sprite>().isPlaying = false;
    w.frame();
    EXPECT_EQ(w.layout()[0], "emptyshop");
    EXPECT_EQ(countShopsByType()[std::size_t(shopType)], 0);
}

TEST(Shops, AVisitEarnsThePriceWithItsFactorsAndTheRepairIsPaidOnce) {
    ShopWorld w;
    Entity* shop = w.build("FastFoodOP", 0, 0);
    ASSERT_NE(shop, nullptr);
    EconomyComponent& e = shop->get<EconomyComponent>();
    EXPECT_EQ(e.saleAmount(), 3) << "3.5 a visit, truncated";
    e.comboModifer_ = 1.5;
    e.inCombo = 1;
    // 3.5 * 1.5 = 5.25 gives 5. The fraction is dropped at the end only: cutting the price to 3
    // first would give 4.5 and so 4.
    EXPECT_EQ(e.saleAmount(), 5);
    e.festivalBoost = true;
    e.eventModifer_ = 2.0;
    // 3.5 * 1.5 * 2 = 10.5 gives 10, so the two factors multiply.
    EXPECT_EQ(e.saleAmount(), 10);
    // None of the factors set above reaches this value, and it is not truncated either.
    EXPECT_DOUBLE_EQ(shopHooks().moneyPerEntry(*shop), 3.5) << "a visit cheers by the shop's own price";
    const float before = w.money();
    EXPECT_EQ(shopHooks().sale(*shop), 10) << "the visit says what it earned";
    EXPECT_FLOAT_EQ(w.money(), before + 10.0f);
    EXPECT_EQ(entitiesOf(w.scene(), "MoneyFeedback").size(), 1u);
    e.Close();
    // A closed shop returns 0 and leaves the money alone, so the caller can tell that nothing was
    // earned.
    EXPECT_EQ(shopHooks().sale(*shop), 0);
    EXPECT_FLOAT_EQ(w.money(), before + 10.0f) << "a closed shop sells nothing";

    // The repair's end costs a tenth of the price, or nothing happens.
    w.money() = 5.0f;
    // The repair costs 7 here, as the step from 100 to 93 below shows. With 5 in hand it is
    // refused as a whole: nothing is taken and the shop stays closed.
    EXPECT_FALSE(e.EndRepair());
    EXPECT_TRUE(e.closed);
    w.money() = 100.0f;
    EXPECT_TRUE(e.EndRepair());
    EXPECT_FALSE(e.closed);
    EXPECT_FLOAT_EQ(w.money(), 93.0f);
    EXPECT_EQ(shop->get<Sprite>().currAnimation, "FastFoodOP");
}

TEST(Shops, PassengersFindABuiltShopAndPayThere) {
    ShopWorld w;
    Entity* shop = w.build("FastFoodOP", 1, 1);
    ASSERT_NE(shop, nullptr);
    // The station's own passengers are put off practically for good. One of them could otherwise
    // use the shop and pay, and the money would no longer show what this passenger did.
    for (SpawnTimer& t : entitiesOf(w.scene(), "Station").at(0)->get<StationBehaviour>().timers) t.length = 1e9;
    Entity& p = *ObjectFactory::instance().instantiate("Player", "Sce1", false);
    p.get<Transform>().trans = {-40, -19, 0, 0};
    p.initComponents();
    startPassenger(p, 0, 8.0f);
    WalkerAI& walker = p.get<WalkerAI>();
    const float before = w.money();
    w.frame();
    EXPECT_EQ(walker.destination.entity.id, shop->info().handle.id) << "its first choice, the fast food";
    // A user is counted as soon as the passenger has chosen the shop, before it has walked there,
    // and the count is back at 0 once the visit is paid.
    EXPECT_EQ(shop->get<EconomyComponent>().users, 1);
    // The loop ends on the first frame that changes the money. The limit of 3000 frames keeps a
    // passenger who never arrives from hanging the test.
    for (int i = 0; i < 3000 && w.money() == before; ++i) w.frame();
    EXPECT_FLOAT_EQ(w.money(), before + 3.0f) << "3.5 a visit, truncated";
    EXPECT_EQ(shop->get<EconomyComponent>().users, 0);
}

TEST(Shops, PrototypesAndCarriedShopsNeverEnterARecord) {
    ShopWorld w;
    Entity& carried = w.carry("FastFoodOP");
    // The components of the carried shop are set up by hand, since that is where a built shop
    // would enter its station's record.
    carried.initComponents();
    EXPECT_FALSE(carried.get<EconomyComponent>().registered());
    Entity& prototype = *ObjectFactory::instance().archetypes.at("FastFoodOP").entity;
    // Being marked as listed must not be enough for a prototype. The flag is taken back right
    // after, because the prototype belongs to the factory's shared archetypes.
    prototype.get<EconomyComponent>().listed = true;
    prototype.initComponents();
    prototype.get<EconomyComponent>().listed = false;
    EXPECT_FALSE(prototype.get<EconomyComponent>().registered());
    EXPECT_EQ(shopsListed(w), 0);
}

TEST(Shops, TheReportListsEachStationsShopsAndTheLeases) {
    ShopWorld w;
    // The lease is chosen before the bar is built and never committed. That is enough for the new
    // shop to be leased and open, as the report shows below.
    LeaseManager::instance().toggle(5);
    Entity* bar = w.build("BarOP", 2, 3);
    ASSERT_NE(bar, nullptr);
    Json::Value stats;
    writeShopStats(stats);
    ASSERT_EQ(stats["shops"].size(), 1u);
    // The outer list is by station and the inner one holds that station's shops, so the first bar
    // of the first station is two levels down.
    const Json::Value& shop = stats["shops"][0]["shops"][0];
    EXPECT_EQ(stats["shops"][0]["scene"].asString(), "Sce1");
    EXPECT_EQ(shop["type"].asInt(), 5);
    EXPECT_EQ(shop["size"].asInt(), 2);
    // The slot is the first plot of the span 2..3, and the size of 2 gives the rest.
    EXPECT_EQ(shop["slot"].asInt(), 2);
    EXPECT_EQ(shop["capacity"].asInt(), 2);
    EXPECT_TRUE(shop["leased"].asBool());
    EXPECT_FALSE(shop["closed"].asBool());
    EXPECT_EQ(stats["leases"]["leases"].size(), 12u);
    // The list of leases begins with type 1, so the bar's type 5 is found at index 4.
    EXPECT_TRUE(stats["leases"]["leases"][4]["selected"].asBool());
    // The digest moves with a shop's state.
    const std::string before = shopDigest();
    // Only the state changes here, neither the shops nor their places, so a digest made from the
    // layout alone would stay the same.
    bar->get<EconomyComponent>().Close();
    EXPECT_NE(shopDigest(), before);
}

TEST(Building, AShopTheRowStartsWithHasItsShutterAndPanelLikeABuiltOne) {
    ShopWorld w;
    Entity& row = *ObjectFactory::instance().instantiate("Block", "Sce1", false);
    row.get<Transform>().trans = {0, -30, 0, 0};
    // The row's list has to be in place before initComponents(), which lays out the plots from it.
    row.get<BlockBehaviour>().plotArchetypes = {"FastFoodOP", "emptyshop"};
    row.initComponents();
    Entity* shop = row.get<BlockBehaviour>().plot(0);
    ASSERT_NE(shop, nullptr);
    EXPECT_NE(shutterOf(*shop), nullptr);
    ASSERT_TRUE(shop->has<ParentComponent>());
    const auto* panel = shop->get<ParentComponent>().getChildren("DisplayComponent");
    // The panel's group can be missing altogether, in which case the pointer is null, so it is
    // tested before the group is asked whether it is empty.
    EXPECT_TRUE(panel && !panel->empty());
    EXPECT_EQ(shutterOf(*row.get<BlockBehaviour>().plot(1)), nullptr) << "an empty plot has none";
}
