/*
 * One registry, built on first call, serves both entering and lookup.
 */
#include "ecs/ComponentRegistry.h"

ComponentRegistry& ComponentRegistry::instance() {
    static ComponentRegistry registry;
    return registry;
}
