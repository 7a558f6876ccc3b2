// The draw list: what is drawn, where, in which order, and with the animator's changes.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/animator.h"

namespace fh::testing {
namespace {

// The scene is already running when a test starts, because the constructor calls go(). Tests add
// objects with drawn(), change them, run a frame and read the engine's draw list, either as names
// through pictures() or item by item.
class DrawList : public EngineFixture {
protected:
    DrawList() { go(); }
    // The picture is the object's own name, so the list can be read back as names. The size of 100
    // by 50 is what the drawn sizes expected below start from.
    SceneObject& drawn(const std::string& name, Vec3 at = {}, SceneObject* parent = nullptr) {
        SceneObject& o = make(name, parent, at);
        o.size = {100, 50};
        o.graphic = std::make_unique<Graphic>();
        o.graphic->kind = Graphic::Kind::Emoji;
        o.graphic->picture = name;
        return o;
    }
    std::vector<std::string> pictures() {
        // The frame brings the list up to date with the changes made since the last one.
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
    // b and c keep the default layer, which lies between -1 and 2. d has a layer of its own and
    // leaves its parent c to be drawn after a, which comes earlier in the tree.
    EXPECT_EQ(pictures(), (Names{"e", "b", "c", "a", "d"}));
}

TEST_F(DrawList, SwitchedOffHiddenAndDisabledObjectsAreNotDrawn) {
    SceneObject& off = drawn("off");
    drawn("offChild", {}, &off);
    off.setActive(false);
    SceneObject& hidden = drawn("hidden");
    drawn("hiddenChild", {}, &hidden);
    // The object stays active; this is the animator's own switch, and it takes the child away too.
    hidden.animated.visible = 0;
    SceneObject& disabled = drawn("disabled");
    disabled.graphic->enabled = false;
    drawn("disabledChild", {}, &disabled);  // only the picture is off, not the object
    EXPECT_EQ(pictures(), (Names{"disabledChild"}));
}

TEST_F(DrawList, TheAnimatorsChangesComposeThroughTheHierarchy) {
    SceneObject& body = drawn("body", {100, 0, 0});
    body.localScale = {2, 2};
    // The object's own scale does not multiply this offset: the body moves by 10, not 20.
    body.animated.offset = {10, 0};
    body.animated.alpha = 0.5f;
    body.animated.tint = {255, 0, 255, 255};
    SceneObject& head = drawn("head", {0, 20, 0}, &body);
    head.animated.scale = {-1, 1};
    head.animated.rotation = 30;
    head.rotation = 5;
    head.graphic->color = {200, 100, 50, 255};
    head.graphic->alpha = 0.5f;
    // The animated picture is a pointer to a string, so the string must outlive the frames that
    // draw it.
    static const std::string fire = "🔥";
    head.animated.picture = &fire;
    frames(1);
    ASSERT_EQ(engine.drawList().items.size(), 2u);
    // A child follows its parent in the list, so the head is the second item.
    const DrawItem& h = engine.drawList().items[1];
    EXPECT_EQ(*h.text, "🔥");
    EXPECT_EQ(h.position, (Vec2{110, 40}));  // parent at 100 + 10 offset, child 20 up at scale 2
    EXPECT_EQ(h.size, (Vec2{200, 100}));     // sign dropped, mirrored instead
    EXPECT_TRUE(h.flipX);
    EXPECT_FLOAT_EQ(h.rotation, 35);
    // The parent's tint multiplies channel by channel, so its green of 0 removes the head's 100.
    // The alpha is 255 x 0.25 = 63.75, rounded to 64.
    EXPECT_EQ(h.color, (Color{200, 0, 50, 64}));  // tinted by the parent, alpha 0.5 x 0.5
    // The rectangle asked for by object has to agree with the item drawn.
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
    // Each colour channel is multiplied by 0.55 and alpha is kept: 200 becomes 110, and the
    // label's 255 becomes 140.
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
    // The state is copied in here, as the puff was copied into the clip, so both must be complete
    // before they are pushed.
    controller->states.push_back(smoke);
    SceneObject& hurdle = drawn("hurdle");
    drawn("part", {}, &hurdle);
    drawn("panel");
    hurdle.animator = std::make_unique<Animator>(hurdle, controller);
    // With the frame that pictures() adds, three frames run, well within the puff's life of one
    // second.
    frames(2);
    EXPECT_EQ(pictures(), (Names{"hurdle", "part", "puff", "panel"}));
}

// A held button darkens and sinks while the pointer is still over it (letting go there
// presses it); one the mouse rests on lights its face, not its label, and grows. A finger
// lights nothing, and neither does a control bound to nothing (a panel's dim backdrop).
TEST_F(DrawList, ButtonsShowTheMouseOverThemAndThePressHoldingThem) {
    engine.camera().setScreen(1920, 1080);
    SceneObject& play = drawn("play", {200, 100, 0});
    play.graphic->kind = Graphic::Kind::Rect;
    play.graphic->color = {100, 200, 100, 255};
    play.button = std::make_unique<Button>();
    // The action does nothing, but having one is what makes this a button that lights up, unlike
    // the backdrop.
    play.button->onClick = {"Menu.Play", std::nullopt, [] {}};
    SceneObject& label = drawn("label", {0, 0, 0}, &play);
    label.graphic->kind = Graphic::Kind::Text;
    label.graphic->text = "Play";
    SceneObject& backdrop = drawn("backdrop", {-400, 0, 0});
    backdrop.graphic->kind = Graphic::Kind::Rect;
    backdrop.graphic->color = {0, 0, 0, 128};
    backdrop.button = std::make_unique<Button>();  // only stops presses

    struct Look {
        Color face, text;
        Vec2 size, position, labelPosition;
    };
    // Each call carries on from the input the last one left, so the order of the looks below
    // matters. The items are read by position: play, its label, then the backdrop. Colours and
    // places are copied out, since the list changes with the next frame.
    auto look = [&](bool down, bool hover, Vec2 world) {
        engine.input().primaryDown = down;
        engine.input().hover = hover;
        // The input wants screen pixels, while the tests name places in the world.
        engine.input().pointer = engine.camera().worldToScreen(world);
        frames(1);
        const auto& items = engine.drawList().items;
        return Look{items[0].color, items[1].color, items[0].size, items[0].position, items[1].position};
    };
    const Look rest = look(false, false, {200, 100});
    EXPECT_EQ(rest.face, (Color{100, 200, 100, 255})) << "a finger resting there lights nothing";
    EXPECT_EQ(rest.size, (Vec2{100, 50}));

    // The button covers 150 to 250 across and 75 to 125 up, so this point is over it but off its
    // centre.
    const Look over = look(false, true, {210, 110});
    EXPECT_GT(over.face.r, rest.face.r);
    EXPECT_GT(over.face.g, rest.face.g);
    EXPECT_EQ(over.text, rest.text) << "the label keeps its colour";
    EXPECT_GT(over.size.x, rest.size.x);
    EXPECT_EQ(over.position, rest.position);

    // The pointer goes down over the button in this frame, which starts the press that the next
    // two looks keep holding.
    const Look held = look(true, true, {210, 110});
    EXPECT_LT(held.face.g, rest.face.g);
    EXPECT_LT(held.text.g, rest.text.g) << "the label darkens with its button";
    EXPECT_LT(held.size.x, rest.size.x);
    EXPECT_LT(held.position.y, rest.position.y) << "pushed in";
    EXPECT_LT(held.labelPosition.y, rest.labelPosition.y) << "its label goes down with it";

    // This place is outside the backdrop as well, so no other control comes into play.
    const Look draggedOff = look(true, true, {-100, -300});
    EXPECT_EQ(draggedOff.face, rest.face) << "letting go here would not press it";
    // The press was never let go, so coming back over the button brings the held look back.
    const Look back = look(true, true, {200, 100});
    EXPECT_EQ(back.face, held.face);
    // Letting go here also ends the press before the backdrop is tried.
    EXPECT_EQ(look(false, true, {900, 500}).face, rest.face) << "let go away, the mouse elsewhere";

    look(false, true, {-400, 0});
    EXPECT_EQ(engine.drawList().items[2].color, (Color{0, 0, 0, 128})) << "the backdrop never lights";
    look(true, true, {-400, 0});
    EXPECT_EQ(engine.drawList().items[2].color, (Color{0, 0, 0, 128})) << "nor darkens";
}

// A turned or mirrored group turns its parts with it, so a composed picture turns as one:
// each part's place turns about the group's centre and its own turn adds to the group's
// (taken away under a mirror, as a mirror image turns the other way). A mirrored polygon is
// mirrored once, by flipX, not again by its points' scale.
TEST_F(DrawList, AGroupsTurnReachesItsParts) {
    struct Case {
        const char* name;
        float groupTurn, animatedTurn;
        Vec2 groupScale;
        float partTurn;
        Vec2 position;  // the part's, drawn
        float turn;
        bool flipped;
    };
    // The part sits 50 to the right of a group at x = 100. A quarter turn takes (50, 0) to (0,
    // 50), so it is drawn at (100, 50) and its own 10 degrees become 100. The scale applies before
    // the turn: in the last row the mirror gives (-50, 0), the turn makes that (0, -50), and the
    // angle is 90 - 30 = 60.
    const Case cases[] = {
        {"upright", 0, 0, {1, 1}, 10, {150, 0}, 10, false},
        {"authored quarter turn", 90, 0, {1, 1}, 10, {100, 50}, 100, false},
        {"an animator's half turn", 0, 180, {1, 1}, 0, {50, 0}, 180, false},
        {"turned and scaled", 90, 0, {2, 2}, 0, {100, 100}, 90, false},
        {"mirrored", 0, 0, {-1, 1}, 30, {50, 0}, -30, true},
        {"mirrored and turned", 90, 0, {-1, 1}, 30, {100, -50}, 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene is off while the group is built and turned, and comes on with everything in
        // place.
        scene->setActive(false);
        SceneObject& group = drawn("group", {100, 0, 0});
        group.rotation = c.groupTurn;
        group.animated.rotation = c.animatedTurn;
        group.localScale = c.groupScale;
        SceneObject& part = drawn("part", {50, 0, 0}, &group);
        part.rotation = c.partTurn;
        scene->setActive(true);
        frames(1);
        const DrawItem* item = nullptr;
        // The group is in the list too, so the part is looked up by its picture. The pointer is
        // into the list and is used before another frame runs.
        for (const DrawItem& i : engine.drawList().items)
            if (*i.text == "part") item = &i;
        ASSERT_NE(item, nullptr);
        EXPECT_NEAR(item->position.x, c.position.x, 1e-3);
        EXPECT_NEAR(item->position.y, c.position.y, 1e-3);
        EXPECT_NEAR(item->rotation, c.turn, 1e-3);
        EXPECT_EQ(item->flipX, c.flipped);
        EXPECT_GT(item->pointScale.x, 0) << "a mirror is flipX alone: a polygon is not turned back";
        EXPECT_NEAR(engine.drawnRect(part).centre.x, c.position.x, 1e-3) << "pressed where it is drawn";
        EXPECT_NEAR(engine.drawnRect(part).centre.y, c.position.y, 1e-3);
        // The part goes with its group. If it stayed, the next case would find two items named
        // "part".
        engine.remove(group);
        frames(1);
    }
}

}  // namespace
}  // namespace fh::testing
