// The hurdle dispatcher: which object starts which script at which station, and the
// drops that must start nothing.
#include <gtest/gtest.h>

#include "game_level_fixture.h"
#include "scripts/level01.h"
#include "scripts/level02.h"
#include "scripts/level03.h"
#include "scripts/level04.h"
#include "scripts/level05.h"

namespace fh::game::testing {
namespace {

// What each station offers and which of its objects solves it, station by station.
struct Offer {
    int first;   // first object value offered
    int count;   // 4, or 6 at a level's fifth station
    // Counted from zero, so the solving value is first + solves: {16, 6, 4} offers 16 to 21 and 20
    // solves.
    int solves;  // position of the solving object among them
};
// The row index is the station number, five rows to a level. From row 5 on every row starts at 22,
// so the object value alone no longer says which object is meant; the station has to be known too.
constexpr Offer kOffers[TheGameDB::kStationCount] = {
    {0, 4, 2},  {4, 4, 1},  {8, 4, 2},  {12, 4, 0}, {16, 6, 4},  // level 1: each object its own value
    {22, 4, 2}, {22, 4, 0}, {22, 4, 1}, {22, 4, 2}, {22, 6, 2},  // levels 2-5: the slots S_i..S_vi
    {22, 4, 3}, {22, 4, 0}, {22, 4, 3}, {22, 4, 3}, {22, 6, 5}, {22, 4, 0}, {22, 4, 3}, {22, 4, 2},
    {22, 4, 2}, {22, 6, 3}, {22, 4, 1}, {22, 4, 2}, {22, 4, 0}, {22, 4, 2}, {22, 6, 1},
};

TEST(DispatchTable, EveryStationListsExactlyItsObjectsAndOneSolvesIt) {
    for (int s = 0; s < TheGameDB::kStationCount; ++s) {
        const Offer& offer = kOffers[s];
        int solving = 0;
        // The scan runs from -1 to kObjectCount inclusive, so a value just outside either end of
        // the catalogue must come back unlisted as well.
        for (int v = -1; v <= TheGameDB::kObjectCount; ++v) {
            const OptionScript script =
                optionScriptFor(static_cast<LevelsStations>(s), static_cast<ObjectsID>(v));
            // Half-open range: a row of {22, 4, 2} accepts 22 to 25 and refuses 26.
            const bool offered = v >= offer.first && v < offer.first + offer.count;
            EXPECT_EQ(script.listed(), offered) << "station " << s << " object " << v;
            // An entry may carry a failing script or a solving one, but not both.
            EXPECT_FALSE(script.fails && script.solves) << "station " << s << " object " << v;
            if (script.solves) {
                ++solving;
                EXPECT_EQ(v, offer.first + offer.solves) << "station " << s;
            }
        }
        // The position check above is skipped when nothing solves, so the count is what catches a
        // station without a solver.
        EXPECT_EQ(solving, 1) << "station " << s;
    }
}

TEST(DispatchTable, StationsOutsideTheCatalogueListNothing) {
    // 25 is the first number past the last station, 24. Both object values are listed at some
    // station, so only the station can be the cause of a refusal.
    for (int s : {-1, 25, 1000})
        for (int v : {0, 22})
            EXPECT_FALSE(optionScriptFor(static_cast<LevelsStations>(s), static_cast<ObjectsID>(v)).listed());
}

TEST(DispatchTable, TheSameSlotNamesADifferentObjectAtEachStation) {
    using L = LevelsStations;
    const ObjectsID first = ObjectsID::S_i;
    EXPECT_EQ(optionScriptFor(L::L2_S1_Puddle, first).fails, &Level02::Vacuum);
    EXPECT_EQ(optionScriptFor(L::L2_S2_FixCar, first).solves, &Level02::ScrewDriver);
    EXPECT_EQ(optionScriptFor(L::L3_S2_Wheelbarrow, first).solves, &Level03::Option02_1);
    EXPECT_EQ(optionScriptFor(L::L4_S1_Molehill, first).solves, &Level04::Option01_1);
    EXPECT_EQ(optionScriptFor(L::L5_S3_Rooster, first).solves, &Level05::Option03_1);
    // Station 14 has the row {22, 6, 5}, so its solver is 22 + 5 = 27, the sixth slot.
    EXPECT_EQ(optionScriptFor(L::L3_S5_ChaseFox, ObjectsID::S_vi).solves, &Level03::Option05_6);
    EXPECT_EQ(optionScriptFor(L::L2_S5_Tractor, ObjectsID::S_v).fails, &Level02::Nail);
    EXPECT_EQ(optionScriptFor(L::L1_S4_Cow, ObjectsID::S4_iv_CowMask).fails, &Level01::S4_iv_CowMask);
    EXPECT_EQ(optionScriptFor(L::L1_S5_Bull, ObjectsID::S5_v_Muleta).solves, &Level01::S5_v_Muleta);
    EXPECT_EQ(optionScriptFor(L::L4_S3FlowerField, ObjectsID::S_iii).solves, &Level04::Option03_3);
}

class HurdleDropTest : public LevelFixture {
protected:
    HurdleDropTest() { begin(); }
    HurdleController& hurdle() { return *hurdles[0]; }
    void drop(int station, int object) {
        // The dispatch call takes only the object, so the station must be written to the hurdle
        // first. This lets one hurdle stand in for any station, even one outside the catalogue.
        hurdle().levelStations = static_cast<LevelsStations>(station);
        hurdle().LevelX_StationY_ObjectZ(static_cast<ObjectsID>(object));
    }
};

TEST_F(HurdleDropTest, UnlistedDropsStartNothingAndChangeNothing) {
    struct Case {
        const char* what;
        int station, object;
    };
    // Most of these values are valid somewhere else: object 2 solves station 0, yet station 5
    // lists only 22 to 25, and 26 is one past the four slots of station 8.
    const Case cases[] = {
        {"another level-1 station's object", 0, 4},
        {"a slot at a level-1 station", 0, 22},
        {"a level-1 object at a later station", 5, 2},
        {"S_v at a fourth station", 8, 26},
        {"S_vi at a first station", 20, 27},
        {"an unused value", 9, 28},
        {"the last unused value", 24, 45},
        {"a value past the catalogue", 4, 46},
        {"a negative value", 10, -1},
        {"a station past the catalogue", 25, 22},
    };
    for (const Case& c : cases) {
        clear();
        // Compared with a count taken just before the drop, because routines from the scene itself
        // may already be running.
        const int before = engine.runningRoutines();
        drop(c.station, c.object);
        EXPECT_EQ(engine.runningRoutines(), before) << c.what;
        EXPECT_TRUE(events.empty()) << c.what;
    }
}

TEST_F(HurdleDropTest, AListedDropHidesTheObjectsPanelAtOnceOnEveryAttempt) {
    // The second pass shows that an earlier attempt leaves nothing behind that blocks or doubles
    // the next one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        clear();
        const int before = engine.runningRoutines();
        drop(static_cast<int>(LevelsStations::L1_S1_DungHill),
             static_cast<int>(ObjectsID::S1_i_BurningMatch));
        // No frame runs between the drop and these checks, so the script's first step must have
        // been carried out inside the call itself.
        EXPECT_EQ(engine.runningRoutines(), before + 1);
        EXPECT_EQ(triggers(hud->object()), std::vector<std::string>{"HideObjectPanel"});
        EXPECT_EQ(triggers(hurdle().object()), std::vector<std::string>{"Burn"});
        hud->ContinueButton();
        // Three seconds are 90 frames of 1/30 s, played between the attempts; the routine count is
        // then read afresh, so the + 1 holds for each attempt by itself.
        seconds(3);
    }
}

TEST_F(HurdleDropTest, FifthStationSlotsStartOnlyAtFifthStations) {
    // Starts at 5 because the level 1 stations list their own values and none of the slots.
    for (int station = 5; station < TheGameDB::kStationCount; ++station) {
        hurdle().GoBackToIdle();  // each drop meets an idle hurdle, as after Continue
        clear();
        drop(station, static_cast<int>(ObjectsID::S_vi));
        // Stations count from zero, so the fifth ones here are 9, 14, 19 and 24.
        const bool fifth = station % 5 == 4;
        EXPECT_EQ(!triggers(hud->object()).empty(), fifth) << "station " << station;
    }
}

TEST_F(HurdleDropTest, IdleFirstClearsTheHudEffectThenRestsTheHurdle) {
    clear();
    hurdle().GoBackToIdle();
    const int clearScreen = indexOf("trigger", "name", "ClearScreen");
    const int idle = indexOf("trigger", "name", "IDLE");
    // indexOf gives -1 for a missing event, which would pass the less-than below, so the presence
    // of ClearScreen is checked first.
    EXPECT_NE(clearScreen, -1);
    EXPECT_LT(clearScreen, idle);
    EXPECT_EQ(events[idle]["on"], hurdle().object().path());
}

TEST_F(HurdleDropTest, StationLogNamesTheStation) {
    clear();
    for (int station : {0, 5, 17}) {
        hurdle().levelStations = static_cast<LevelsStations>(station);
        hurdle().LevelX_StationX();
    }
    auto lines = named("log");
    // Asserted, since the lines below index into the list.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["text"], "L1_S1_DungHill");
    EXPECT_EQ(lines[1]["text"], "L2_S1_Puddle");
    EXPECT_EQ(lines[2]["text"], "L4_S3FlowerField");
}

}  // namespace
}  // namespace fh::game::testing
