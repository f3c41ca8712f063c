/*
 * Opens and closes the modal panels that hang under menu buttons, and keeps the volume and
 * controller texts on them current. Opening goes through openPanel, steered by a PanelKind: it
 * switches the menu's buttons off, spawns the panel as the opener's child and files both handles
 * in one shared table. Closing climbs from the clicked button through panel and opener to the
 * menu, switches the buttons on, destroys the opener's children and empties the table. A closer
 * has to undo the tint its opener applied, so the quit and replace-save openers leave a mark in
 * the button data that confirmNo reads.
 */
#include "ui/Menus.h"

#include <cmath>

#include "audio/SoundManager.h"
#include "core/Mods.h"
#include "core/Service.h"
#include "core/UserSettings.h"
#include "ecs/EntityInfo.h"
#include "graphics/FontComponent.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "level/LevelNames.h"
#include "level/Levels.h"
#include "level/ObjectFactory.h"
#include "level/Spawn.h"
#include "platform/Platform.h"
#include "ui/Button.h"
#include "ui/ButtonActions.h"
#include "ui/Picking.h"

namespace ui {
namespace {
// Built on first use. The functions here change it through this reference, while openPanels()
// hands the same map out as const.
std::map<int32_t, OpenPanel>& table() {
    static std::map<int32_t, OpenPanel> panels;
    return panels;
}

const Colour kWhite{1, 1, 1, 1};
const Colour kGrey{0.5f, 0.5f, 0.5f, 1};

void tint(Entity& e, const Colour& colour) {
    if (e.has<Sprite>()) e.get<Sprite>().colour = colour;
}

// Every button of the menu's row on or off, tinted when a colour is given.
void setMenuButtons(Entity& menu, bool on, const Colour* colour) {
    // The row is the menu's "Canvas" child group; a menu without one is left as it is. Off means
    // an inactive collider, which clickableOnView refuses. The tint is separate from that, so a
    // null colour changes what can be clicked without touching the pictures.
    if (!menu.has<ParentComponent>()) return;
    ParentComponent::Group* row = menu.get<ParentComponent>().getChildren("Canvas");
    if (!row) return;
    for (ChildComponent* child : *row) {
        if (!child) continue;
        Entity& b = child->owner();
        if (b.has<BoxCollider>()) b.get<BoxCollider>().isactive_ = on;
        if (colour) tint(b, *colour);
    }
}

void destroyChildrenOf(Entity& e) {
    if (e.has<ParentComponent>()) e.get<ParentComponent>().destroyChildren();
}

// What differs between one panel and another. openPanel picks the offsets by comparing the address
// of the kind, so it has to be given the constants below themselves; a copy with equal values
// would open without its offset.
struct PanelKind {
    // Names the kind in error reports; nothing is looked up by it.
    const char* action;
    const char* archetype;
    const char* group;
    float scaleX, scaleY;
    const char* layer;  // null: the archetype's own
    bool records;       // kept in the open-panel table
    bool greyButtons;
    // Greys the menu's own picture as well as its buttons. A kind that sets this needs a closer
    // that whitens the menu again, as the last part of confirmNo does.
    bool greyMenu;
};

const PanelKind kSettings{"Settings", "SettingsPanel", "Setting", 16, 12, "Pause", true, true, false};
const PanelKind kCredits{"Credits", "CreditsPanel", "Credit", 25, 30, "Pause", true, true, false};
const PanelKind kConfirm{"ConfirmPanel", "ConfirmationPanel", "Confirmation", 12, 9, nullptr, true, true, true};
const PanelKind kQuit{"Quit", "ConfirmationPanel", "Confirmation", 12, 9, nullptr, true, false, false};
// Shares archetype, group and size with kQuit but not its lift: openPanel raises kConfirm and
// kQuit by 15 and leaves this one level with its opener.
const PanelKind kReplaceSave{"Play", "ConfirmationPanel", "Confirmation", 12, 9, nullptr, true, false, false};

TextDetails* textNamed(Entity& e, const std::string& nameid) {
    if (!e.has<FontComponent>()) return nullptr;
    for (TextDetails& record : e.get<FontComponent>().records)
        if (record.nameid == nameid) return &record;
    return nullptr;
}

// Text and offset are set together because the offset depends on how many digits the text begins
// with.
void writeLabel(TextDetails& record, float volume) {
    record.text = volumeLabel(volume);
    record.offset.x = volumeLabelOffset(volume);
}

// The panel entity, opened under the clicked button; null when the data
// lacks the menu above the button or the panel's archetype.
Entity* openPanel(Button& button, const PanelKind& kind) {
    Entity& opener = button.owner();
    Entity* menu = actions::parentOf(opener);
    const EntityHandle& at = opener.info().handle;
    ObjectFactory& factory = ObjectFactory::instance();
    // The checks all come before the first change, so an open that fails here leaves the menu
    // clickable and the table as it was. The comma expression reports and then returns null.
    if (!menu) return actions::report(kind.action, button, "no menu above the button"), nullptr;
    if (!at.scene || at.level != Levels::instance().currentLevel)
        return actions::report(kind.action, button, "not in the running level"), nullptr;
    auto found = factory.archetypes.find(kind.archetype);
    if (found == factory.archetypes.end() || !found->second.entity)
        return actions::report(kind.action, button, std::string("no archetype ") + kind.archetype), nullptr;

    flashIfAny(opener);
    // The click was the opener's: the panel's buttons, made now and updated
    // later in this frame, may lie under the grown opener and must not take
    // it as their own.
    claimClick();
    setMenuButtons(*menu, false, kind.greyButtons ? &kGrey : nullptr);
    if (kind.greyMenu) tint(*menu, kGrey);

    // The panel and its buttons start like everything else made at load:
    // bound, at their base scale, their texts filed.
    Entity& panel = *spawn(kind.archetype, at.scene->name, [&](Entity& made) {
        attachChild(opener, made, kind.group);
        // Keyed by the opener's id, so a second panel from the same button replaces the entry
        // rather than adding one.
        if (kind.records) table()[at.id] = {at, made.info().handle, kind.group};

        const Vec4 scale{kind.scaleX, kind.scaleY, 0, 0};
        const Vec4& base = opener.get<Transform>().trans;
        RelativeTransform& rel = made.get<RelativeTransform>();
        Transform& t = made.get<Transform>();
        rel.relsca = t.sca = scale;
        rel.reltrans = {0, 0, 0, 0};
        if (&kind == &kCredits) rel.reltrans = {0, 10, 0, 0};
        if (&kind == &kConfirm || &kind == &kQuit) rel.reltrans.y += 15;
        // The position is the opener's plus the relative offset: with the opener at y 20, the quit
        // panel lands at 35, the credits at 30 and the settings at 20.
        t.trans = {base.x + rel.reltrans.x, base.y + rel.reltrans.y, base.z + rel.reltrans.z, base.w + rel.reltrans.w};
    });

    GraphicsClass* graphics = Service<GraphicsClass>::get();
    if (kind.layer && graphics && panel.has<Sprite>()) graphics->changeLayer(panel.get<Sprite>(), kind.layer);
    return &panel;
}

// C's panel, its opener and the opener's menu; false (reported) when the
// tree is not whole.
bool closingTree(Button& button, const char* action, Entity*& opener, Entity*& menu) {
    // Climbs button, panel, opener, menu, and stops with null at the first missing parent. The two
    // out parameters are fit for use only after a true result, since a broken tree leaves one or
    // both null.
    Entity* panel = actions::parentOf(button.owner());
    opener = panel ? actions::parentOf(*panel) : nullptr;
    menu = opener ? actions::parentOf(*opener) : nullptr;
    if (menu) return true;
    actions::report(action, button, "not inside a panel under a menu button");
    return false;
}

// `kind` is "bgm" or "sfx": the data is kind + "up" or kind + "down".
void changeVolume(Button& button, const char* action, const std::string& kind, bool music) {
    const std::string label = kind + "id";
    SoundManager* sound = Service<SoundManager>::get();
    Entity* panel = actions::parentOf(button.owner());
    TextDetails* record = panel ? textNamed(*panel, label) : nullptr;
    if (!record) return actions::report(action, button, "no text \"" + label + "\" on the parent");
    if (!sound) return actions::report(action, button, "no sound");
    const std::string& data = button.buttondata_;
    // For "bgm", "bgmup" gives 1 and "bgmdown" gives -1. Other data gives 0, which keeps the
    // volume but still rewrites the label and the settings.
    const int direction = data == kind + "up" ? 1 : data == kind + "down" ? -1 : 0;
    const float volume = stepVolume(music ? sound->musicVolume() : sound->effectVolume(), direction);
    if (music)
        sound->setMusicVolume(volume);
    else
        sound->setEffectVolume(volume);
    writeLabel(*record, volume);
    // The player finds it again at the next start.
    if (SettingsFile* file = Service<SettingsFile>::get()) {
        // Starts from the current settings so that the fields not set here survive the write. Both
        // volumes are read back from the player, so the file holds what is really in use,
        // including the one this click did not change.
        UserSettings now = file->current();
        now.musicVolume = sound->musicVolume();
        now.effectVolume = sound->effectVolume();
        file->keep(now);
    }
}
}  // namespace

const std::map<int32_t, OpenPanel>& openPanels() { return table(); }

float stepVolume(float volume, int direction) {
    if (direction > 0) {
        volume += 0.1f;
        // The clamp makes the last step shorter where needed: 0.95 goes up to 1.0 and, on the way
        // down, 0.05 goes to 0.
        if (volume >= 1.0f) volume = 1.0f;
    } else if (direction < 0) {
        volume -= 0.1f;
        if (volume <= 0.0f) volume = 0.0f;
    }
    return volume;
}

std::string volumeLabel(float volume) { return std::to_string(std::lround(volume * 10.0f)) + "  /  10"; }

float volumeLabelOffset(float volume) {
    const std::string n = std::to_string(std::lround(volume * 10.0f));
    // Each digit moves the label 1.65 further left: "7" gives -3.65 and "10" gives -5.3.
    return -1.65f * float(n.size()) - 2.0f;
}

void openSettings(Button& button) {
    Entity* panel = openPanel(button, kSettings);
    if (!panel || !panel->has<FontComponent>()) return;
    // openPanel moves only the panel's picture to another layer; the texts have to be moved
    // separately.
    for (TextDetails& record : panel->get<FontComponent>().records) record.moveToLayer("PauseSetting22");
    if (SoundManager* sound = Service<SoundManager>::get()) {
        if (TextDetails* bgm = textNamed(*panel, "bgmid")) writeLabel(*bgm, sound->musicVolume());
        if (TextDetails* sfx = textNamed(*panel, "sfxid")) writeLabel(*sfx, sound->effectVolume());
    }
    // Each line is looked up by its name id and skipped when the panel's data has no such text, so
    // a panel with fewer lines still opens.
    if (TextDetails* pads = textNamed(*panel, "padid")) pads->text = controllersLine(platform::padsConnected());
    if (TextDetails* inUse = textNamed(*panel, "modsid")) inUse->text = mods::inUseLine();
}

std::string controllersLine(int connected) {
    if (connected <= 0) return "No controller";
    if (connected == 1) return "Controller connected";
    return std::to_string(connected) + " controllers connected";
}

void showControllers(int connected) {
    for (const auto& [id, open] : table()) {
        Entity* panel = alive(open.panel) ? open.panel.entity : nullptr;
        // The table holds credits and confirmation panels too, and entries whose panel has already
        // been destroyed; both are passed over.
        if (!panel || panel->info().archetypeName != kSettings.archetype) continue;
        if (TextDetails* line = textNamed(*panel, "padid")) line->text = controllersLine(connected);
    }
}

void openCredits(Button& button) { openPanel(button, kCredits); }

void pauseLevel() {
    if (!Levels::instance().currentLevel) return;
    if (SoundManager* sound = Service<SoundManager>::get()) sound->pauseLevelChannels();
    Levels::instance().setPaused(true);
}

void resumeLevel() {
    if (!Levels::instance().currentLevel) return;
    if (SoundManager* sound = Service<SoundManager>::get()) sound->resumeLevelChannels();
    Levels::instance().setPaused(false);
}

void leaveLevel(const Level& level) {
    // Works on the level passed in and does not ask for a current one, unlike resumeLevel. It
    // leaves the paused flag alone and goes on to forgetLevel, which drops the handles that point
    // into the level.
    if (SoundManager* sound = Service<SoundManager>::get()) sound->resumeLevelChannels();
    if (GraphicsClass* graphics = Service<GraphicsClass>::get()) graphics->resetCamera();
    forgetLevel(level);
}

namespace {
void setPanelButtonData(Entity& panel, Button& opener, std::size_t count, const std::string& data) {
    ParentComponent::Group* buttons =
        panel.has<ParentComponent>() ? panel.get<ParentComponent>().getChildren("Panel") : nullptr;
    // Fills the first `count` buttons of the panel's "Panel" group in child order. At the first
    // one missing it reports and stops, and the buttons before it keep the new data.
    for (std::size_t i = 0; i < count; ++i) {
        if (!buttons || i >= buttons->size() || !(*buttons)[i] || !(*buttons)[i]->owner().has<Button>()) {
            actions::report("ConfirmPanel", opener, "the panel has too few buttons");
            return;
        }
        (*buttons)[i]->owner().get<Button>().buttondata_ = data;
    }
}
}  // namespace

void openConfirmPanel(Button& button) {
    Entity* panel = openPanel(button, kConfirm);
    if (!panel) return;
    Level* level = Levels::instance().currentLevel;
    // Only the first button gets the scene to go to. From the game level that is kMenuAgain; from
    // another level, or with none running, it is kMenu.
    setPanelButtonData(*panel, button, 1,
                       level && level->name() == levelnames::kGame ? levelnames::kMenuAgain : levelnames::kMenu);
}

void openQuitPanel(Button& button) {
    Entity* panel = openPanel(button, kQuit);
    // Both buttons carry "Quit". On the "No" button it tells confirmNo that this panel greyed
    // nothing.
    if (panel) setPanelButtonData(*panel, button, 2, "Quit");
}

void openReplaceSavePanel(Button& button, const std::string& level) {
    Entity* panel = openPanel(button, kReplaceSave);
    if (!panel) return;
    setPanelButtonData(*panel, button, 1, level);
    // "No" closes it as the quit question's does: it greyed nothing.
    ParentComponent::Group* buttons = panel->get<ParentComponent>().getChildren("Panel");
    if (buttons && buttons->size() > 1 && (*buttons)[1] && (*buttons)[1]->owner().has<Button>())
        (*buttons)[1]->owner().get<Button>().buttondata_ = "Quit";
}

void closeSettings(Button& button) {
    Entity *opener, *menu;
    if (!closingTree(button, "CloseSettings", opener, menu)) return;
    flashWhiteIfAny(*opener);
    setMenuButtons(*menu, true, &kWhite);
    // The clicked button belongs to the panel destroyed here, so `button` is not used after this
    // point.
    destroyChildrenOf(*opener);
    // The close button usually lies over a menu button that is on again now.
    claimClick();
    forgetOpenPanels();
}

void closeCredits(Button& button) {
    Entity *opener, *menu;
    if (!closingTree(button, "CloseCredits", opener, menu)) return;
    flashWhiteIfAny(*opener);
    setMenuButtons(*menu, true, &kWhite);
    destroyChildrenOf(*opener);
    claimClick();
    forgetOpenPanels();
}

void confirmNo(Button& button) {
    Entity *opener, *menu;
    if (!closingTree(button, "ConfirmNo", opener, menu)) return;
    // Panels marked "Quit" opened without greying, so the buttons are switched on with no colour
    // and the menu's tint stays as it was. The other case opened through kConfirm and needs menu
    // and buttons white again.
    if (button.buttondata_ == "Quit") {
        flashWhiteIfAny(*opener);
        setMenuButtons(*menu, true, nullptr);
        destroyChildrenOf(*opener);
        claimClick();
        forgetOpenPanels();
        return;
    }
    tint(*menu, kWhite);
    setMenuButtons(*menu, true, &kWhite);
    destroyChildrenOf(*opener);
    claimClick();
    forgetOpenPanels();
}

void bgmSettings(Button& button) { changeVolume(button, "BgmSettings", "bgm", true); }
void sfxSettings(Button& button) { changeVolume(button, "SfxSettings", "sfx", false); }

void closeAllPanels() {
    for (auto& [id, open] : table()) {
        // An opener may have gone while its entry stayed; such an entry is skipped here and
        // dropped with the rest after the loop. The kind of panel is not known at this point, so
        // menu and buttons are whitened in every case.
        if (!alive(open.opener)) continue;
        Entity& opener = *open.opener.entity;
        if (Entity* menu = actions::parentOf(opener)) {
            tint(*menu, kWhite);
            setMenuButtons(*menu, true, &kWhite);
        }
        destroyChildrenOf(opener);
    }
    forgetOpenPanels();
}

void forgetOpenPanels() { table().clear(); }

void forgetPanelsOf(const Level& level) {
    // erase returns the next entry, so the iterator stays valid while entries are removed. The
    // level is compared by address and not read.
    for (auto it = table().begin(); it != table().end();)
        it = it->second.opener.level == &level ? table().erase(it) : std::next(it);
}

}  // namespace ui
