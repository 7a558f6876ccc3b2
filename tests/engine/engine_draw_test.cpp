// The draw list: what is drawn, where, in which order, and with the animator's changes.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/animator.h"

namespace fh::testing {
namespace {

class DrawList : public EngineFixture {
protected:
    DrawList() { go(); }
    SceneObject& drawn(const std::string& name, Vec3 at = {}, SceneObject* parent = nullptr) {
        SceneObject& o = make(name, parent, at);
        o.size = {100, 50};
        o.graphic = std::make_unique<Graphic>();
        o.graphic->kind = Graphic::Kind::Emoji;
        o.graphic->picture = name;
        return o;
    }
    std::vector<std::string> pictures() {
        frames(1);
        std::vector<std::string> out;
        for (auto& item : engine.drawList().items) out.push_back(*item.text);
        return out;
    }
};

using Names = std::vector<std::string>;

TEST_F(DrawList, LayersOrderTheListAndTreeOrderBreaksTies) {
    drawn("a").drawLayer = 2;
    drawn("b");
    SceneObject& c = drawn("c");
    drawn("d", {}, &c).drawLayer = 2;
    drawn("e").drawLayer = -1;
    EXPECT_EQ(pictures(), (Names{"e", "b", "c", "a", "d"}));
}

TEST_F(DrawList, SwitchedOffHiddenAndDisabledObjectsAreNotDrawn) {
    SceneObject& off = drawn("off");
    drawn("offChild", {}, &off);
    off.setActive(false);
    SceneObject& hidden = drawn("hidden");
    drawn("hiddenChild", {}, &hidden);
    hidden.animated.visible = 0;
    SceneObject& disabled = drawn("disabled");
    disabled.graphic->enabled = false;
    drawn("disabledChild", {}, &disabled);  // only the picture is off, not the object
    EXPECT_EQ(pictures(), (Names{"disabledChild"}));
}

TEST_F(DrawList, TheAnimatorsChangesComposeThroughTheHierarchy) {
    SceneObject& body = drawn("body", {100, 0, 0});
    body.localScale = {2, 2};
    body.animated.offset = {10, 0};
    body.animated.alpha = 0.5f;
    body.animated.tint = {255, 0, 255, 255};
    SceneObject& head = drawn("head", {0, 20, 0}, &body);
    head.animated.scale = {-1, 1};
    head.animated.rotation = 30;
    head.rotation = 5;
    head.graphic->color = {200, 100, 50, 255};
    head.graphic->alpha = 0.5f;
    static const std::string fire = "🔥";
    head.animated.picture = &fire;
    frames(1);
    ASSERT_EQ(engine.drawList().items.size(), 2u);
    const DrawItem& h = engine.drawList().items[1];
    EXPECT_EQ(*h.text, "🔥");
    EXPECT_EQ(h.position, (Vec2{110, 40}));  // parent at 100 + 10 offset, child 20 up at scale 2
    EXPECT_EQ(h.size, (Vec2{200, 100}));     // sign dropped, mirrored instead
    EXPECT_TRUE(h.flipX);
    EXPECT_FLOAT_EQ(h.rotation, 35);
    EXPECT_EQ(h.color, (Color{200, 0, 50, 64}));  // tinted by the parent, alpha 0.5 x 0.5
    EXPECT_EQ(engine.drawnRect(head).centre, h.position);
    EXPECT_EQ(engine.drawnRect(head).size, h.size);
}

TEST_F(DrawList, AButtonThatCannotBePressedIsGreyedWithItsContents) {
    SceneObject& play = drawn("play");
    play.graphic->color = {100, 200, 100, 255};
    play.button = std::make_unique<Button>();
    drawn("label", {}, &play);
    frames(1);
    EXPECT_EQ(engine.drawList().items[0].color, (Color{100, 200, 100, 255}));
    play.button->interactable = false;
    frames(1);
    const auto& items = engine.drawList().items;
    EXPECT_EQ(items[0].color, (Color{55, 110, 55, 255}));
    EXPECT_EQ(items[1].color, (Color{140, 140, 140, 255})) << "the label greys with its button";
}

TEST_F(DrawList, PropsDrawAboveTheirOwnersPartsAndBelowWhatComesLater) {
    auto controller = std::make_shared<AnimatorController>();
    controller->layers = {"Base"};
    controller->defaultWeights = {1};
    controller->entry = "Smoke";
    AnimatorState smoke;
    smoke.name = "Smoke";
    smoke.clip.duration = 2;
    PropSpawn puff;
    puff.picture = "puff";
    puff.life = 1;
    smoke.clip.props.push_back(puff);
    controller->states.push_back(smoke);
    SceneObject& hurdle = drawn("hurdle");
    drawn("part", {}, &hurdle);
    drawn("panel");
    hurdle.animator = std::make_unique<Animator>(hurdle, controller);
    frames(2);
    EXPECT_EQ(pictures(), (Names{"hurdle", "part", "puff", "panel"}));
}

}  // namespace
}  // namespace fh::testing
