/*
 * Opens, swaps and closes the build menu and the information pages. Two designs live side by side:
 * displayMenu() and changeShopPanel() show and hide pages that already hang in the button's
 * hierarchy, while the other actions create a page from an archetype and destroy it on closing.
 * Created pages are remembered in the station record, in openMenu and openInfo, so a button can
 * close what another button of the same station opened.
 */
#include "game/shop/ShopMenus.h"

#include "core/Console.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "game/shop/BlockBehaviour.h"
#include "game/station/StationRecord.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "level/LevelNames.h"
#include "level/ObjectFactory.h"
#include "ui/Button.h"
#include "ui/ButtonActions.h"
#include "ui/Canvas.h"
#include "ui/Picking.h"

MenuTutorialHooks& menuTutorialHooks() {
    static MenuTutorialHooks hooks;
    return hooks;
}

// The record is found by the button's station, so buttons of one station share the same open
// items.
StationRecord& openItemsOf(Entity& button) { return stationTable().lookup(StationTable::keyOf(button)); }

Entity* openAt(const char* action, const std::string& archetype, Entity& near, float x, float y) {
    ObjectFactory& factory = ObjectFactory::instance();
    if (!factory.archetypes.count(archetype)) {
        console::line(action, ": there is no archetype \"", archetype, "\" to open");
        return nullptr;
    }
    const EntityHandle& h = near.info().handle;
    // An item opened beside something in the default scene is made as a prototype itself.
    const bool prototype = h.scene && h.scene->name == "Scene_Default";
    Entity& made = *factory.instantiate(archetype, h.scene ? h.scene->name : "", prototype);
    Transform& t = made.get<Transform>();
    t.trans.x = x;
    t.trans.y = y;
    // Called after the position is set, so the components start with the item already in place.
    // Only x and y are given; the depth stays the archetype's.
    made.initComponents();
    return &made;
}

namespace {
// A button without a display counts as closed, so its action takes the opening path.
bool displayOpen(Entity& e) { return e.has<DisplayComponent>() && e.get<DisplayComponent>().displaystatus_; }

// Where the button's display child stands, or the button's own position.
Vec4 displayAnchor(Entity& button) {
    if (button.has<ParentComponent>())
        if (auto* group = button.get<ParentComponent>().getChildren("DisplayComponent"))
            for (ChildComponent* c : *group)
                if (c) return c->owner().get<Transform>().trans;
    return button.get<Transform>().trans;
}

// The open item goes with its children; the handle is cleared.
void closeItem(EntityHandle& item) {
    // Works on the caller's own handle, so the record's slot is emptied too. A handle that is no
    // longer alive is just cleared.
    if (alive(item)) destroyWithChildren(*item.entity);
    item = EntityHandle();
}

void tutorialStep(const char* action, Button& button) {
    if (menuTutorialHooks().step) menuTutorialHooks().step(action, button);
}

// The item is replaced by `archetype` at its place (the origin when there
// is none); stays as it is when there is no such archetype.
void replaceItem(const char* action, EntityHandle& item, Button& button) {
    const std::string& name = button.buttondata_;
    // Checked before the old page is closed; otherwise a wrong name would leave the player with no
    // page at all.
    if (!ObjectFactory::instance().archetypes.count(name))
        return actions::report(action, button, "no archetype \"" + name + "\"");
    Vec4 at{0, 0, 0, 0};
    // Copied before closeItem(), which destroys the entity the position is read from.
    if (alive(item)) at = item.entity->get<Transform>().trans;
    closeItem(item);
    if (Entity* made = openAt(action, name, button.owner(), at.x, at.y)) item = made->info().handle;
}
}  // namespace

namespace shopactions {

void displayMenu(Button& button) {
    Entity& own = button.owner();
    StationRecord& record = openItemsOf(own);
    record.menuButton = own.info().handle;
    tutorialStep("DisplayMenu", button);
    if (!own.has<ParentComponent>()) return actions::report("DisplayMenu", button, "no menu below it");
    if (displayOpen(own)) {
        setSubtreeVisibleTo(own, false, 10);
        setTreeColliders(own, false);
        // The button belongs to the tree whose colliders were just switched off; without its own
        // collider it could not be clicked to open the menu again.
        if (own.has<BoxCollider>()) own.get<BoxCollider>().isactive_ = true;
        return;
    }
    // Opening reveals the tree to depth 4, while closing hides it to depth 10, so pages opened
    // further down disappear as well.
    setSubtreeVisibleTo(own, true, 4);
    ParentComponent& parent = own.get<ParentComponent>();
    if (auto* shown = parent.getChildren("DisplayComponent"))
        for (ChildComponent* c : *shown)
            if (c && c->owner().has<Sprite>()) {
                if (GraphicsClass* g = Service<GraphicsClass>::get())
                    g->changeLayer(c->owner().get<Sprite>(), "Background");
                // Only the first display that has a sprite is moved to the background.
                break;
            }
    const bool tutorial = own.info().handle.scene && own.info().handle.scene->name == levelnames::kTutorialStation;
    if (auto* panels = parent.getChildren("Panel"))
        for (ChildComponent* c : *panels) {
            if (!c || c->owner().info().archetypeName != "1x1ShopPanel") continue;
            moveTreeToLayer("UIDisplay", c->owner());
            // In the tutorial station the page is shown but its colliders are left as they are.
            if (!tutorial) setTreeColliders(c->owner(), true);
        }
}

void displayNewMenu(Button& button) {
    Entity& own = button.owner();
    StationRecord& record = openItemsOf(own);
    record.menuButton = own.info().handle;
    // The click stays unclaimed: the button's own display, next in its
    // chain, opens or closes on it.
    if (displayOpen(own)) {
        // The click that closes the menu ends here and is not reported to the tutorial as a step.
        closeItem(record.openMenu);
        return;
    }
    // A page left open by another button of the scene goes first.
    closeItem(record.openMenu);
    const Vec4 at = displayAnchor(own);
    // When nothing could be opened, openMenu stays cleared by closeItem() above.
    if (Entity* menu = openAt("DisplayNewMenu", "1x1ShopPanel", own, at.x, at.y)) record.openMenu = menu->info().handle;
    tutorialStep("DisplayNewMenu", button);
}

void newChangePanel(Button& button) {
    // Claimed first, so the click is used up even when the archetype turns out to be missing.
    ui::claimClick();
    replaceItem("NewChangePanel", openItemsOf(button.owner()).openMenu, button);
    tutorialStep("NewChangePanel", button);
}

void changeShopPanel(Button& button) {
    Entity* parent = actions::parentOf(button.owner());
    Entity* grandparent = parent ? actions::parentOf(*parent) : nullptr;
    if (!grandparent || !grandparent->has<ParentComponent>())
        return actions::report("ChangeShopPanel", button, "no pages two levels up");
    for (auto& [name, group] : grandparent->get<ParentComponent>().groups())
        for (ChildComponent* c : group) {
            // A child without children of its own is not treated as a page and keeps its layer and
            // colliders.
            if (!c || !c->owner().has<ParentComponent>()) continue;
            moveTreeToLayer("Background", c->owner());
            setTreeColliders(c->owner(), false);
        }
    // Must follow the loop, which has just sent the button's own page to the background with the
    // others; in the reverse order no page would stay in front.
    setTreeColliders(*parent, true);
    moveTreeToLayer("UIDisplay", *parent);
}

void infoBut(Button& button) {
    Entity& own = button.owner();
    StationRecord& record = openItemsOf(own);
    if (displayOpen(own)) {
        closeItem(record.openInfo);
        return;
    }
    // Closes a page another button may have left open. It uses openInfo and not openMenu, so an
    // open build menu is not disturbed.
    closeItem(record.openInfo);
    const Vec4 at = displayAnchor(own);
    if (Entity* info = openAt("InfoBut", "InfoGeneral", own, at.x, at.y)) record.openInfo = info->info().handle;
}

void changeInfoPanel(Button& button) {
    ui::claimClick();
    // A reference into the record, so the page replaceItem() opens is stored there directly.
    EntityHandle& info = openItemsOf(button.owner()).openInfo;
    // Asking for the page already shown leaves it as it is instead of destroying and rebuilding
    // it.
    if (alive(info) && info.entity->info().archetypeName == button.buttondata_) return;
    replaceItem("ChangeInfoPanel", info, button);
}

}  // namespace shopactions
