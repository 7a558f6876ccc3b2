// A small engine fixture for the engine's own tests: objects made in code under one
// container, a behaviour that writes its lifecycle calls to a shared journal, recorded
// trace events, and tiny scene files for the tests that load scenes.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/scene_library.h"
#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/registry.h"
#include "platform/scene_object.h"

namespace fh::testing {

/// Lifecycle calls in the order they happened: "create A", "start A", "frame A", "begin A B".
inline std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

class Probe : public Behaviour {
public:
    std::function<void()> atCreate, atStart, atFrame;
    void onCreate() override { note("create", atCreate); }
    void onStart() override { note("start", atStart); }
    void onFrame() override { note("frame", atFrame); }
    void onContactBegin(SceneObject& other) override {
        journal().push_back("begin " + object().name() + " " + other.name());
    }
    void onContactEnd(SceneObject& other) override {
        journal().push_back("end " + object().name() + " " + other.name());
    }

private:
    void note(const char* what, const std::function<void()>& then) {
        journal().push_back(std::string(what) + " " + object().name());
        if (then) then();
    }
};

struct Event {
    std::string name;
    std::vector<std::pair<std::string, std::string>> fields;
    std::string operator[](const std::string& key) const {
        for (auto& [k, v] : fields)
            if (k == key) return v;
        return "<absent>";
    }
};

class EngineFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 30;

    EngineFixture() {
        journal().clear();
        engine.registry().add<Probe>("Probe");
        engine.trace().setListener([this](std::string_view name, const auto& fields) {
            events.push_back({std::string(name), fields});
        });
        // Objects made in code wait under an inactive container; go() starts them the way
        // a loaded scene starts.
        scene = engine.root().addChild(std::make_unique<SceneObject>(engine, "Scene"));
        scene->setActive(false);
    }
    ~EngineFixture() override {
        engine.trace().setListener(nullptr);
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

    SceneObject& make(const std::string& name, SceneObject* parent = nullptr, Vec3 position = {}) {
        SceneObject* o = (parent ? parent : scene)->addChild(std::make_unique<SceneObject>(engine, name));
        o->localPosition = position;
        return *o;
    }
    Probe& probe(SceneObject& o) { return static_cast<Probe&>(*o.addBehaviour(std::make_unique<Probe>())); }
    /// Creation of all, then (at the next frame) start of all.
    void go() { scene->setActive(true); }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) engine.frame(dt);
    }
    std::vector<std::string> takeJournal() { return std::exchange(journal(), {}); }
    std::vector<Event> eventsNamed(const std::string& name) const {
        std::vector<Event> out;
        for (auto& e : events)
            if (e.name == name) out.push_back(e);
        return out;
    }
    /// Writes a scene file `<name>.json` with the given objects and adds it to the build order.
    void addScene(const std::string& name, const std::string& objectsJson) {
        if (dir_.empty()) {
            static int serial = 0;
            dir_ = std::filesystem::temp_directory_path() /
                   ("fh_engine_test_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
            std::filesystem::create_directories(dir_);
        }
        auto file = dir_ / (name + ".json");
        std::ofstream(file) << "{\"objects\": " << objectsJson << "}";
        engine.scenes().addSceneFile(file.string());
    }

    Engine engine;
    SceneObject* scene = nullptr;
    std::vector<Event> events;

private:
    std::filesystem::path dir_;
};

}  // namespace fh::testing
