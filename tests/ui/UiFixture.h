#pragma once
// The interface fixture: a game folder with the fixture level "LU" (a menu
// row of Settings, Credits and ConfirmPanel buttons, a quit menu, speed
// buttons, a zoom button at (50, 0), buttons in an inactive and in an invisible scene, and buttons
// whose data is wrong) and a small sprite sheet of its own, so that every
// animation the interface plays exists.

#include <filesystem>
#include <sstream>
#include <string>

#include "support/GameRun.h"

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

// Moves to (x, y) at `frame`, presses the left button one frame later and
// lets it go the frame after.
inline std::string click(int frame, float x, float y) {
    std::ostringstream out;
    out << frame << " move " << x << " " << y << "\n" << frame + 1 << " ldown\n" << frame + 2 << " lup\n";
    return out.str();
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
