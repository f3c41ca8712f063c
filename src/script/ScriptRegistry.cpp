#include "script/ScriptRegistry.h"

#include <iostream>

#include "script/ScriptComponent.h"
#include "script/TestScript.h"
#include "ui/FadeScripts.h"
#include "ui/SplashScreenScript.h"

namespace {
// The game's script names, in their order of entry. A class joins by
// replacing its nullptr with &makeScript<Class> (and including its header).
struct Row {
    const char* name;
    ScriptFactory factory;
};
const Row kScripts[] = {
    {"TestScript", &makeScript<TestScript>},
    {"LocalGameController", nullptr},
    {"PatrolAI", nullptr},
    {"LeaseButtonBehaviour", nullptr},
    {"Blinking", &makeScript<Blinking>},
    {"CeoBehaviour", nullptr},
    {"TransitionToNight", nullptr},
    {"LeasePanelBehaviour", nullptr},
    {"ApacheBehaviour", nullptr},
    {"EventButtonBehaviour", nullptr},
    {"CutScene", &makeScript<CutScene>},
    {"EmoteBehaviour", nullptr},
    {"InfoHover", nullptr},
    {"MouseHoverBehaviour", nullptr},
    {"MouseHoverBehaviourTwo", nullptr},
    {"ReindeerBehaviour", nullptr},
    {"SantaBehaviour", nullptr},
    {"SplashScreenScript", &makeScript<SplashScreenScript>},
    {"SOutTrainBehaviour", nullptr},
};
}  // namespace

ScriptRegistry::ScriptRegistry() {
    for (const Row& row : kScripts) factories_.emplace(row.name, row.factory);
}

ScriptRegistry& ScriptRegistry::instance() {
    static ScriptRegistry registry;
    return registry;
}

ScriptFactory ScriptRegistry::find(const std::string& name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second;
}

void ScriptRegistry::enter(const std::string& name, ScriptFactory factory) {
    auto [it, inserted] = factories_.emplace(name, factory);
    if (!inserted) std::cout << "Script \"" << name << "\" registered twice" << std::endl;
}
