#include <gtest/gtest.h>

#include <filesystem>

#include "core/JsonRead.h"
#include "graphics/GraphicsClass.h"
#include "support/Files.h"
#include "support/GlWindow.h"
#include "support/ScratchFolder.h"

namespace {
std::map<std::string, int> ordersOf(GraphicsClass& g) {
    std::map<std::string, int> orders;
    for (const auto& [name, layer] : g.layers()) orders[name] = layer.order;
    return orders;
}
}  // namespace

TEST(LayersTest, EqualOrdersShiftTheEarlierLayersUp) {
    ScratchFolder folder;
    struct Case {
        const char* file;
        std::map<std::string, int> orders;
    };
    const Case cases[] = {
        // The second 3 takes 3; the first and everything at 3 or above move up.
        {R"({"Layer": [{"Layername": "A", "Layerorder": 3}, {"Layername": "B", "Layerorder": 5},
                       {"Layername": "C", "Layerorder": 1}, {"Layername": "D", "Layerorder": 3}]})",
         {{"A", 4}, {"B", 6}, {"C", 1}, {"D", 3}}},
        // No order: the previous entry's, which shifts that one up.
        {R"({"Layer": [{"Layername": "A", "Layerorder": 2}, {"Layername": "B"}, {"Layername": "C", "Layerorder": 0}]})",
         {{"A", 3}, {"B", 2}, {"C", 0}}},
        // The first entry without an order takes 0; a wrong type counts as none.
        {R"({"Layer": [{"Layername": "A"}, {"Layername": "B", "Layerorder": "7"}]})", {{"A", 1}, {"B", 0}}},
        // A name seen twice keeps its first order, but the shift happens.
        {R"({"Layer": [{"Layername": "A", "Layerorder": 1}, {"Layername": "B", "Layerorder": 2},
                       {"Layername": "A", "Layerorder": 1}]})",
         {{"A", 2}, {"B", 3}}},
        // Orders far off are refused like a wrong type, so that shifting
        // never runs past the largest order there is.
        {R"({"Layer": [{"Layername": "A", "Layerorder": 2147483647}, {"Layername": "B", "Layerorder": 2147483647},
                       {"Layername": "C", "Layerorder": -2147483648}, {"Layername": "D", "Layerorder": 1000000}]})",
         {{"A", 2}, {"B", 1}, {"C", 0}, {"D", 1000000}}},
    };
    for (const Case& c : cases) {
        folder.write("Data/Layer/layer.json", c.file);
        GraphicsClass g;
        EXPECT_EQ(ordersOf(g), c.orders) << c.file;
    }
    // A file of endless layers is cut at the most a game needs, with a line saying so.
    std::string many = R"({"Layer": [)";
    for (uint32_t i = 0; i <= GraphicsClass::kMaxLayers; ++i)
        many += (i ? "," : "") + std::string(R"({"Layername": "L)") + std::to_string(i) + R"(", "Layerorder": 0})";
    folder.write("Data/Layer/layer.json", many + "]}");
    testing::internal::CaptureStdout();
    GraphicsClass g;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(g.layers().size(), GraphicsClass::kMaxLayers);
    EXPECT_NE(out.find("Data/Layer/layer.json: more than 4096 layers"), std::string::npos) << out;
}

TEST(LayersTest, LookupsAndTheRewrittenFile) {
    ScratchFolder folder;
    folder.write("Data/Layer/layer.json",
                 R"({"Layer": [{"Layername": "Objects", "Layerorder": 1}, {"Layername": "Back", "Layerorder": 1}]})");
    GraphicsClass g;
    EXPECT_EQ(g.layerOrder("Objects"), 2);
    EXPECT_EQ(g.layerOrder("Nowhere"), -1);
    EXPECT_EQ(g.layerNameAt(1), "Back");
    EXPECT_EQ(g.layerNameAt(7), "Not found");
    EXPECT_EQ(g.findLayer("Nowhere"), nullptr);
    ASSERT_TRUE(g.saveLayers());
    EXPECT_FALSE(std::filesystem::exists("Data/Layer/.layer.json.tmp"));
    Json::Value saved;
    ASSERT_TRUE(json::parseFile("Data/Layer/layer.json", saved));
    // Name order, with the orders as shifted at load.
    ASSERT_EQ(saved["Layer"].size(), 2u);
    EXPECT_EQ(saved["Layer"][0]["Layername"].asString(), "Back");
    EXPECT_EQ(saved["Layer"][0]["Layerorder"].asInt(), 1);
    EXPECT_EQ(saved["Layer"][1]["Layername"].asString(), "Objects");
    EXPECT_EQ(saved["Layer"][1]["Layerorder"].asInt(), 2);
    GraphicsClass again;
    EXPECT_EQ(ordersOf(again), ordersOf(g));
}

TEST(LayersTest, AMissingOrDamagedLayerFileGivesTheShippedOrderAndADamagedOneIsKept) {
    ScratchFolder folder;
    std::map<std::string, int> shipped;
    for (const std::string& name : GraphicsClass::shippedLayers()) shipped[name] = int(shipped.size());
    folder.makeFolder("Data/Layer");
    testing::internal::CaptureStdout();
    {
        // Missing: nothing to lose, so the shipped order is written at exit.
        GraphicsClass missing;
        EXPECT_EQ(ordersOf(missing), shipped);
        EXPECT_TRUE(missing.saveLayers());
        GraphicsClass again;
        EXPECT_EQ(ordersOf(again), shipped);
    }
    for (const char* damaged : {"{\"Layer\": [", "", "[1, 2]", "{\"Layer\": 5}", "\x01garbage"}) {
        folder.write("Data/Layer/layer.json", damaged);
        GraphicsClass broken;
        EXPECT_EQ(ordersOf(broken), shipped) << damaged;
        EXPECT_FALSE(broken.saveLayers()) << damaged;
        broken.release();
        EXPECT_EQ(readFileText("Data/Layer/layer.json"), damaged) << "the person's file is kept";
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Layer file Data/Layer/layer.json not found; the shipped layer order is used\n"),
              std::string::npos)
        << out;
    // The report names the file, then the place and what is wrong there.
    EXPECT_NE(out.find("Failed to parse configuration\nData/Layer/layer.json:\n* Line 1, Column 12"), std::string::npos)
        << out;
    EXPECT_NE(out.find("Data/Layer/layer.json: not valid JSON; the shipped layer order is used and the file is kept as it is\n"),
              std::string::npos)
        << out;
    // A file that cannot be written over is reported, and nothing is lost.
    GraphicsClass g;
    EXPECT_FALSE(g.saveLayers("Data/NoSuchFolder/layer.json"));
}

// The order drawn with when the file is damaged is the order the game ships.
TEST(LayersTest, TheShippedOrderIsTheCommittedLayerFile) {
    ScratchFolder folder;
    folder.copyIn(std::filesystem::path(COMMITTED_DATA_DIR) / "Layer", "Data/Layer");
    GraphicsClass g;
    std::map<std::string, int> shipped;
    for (const std::string& name : GraphicsClass::shippedLayers()) shipped[name] = int(shipped.size());
    EXPECT_EQ(ordersOf(g), shipped);
}

TEST(CameraTest, AMoveStepsPerFrameAndStopsOnTheTarget) {
    ScratchFolder folder;
    GraphicsClass g;
    g.startCameraMove(2.0f, {10, 0, -100});
    int steps = 0;
    while (g.cameraMoving() && steps < 100) {
        g.stepCameraMove();
        ++steps;
    }
    EXPECT_EQ(steps, 5);
    EXPECT_FLOAT_EQ(g.camera().position.x, 10.0f);
    EXPECT_FALSE(g.zoomedIn());  // the same depth as home is no zoom
    g.startCameraMove(2.0f, {10, 0, -31});
    while (g.cameraMoving()) g.stepCameraMove();
    EXPECT_TRUE(g.zoomedIn());
    EXPECT_FLOAT_EQ(g.camera().position.z, -31.0f);
    g.resetCamera();
    EXPECT_FALSE(g.zoomedIn());
    EXPECT_FLOAT_EQ(g.camera().position.z, -100.0f);
}

TEST(CameraTest, ScreenToWorldUsesTheViewportAndTheHomeCamera) {
    GlWindow gl;
    ASSERT_TRUE(gl.ok());
    ScratchFolder folder;
    GraphicsClass g;
    g.initialise(&gl.context, &gl.window);
    gl.context.fitViewport(1280, 1024);  // bars: 0, 152, 1280 x 720
    Vec3 centre = g.screenToWorld(640, 152 + 360);
    EXPECT_NEAR(centre.x, 0.0f, 1e-4);
    EXPECT_NEAR(centre.y, 0.0f, 1e-4);
    Vec3 corner = g.screenToWorld(0, 152);
    EXPECT_NEAR(corner.x, -73.64f, 1e-3);
    EXPECT_NEAR(corner.y, 41.42f, 1e-3);  // window pixels count downwards
    g.startCameraMove(100.0f, {20, 20, -30});
    while (g.cameraMoving()) g.stepCameraMove();
    Vec3 still = g.screenToWorld(640, 152 + 360);
    EXPECT_NEAR(still.x, 0.0f, 1e-4);
    g.release();
}
