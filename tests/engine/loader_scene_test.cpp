// A good fixture scene: prefab merging, components, every kind of field and reference,
// UI bindings and copies of templates, as the game's scenes use them.
#include <gtest/gtest.h>

#include "loader_fixture.h"
#include "platform/audio.h"

namespace {

using loader_fixture::kAssets;
using loader_fixture::Probe;

struct GoodScene : ::testing::Test {
    fh::Engine engine;
    void SetUp() override {
        engine.registry().add<Probe>("Probe");
        engine.scenes().loadAssets(kAssets);
        engine.loadScene("Good");
    }
    fh::SceneObject& at(const std::string& path) {
        fh::SceneObject* o = engine.find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    Probe& probe(const std::string& path) { return *at(path).find<Probe>(); }
};

TEST_F(GoodScene, BuildOrderListsTheScenesInOrder) {
    EXPECT_EQ(engine.scenes().buildOrder(), (std::vector<std::string>{"Good", "Plain", "Farm"}));
    EXPECT_EQ(engine.scenes().position("Plain"), 1);
    EXPECT_EQ(engine.scenes().position("Nowhere"), -1);
}

TEST_F(GoodScene, PrefabMergesKeysChildrenAndBehaviours) {
    fh::SceneObject& box = at("Box");
    // Keys of the scene replace the prefab's; a component block merges key by key.
    ASSERT_TRUE(box.graphic);
    EXPECT_EQ(box.graphic->kind, fh::Graphic::Kind::Rect);
    EXPECT_EQ(box.graphic->color, (fh::Color{255, 0, 0, 128}));
    EXPECT_EQ(box.graphic->cornerRadius, 8);
    EXPECT_EQ(box.size, (fh::Vec2{100, 100}));
    // Children merge by name: Label keeps the prefab's kind and size, Extra is appended.
    ASSERT_EQ(box.childCount(), 3);
    EXPECT_EQ(box.child(0)->name(), "Lid");
    EXPECT_EQ(box.child(1)->name(), "Label");
    EXPECT_EQ(box.child(2)->name(), "Extra");
    fh::Graphic& label = *at("Box/Label").graphic;
    EXPECT_EQ(label.kind, fh::Graphic::Kind::Text);
    EXPECT_EQ(label.text, "Heavy");
    EXPECT_EQ(label.fontSize, 20);
    // Behaviours merge by type, field by field.
    ASSERT_EQ(box.behaviours().size(), 1u);
    EXPECT_EQ(probe("Box").count, 5);
    EXPECT_EQ(probe("Box").label, "crate");
    // A prefab inside a prefab, overridden from the scene.
    EXPECT_EQ(at("Stack/Top").localPosition.y, 100);
    EXPECT_EQ(probe("Stack/Top").label, "top");
    EXPECT_EQ(probe("Stack/Top").count, 1);
}

TEST_F(GoodScene, ObjectKeysAndComponents) {
    fh::SceneObject& box = at("Box");
    EXPECT_EQ(box.localPosition, (fh::Vec3{10, 20, 3}));
    EXPECT_EQ(box.localScale, (fh::Vec2{2, 2}));
    EXPECT_EQ(box.drawLayer, 4);
    EXPECT_EQ(box.tag, "Loot");
    EXPECT_EQ(at("Box/Lid").graphic->kind, fh::Graphic::Kind::Emoji);
    EXPECT_EQ(at("Box/Lid").graphic->picture, "📦");
    ASSERT_TRUE(at("Box/Extra").zone);
    EXPECT_EQ(at("Box/Extra").zone->size, (fh::Vec2{10, 20}));
    EXPECT_TRUE(at("Keeper").survivesLoads);
    EXPECT_FALSE(at("Panel").activeSelf());
    EXPECT_TRUE(at("Panel").animator);
    EXPECT_EQ(at("Templates/Copyable").body->velocity, (fh::Vec2{1, -2}));
    // A toggle that starts off shows its off picture.
    EXPECT_FALSE(at("Panel/Switch").toggle->isOn);
    EXPECT_EQ(at("Panel/Switch").graphic->picture, "🔇");
    EXPECT_EQ(at("Panel/Bar").scrollBar->content, &box);
    EXPECT_EQ(at("Panel/Bar").scrollBar->scrollWidth, 1200);
    EXPECT_EQ(at("Panel/Bar").scrollBar->handle, &at("Panel/Bar/Thumb"));
}

TEST_F(GoodScene, FieldsAndReferencesResolve) {
    Probe& p = probe("Box");
    EXPECT_FLOAT_EQ(p.speed, 2.5f);
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.target, &at("Panel/Button"));
    EXPECT_EQ(p.peer, &probe("Panel"));
    EXPECT_EQ(p.list, (std::vector<fh::SceneObject*>{&at("Panel"), nullptr, &at("Box/Lid")}));
    EXPECT_EQ(p.anim, at("Panel").animator.get());
    EXPECT_EQ(p.btn, at("Panel/Button").button.get());
    EXPECT_EQ(p.gfx, at("Box/Label").graphic.get());
    EXPECT_EQ(p.bar, at("Panel/Bar").scrollBar.get());
    EXPECT_EQ(p.tgl, at("Panel/Switch").toggle.get());
    ASSERT_TRUE(p.clip);
    EXPECT_EQ(p.clip->name, "beep");
    ASSERT_EQ(p.clips.size(), 2u);
    EXPECT_EQ(p.clips[0]->name, "boop");
    EXPECT_EQ(p.channel, &engine.audio().effects());
    EXPECT_EQ(p.peers, (std::vector<Probe*>{&probe("Keeper"), &probe("Panel")}));
}

TEST_F(GoodScene, BindingsPreferTheSameObjectThenTheScene) {
    fh::Binding& own = at("Panel/Own").button->onPointerDown;
    ASSERT_TRUE(own.bound());
    EXPECT_EQ(own.shortName(), "Add");
    own.call();
    EXPECT_EQ(probe("Panel/Own").count, 7);

    // No Probe on the button itself: the first one in the scene answers.
    fh::Binding& click = at("Panel/Button").button->onClick;
    EXPECT_EQ(click.arg, 3);
    click.call();
    EXPECT_EQ(probe("Keeper").count, 3);
    at("Panel/Switch").toggle->onChange.call();
    EXPECT_EQ(probe("Keeper").pokes, 1);
}

TEST_F(GoodScene, BindingWhoseTargetWasRemovedFindsALiveOne) {
    fh::Binding& click = at("Panel/Button").button->onClick;
    engine.remove(at("Keeper"));
    engine.frame(1.0f / 30);
    ASSERT_EQ(engine.find("Keeper"), nullptr);
    click.call();  // must not reach the removed behaviour
    EXPECT_EQ(probe("Box").count, 5 + 3);
}

TEST_F(GoodScene, CopiesRebuildFromTheirDataAndResolveFromTheSceneRoot) {
    fh::SceneObject& original = at("Templates/Copyable");
    fh::SceneObject* copy = engine.instantiate(original, at("Box"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), &at("Box"));
    EXPECT_EQ(copy->name(), "Copyable");
    EXPECT_EQ(copy->find<Probe>()->target, &at("Panel/Button"));
    EXPECT_NE(copy->find<Probe>(), original.find<Probe>());
    EXPECT_EQ(copy->body->velocity, (fh::Vec2{1, -2}));
    // A copy of a copy works the same way.
    fh::SceneObject* again = engine.instantiate(*copy, engine.root());
    EXPECT_EQ(again->find<Probe>()->target, &at("Panel/Button"));
}

// A level scene (levels/Farm/scenes/Farm.json) and its stations (levels/Farm/stations/S<k>_*/),
// each with its own prefabs, animators and sounds in the station's folder.
TEST(LoaderStations, StationsLieUnderTheirSceneInStationOrder) {
    fh::Engine engine;
    engine.registry().add<Probe>("Probe");
    engine.scenes().loadAssets(kAssets);
    engine.loadScene("Farm");
    auto names = [](const fh::SceneObject& o) {
        std::vector<std::string> out;
        for (auto& c : o.children()) out.push_back(c->name());
        return out;
    };
    // What a station brings comes after what the scene has of its own, station 10 after
    // station 2; the Gate, which the scene names too, stands among its station's objects.
    EXPECT_EQ(names(engine.root()), (std::vector<std::string>{"Yard", "Sign", "Shed"}));
    ASSERT_NE(engine.find("Yard"), nullptr);
    EXPECT_EQ(names(*engine.find("Yard")), (std::vector<std::string>{"Well", "Gate", "Hen", "Pond", "Barn"}));

    // The scene's own keys win over a station's; the station gives what the scene leaves out.
    fh::SceneObject& gate = *engine.find("Yard/Gate");
    EXPECT_EQ(gate.localPosition, (fh::Vec3{5, 0, 0}));
    EXPECT_EQ(gate.size, (fh::Vec2{10, 10}));
    EXPECT_EQ(gate.graphic->picture, "🚪");
    ASSERT_EQ(gate.behaviours().size(), 1u);
    EXPECT_EQ(gate.find<Probe>()->count, 3);
    EXPECT_EQ(gate.find<Probe>()->label, "gate");
    // A component block merges key by key: the scene's text, the station's colour.
    fh::Graphic& sign = *engine.find("Sign")->graphic;
    EXPECT_EQ(sign.text, "Farm");
    EXPECT_EQ(sign.color, (fh::Color{0, 0, 255, 255}));

    // A station's own animator, prefab and sound, found in its folder.
    ASSERT_TRUE(gate.animator);
    EXPECT_NE(gate.animator->controller().file.find("/levels/Farm/stations/S1_Gate/animators/Swing.json"),
              std::string::npos);
    fh::SceneObject& pond = *engine.find("Yard/Pond");
    EXPECT_EQ(pond.graphic->picture, "🦆");
    ASSERT_NE(pond.find<Probe>()->clip, nullptr);
    EXPECT_EQ(pond.find<Probe>()->clip->name, "quack");
}

TEST(Loader, ValidationStartsNothing) {
    // Validation builds every scene once, but no scene loads and no behaviour runs.
    fh::Engine engine;
    engine.registry().add<Probe>("Probe");
    int scenes = 0;
    engine.trace().setListener([&](std::string_view e, const auto&) { scenes += e == "scene"; });
    engine.scenes().loadAssets(kAssets);
    EXPECT_EQ(scenes, 0);
    EXPECT_TRUE(engine.root().children().empty());
}

}  // namespace
