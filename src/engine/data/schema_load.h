// The Schema subclasses the scene loader uses: one reads a behaviour's fields from its
// JSON (queueing references for the resolve phase), one lists a type's operations.
#pragma once
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/schema.h"

namespace fh {

class Audio;

/// Where a value sits in the data, for the one-line messages: "FILE: PATH: FIELD: message".
struct DataSite {
    std::string file;
    std::string path;
    [[noreturn]] void fail(const std::string& field, const std::string& message) const;
};

/// Finds an object by a '/'-separated path from `root` (skipping objects marked removed).
SceneObject* findByPath(SceneObject& root, const std::string& path);

/// Work the resolve phase runs once every object of the scene (or copy) exists.
struct ResolveQueue {
    SceneObject* root = nullptr;  ///< references are paths from here
    std::vector<std::function<void()>> jobs;
};

/// Loads fields from `data` (a behaviour's JSON object); plain values at once, references
/// through the queue. Keys the type does not describe are reported by checkUnused().
class LoadSchema : public Schema {
public:
    /// Clip and channel fields are looked up in `audio`.
    LoadSchema(Audio& audio, const nlohmann::json& data, DataSite site, std::string prefix,
               ResolveQueue& queue);
    /// Fails on the first key the description did not read ("type" is the loader's own).
    void checkUnused() const;
    /// Whether the description said its object must have an area (needsArea).
    bool areaNeeded() const { return areaNeeded_; }
    void needsArea() override { areaNeeded_ = true; }

    void field(const char* name, int& v) override;
    void field(const char* name, float& v) override;
    void field(const char* name, bool& v) override;
    void field(const char* name, std::string& v) override;
    void field(const char* name, SceneObject*& v) override;
    void field(const char* name, std::vector<SceneObject*>& v) override;
    void field(const char* name, Animator*& v) override;
    void field(const char* name, Button*& v) override;
    void field(const char* name, Toggle*& v) override;
    void field(const char* name, ScrollBar*& v) override;
    void field(const char* name, Graphic*& v) override;
    void field(const char* name, const Clip*& v) override;
    void field(const char* name, std::vector<const Clip*>& v) override;
    void field(const char* name, AudioChannel*& v) override;
    using Schema::field;

protected:
    void behaviourRef(const char* name, int count, Bind bind) override;
    void operation(const char*, std::function<void(Behaviour*, int)>) override {}

private:
    const nlohmann::json* get(const char* name);
    std::string where(const std::string& name) const { return prefix_ + name; }
    /// Queues a lookup of the object at the path in `v` (a string); `use` takes the object
    /// found and answers an error message, or "" when it was fine.
    void reference(const char* name, const nlohmann::json& v, std::function<std::string(SceneObject&)> use);
    const Clip* clipNamed(const std::string& field, const nlohmann::json& v);

    Audio& audio_;
    const nlohmann::json& data_;
    DataSite site_;
    std::string prefix_;
    ResolveQueue& queue_;
    bool areaNeeded_ = false;
    std::set<std::string> used_;
};

/// The bindable operations of one behaviour type, by name.
using OperationTable = std::map<std::string, std::function<void(Behaviour*, int)>>;

class OperationSchema : public IgnoringSchema {
public:
    explicit OperationSchema(OperationTable& table) : table_(table) {}

protected:
    void operation(const char* name, std::function<void(Behaviour*, int)> call) override {
        table_[name] = std::move(call);
    }

private:
    OperationTable& table_;
};

}  // namespace fh
