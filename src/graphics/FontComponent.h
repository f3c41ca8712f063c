#pragma once
// Texts of an entity. A FontComponent holds any number of text records
// (TextDetails), each drawn at an offset from the entity's position in the
// layer of the entity's sprite ("UIDisplay" without one), and findable by its
// nameid so that game code can change what a label says.

#include <json/json.h>

#include <list>
#include <string>
#include <vector>

#include "core/PlacedList.h"
#include "core/Vec4.h"
#include "ecs/Component.h"
#include "ecs/Transform.h"

class Scene;
class FontComponent;
struct Layer;

struct TextDetails {
    TextDetails() = default;
    // A copy carries the settings only: it is not filed and has no owner.
    TextDetails(const TextDetails& other);
    TextDetails& operator=(const TextDetails& other);
    ~TextDetails();

    std::string nameid;
    std::string text;  // the grave accent separates lines
    Vec4 offset;
    float scale = 1.0f;
    Colour colour{1, 1, 1, 1};
    std::string layer;
    bool isactive = true;
    std::string fontname = "ROCKEB.ttf";

    FontComponent* owner = nullptr;
    bool named = false;  // attached under its nameid (prototypes never are)
    Layer* filedLayer = nullptr;
    const Scene* filedScene = nullptr;
    PlacedList<TextDetails>::Place bucketPlace;  // its place in the bucket it is filed in

    // Files the record for its component: in the layer of the entity's
    // sprite, or "UIDisplay", and under its nameid. A prototype's record only
    // takes the layer's name: it is neither filed nor findable.
    void attach(FontComponent& component);
    void fileInLayer(const std::string& name);
    void moveToLayer(const std::string& name);

    void read(const Json::Value& record);
    Json::Value write() const;

    // Read and written from this list; copied by the copy constructor and assignment above.
    static constexpr auto kFields =
        fieldList(field("offset", &TextDetails::offset), field("color", &TextDetails::colour),
                  field("text", &TextDetails::text), field("nameid", &TextDetails::nameid),
                  field("scale", &TextDetails::scale), field("fontname", &TextDetails::fontname),
                  field("layer", &TextDetails::layer), field("isactive", &TextDetails::isactive));

private:
    void unfile();
};

class FontComponent : public Component<FontComponent, Transform> {
public:
    static constexpr std::string_view kName = "FontComponent";
    explicit FontComponent(Entity& owner);
    ~FontComponent();

    std::list<TextDetails> records;  // records stay where they are: buckets point at them
    bool attached = false;

    void read(const Json::Value& json);
    void write(Json::Value& json) const;
    void copyTo(FontComponent& other) const;
    // The first init files every record; later ones change nothing.
    void init();

    const Scene* scene() const;
    // Every text component, in creation order; one leaves in constant time.
    static const PlacedList<FontComponent>& all();

private:
    PlacedList<FontComponent>::Place listPlace_;
};

// Draws one record: through the home camera for the interface and pause
// scenes, through the current camera otherwise.
void drawTextDetails(const TextDetails& record);
