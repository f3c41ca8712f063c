#pragma once
// Making a game object while the game runs: a copy of its archetype in a
// scene of the running level, placed and filled by its maker, then started.
// The order matters: a component's init reads where the object stands and
// what it carries (a child follows its parent from its first frame, a timer
// starts from its length), so the maker's set-up comes before the start.

#include <functional>
#include <string>

class Entity;

// A copy of `archetype` in the scene `scene` of the running level: `setUp`,
// when given, runs on it first, then its components are initialised. Null
// when the archetype or the scene is missing: one console line says so (a
// missing archetype once a run, however often it is asked for) and nothing
// is made.
Entity* spawn(const std::string& archetype, const std::string& scene, const std::function<void(Entity&)>& setUp = {});
// The same with a set-up that may refuse the copy (an archetype without the
// behaviour its maker needs): on false the copy is destroyed unstarted and
// null is returned.
Entity* spawnIf(const std::string& archetype, const std::string& scene, const std::function<bool(Entity&)>& setUp);
