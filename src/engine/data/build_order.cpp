// The build order: the game's scenes in the order they are numbered, one list of names.
#include "engine/data/build_order.h"

#include <algorithm>

#include "engine/base/data_error.h"
#include "engine/base/data_json.h"
#include "engine/data/data_files.h"

namespace fh {

namespace {

/// The rule as one phrase for the messages: `"MainMenu", "LevelScene", then Level1, Level2, ...`.
std::string describe(const BuildOrderRule& rule) {
    // Quotes the fixed names but not the numbered ones. With no fixed names, the phrase starts
    // directly at the numbered part.
    std::string out;
    for (const std::string& n : rule.first) out += (out.empty() ? "\"" : ", \"") + n + "\"";
    if (!rule.numbered.empty())
        out += (out.empty() ? "" : ", then ") + rule.numbered + "1, " + rule.numbered + "2, ...";
    return out;
}

void checkOrder(const std::string& file, const std::vector<std::string>& names, const BuildOrderRule& rule) {
    // Without this return, an empty rule would refuse every entry as one scene too many.
    if (rule.first.empty() && rule.numbered.empty()) return;
    const std::string wanted = " (the build order is " + describe(rule) + " in that order)";
    // Runs to the end of the longer list, so a file that stops early is caught too: with
    // "MainMenu" and "LevelScene" required and only the first listed, i = 1 reports "LevelScene"
    // as missing.
    for (size_t i = 0; i < names.size() || i < rule.first.size(); ++i) {
        const std::string at = file + ": [" + std::to_string(i) + "]: ";
        if (i < rule.first.size()) {
            if (i >= names.size()) throw DataError(at + "\"" + rule.first[i] + "\" is missing" + wanted);
            if (names[i] != rule.first[i])
                throw DataError(at + "expected \"" + rule.first[i] + "\", found \"" + names[i] + "\"" + wanted);
            continue;
        }
        // Counts from 1 after the fixed names: with two of them, i = 2 gives 2 - 2 + 1 = 1, so
        // "Level1". A gap in the numbers is refused, but the list may end after any of them, or
        // before the first.
        const std::string expected = rule.numbered + std::to_string(i - rule.first.size() + 1);
        // The empty prefix is tested first because `expected` is then a bare number, and a scene
        // called "1" would otherwise match it.
        if (rule.numbered.empty() || names[i] != expected)
            throw DataError(at + (rule.numbered.empty() ? "no scene" : "expected \"" + expected + "\"") +
                            " here, found \"" + names[i] + "\"" + wanted);
    }
}

}  // namespace

// Checks the entries themselves before their order, so blanks and repeats are refused even under
// an empty rule. Positions in messages count from 0.
std::vector<std::string> readBuildOrder(const std::string& file, const BuildOrderRule& rule) {
    nlohmann::json order = parseDataJson(readDataFile(file), file);
    if (!order.is_array() || order.empty()) throw DataError(file + ": expected a list of scene names");
    std::vector<std::string> names;
    for (size_t i = 0; i < order.size(); ++i) {
        const std::string at = file + ": [" + std::to_string(i) + "]";
        if (!order[i].is_string() || order[i].get<std::string>().empty())
            throw DataError(at + ": expected a scene name");
        std::string n = order[i].get<std::string>();
        if (std::find(names.begin(), names.end(), n) != names.end())
            throw DataError(at + ": \"" + n + "\" is listed twice");
        names.push_back(std::move(n));
    }
    checkOrder(file, names, rule);
    return names;
}

}  // namespace fh
