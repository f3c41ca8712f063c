#include "ecs/ComponentRegistry.h"

#include <iostream>

#include "audio/SoundComponent.h"
#include "ecs/EntityInfo.h"
#include "ecs/Hierarchy.h"
#include "ecs/Transform.h"
#include "graphics/FontComponent.h"
#include "graphics/Sprite.h"
#include "script/ScriptComponent.h"
#include "ui/BoxCollider.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/MouseBehaviour.h"

// One line per component type the game has built. The order here does not
// matter: type ids come from kComponentTypeNames in ComponentTypes.h.
ComponentRegistry::ComponentRegistry() {
    enter<ScriptComponent>();
    enter<ChildComponent>();
    enter<Transform>();
    enter<EntityInfo>();
    enter<ParentComponent>();
    enter<RelativeTransform>();
    enter<SoundComponent>();
    enter<Sprite>();
    enter<FontComponent>();
    enter<BoxCollider>();
    enter<MouseBehaviour>();
    enter<Button>();
    enter<ButtonFeedback>();
    enter<Canvas>();
    enter<CircleCanvas>();
    enter<Panel>();
    enter<DisplayComponent>();
}

void ComponentRegistry::enterConcept(const std::string& name, const WrapComponent::Concept* wrapper) {
    if (!byName_.emplace(name, wrapper).second)
        std::cout << "Component \"" << name << "\" registered twice" << std::endl;
}

const WrapComponent::Concept* ComponentRegistry::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}
