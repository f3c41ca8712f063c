/*
 * Checks in which layer an entity's text records are filed when the entity is initialised, moved
 * to another layer or stripped of its font component. Each test builds a TextWorld, makes entities
 * in its scene from JSON text and moves layers through the graphics object. The outcome is read
 * from two sides: the layer name held in the record, and the bucket the layer keeps for the scene.
 * Both have to change together, so the tests compare the two after a move.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/Engine.h"
#include "core/JsonRead.h"
#include "core/Service.h"
#include "graphics/FontComponent.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "support/GlWindow.h"

namespace {
// The folder is declared first, so it exists before the constructor writes into it and goes last,
// after the graphics object.
struct TextWorld {
    ScratchGameFolder folder{false};
    std::unique_ptr<GraphicsClass> graphics;
    std::unique_ptr<Level> level;
    Scene* scene = nullptr;
    TextWorld() {
        // The orders 0, 1 and 2 follow one another, then comes a gap up to 5. The tree test below
        // needs that gap, since nothing follows MenuKids directly.
        folder.write("Data/Layer/layer.json", R"({"Layer": [{"Layername": "Objects", "Layerorder": 0},
            {"Layername": "Menu", "Layerorder": 1}, {"Layername": "MenuKids", "Layerorder": 2},
            {"Layername": "UIDisplay", "Layerorder": 5}]})");
        // The layers are read in this constructor, so the layer file has to be written before it.
        graphics = std::make_unique<GraphicsClass>();
        Service<GraphicsClass>::install(graphics.get());
        level = std::make_unique<Level>("LText");
        scene = &level->addScene("Sce1");
    }
    ~TextWorld() {
        // The level ends while the graphics object is still installed and alive, because font
        // components take their texts out of its layers when they go.
        level.reset();
        Service<GraphicsClass>::install(nullptr);
    }
    // Leaves initComponents to the caller, so that a test can first add a sprite or a parent,
    // which decide the layer of the texts.
    Entity& entity(const char* recordsJson) {
        Entity& e = createEntityIn(*scene, "t").get();
        Json::Value records;
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning a reference cannot do.
        EXPECT_TRUE(json::parseText(recordsJson, records));
        e.add<FontComponent>().read(records);
        return e;
    }
    // Counts the texts of this world's scene only. The name must be one of the four layers written
    // above, as the pointer is used unchecked.
    std::size_t filedIn(const char* layer) {
        Layer* l = graphics->findLayer(layer);
        auto it = l->buckets.find(scene);
        // No bucket counts as 0, the same as an empty one; a test that must tell them apart looks
        // at the buckets itself.
        return it == l->buckets.end() ? 0 : it->second.texts.size();
    }
};
}  // namespace

TEST(FontComponentTest, RecordsAreFiledWithTheSpriteOrInTheInterfaceLayer) {
    TextWorld w;
    const char* records = R"({"textdetails": {"0": {"text": "a", "layer": "Menu", "nameid": "label"},
                                              "1": {"text": "b", "scale": 2, "isactive": false}}})";
    // Record "0" asks for Menu and record "1" names no layer. Without a sprite both end up in
    // UIDisplay.
    Entity& bare = w.entity(records);
    bare.initComponents();
    bare.initComponents();  // attached once only
    FontComponent& font = bare.get<FontComponent>();
    ASSERT_EQ(font.records.size(), 2u);
    EXPECT_EQ(font.records.front().layer, "UIDisplay");  // whatever the file said
    EXPECT_EQ(w.filedIn("UIDisplay"), 2u);
    // Inactive records stay filed and findable.
    EXPECT_EQ(w.graphics->findText("label"), &font.records.front());

    Entity& withSprite = w.entity(records);
    withSprite.add<Sprite>();
    withSprite.get<Sprite>().read(Json::Value(Json::objectValue));
    // The sprite moves before the texts are attached, so they are filed straight into its layer,
    // even record "1", which names none.
    w.graphics->changeLayer(withSprite.get<Sprite>(), "Menu");
    withSprite.initComponents();
    EXPECT_EQ(w.filedIn("Menu"), 2u);
    // Two records with one nameid: the first keeps it.
    EXPECT_EQ(w.graphics->findText("label"), &font.records.front());

    Json::Value out;
    font.write(out);
    EXPECT_EQ(out["textdetails"]["1"]["text"].asString(), "b");
    EXPECT_EQ(out["textdetails"]["1"]["isactive"].asBool(), false);
    EXPECT_FLOAT_EQ(out["textdetails"]["1"]["scale"].asFloat(), 2.0f);
    // The input gave no fontname, so writing fills in the default.
    EXPECT_EQ(out["textdetails"]["0"]["fontname"].asString(), "ROCKEB.ttf");

    // Destroying either holder of the name takes the name away.
    withSprite.remove<FontComponent>();
    EXPECT_EQ(w.graphics->findText("label"), nullptr);
    EXPECT_EQ(w.filedIn("Menu"), 0u);
    bare.remove<FontComponent>();
    // The scene's whole bucket is erased with its last text, which filedIn could not show.
    EXPECT_EQ(w.graphics->layers().at("UIDisplay").buckets.count(w.scene), 0u);
}

TEST(FontComponentTest, AParentsLayerChangeLiftsItsChildrenOneLayerUp) {
    TextWorld w;
    Entity& parent = createEntityIn(*w.scene, "p").get();
    parent.add<Sprite>();
    Entity& child = w.entity(R"({"textdetails": {"0": {"text": "price"}}})");
    child.add<Sprite>();
    attachChild(parent, child, "Kids");
    child.initComponents();
    ASSERT_EQ(child.get<FontComponent>().records.front().layer, "Objects");
    // Menu has order 1, so the child goes to order 2, MenuKids, with its sprite and its text.
    w.graphics->changeLayer(parent.get<Sprite>(), "Menu");
    EXPECT_EQ(parent.get<Sprite>().layerName, "Menu");
    EXPECT_EQ(child.get<Sprite>().layerName, "MenuKids");
    EXPECT_EQ(child.get<FontComponent>().records.front().layer, "MenuKids");
    // The text has to change buckets too; a new name in the record alone would leave this at 0.
    EXPECT_EQ(w.filedIn("MenuKids"), 1u);
}

// A tree is drawn one layer per generation, each a unit lower in z. Where no
// layer follows (the layer file's last, or a gap in its orders), the deeper
// generations share the last one instead of leaving every layer.
TEST(FontComponentTest, ATreeTakesOneLayerPerGenerationAndTheLastLayerKeepsTheRest) {
    TextWorld w;
    Entity& root = createEntityIn(*w.scene, "root").get();
    root.add<Sprite>();
    Entity& child = w.entity(R"({"textdetails": {"0": {"text": "child"}}})");
    child.add<Sprite>();
    Entity& grandchild = createEntityIn(*w.scene, "grandchild").get();
    grandchild.add<Sprite>();
    // The deepest entity has a text but no sprite, so its record alone shows which layer reached
    // it.
    Entity& greatGrandchild = w.entity(R"({"textdetails": {"0": {"text": "deepest"}}})");
    attachChild(root, child, "Kids");
    attachChild(child, grandchild, "Kids");
    attachChild(grandchild, greatGrandchild, "Kids");
    root.initComponents();  // the children through their parents

    testing::internal::CaptureStdout();
    // Root, child and grandchild take orders 0, 1 and 2. The fourth generation would need order 3,
    // which the file lacks, so it stays in MenuKids.
    w.graphics->setLayerTree(root, "Objects", 0.0f);
    EXPECT_EQ(root.get<Sprite>().layerName, "Objects");
    EXPECT_EQ(child.get<Sprite>().layerName, "Menu");
    EXPECT_EQ(child.get<FontComponent>().records.front().layer, "Menu");
    EXPECT_EQ(child.get<RelativeTransform>().reltrans.z, -1.0f);
    EXPECT_EQ(grandchild.get<Sprite>().layerName, "MenuKids");
    EXPECT_EQ(grandchild.get<RelativeTransform>().reltrans.z, -2.0f);
    EXPECT_EQ(greatGrandchild.get<FontComponent>().records.front().layer, "MenuKids");
    EXPECT_EQ(w.filedIn("MenuKids"), 1u);

    // The topmost layer keeps a sprite's children with it.
    w.graphics->changeLayer(root.get<Sprite>(), "UIDisplay");
    for (Entity* e : {&root, &child, &grandchild}) EXPECT_EQ(e->get<Sprite>().layerName, "UIDisplay");
    EXPECT_EQ(w.filedIn("UIDisplay"), 2u) << "both texts";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no layer is ever missing";
}
