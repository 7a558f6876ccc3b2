// A tiny scene built in code for the game's tests: objects, behaviours and animators under
// one container that starts the way a loaded scene does (creation of all, then start of
// all), with every trace event recorded and a throwaway preferences folder.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/scene_object.h"
#include "station/the_game_controller.h"

namespace fh::game::testing {

struct Event {
    std::string name;
    std::vector<std::pair<std::string, std::string>> fields;
    std::string operator[](const std::string& key) const {
        for (auto& [k, v] : fields)
            if (k == key) return v;
        return {};
    }
};

class GameFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 30;

    GameFixture() {
        static int serial = 0;
        prefsDir_ = std::filesystem::temp_directory_path() /
                    ("fh_game_test_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
        engine.prefs().open(prefsDir_.string());
        engine.trace().setListener([this](std::string_view name, const auto& fields) {
            events.push_back({std::string(name), fields});
        });
        scene = engine.root().addChild(std::make_unique<SceneObject>(engine, "Scene"));
        scene->setActive(false);
        TheGameController::isWalking = true;
    }
    ~GameFixture() override {
        engine.trace().setListener(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(prefsDir_, ec);
        TheGameController::isWalking = true;
    }

    SceneObject& make(const std::string& name, SceneObject* parent = nullptr, Vec3 position = {}) {
        SceneObject* o = (parent ? parent : scene)->addChild(std::make_unique<SceneObject>(engine, name));
        o->localPosition = position;
        return *o;
    }
    /// An object straight under the root (as the sound manager, which must be kept across loads).
    SceneObject& makeAtRoot(const std::string& name) {
        SceneObject* o = engine.root().addChild(std::make_unique<SceneObject>(engine, name));
        rootObjects_.push_back(o);
        return *o;
    }
    SceneObject& makeInactive(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject& o = make(name, parent);
        o.setActive(false);
        return o;
    }
    template <class T>
    T& add(SceneObject& o) {
        return static_cast<T&>(*o.addBehaviour(std::make_unique<T>()));
    }
    /// An animator with the given layers and no states: triggers show only in the trace.
    Animator& animate(SceneObject& o, std::vector<std::string> layers = {"Base"}) {
        auto controller = std::make_shared<AnimatorController>();
        controller->file = o.name();
        controller->defaultWeights.assign(layers.size(), 0.0f);
        controller->layers = std::move(layers);
        o.animator = std::make_unique<Animator>(o, controller);
        return *o.animator;
    }
    Graphic& text(SceneObject& o, const std::string& label) {
        o.graphic = std::make_unique<Graphic>();
        o.graphic->kind = Graphic::Kind::Text;
        o.graphic->text = label;
        return *o.graphic;
    }

    /// Creation steps of everything now, start steps in the first frame.
    void begin() {
        for (SceneObject* o : rootObjects_) engine.objectActivated(*o);
        rootObjects_.clear();
        scene->setActive(true);
        frame();
    }
    void frame(int count = 1) {
        for (int i = 0; i < count; ++i) engine.frame(kFrame);
    }
    void seconds(double s) { frame(static_cast<int>(s * 30 + 0.5)); }

    /// Names of the triggers fired on an object, in order, since the last clear().
    std::vector<std::string> triggers(const SceneObject& o) const {
        std::vector<std::string> out;
        const std::string path = o.path();
        for (const Event& e : events)
            if (e.name == "trigger" && e["on"] == path) out.push_back(e["name"]);
        return out;
    }
    std::vector<Event> named(const std::string& name) const {
        std::vector<Event> out;
        for (const Event& e : events)
            if (e.name == name) out.push_back(e);
        return out;
    }
    /// The position of the first event matching name and one field, or -1.
    int indexOf(const std::string& name, const std::string& key = {}, const std::string& value = {}) const {
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i].name == name && (key.empty() || events[i][key] == value))
                return static_cast<int>(i);
        return -1;
    }
    void clear() { events.clear(); }

    std::vector<Event> events;  // before the engine: objects dying with it still trace
    Engine engine;
    SceneObject* scene = nullptr;

private:
    std::filesystem::path prefsDir_;
    std::vector<SceneObject*> rootObjects_;
};

}  // namespace fh::game::testing
