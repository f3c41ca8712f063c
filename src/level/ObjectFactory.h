#pragma once
// Game objects are not built in code: each kind is an archetype, one file
// Data/Archetypes/<name>.json listing its components in add order. At start
// every archetype becomes a prototype entity in the scene "Fac_Default" of
// the default level, parked at (0, 100, 0, 0); every object of the game is a
// copy of one (instantiate). Level files Data/Level/<level>_<scene>.json list
// a scene's entities, each named by its archetype and carrying values that
// override the copy's. At a normal exit the prototypes are written back.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/FieldList.h"
#include "ecs/ComponentRegistry.h"
#include "ecs/Entity.h"

class Scene;

class ObjectFactory {
public:
    static constexpr const char* kArchetypeDir = "Data/Archetypes/";
    static constexpr const char* kLevelDir = "Data/Level/";
    // The most entities one level file makes; each costs far more than the
    // few bytes that can name it, so the count is bounded, not the bytes.
    static constexpr unsigned kMaxLevelFileEntities = 10000;

    static ObjectFactory& instance();

    // Every archetype file becomes a prototype: first every name gets its
    // entry and empty entity, then every file is read into its entity. A
    // prototype that embeds another (a menu its buttons) has that one read
    // first, on demand, so the copy is whole whatever the file order; an
    // archetype that embeds itself, however deep, is named on one line
    // ("Archetype cycle: A -> B -> A") and its inner copy is left empty.
    void loadArchetypes();
    // Reads one archetype file into the prototype of its "archetypename".
    void loadArchetype(const std::string& fileName);
    // A copy of the archetype's prototype (its whole subtree included) in the
    // scene `sceneName` of the default or the current level, at the origin
    // and not yet initialised. An unknown name is a programming error.
    Entity* instantiate(const std::string& archetypeName, const std::string& sceneName, bool inDefaultLevel);
    // The same for a name that may have no archetype (one written inside
    // another's file): then the entity carries that name and nothing copied,
    // and the table stays as it is.
    Entity* instantiateOrEmpty(const std::string& archetypeName, const std::string& sceneName, bool inDefaultLevel);
    // Reads a level file into the scene its "scenename" names; that scene,
    // or null when the file gives nothing.
    Scene* loadLevelFile(const std::string& fileName);
    // Writes every prototype whose file was read (and no mod's file went
    // into) back to
    // Data/Archetypes/<table name>.json, each file replaced whole or not at
    // all. The number of files that could not be written.
    int saveArchetypes();
    // Empties the archetype table (the prototypes themselves go with the
    // default level).
    void clearArchetypes() {
        archetypes.clear();
        lastFound_ = nullptr;
        loaded_.clear();
        fromMod_.clear();
        unread_.clear();
        reading_.clear();
        refused_.clear();
    }
    void addFile(const std::string& name) { fileList.push_back(name); }

    // name -> prototype. Entries are added or given another prototype, never
    // erased one by one: clearArchetypes empties the table.
    std::map<std::string, EntityHandle> archetypes;
    std::vector<std::string> fileList;               // collected by the asset listing, emptied by its consumer

    // Reads the components of one JSON array onto `entity`, by name; `file`
    // names the source in the report of an unknown component.
    void addComponents(Entity& entity, const Json::Value& list, const std::string& file);

private:
    ObjectFactory() = default;
    Entity* make(const std::string& archetypeName, const EntityHandle* prototype, const std::string& sceneName,
                 bool inDefaultLevel);
    // Reads the files of `name` still waiting in the second pass.
    void readArchetypeFiles(const std::string& name);
    // While the archetypes load: the prototype of `name` is made whole
    // before it is copied; false (named on the console) when `name` is being
    // read already, further out.
    bool wholeForCopy(const std::string& name);

    // The entry instantiate found last: a crowd is made of one archetype
    // over and over, and one compare of its name costs less than a walk
    // down the table. Map entries keep their address until erased.
    std::pair<const std::string, EntityHandle>* lastFound_ = nullptr;
    std::set<std::string> loaded_;                            // archetypes whose file was read
    std::set<std::string> fromMod_;                           // archetypes a mod had a hand in: never written
    std::map<std::string, std::vector<std::string>> unread_;  // the second pass: files not yet read, by name
    std::vector<std::string> reading_;                        // the archetypes being read, outermost first
    // Tuning values an archetype's file held that were refused (the default
    // used instead): written back as they were, so the person's value stays.
    std::map<std::string, std::vector<fieldcheck::Refusal>> refused_;
};

// What particular levels record about the entities of particular files
// while they load: the tutorial's entities, the cut-scene's caption and
// button, the clocks' texts. Keyed by the file's "levelname" and
// "scenename"; every record entered for the pair is called for every entity
// the file makes. The parts of the game that drive those levels enter them.
using LevelFileRecord = std::function<void(Entity&)>;
void enterLevelFileRecord(const std::string& levelName, const std::string& sceneName, LevelFileRecord record);
void recordLevelFileEntity(const std::string& levelName, const std::string& sceneName, Entity& entity);
