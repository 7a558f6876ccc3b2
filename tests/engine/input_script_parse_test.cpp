// Reading input scripts: every command and its arguments, comments and blank lines, and
// a FILE:LINE message for each kind of bad line.
#include <gtest/gtest.h>

#include "engine/automation/input_script.h"

namespace {

using fh::InputCommand;
using Kind = InputCommand::Kind;

// Feeds script text to the parser and checks the commands it returns or the ScriptError it throws.
// One script holds the valid forms, and its commands are checked by index, each with the fields
// its kind uses. The bad lines run one at a time from a table, with the whole message compared.
// The last test covers text that holds no command at all.
TEST(InputScriptParse, ReadsEveryCommand) {
    // The odd spacing is deliberate: one line ends in CRLF, and another has leading and repeated
    // blanks. Thirteen lines give eleven commands, as the first two hold none.
    const char* text =
        "# a comment line\n"
        "\n"
        "wait-for scene name=MainMenu   # trailing comment\n"
        "wait 1.5\r\n"
        "tap PlayButton\n"
        "tap LevelController.StartLevel -2\n"
        "drag-option 3\n"
        "pointer down 10 20.5\n"
        "pointer move -4 7\n"
        "pointer up 0 0\n"
        "  key   Escape\n"
        "wait-for log text=\"no trigger here\" on=\n"
        "quit\n";
    auto c = fh::parseInputScript(text, "s.txt");
    // Stops the test here if the count is wrong, since the checks below index into the vector.
    ASSERT_EQ(c.size(), 11u);
    EXPECT_EQ(c[0].kind, Kind::WaitFor);
    EXPECT_EQ(c[0].name, "scene");
    EXPECT_EQ(c[0].fields, (std::vector<std::pair<std::string, std::string>>{{"name", "MainMenu"}}));
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[0].file, "s.txt");
    EXPECT_EQ(c[1].kind, Kind::Wait);
    EXPECT_DOUBLE_EQ(c[1].seconds, 1.5);
    EXPECT_EQ(c[2].kind, Kind::Tap);
    EXPECT_EQ(c[2].name, "PlayButton");
    // A separate flag marks a missing argument, so that 0 remains usable as a real one.
    EXPECT_FALSE(c[2].hasArg);
    EXPECT_EQ(c[3].name, "LevelController.StartLevel");
    EXPECT_TRUE(c[3].hasArg);
    EXPECT_EQ(c[3].arg, -2);
    EXPECT_EQ(c[4].kind, Kind::DragOption);
    EXPECT_EQ(c[4].arg, 3);
    EXPECT_EQ(c[5].kind, Kind::PointerDown);
    EXPECT_FLOAT_EQ(c[5].y, 20.5f);
    EXPECT_EQ(c[6].kind, Kind::PointerMove);
    EXPECT_FLOAT_EQ(c[6].x, -4);
    EXPECT_EQ(c[7].kind, Kind::PointerUp);
    EXPECT_EQ(c[8].kind, Kind::Key);
    EXPECT_EQ(c[8].name, "Escape");
    // Quotes keep the blanks and are dropped from the value. An empty value as in "on=" is
    // accepted, while an empty field name as in "=x" is an error.
    EXPECT_EQ(c[9].fields,
              (std::vector<std::pair<std::string, std::string>>{{"text", "no trigger here"}, {"on", ""}}));
    EXPECT_EQ(c[10].kind, Kind::Quit);
    EXPECT_EQ(c[10].line, 13);
}

TEST(InputScriptParse, BadLinesNameFileAndLine) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"jump", "unknown command \"jump\""},
        {"wait", "usage: wait SECONDS"},
        {"wait soon", "the wait must be a number, not \"soon\""},
        {"wait -1", "the wait cannot be negative"},
        {"wait 1 2", "usage: wait SECONDS"},
        {"wait-for", "usage: wait-for EVENT [FIELD=VALUE ...]"},
        {"wait-for scene MainMenu", "expected FIELD=VALUE, not \"MainMenu\""},
        {"wait-for scene =x", "expected FIELD=VALUE, not \"=x\""},
        {"tap", "usage: tap OPERATION [ARG]"},
        {"tap StartLevel two", "the argument must be a whole number, not \"two\""},
        {"tap StartLevel 1.5", "the argument must be a whole number, not \"1.5\""},
        {"drag-option 0", "option buttons count from 1"},
        {"drag-option", "usage: drag-option K"},
        {"pointer press 1 2", "pointer down, move or up, not \"press\""},
        {"pointer down 1", "usage: pointer down|move|up X Y"},
        {"key", "usage: key NAME"},
        {"quit now", "usage: quit"},
        {"wait-for log text=\"open", "unclosed quote"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            // A valid command and a blank line come first, so the bad line is the third and a
            // parser that skipped blanks in its count would report 2.
            fh::parseInputScript(std::string("wait 0\n\n") + c.line + "\n", "play.txt");
            // Reached only when the parser did not throw.
            ADD_FAILURE() << "accepted";
        } catch (const fh::ScriptError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("play.txt:3: ") + c.message);
        }
    }
}

TEST(InputScriptParse, EmptyScriptHasNoCommands) {
    EXPECT_TRUE(fh::parseInputScript("", "e.txt").empty());
    EXPECT_TRUE(fh::parseInputScript("# only\n   \n", "e.txt").empty());
}

}  // namespace
