// Behaviour types by name, and names back from instances.
#include "platform/registry.h"

#include "platform/behaviour.h"

namespace fh {

// Calls the stored factory on each request; an unregistered name gives null, which callers must
// check.
std::unique_ptr<Behaviour> Registry::create(const std::string& name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second();
}

std::string Registry::nameOf(const Behaviour& b) const {
    // Matches the exact type only, without trying base classes; a type absent from names_ gives an
    // empty string.
    auto it = names_.find(std::type_index(typeid(b)));
    return it == names_.end() ? std::string() : it->second;
}

std::vector<std::string> Registry::names() const {
    std::vector<std::string> out;
    out.reserve(factories_.size());
    for (auto& [name, factory] : factories_) out.push_back(name);
    return out;
}

}  // namespace fh
