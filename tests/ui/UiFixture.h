#pragma once
// The interface fixtures. In process, UiWorld: a level of its own with a
// scene, a cursor and an input record, where the tests make buttons and
// panels on real entities, and Renderer: a renderer without a window on
// layers of its own. For the running game, namespace uifixture: a
// game folder with the fixture level "LU" (a menu row of Settings, Credits
// and ConfirmPanel buttons, a quit menu, speed buttons, a zoom button at
// (50, 0), buttons in an inactive and in an invisible scene, and buttons
// whose data is wrong) and a small sprite sheet of its own, so that every
// animation the interface plays exists.

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "core/InputState.h"
#include "core/Service.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "level/Hierarchy.h"
#include "support/GameRun.h"
#include "support/GameWorld.h"
#include "support/ScratchFolder.h"
#include "ui/BoxCollider.h"
#include "ui/MouseBehaviour.h"
#include "ui/Picking.h"

// A level "LW" with an active, visible scene "A", a mouse among the
// prototypes and an input record.
class UiWorld {
public:
    UiWorld() : world("LW") {
        world.start();
        scene = &world.current().addScene("A");
        scene->active = true;
        input = poolNew<InputState>();
        Service<InputState>::install(input);
        mouse = &createEntity("Fac_Default", true, "mouse").get();
        mouse->info().archetypeName = "mouse";
        mouse->add<Sprite>();
        mouse->add<BoxCollider>();
        mouse->add<MouseBehaviour>();
        mouse->get<Transform>().sca = {0.5f, 0.5f, 0, 0};
        ui::setMouse(mouse);
    }
    ~UiWorld() {
        ui::setMouse(nullptr);
        Service<InputState>::install(nullptr);
        poolDelete(input);
    }
    Entity& make(const std::string& archetype, float x, float y, float sx, float sy) {
        Entity& en = createEntityIn(*scene, archetype).get();
        en.info().archetypeName = archetype;
        en.add<Sprite>();
        en.add<BoxCollider>();
        Transform& t = en.get<Transform>();
        t.trans = {x, y, 0, 0};
        t.sca = {sx, sy, 0, 0};
        return en;
    }
    void pointAt(float x, float y) { mouse->get<Transform>().trans = {x, y, 0, 0}; }
    // A click waits this frame.
    void press() {
        input->keyState[vk::LButton] = KeyPressed;
        input->available[vk::LButton] = 1;
    }
    void release() { input->keyState[vk::LButton] = KeyUp; }

    LevelWorld world;
    Scene* scene = nullptr;
    InputState* input = nullptr;
    Entity* mouse = nullptr;
};

inline Entity& childOf(UiWorld& w, Entity& parent, const std::string& group, const std::string& archetype) {
    Entity& c = w.make(archetype, 0, 0, 1, 1);
    attachChild(parent, c, group);
    return c;
}

// A renderer without a window, on layers of its own; made before the world
// so that it outlives every sprite and text filed in it.
struct Renderer {
    ScratchFolder folder;
    std::unique_ptr<GraphicsClass> graphics;
    Renderer() {
        folder.write("Data/Layer/layer.json", R"({"Layer": [{"Layername": "Objects", "Layerorder": 0},
            {"Layername": "Menu", "Layerorder": 1}, {"Layername": "MenuKids", "Layerorder": 2},
            {"Layername": "Pause", "Layerorder": 3}, {"Layername": "PauseSetting22", "Layerorder": 4},
            {"Layername": "UIDisplay", "Layerorder": 5}]})");
        graphics = std::make_unique<GraphicsClass>();
        Service<GraphicsClass>::install(graphics.get());
    }
    ~Renderer() { Service<GraphicsClass>::install(nullptr); }
    std::size_t textsFiledFor(const Scene* scene) {
        std::size_t n = 0;
        for (auto& [name, layer] : graphics->layers()) {
            auto it = layer.buckets.find(scene);
            if (it != layer.buckets.end()) n += it->second.texts.size();
        }
        return n;
    }
};

namespace uifixture {

inline std::string sheetTga(int size) {
    std::string bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = char(size);
    bytes[14] = char(size);
    bytes[16] = 32;
    bytes[17] = 0x20;  // top row first
    bytes.append(std::size_t(size) * std::size_t(size) * 4, char(0xC0));
    return bytes;
}

inline std::string sheetJson() {
    const char* names[] = {"Mouse", "MouseClick", "Button", "Panel", "1XSpeed", "2XSpeed", "4XSpeed"};
    std::ostringstream out;
    out << R"({"frames": [)";
    int i = 0;
    for (const char* name : names) {
        if (i) out << ", ";
        out << R"({"filename": ")" << name << R"(%01", "frame": {"x": )" << (i % 4) * 4 << R"(, "y": )" << (i / 4) * 4
            << R"(, "w": 4, "h": 4}})";
        ++i;
    }
    out << R"(], "meta": {"size": {"w": 16, "h": 16}}})";
    return out.str();
}

// The fixture game folder, with its own Assets/ holding only the sheet.
inline void prepare(GameFolder& game) {
    namespace fs = std::filesystem;
    fs::remove(fs::path(game.path()) / "Assets");
    game.writeFile("Assets/Spritesheet.tga", sheetTga(16));
    game.writeFile("Assets/Spritesheet.json", sheetJson());
}

inline std::string key(int frame, int code) {
    std::ostringstream out;
    out << frame << " key " << code << " down\n" << frame + 1 << " key " << code << " up\n";
    return out.str();
}

inline int countOf(const Json::Value& stats, const std::string& scene, const std::string& archetype) {
    for (const Json::Value& s : stats["scenes"])
        if (s["name"].asString() == scene) return s["archetypes"].get(archetype, 0).asInt();
    return -1;
}

}  // namespace uifixture
