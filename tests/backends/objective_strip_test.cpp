// The objective line over the objects panel: every station's objective, drawn with larger
// text on a 16:9 screen, wraps inside the strip the HUD gives it.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backends/sdl/font_files.h"
#include "backends/sdl/text_cache.h"
#include "platform/comfort.h"

namespace fh {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A missing or malformed file throws out of the parse instead of returning an empty document, so a
// wrong path fails the test.
json readJson(const fs::path& path) {
    std::ifstream in(path);
    return json::parse(in, nullptr, true, /*ignore_comments=*/true);
}

// Looks at direct children only and returns the first match. The pointer points into the document
// passed in, so that document must outlive it.
const json* childNamed(const json& o, const std::string& name) {
    if (!o.contains("children")) return nullptr;
    for (const json& c : o.at("children"))
        if (c.value("name", "") == name) return &c;
    return nullptr;
}

// Every text under a station's ObjectivePanel/StationObjective.
void collectObjectives(const json& o, bool inside, std::vector<std::string>& out) {
    const std::string name = o.value("name", "");
    // Once set, the flag holds for everything below the named object. It is passed by value, so
    // siblings of that object stay outside.
    inside = inside || name == "StationObjective";
    if (inside && o.contains("graphic") && o.at("graphic").value("kind", "") == "text")
        out.push_back(o.at("graphic").at("text").get<std::string>());
    if (o.contains("children"))
        for (const json& c : o.at("children")) collectObjectives(c, inside, out);
    if (o.contains("objects"))
        for (const json& c : o.at("objects")) collectObjectives(c, inside, out);
}

TEST(ObjectiveStrip, EveryObjectiveFitsItsStripWithLargerText) {
    const fs::path assets = fs::path(FH_SOURCE_DIR) / "assets";
    const json hud = readJson(assets / "shared/prefabs/HUD.json");
    const json* panel = childNamed(hud, "ObjectsPanel");
    ASSERT_NE(panel, nullptr);
    const json* bar = childNamed(*panel, "ObjectiveBar");
    ASSERT_NE(bar, nullptr);
    const json* text = childNamed(*bar, "Text");
    ASSERT_NE(text, nullptr);
    const float barHeight = bar->at("size")[1].get<float>();
    const float boxWidth = text->at("size")[0].get<float>(), boxHeight = text->at("size")[1].get<float>();
    // The larger text setting is the worst case, so a label that fits here also fits at the plain
    // size.
    const float fontSize = text->at("graphic").at("fontSize").get<float>() * kLargeTextScale;
    // The labels are measured against the text box below, so the box itself must not be taller
    // than the bar.
    EXPECT_LE(boxHeight, barHeight);

    std::vector<std::string> objectives;
    for (const auto& entry : fs::recursive_directory_iterator(assets / "levels"))
        if (entry.path().filename() == "station.json") collectObjectives(readJson(entry.path()), false, objectives);
    // Without a floor on the count, a renamed object or a moved folder would leave the list empty
    // and the loop below would pass having checked nothing.
    ASSERT_GE(objectives.size(), 25u);

    // Drawn at the design size, one pixel a unit, as a 1920x1080 window shows it.
    TTF_Init();
    // The surface only gives the renderer something to stand on. Labels are measured, never drawn
    // to it, so its size does not matter.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        // The enclosing block ends the cache and then the font while the renderer and SDL_ttf they
        // were made with are still up.
        sdl::FontFile font = sdl::loadTextFont();
        sdl::TextCache cache(renderer, font);
        for (const std::string& objective : objectives) {
            auto label = cache.get(objective, fontSize, boxWidth, Graphic::Align::Centre);
            ASSERT_NE(label.texture, nullptr) << objective;
            // Width is limited by wrapping, so a text that is too long shows up as extra lines,
            // and this height check catches it.
            EXPECT_LE(label.height * label.drawScale, boxHeight) << objective;
            EXPECT_LE(label.width * label.drawScale, boxWidth + 1) << objective;
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    TTF_Quit();
}

}  // namespace
}  // namespace fh
