// Bodies and trigger contacts: begins and ends compared frame to frame, the rule that a
// pair needs a body, and ends reported for zones switched off or removed.
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace fh::testing {
namespace {

using Lines = std::vector<std::string>;

// Each zone made here carries a probe that writes its contacts to the journal. A test lays out
// zones, calls go(), runs frames and reads contactLines(); a touching pair gives two lines, one
// from each side.
class Contacts : public EngineFixture {
protected:
    SceneObject& zoned(const std::string& name, Vec3 at, Vec2 size = {100, 100},
                       SceneObject* parent = nullptr) {
        SceneObject& o = make(name, parent, at);
        o.zone = std::make_unique<Zone>();
        o.zone->size = size;
        probe(o);
        return o;
    }
    /// Only contact reports, so lifecycle lines do not get in the way.
    Lines contactLines() {
        // Taking the journal empties it, so a call returns what was reported since the last one,
        // and the lifecycle lines it filters out are gone too.
        Lines out;
        for (auto& l : takeJournal())
            if (l.rfind("begin", 0) == 0 || l.rfind("end", 0) == 0) out.push_back(l);
        return out;
    }
};

TEST_F(Contacts, AMovingBodyBeginsAndEndsOnceWithAStillZone) {
    SceneObject& mover = zoned("Farmer", {-300, 0, 0});
    mover.body = std::make_unique<Body>();
    mover.body->velocity = {300, 0};  // 10 units a frame at 30 fps
    zoned("Stopper", {0, 0, 0});
    go();
    // Edges meet when the centres are 100 apart: overlap starts after the gap closes.
    std::vector<std::pair<int, std::string>> seen;
    // Frames run one at a time so that each line can be paired with the frame that reported it.
    for (int f = 1; f <= 60; ++f) {
        frames(1);
        for (auto& l : contactLines()) seen.emplace_back(f, l);
    }
    // Four lines in all means that nothing was repeated during the frames of overlap in between.
    // The checks below index into the list, so a wrong count has to stop the test here.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].second, "begin Farmer Stopper");
    EXPECT_EQ(seen[1].second, "begin Stopper Farmer");
    // After frame f the farmer is at -300 + 10f. Frame 20 puts it at -100, where the edges only
    // touch.
    EXPECT_EQ(seen[0].first, 21);  // x = -90: the first frame with the rectangles overlapping
    EXPECT_EQ(seen[2].second, "end Farmer Stopper");
    EXPECT_EQ(seen[3].second, "end Stopper Farmer");
    EXPECT_EQ(seen[2].first, 40);  // x = 100: touching edges no longer overlap
    // Sixty frames of 10 from -300: touching the stopper did not slow the farmer down.
    EXPECT_FLOAT_EQ(mover.localPosition.x, 300);
}

TEST_F(Contacts, APairCountsOnlyWhenAZoneMovesWithABody) {
    struct Case {
        const char* what;
        bool bodyOnA, bodyOnParentOfA, bodyOnB, bothUnderOneBody;
        bool touches;
    };
    // The zones overlap from the first frame in every row, with centres 50 apart and half-widths
    // of 50 each, so only the placing of the bodies decides the result.
    const Case cases[] = {
        {"no body on either side", false, false, false, false, false},
        {"a body on one side", true, false, false, false, true},
        {"a body on the other side", false, false, true, false, true},
        {"a body on an ancestor", false, true, false, false, true},
        {"bodies on both sides", true, false, true, false, true},
        {"two zones of the same body", false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& group = make(std::string("Group ") + c.what);
        // Both flags put the body on the group. What differs is B, which joins the group only in
        // the last row and then shares A's body.
        if (c.bodyOnParentOfA || c.bothUnderOneBody) group.body = std::make_unique<Body>();
        SceneObject& a = zoned("A", {0, 0, 0}, {100, 100}, &group);
        SceneObject& b = zoned("B", {50, 0, 0}, {100, 100}, c.bothUnderOneBody ? &group : nullptr);
        if (c.bodyOnA) a.body = std::make_unique<Body>();
        if (c.bodyOnB) b.body = std::make_unique<Body>();
        go();
        frames(1);
        Lines lines = contactLines();
        EXPECT_EQ(lines.empty(), !c.touches);
        engine.remove(group);
        engine.remove(b);
        frames(1);
        // The lines written while the zones were taken away are dropped, or they would be counted
        // in the next case.
        takeJournal();
        scene->setActive(false);
    }
}

TEST_F(Contacts, ZoneRectanglesFollowOffsetAndScale) {
    SceneObject& holder = make("Holder", nullptr, {0, 0, 0});
    holder.localScale = {2, 2};
    SceneObject& a = zoned("A", {0, 0, 0}, {10, 10}, &holder);
    a.zone->offset = {100, 0};  // scaled: centre at x = 200, 20 wide
    a.body = std::make_unique<Body>();
    // B spans 205 to 225 and A's scaled zone 190 to 210, so they overlap by 5. Moved to 221, B
    // starts at 211, just past A.
    SceneObject& b = zoned("B", {215, 0, 0}, {20, 20});
    go();
    frames(1);
    EXPECT_EQ(contactLines(), (Lines{"begin A B", "begin B A"}));
    // B has no body and is moved by hand; the pair still counts because A has one.
    b.localPosition.x = 221;  // 21 apart, half-widths 10 + 10
    frames(1);
    EXPECT_EQ(contactLines(), (Lines{"end A B", "end B A"}));
}

TEST_F(Contacts, SwitchingOffOrRemovingATouchingZoneEndsTheContact) {
    for (bool removeIt : {false, true}) {
        SCOPED_TRACE(removeIt ? "removed" : "switched off");
        SceneObject& group = make(removeIt ? "Removed" : "Off");
        // The body is on the player, not on the group, so the two zones do not share one and can
        // touch.
        SceneObject& player = zoned("Player", {0, 0, 0}, {100, 100}, &group);
        player.body = std::make_unique<Body>();
        SceneObject& hurdle = zoned("Hurdle", {0, 0, 0}, {100, 100}, &group);
        go();
        frames(1);
        EXPECT_EQ(contactLines().size(), 2u);
        if (removeIt)
            engine.remove(hurdle);
        else
            hurdle.setActive(false);
        frames(1);
        // The end comes with the next frame, and the zone that went away gets its own line as
        // well.
        EXPECT_EQ(contactLines(), (Lines{"end Player Hurdle", "end Hurdle Player"}));
        frames(2);
        // Two more frames add nothing: an end is reported once.
        EXPECT_EQ(contactLines(), Lines{});
        engine.remove(group);
        frames(1);
        scene->setActive(false);
    }
}

}  // namespace
}  // namespace fh::testing
