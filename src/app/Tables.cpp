#include "app/Tables.h"

#include "app/Engine.h"
#include "app/OnView.h"
#include "audio/SoundComponent.h"
#include "audio/SoundManager.h"
#include "core/Assets.h"
#include "core/Service.h"
#include "ecs/ComponentRegistry.h"
#include "ecs/EntityInfo.h"
#include "ecs/Transform.h"
#include "game/GameTables.h"
#include "game/tutorial/TutorialActions.h"
#include "graphics/FontComponent.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "graphics/TextRenderer.h"
#include "level/Hierarchy.h"
#include "level/ObjectFactory.h"
#include "script/ScriptComponent.h"
#include "script/ScriptRegistry.h"
#include "script/TestScript.h"
#include "ui/ButtonActions.h"
#include "ui/Menus.h"
#include "ui/UiTables.h"

namespace {
// The engine's own rows: the components of the layers below the interface,
// the fixture script that tests and example data use, and the owners of the
// asset kinds.
void enterEngineTables() {
    ComponentRegistry& c = ComponentRegistry::instance();
    c.enter<EntityInfo>();
    c.enter<Transform>();
    c.enter<ParentComponent>();
    c.enter<ChildComponent>();
    c.enter<RelativeTransform>();
    c.enter<ScriptComponent>();
    c.enter<Sprite>();
    c.enter<FontComponent>();
    c.enter<SoundComponent>();
    ScriptRegistry::instance().enter("TestScript", &makeScript<TestScript>);

    // Who owns which kind of asset file.
    // Level files are read scene by scene (Level::load), never as archetypes.
    setAssetRoute(AssetKind::Json, [](const std::string& folder, const std::string& name) {
        if (folder != std::string(ObjectFactory::kLevelDir)) ObjectFactory::instance().addFile(name);
    });
    setAssetRoute(AssetKind::Wav, [](const std::string&, const std::string& name) {
        if (SoundManager* sound = Service<SoundManager>::get()) sound->addFileName(name);
    });
    setAssetRoute(AssetKind::Tga, [](const std::string&, const std::string& name) {
        if (GraphicsClass* graphics = Service<GraphicsClass>::get()) graphics->textureFiles().push_back(name);
    });
    setAssetRoute(AssetKind::Ttf, [](const std::string& folder, const std::string& name) {
        TextRenderer::instance().fontPaths.push_back(folder + name);
    });
}
}  // namespace

namespace {
// The main menu's "Play": the tutorial first, until the player has been
// through it once; the game from then on (asked first when it would
// replace a saved game). The menu's "Tutorial" button
// always starts the tutorial ("ChangeLevel" "LT").
void enterFirstRun() {
    buttonActionTable().enter("Play", [](Button& button) {
        // The Continue tile is on view only while a save can be continued:
        // a new game would take its place, so the player is asked first.
        if (buttonOnView("ContinueGame")) return ui::openReplaceSavePanel(button, Engine::instance().playLevel());
        const std::string kept = button.buttondata_;
        button.buttondata_ = Engine::instance().playLevel();
        actions::changeLevel(button);
        button.buttondata_ = kept;
    });
    tutorialHooks().finished = [] { Engine::instance().tutorialFinished(); };
}
}  // namespace

void enterAllTables() {
    static bool entered = false;
    if (entered) return;
    entered = true;
    enterEngineTables();
    enterUiTables();
    enterGameTables();
    enterFirstRun();
}
