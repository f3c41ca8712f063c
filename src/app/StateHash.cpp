/*
 * Chains the levels, the entered digest parts and the random generator's state into one 64-bit
 * FNV-1a hash. Each text is hashed on from the value the last one left, so the order of the add
 * calls counts as much as their content.
 */
#include "app/StateHash.h"

#include <cstdio>
#include <sstream>

#include "core/Hash.h"
#include "core/JsonRead.h"
#include "core/Random.h"
#include "core/Reports.h"
#include "level/Level.h"
#include "level/Levels.h"

namespace {
class Digest {
public:
    void add(const std::string& text) {
        // A separator, so that "ab" + "c" and "a" + "bc" differ.
        hash_ = hash::fnv1a("\xff", hash::fnv1a(text, hash_));
    }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = hash::kFnvStart;
};

void addLevel(Digest& digest, const Level& level) {
    digest.add(level.name());
    digest.add(level.paused() ? "paused" : "running");
    for (const Scene& scene : level.scenes()) {
        digest.add(scene.name);
        digest.add(std::string(scene.active ? "a" : "-") + (scene.visible ? "v" : "-"));
        for (const Entity& entity : scene.entities) {
            Json::Value components(Json::arrayValue);
            entity.writeComponents(components);
            digest.add(json::write(components));
        }
    }
}
}  // namespace

uint64_t stateHash() {
    const Levels& levels = Levels::instance();
    Digest digest;
    if (levels.defaultLevel) addLevel(digest, *levels.defaultLevel);
    const Level* running =
        levels.levelState && levels.levelState->current ? levels.levelState->current : levels.currentLevel;
    // The running level can be the default level itself, which is already in the digest by now.
    if (running && running != levels.defaultLevel) addLevel(digest, *running);
    for (const auto& [name, part] : digestParts().entries())
        if (part) digest.add(part());
    // Written out as text, the generator gives its state without drawing a number, so later draws
    // stay the same.
    std::ostringstream generator;
    generator << randomGenerator();
    digest.add(generator.str());
    return digest.value();
}

std::string hashText(uint64_t hash) {
    // Sixteen digits and the closing null; short values are padded, so 255 gives 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}
