/*
 * Looks up a bound click handler by name and runs it.
 */
#include "platform/Behaviour.h"

namespace plat {

bool Behaviour::invokeHandler(const std::string& name, const std::string& arg) {
    auto it = handlers_.find(name);
    if (it == handlers_.end()) return false;
    it->second(arg);
    return true;
}

}  // namespace plat
