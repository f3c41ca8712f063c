/*
 * Hands the owner to the component base and stores the registry name.
 */
#include "script/ScriptBase.h"

#include "script/ScriptComponent.h"

ScriptBase::ScriptBase(Entity& owner, std::string registryName) : Component(owner), name(std::move(registryName)) {}
