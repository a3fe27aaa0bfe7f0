#pragma once
// The behaviour types a template may name, each with the factory that makes it.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/Behaviour.h"

namespace plat {

// Makes behaviours by type name, as templates name them.
class BehaviourRegistry {
public:
    using Factory = std::function<std::unique_ptr<Behaviour>()>;
    template <class T>
    void add(const std::string& typeName) {
        factories_[typeName] = [] { return std::make_unique<T>(); };
    }
    void addFactory(const std::string& typeName, Factory f) { factories_[typeName] = std::move(f); }
    std::unique_ptr<Behaviour> make(const std::string& typeName) const;
    bool has(const std::string& typeName) const { return factories_.count(typeName) != 0; }

private:
    std::map<std::string, Factory> factories_;
};

}  // namespace plat
