/*
 * Keeps each entity's text records, files them where drawing can find them and draws one record on
 * request. Records read or copied in stay plain settings until init sets `attached`; from then on
 * read and copyTo attach new ones themselves. Attaching puts a record in its layer's bucket for
 * the component's scene and registers its nameid with GraphicsClass, and the record's destructor
 * undoes both. A filed record remembers its layer, scene and place, because removal needs all
 * three.
 */
#include "graphics/FontComponent.h"

#include <algorithm>

#include "core/Console.h"
#include "core/JsonRead.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "graphics/GlContext.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "graphics/TextRenderer.h"
#include "level/Level.h"
#include "level/LevelNames.h"
#include "level/Levels.h"

namespace {
GraphicsClass* graphics() { return Service<GraphicsClass>::get(); }

// The list is built on the first call, so it exists before the first component adds itself.
PlacedList<FontComponent>& fontComponents() {
    static PlacedList<FontComponent> list;
    return list;
}

// The archetype prototypes (and whatever they hold) live in the default
// level: never drawn, and never the text a label's name should find, since
// they come first of all and would keep the name from every copy on screen.
bool amongPrototypes(const FontComponent* component) {
    if (!component) return false;
    const Level* level = component->owner().info().handle.level;
    return level && level == Levels::instance().defaultLevel;
}
}  // namespace

// Owner, filing and name registration keep their defaults: they describe where the other record
// sits, and a copied place would let two records remove the same bucket entry.
TextDetails::TextDetails(const TextDetails& o)
    : nameid(o.nameid),
      text(o.text),
      offset(o.offset),
      scale(o.scale),
      colour(o.colour),
      layer(o.layer),
      isactive(o.isactive),
      fontname(o.fontname) {}

TextDetails& TextDetails::operator=(const TextDetails& o) {
    if (this == &o) return *this;
    nameid = o.nameid;
    text = o.text;
    offset = o.offset;
    scale = o.scale;
    colour = o.colour;
    // A filed record keeps its layer name, so that it still matches the bucket the record sits in;
    // moveToLayer is the way to change both.
    if (!filedLayer) layer = o.layer;
    isactive = o.isactive;
    fontname = o.fontname;
    return *this;
}

TextDetails::~TextDetails() {
    // `filedLayer` points into the layers GraphicsClass holds, so nothing is followed once the
    // engine has stopped.
    if (engineStopped) return;
    unfile();
    GraphicsClass* g = graphics();
    if (g && named && !nameid.empty() && g->findText(nameid)) g->forgetText(nameid);
}

void TextDetails::attach(FontComponent& component) {
    owner = &component;
    Entity& entity = component.owner();
    const std::string name = entity.has<Sprite>() ? entity.get<Sprite>().layerName : std::string("UIDisplay");
    // Must come before filing again: fileInLayer overwrites the remembered layer, scene and place,
    // and the old bucket entry could then no longer be removed.
    unfile();
    fileInLayer(name);
    if (amongPrototypes(owner)) return;
    named = !nameid.empty();
    if (GraphicsClass* g = graphics(); g && named) g->registerText(nameid, this);
}

// The name is stored before the lookup, so a record sent to an unknown layer carries that name but
// is in no bucket.
void TextDetails::fileInLayer(const std::string& name) {
    GraphicsClass* g = graphics();
    if (!g) return;
    layer = name;
    if (amongPrototypes(owner)) return;
    Layer* found = g->findLayer(name);
    if (!found) {
        console::line("Layer not found: ", name);
        return;
    }
    filedLayer = found;
    filedScene = owner ? owner->scene() : nullptr;
    found->buckets[filedScene].texts.add(this, bucketPlace);
}

// Uses the scene remembered at filing rather than the owner's present one, since that is the
// bucket's key. A bucket left empty is erased with its last record. Calling it on an unfiled
// record does nothing.
void TextDetails::unfile() {
    if (!filedLayer) return;
    auto it = filedLayer->buckets.find(filedScene);
    if (it != filedLayer->buckets.end() && it->second.texts.remove(bucketPlace) && it->second.empty())
        filedLayer->buckets.erase(it);
    filedLayer = nullptr;
    filedScene = nullptr;
}

void TextDetails::moveToLayer(const std::string& name) {
    if (name == layer) return;
    unfile();
    // Without graphics fileInLayer returns before setting the name; the cleared one then keeps a
    // later move to the same layer from being skipped as already done.
    layer.clear();
    fileInLayer(name);
}

void TextDetails::read(const Json::Value& r) { readFields(*this, r); }

Json::Value TextDetails::write() const {
    Json::Value r(Json::objectValue);
    writeFields(*this, r);
    return r;
}

FontComponent::FontComponent(Entity& owner) : Component(owner) { fontComponents().add(this, listPlace_); }

FontComponent::~FontComponent() { fontComponents().remove(listPlace_); }

const PlacedList<FontComponent>& FontComponent::all() { return fontComponents(); }

const Scene* FontComponent::scene() const { return owner().info().handle.scene; }

void FontComponent::read(const Json::Value& json) {
    const Json::Value& list = json::member(json, "textdetails");
    // Without a "textdetails" object the present records stay; an empty object removes them all.
    if (!list.isObject()) return;
    records.clear();
    // Records are keyed "0", "1", "2" and so on, and reading stops at the first gap: keys "0", "1"
    // and "3" give two records.
    for (int i = 0;; ++i) {
        const Json::Value& r = json::member(list, std::to_string(i).c_str());
        if (!r.isObject()) break;
        records.emplace_back().read(r);
    }
    // Records read after the first init are filed at once, as the first
    // init would have done.
    if (attached)
        for (TextDetails& r : records) r.attach(*this);
}

void FontComponent::write(Json::Value& json) const {
    Json::Value list(Json::objectValue);
    int i = 0;
    for (const TextDetails& r : records) list[std::to_string(i++)] = r.write();
    json["textdetails"] = list;
}

// The target's old records unfile themselves as they are destroyed; the new ones arrive unfiled
// and are attached only if the target has had its init.
void FontComponent::copyTo(FontComponent& other) const {
    other.records.clear();
    for (const TextDetails& r : records) other.records.emplace_back(r);
    if (other.attached)
        for (TextDetails& r : other.records) r.attach(other);
}

void FontComponent::init() {
    if (attached) return;
    attached = true;
    for (TextDetails& r : records) r.attach(*this);
}

void drawTextDetails(const TextDetails& record) {
    if (!record.owner) {
        console::line("FONT:Not from font component!");
        return;
    }
    // A scale of 20 draws glyphs at their own size, 30 at one and a half times that.
    const float glyphScale = record.scale / 20.0f;
    TextRenderer& renderer = TextRenderer::instance();
    const Font* font = renderer.findFont(record.fontname);
    if (!font) console::line("Font not found!!");
    const Transform& t = record.owner->dependency<Transform>();
    const float x = record.offset.x + t.trans.x, y = record.offset.y + t.trans.y;
    // Tested after the font lookup, so a missing font is reported even for an empty text.
    if (record.text.empty()) return;
    // The pause scene is an interface scene too: its texts must not drift
    // while the world camera is zoomed.
    const Scene* scene = record.owner->scene();
    const bool home = scene && (scene->name == levelnames::kInterfaceScene || scene->name == levelnames::kPauseScene);
    GraphicsClass* g = graphics();
    if (!g) return;
    renderer.drawLines(font, record.text, x, y, glyphScale, record.colour, g->frameViewProjection(home));
}
