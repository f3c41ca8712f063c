// The menus: volume steps and labels, and the texts of an opened panel.

#include <gtest/gtest.h>

#include "core/JsonRead.h"
#include "graphics/FontComponent.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "level/ObjectFactory.h"
#include "ui/Button.h"
#include "ui/Menus.h"
#include "ui/UiFixture.h"

// Checks the volume arithmetic on its own, then a settings panel opened through a button's action.
// The first test feeds the stepped volume into the label and the label's offset, so the three
// functions are checked as a chain. The second registers a prototype as the "SettingsPanel"
// archetype and opens the panel from it. Both then carry texts with the same names, and the lookup
// by name must return the panel's.
TEST(MenuTest, VolumeStepsClampAndLabel) {
    struct Case {
        float volume;
        int direction;
        float after;
        const char* label;
        float offset;
    } cases[] = {
        {0.95f, 1, 1.0f, "10  /  10", -5.3f}, {0.05f, -1, 0.0f, "0  /  10", -3.65f},
        {0.7f, 0, 0.7f, "7  /  10", -3.65f},  {1.0f, 1, 1.0f, "10  /  10", -5.3f},
        {0.0f, -1, 0.0f, "0  /  10", -3.65f}, {0.5f, 1, 0.6f, "6  /  10", -3.65f},
    };
    for (const Case& c : cases) {
        const float v = ui::stepVolume(c.volume, c.direction);
        // A step is 0.1 and the result stays within 0 to 1: 0.95 up would be 1.05 and ends at 1.0,
        // while direction 0 leaves 0.7 alone.
        EXPECT_FLOAT_EQ(v, c.after) << c.volume;
        EXPECT_EQ(ui::volumeLabel(v), c.label) << c.volume;
        // The wider "10" label starts at -5.3, and the one-digit labels at -3.65.
        EXPECT_FLOAT_EQ(ui::volumeLabelOffset(v), c.offset) << c.volume;
    }
}

TEST(MenuTest, ALabelFoundByNameIsTheOpenPanelsNotThePrototypes) {
    Renderer r;
    UiWorld w;
    Entity& prototype = createEntity("Fac_Default", true, "").get();
    prototype.info().archetypeName = "SettingsPanel";
    prototype.add<Sprite>();
    Json::Value texts;
    ASSERT_TRUE(json::parseText(
        R"({"textdetails": {"0": {"nameid": "bgmid", "text": "7  /  10"}, "1": {"nameid": "sfxid"}}})", texts));
    prototype.add<FontComponent>().read(texts);
    // The archetype must be registered before the action runs, since the panel is opened under
    // this name.
    ObjectFactory::instance().archetypes["SettingsPanel"] = prototype.info().handle;
    prototype.initComponents();  // as the default level's init does
    EXPECT_EQ(r.graphics->findText("bgmid"), nullptr) << "a prototype's text is never found";

    Entity& menu = w.make("Menu", 0, 0, 10, 10);
    Button& opener = childOf(w, menu, "Canvas", "Opener").add<Button>();
    opener.setAction("Settings", "");
    opener.action(opener);
    ParentComponent::Group* opened = opener.owner().get<ParentComponent>().getChildren("Setting");
    ASSERT_TRUE(opened && opened->size() == 1);
    Entity& panel = opened->front()->owner();
    for (const char* id : {"bgmid", "sfxid"}) {
        TextDetails* found = r.graphics->findText(id);
        ASSERT_TRUE(found) << id;
        // The names match on both components, so the owner is what tells the panel's record from
        // the prototype's.
        EXPECT_EQ(found->owner, &panel.get<FontComponent>()) << id;
        EXPECT_EQ(found->layer, "PauseSetting22") << id;
    }
    EXPECT_EQ(r.textsFiledFor(prototype.info().handle.scene), 0u) << "nor is it drawn";
    // One for "bgmid" and one for "sfxid", which has no text of its own.
    EXPECT_EQ(r.textsFiledFor(w.scene), 2u);
    // The prototype's record goes without taking the panel's name along.
    prototype.remove<FontComponent>();
    EXPECT_EQ(r.graphics->findText("bgmid"), &panel.get<FontComponent>().records.front());
}
