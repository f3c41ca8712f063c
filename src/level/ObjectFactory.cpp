#include "level/ObjectFactory.h"

#include <algorithm>
#include <charconv>
#include <fstream>

#include "core/Assets.h"
#include "core/Console.h"
#include "core/Files.h"
#include "core/JsonRead.h"
#include "core/Mods.h"
#include "ecs/EntityInfo.h"
#include "ecs/Transform.h"
#include "level/Level.h"
#include "level/Levels.h"

namespace {
// A file that cannot be read or parsed is skipped, with the reader's line
// naming it (one for a file that vanished since it was listed).
bool readDocument(const std::string& path, Json::Value& document) {
    files::ReadError why;
    if (json::parseFile(path, document, json::ParseReport::ParseOnly, &why)) return true;
    if (why.missing || !why.reason.empty())
        console::line(path, ": ", json::notReadReason(why), "; skipped");
    else
        console::line("  (", path, " skipped)");
    return false;
}

// An archetype is only ever written inside the archetype folder.
bool safeFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}
}  // namespace

ObjectFactory& ObjectFactory::instance() {
    static ObjectFactory factory;
    return factory;
}

void ObjectFactory::addComponents(Entity& entity, const Json::Value& list, const std::string& file) {
    if (!list.isArray()) return;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const std::string name = json::stringOr(list[i], "componentname", "read wrong");
        fieldcheck::readingComponent(name);
        if (const WrapComponent::Concept* wrap = ComponentRegistry::instance().find(name))
            wrap->add(entity, &list[i]);
        else
            console::line("Component \"", name, "\" is not registered; skipped (", file, ")");
    }
}

namespace {
std::string keyOf(const std::string& fileName) { return fileName.substr(0, fileName.find('.')); }
}  // namespace

void ObjectFactory::loadArchetypes() {
    listAssets(std::string(kArchetypeDir) + "*.json");
    for (const std::string& file : fileList) {
        const std::string key = keyOf(file);
        unread_[key].push_back(file);
        if (archetypes.count(key)) continue;  // the first file of a name keeps it
        archetypes.emplace(key, createEntity("Fac_Default", true, ""));
    }
    for (const std::string& file : fileList) readArchetypeFiles(keyOf(file));
    unread_.clear();
    fileList.clear();
}

void ObjectFactory::readArchetypeFiles(const std::string& name) {
    auto it = unread_.find(name);
    if (it == unread_.end()) return;
    const std::vector<std::string> files = std::move(it->second);
    unread_.erase(it);
    reading_.push_back(name);
    for (const std::string& file : files) loadArchetype(file);
    reading_.pop_back();
}

bool ObjectFactory::wholeForCopy(const std::string& name) {
    auto at = std::find(reading_.begin(), reading_.end(), name);
    if (at == reading_.end()) {
        readArchetypeFiles(name);
        return true;
    }
    std::string chain;
    for (auto it = at; it != reading_.end(); ++it) chain += *it + " -> ";
    console::line("Archetype cycle: ", chain, name, " (the ", name, " inside ", reading_.back(), " is left empty)");
    return false;
}

void ObjectFactory::loadArchetype(const std::string& fileName) {
    const std::string path = kArchetypeDir + fileName;
    Json::Value document;
    if (!readDocument(path, document)) return;
    const Json::Value& list = json::member(document, "Archetype");
    const std::string name = json::stringOr(json::element(list, 0), "archetypename", "read wrong");
    // A file only ever fills the prototype of its own name: one that names
    // another archetype would change that one and then be saved over.
    const std::string key = keyOf(fileName);
    auto it = archetypes.find(name);
    if (name != key || it == archetypes.end() || !it->second.entity) {
        console::line(path, ": \"archetypename\" ", name, " does not match the file's name; skipped");
        return;
    }
    // A prototype read from a mod's file, or copying one, is the mod's: it
    // is never written back, neither over the mod's file nor, with the mod's
    // values, over the game's. So are those being read when it is read: an
    // archetype written inside another is read while its parent is.
    if (!mods::modOf(path).empty() || fromMod_.count(key)) {
        fromMod_.insert(key);
        fromMod_.insert(reading_.begin(), reading_.end());
    }
    Entity& prototype = *it->second.entity;
    fieldcheck::ReadScope scope(path, "archetype \"" + name + "\"");
    addComponents(prototype, list, path);
    std::vector<fieldcheck::Refusal>& refused = refused_[key];
    refused.insert(refused.end(), scope.refusals.begin(), scope.refusals.end());
    // Every prototype is parked out of sight.
    prototype.add<Transform>().trans = {0, 100, 0, 0};
    loaded_.insert(key);
}

Entity* ObjectFactory::instantiate(const std::string& archetypeName, const std::string& sceneName,
                                   bool inDefaultLevel) {
    if (!lastFound_ || lastFound_->first != archetypeName) {
        auto it = archetypes.find(archetypeName);
        if (it == archetypes.end()) programError("archtypename not found");
        lastFound_ = &*it;
    }
    return make(archetypeName, &lastFound_->second, sceneName, inDefaultLevel);
}

Entity* ObjectFactory::instantiateOrEmpty(const std::string& archetypeName, const std::string& sceneName,
                                          bool inDefaultLevel) {
    auto it = archetypes.find(archetypeName);
    return make(archetypeName, it == archetypes.end() ? nullptr : &it->second, sceneName, inDefaultLevel);
}

Entity* ObjectFactory::make(const std::string& archetypeName, const EntityHandle* prototype,
                            const std::string& sceneName, bool inDefaultLevel) {
    // While the archetypes load, the prototype is read before it is copied.
    const bool whole = !prototype || wholeForCopy(archetypeName);
    Entity& e = createEntity(sceneName, inDefaultLevel, "").get();
    EntityInfo& info = e.info();
    info.archetypeName = archetypeName;
    // The name written in place: no temporary strings for every instance.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, info.handle.id).ptr;
    info.name.reserve(archetypeName.size() + std::size_t(end - digits));
    info.name.assign(archetypeName).append(digits, end);
    if (prototype && prototype->entity && whole) e.copyFrom(*prototype->entity);
    if (prototype && fromMod_.count(archetypeName)) fromMod_.insert(reading_.begin(), reading_.end());
    // A fresh instance starts at the origin; the caller places it.
    e.add<Transform>().trans = {0, 0, 0, 0};
    return &e;
}

Scene* ObjectFactory::loadLevelFile(const std::string& fileName) {
    const std::string path = kLevelDir + fileName;
    Json::Value document;
    if (!readDocument(path, document)) return nullptr;
    const Json::Value& entities = json::member(document, "Level");
    const Json::Value& first = json::element(entities, 0);
    const std::string levelName = json::stringOr(first, "levelname", "Level_Default");
    const std::string sceneName = json::stringOr(first, "scenename", "Scene_Default");

    Level* level = Levels::instance().currentLevel;
    Scene* scene = level ? level->sceneNamed(sceneName) : nullptr;
    if (!scene) {
        // Nowhere to put the entities: the file gives nothing.
        console::line(path, ": no scene \"", sceneName, "\" in level \"", (level ? level->name() : ""), "\"; skipped");
        return nullptr;
    }
    json::readBool(first, "isactive", scene->active);
    json::readBool(first, "draw_", scene->visible);

    if (!entities.isArray()) return scene;
    for (Json::ArrayIndex i = 0; i < entities.size(); ++i) {
        if (i == kMaxLevelFileEntities) {
            console::line(path, ": more than ", kMaxLevelFileEntities, " entities; the rest are ignored");
            break;
        }
        const Json::Value& list = json::member(entities[i], "componentlist");
        const std::string archetypeName = json::stringOr(json::element(list, 0), "archetypename", "read wrong");
        // A name without a file gives an entity with no copied components.
        archetypes.try_emplace(archetypeName);
        Entity& e = *instantiate(archetypeName, sceneName, false);
        fieldcheck::ReadScope scope(path, "entity \"" + archetypeName + "\"");
        addComponents(e, list, path);
        recordLevelFileEntity(levelName, sceneName, e);
    }
    return scene;
}

int ObjectFactory::saveArchetypes() {
    int failures = 0;
    for (auto& [name, handle] : archetypes) {
        // A prototype whose file did not read is not written: its file keeps
        // what the person wrote, mistakes and all, for them to mend.
        if (!handle.entity || !loaded_.count(name) || fromMod_.count(name)) continue;
        // Saved under the table's name, which came from a file name in the
        // archetype folder, never under what the prototype's EntityInfo says.
        if (!safeFileName(name)) {
            console::line("Archetype \"", name, "\" not saved: not a file name");
            ++failures;
            continue;
        }
        Json::Value document(Json::objectValue);
        Json::Value list(Json::arrayValue);
        handle.entity->writeComponents(list);
        // What was refused at the start goes back as the person wrote it.
        for (const fieldcheck::Refusal& r : refused_[name])
            for (Json::Value& component : list)
                if (json::stringOr(component, "componentname", "") == r.component) component[r.key] = r.value;
        document["Archetype"] = list;
        const std::string path = files::writePath(kArchetypeDir + name + ".json");
        if (!files::replaceFile(path, json::write(document) + "\n")) {
            console::line("Archetype \"", name, "\" not saved: cannot write ", path, "; the old file stays");
            ++failures;
        }
    }
    return failures;
}
