/*
 * Files text records in the per-scene buckets of a layer, registers them by nameid, moves them to
 * and from JSON, and draws them. attach ties a record to its owner, scene and placement, then
 * files and registers it; moveToLayer refiles it later, and the destructor takes it out again. A
 * bucket holds the record's bare address, so filedLayer and filedScene remember where that address
 * has to be removed. drawTextDetails turns an attached record into a position and a glyph scale
 * for the TextRenderer.
 */
#include "graphics/TextDetails.h"

#include <algorithm>
#include <iostream>

#include "engine/Engine.h"
#include "engine/JsonRead.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "level/Level.h"

namespace {
GraphicsClass* graphics() { return Engine::instance().graphics; }
}  // namespace

TextDetails::TextDetails(const TextDetails& o)
    : nameid(o.nameid),
      text(o.text),
      scale(o.scale),
      colour(o.colour),
      layer(o.layer),
      isactive(o.isactive),
      fontname(o.fontname) {
    std::copy(std::begin(o.offset), std::end(o.offset), offset);
}

TextDetails& TextDetails::operator=(const TextDetails& o) {
    if (this == &o) return *this;
    nameid = o.nameid;
    text = o.text;
    std::copy(std::begin(o.offset), std::end(o.offset), offset);
    scale = o.scale;
    colour = o.colour;
    // A filed record keeps its own layer name, because its address stays in that layer's bucket.
    // Owner, scene and placement are not copied either.
    if (!filedLayer) layer = o.layer;
    isactive = o.isactive;
    fontname = o.fontname;
    return *this;
}

TextDetails::~TextDetails() {
    // Once engineStopped is set, neither the buckets nor the graphics object is touched.
    if (engineStopped) return;
    unfile();
    GraphicsClass* g = graphics();
    if (g && !nameid.empty() && owner) g->forgetText(nameid, this);
}

void TextDetails::attach(const void* ownerComponent, const Scene* ownerScene, const Placement* ownerPlacement,
                         const std::string& layerName) {
    owner = ownerComponent;
    scene = ownerScene;
    placement = ownerPlacement;
    // unfile searches under filedScene, so it finds the old bucket although scene has just
    // changed.
    unfile();
    layer.clear();
    fileInLayer(layerName);
    if (GraphicsClass* g = graphics()) g->registerText(nameid, this);
}

// Callers unfile first: a record filed twice would sit in two buckets while only the last one is
// remembered. An unknown layer leaves the record in no bucket but still stores the name.
void TextDetails::fileInLayer(const std::string& name) {
    GraphicsClass* g = graphics();
    if (!g) return;
    Layer* found = g->findLayer(name);
    layer = name;
    if (!found) {
        std::cout << "Layer not found: " << name << std::endl;
        return;
    }
    filedLayer = found;
    filedScene = scene;
    found->buckets[scene].texts.push_back(this);
}

void TextDetails::unfile() {
    if (!filedLayer) return;
    auto it = filedLayer->buckets.find(filedScene);
    if (it != filedLayer->buckets.end()) {
        auto& texts = it->second.texts;
        texts.erase(std::remove(texts.begin(), texts.end(), this), texts.end());
        // An emptied bucket is dropped; buckets[scene] creates it again at the next filing.
        if (it->second.empty()) filedLayer->buckets.erase(it);
    }
    filedLayer = nullptr;
    filedScene = nullptr;
}

void TextDetails::moveToLayer(const std::string& name) {
    if (name == layer) return;
    unfile();
    layer.clear();
    fileInLayer(name);
}

// Only stores values: a layer or nameid read here changes no bucket and no registration.
void TextDetails::read(const Json::Value& r) {
    const Json::Value& o = json::member(r, "offset");
    if (o.isObject()) {
        json::readFloat(o, "x", offset[0]);
        json::readFloat(o, "y", offset[1]);
        json::readFloat(o, "z", offset[2]);
        json::readFloat(o, "w", offset[3]);
    }
    const Json::Value& c = json::member(r, "color");
    if (c.isObject()) {
        json::readFloat(c, "r", colour.r);
        json::readFloat(c, "g", colour.g);
        json::readFloat(c, "b", colour.b);
        json::readFloat(c, "a", colour.a);
    }
    json::readString(r, "text", text);
    json::readString(r, "nameid", nameid);
    json::readFloat(r, "scale", scale);
    json::readString(r, "fontname", fontname);
    json::readString(r, "layer", layer);
    json::readBool(r, "isactive", isactive);
}

void TextDetails::write(Json::Value& r) const {
    Json::Value o;
    o["x"] = offset[0];
    o["y"] = offset[1];
    o["z"] = offset[2];
    o["w"] = offset[3];
    r["offset"] = o;
    Json::Value c;
    c["r"] = colour.r;
    c["g"] = colour.g;
    c["b"] = colour.b;
    c["a"] = colour.a;
    r["color"] = c;
    r["text"] = text;
    r["nameid"] = nameid;
    r["scale"] = scale;
    r["fontname"] = fontname;
    r["layer"] = layer;
    r["isactive"] = isactive;
}

void drawTextDetails(const TextDetails& record) {
    if (!record.owner) {
        std::cout << "FONT:Not from font component!\n" << std::flush;
        return;
    }
    // A scale of 20 draws one glyph pixel as one world unit, a scale of 1 as 0.05.
    // TextRenderer::drawText divides the same way.
    const float glyphScale = record.scale / 20.0f;
    TextRenderer& renderer = TextRenderer::instance();
    const Font* font = renderer.findFont(record.fontname);
    if (!font) std::cout << "Font not found!!" << std::endl;
    float x = record.offset[0], y = record.offset[1];
    // Only the position counts, not the owner's rotation or size. Without a placement the offset
    // is itself the position.
    if (record.placement) {
        x += record.placement->x;
        y += record.placement->y;
    }
    if (record.text.empty()) return;
    // The pause scene is an interface scene too: its texts must not drift
    // while the world camera is zoomed.
    const bool home = record.scene && (record.scene->name == "UIScene" || record.scene->name == "PScene");
    GraphicsClass* g = graphics();
    if (!g) return;
    renderer.drawLines(font, record.text, x, y, glyphScale, record.colour, g->frameViewProjection(home));
}
