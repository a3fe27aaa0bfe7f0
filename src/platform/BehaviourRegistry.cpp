/*
 * Turns a template's type name into a new behaviour; unknown names give null.
 */
#include "platform/BehaviourRegistry.h"

namespace plat {

std::unique_ptr<Behaviour> BehaviourRegistry::make(const std::string& typeName) const {
    auto it = factories_.find(typeName);
    if (it == factories_.end()) return nullptr;
    return it->second();
}

}  // namespace plat
