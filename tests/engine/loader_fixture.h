// A small behaviour with one field of every kind the loader reads, and an engine with the
// fixture assets (tests/fixtures/assets) loaded, for the loader tests.
#pragma once
#include <string>
#include <vector>

#include "engine/data/scene_library.h"
#include "platform/animator.h"
#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/registry.h"
#include "platform/schema.h"

namespace loader_fixture {

inline const std::string kFixtures = std::string(FH_SOURCE_DIR) + "/tests/fixtures";
inline const std::string kAssets = kFixtures + "/assets";

class Probe : public fh::Behaviour {
public:
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    fh::SceneObject* target = nullptr;
    std::vector<fh::SceneObject*> list;
    fh::Animator* anim = nullptr;
    fh::Button* btn = nullptr;
    fh::Toggle* tgl = nullptr;
    fh::ScrollBar* bar = nullptr;
    fh::Graphic* gfx = nullptr;
    const fh::Clip* clip = nullptr;
    std::vector<const fh::Clip*> clips;
    fh::AudioChannel* channel = nullptr;
    Probe* peer = nullptr;
    std::vector<Probe*> peers;
    int pokes = 0;

    void Add(int n) { count += n; }
    void Poke() { ++pokes; }

    void describe(fh::Schema& s) override {
        s.field("count", count);
        s.field("speed", speed);
        s.field("flag", flag);
        s.field("label", label);
        s.field("target", target);
        s.field("list", list);
        s.field("anim", anim);
        s.field("btn", btn);
        s.field("tgl", tgl);
        s.field("bar", bar);
        s.field("gfx", gfx);
        s.field("clip", clip);
        s.field("clips", clips);
        s.field("channel", channel);
        s.field("peer", peer);
        s.field("peers", peers);
        s.op("Add", &Probe::Add);
        s.op("Poke", &Probe::Poke);
    }
};

/// An engine that knows Probe and has read the fixture sounds, prefabs and animators.
struct FixtureEngine {
    fh::Engine engine;
    FixtureEngine() {
        engine.registry().add<Probe>("Probe");
        engine.scenes().loadLibraries(kAssets);
    }
    /// The message a broken scene file is refused with ("" if it loads).
    std::string refusal(const std::string& file) {
        try {
            engine.scenes().addSceneFile(file);
        } catch (const fh::DataError& e) {
            return e.what();
        }
        return "";
    }
};

}  // namespace loader_fixture
