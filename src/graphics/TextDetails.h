#pragma once
// One text record of an entity: drawn at an offset from the entity's
// position, in a layer of the draw pass, findable by its nameid.

#include <json/json.h>

#include <string>

#include "graphics/TextRenderer.h"

struct Scene;
struct Layer;
struct LayerBucket;
struct Placement;

struct TextDetails {
    TextDetails() = default;
    TextDetails(const TextDetails& other);  // a copy is not filed and has no owner
    TextDetails& operator=(const TextDetails& other);
    ~TextDetails();

    std::string nameid;
    std::string text;
    float offset[4] = {0, 0, 0, 0};
    float scale = 1.0f;
    Colour colour{1, 1, 1, 1};
    std::string layer;
    bool isactive = true;
    std::string fontname = "ROCKEB.ttf";

    // Who owns the record: set by attach. Without an owner it is not drawn.
    const void* owner = nullptr;
    const Scene* scene = nullptr;
    const Placement* placement = nullptr;

    // Where it is filed.
    Layer* filedLayer = nullptr;
    const Scene* filedScene = nullptr;

    // Files the record for its owner: in `layerName`, under its scene, and
    // by nameid.
    void attach(const void* ownerComponent, const Scene* ownerScene, const Placement* ownerPlacement,
                const std::string& layerName);
    void fileInLayer(const std::string& name);
    void moveToLayer(const std::string& name);
    void unfile();

    void read(const Json::Value& record);
    void write(Json::Value& record) const;
};

// Draws one record through the home camera for the interface scenes and the
// current camera otherwise.
void drawTextDetails(const TextDetails& record);
