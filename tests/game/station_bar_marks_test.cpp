// The HUD's station bar tells its stations apart by shape, not by colour alone: the current
// station is the large marker under the pin, a cleared one carries a tick instead of its
// number, and one still ahead is a small plain numbered slot.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using nlohmann::json;

const json* child(const json& o, const std::string& name) {
    if (!o.contains("children")) return nullptr;
    for (const json& c : o["children"])
        if (c.value("name", "") == name) return &c;
    return nullptr;
}

std::string kindOf(const json& o) { return o.contains("graphic") ? o["graphic"].value("kind", "") : ""; }
bool isEmoji(const json& o) { return o.contains("emoji"); }

TEST(StationBar, CurrentClearedAndAheadDifferInShape) {
    std::ifstream in(std::string(FH_SOURCE_DIR) + "/assets/shared/prefabs/HUD.json");
    ASSERT_TRUE(in) << "the HUD prefab";
    const json hud = json::parse(in);
    const json* panel = child(hud, "StationPanel");
    ASSERT_NE(panel, nullptr);
    const json* bar = child(*panel, "StationBar");
    ASSERT_NE(bar, nullptr);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE("station " + std::to_string(k + 1));
        const json* slot = child(*panel, "Slot" + std::to_string(k));
        ASSERT_NE(slot, nullptr);
        const json* slotNumber = child(*slot, "Number");
        ASSERT_NE(slotNumber, nullptr) << "a station ahead shows its number";
        EXPECT_EQ(kindOf(*slotNumber), "text");

        const json* marker = child(*bar, "Marker" + std::to_string(k));
        ASSERT_NE(marker, nullptr);
        const json* pin = child(*marker, "Pin");
        ASSERT_NE(pin, nullptr) << "the current station stands under a pin";
        EXPECT_TRUE(isEmoji(*pin));
        EXPECT_GT((*marker)["size"][0].get<float>(), (*slot)["size"][0].get<float>()) << "and is larger";

        for (int j = 0; j < k; ++j) {
            SCOPED_TRACE("cleared " + std::to_string(j + 1));
            const json* done = child(*marker, "Done" + std::to_string(j));
            ASSERT_NE(done, nullptr);
            EXPECT_EQ(child(*done, "Number"), nullptr) << "no number: a tick";
            const json* tick = child(*done, "Check");
            ASSERT_NE(tick, nullptr);
            EXPECT_EQ(kindOf(*tick), "polygon");
            EXPECT_GE((*tick)["graphic"]["points"].size(), 6u);
        }
        EXPECT_EQ(child(*marker, "Done" + std::to_string(k)), nullptr) << "nothing past it is cleared";
    }
}

}  // namespace
