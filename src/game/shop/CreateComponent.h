#pragma once
// A shop's button in the build menu. It shows the shop's price; it is grey
// while the shop's type is not leased, pink while the purse cannot pay for
// it, and lights up under the cursor otherwise. A click puts a new shop of
// its archetype ("objectname") on the cursor, to be put down on a row of
// plots (paid for only then).

#include <string>

#include "ecs/Component.h"
#include "ui/BoxCollider.h"

class CreateComponent : public Component<CreateComponent, BoxCollider> {
public:
    static constexpr std::string_view kName = "CreateComponent";
    explicit CreateComponent(Entity& owner) : Component(owner) {}

    static constexpr Colour kNotLeased{0.3f, 0.3f, 0.3f, 1.0f};
    static constexpr Colour kTooDear{0.9803f, 0.4901f, 0.5568f, 1.0f};
    static constexpr Colour kHover{0.9f, 0.9f, 1.0f, 0.8f};
    static constexpr Colour kPlain{1.0f, 1.0f, 1.0f, 1.0f};

    bool enabled = true;     // follows the lease and the purse each frame
    std::string objectname;  // the shop archetype it builds

    void update();

    static constexpr auto kFields = fieldList(field("objectname", &CreateComponent::objectname));

private:
    bool reported_ = false;  // a name that is no shop is said once
};
