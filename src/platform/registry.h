// Behaviour types by name, so scene data can say {"type": "HurdleController"}.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace fh {

class Behaviour;

class Registry {
public:
    using Factory = std::function<std::unique_ptr<Behaviour>()>;
    template <class T>
    void add(const std::string& name) {
        factories_[name] = [] { return std::make_unique<T>(); };
        names_[std::type_index(typeid(T))] = name;
    }
    /// nullptr when the type is unknown.
    std::unique_ptr<Behaviour> create(const std::string& name) const;
    bool has(const std::string& name) const { return factories_.count(name) != 0; }
    /// The registered name of a behaviour instance ("" if unknown), for bindings and messages.
    std::string nameOf(const Behaviour& b) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, Factory> factories_;
    std::map<std::type_index, std::string> names_;
};

}  // namespace fh
