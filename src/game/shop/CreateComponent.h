#pragma once
// A shop's button in the build menu. It shows the shop's price; it is grey
// while the shop's type is not leased or no row of its station has room for
// the shop, pink while the purse cannot pay for it, and lights up under the
// cursor otherwise. A click puts a new shop of its archetype ("objectname")
// on the cursor, to be put down on a row of plots (paid for only then).
// While it cannot be used, its pop-up says why in one short line.

#include <string>

#include "ecs/Component.h"
#include "ui/BoxCollider.h"

class Scene;

class CreateComponent : public Component<CreateComponent, BoxCollider> {
public:
    static constexpr std::string_view kName = "CreateComponent";
    explicit CreateComponent(Entity& owner) : Component(owner) {}

    static constexpr Colour kNotLeased{0.3f, 0.3f, 0.3f, 1.0f};
    static constexpr Colour kTooDear{0.9803f, 0.4901f, 0.5568f, 1.0f};
    static constexpr Colour kNoRoom = kNotLeased;
    static constexpr Colour kHover{0.9f, 0.9f, 1.0f, 0.8f};
    static constexpr Colour kPlain{1.0f, 1.0f, 1.0f, 1.0f};

    bool enabled = true;     // follows the lease, the purse and the rows each frame
    std::string objectname;  // the shop archetype it builds
    std::string reason;      // why it cannot be used now; empty while it can

    // The line for a button that cannot be used, by the first thing that
    // stands in the way; empty when nothing does.
    static std::string reasonFor(bool leased, int price, float money, bool room, int size);
    // Whether some row of plots in `scene` has `size` free plots side by
    // side; true for a scene without rows, where there is nothing to judge.
    static bool roomFor(Scene& scene, int size);

    void update();

    static constexpr auto kFields = fieldList(field("objectname", &CreateComponent::objectname));

private:
    bool reported_ = false;  // a name that is no shop is said once
};
