// The trace: exact JSON lines with escaping and UTF-8 passed through, the listener's text
// values, the time scale and log events.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine_fixture.h"
#include "platform/trace.h"

namespace fh::testing {
namespace {

// Checks the trace from three sides: the text a value turns into, the bytes written to the file,
// and the events a listener receives from a running engine. The file test lets a Trace write under
// set clocks and then compares everything readAll returns with the expected lines, so field order
// and escaping count too. The engine test drives frames through the fixture and reads its recorded
// events.
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(TraceText, FormatsValuesAsWaitForComparesThem) {
    struct Case {
        TraceValue value;
        const char* text;
    };
    const Case cases[] = {
        {5, "5"},
        {-12, "-12"},
        {0.5, "0.5"},
        {1.0, "1"},
        {static_cast<double>(0.1f), "0.1"},  // a float reads as the float it was
        {1.0 / 3, "0.3333333333333333"},
        {true, "true"},
        {false, "false"},
        {std::string_view("ON"), "ON"},
    };
    for (const Case& c : cases) EXPECT_EQ(traceText(c.value), c.text);
}

TEST(Trace, WritesOneExactJsonLinePerEvent) {
    auto file =
        std::filesystem::temp_directory_path() / ("fh_trace_test_" + std::to_string(getpid()) + ".jsonl");
    {
        // The inner block destroys the Trace before the file is read back, so the comparison does
        // not depend on what had been flushed while it was open.
        Trace trace;
        ASSERT_TRUE(trace.open(file.string()));
        trace.setClock(3, 0.1);
        trace.emit("log", {{"text", std::string_view("say \"moo\"\\ \n\t\x01 🐄")}});
        trace.setClock(4, 2);
        trace.emit("weight",
                   {{"on", std::string_view("Farmer")}, {"layer", 1}, {"value", 0.25}, {"ok", true}});
        // JSON has no way to write NaN, so the value must come out as null for the line to stay
        // parseable.
        trace.emit("bad", {{"value", std::nan("")}});
    }
    EXPECT_EQ(
        readAll(file),
        "{\"frame\":3,\"time\":0.1,\"event\":\"log\",\"text\":\"say \\\"moo\\\"\\\\ \\n\\t\\u0001 🐄\"}\n"
        "{\"frame\":4,\"time\":2,\"event\":\"weight\",\"on\":\"Farmer\",\"layer\":1,\"value\":0.25,\"ok\":"
        "true}\n"
        "{\"frame\":4,\"time\":2,\"event\":\"bad\",\"value\":null}\n");
    std::filesystem::remove(file);
    Trace trace;
    EXPECT_FALSE(trace.open("/nonexistent-dir/trace.jsonl"));
}

class EngineTrace : public EngineFixture {};

TEST_F(EngineTrace, TimeScaleAndLogLinesAreTracedWithTheFrameClock) {
    frames(2);
    engine.setTimeScale(0);
    engine.log().write("station 3");
    // With the scale at 0 this third frame still counts and adds to the unscaled time, while game
    // time stays at two frames.
    frames(1);
    // The value is clamped to 0 but the call is still traced, which makes this the third event,
    // again with the text "0".
    engine.setTimeScale(-1);  // never backwards
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name, "timescale");
    EXPECT_EQ(events[0]["value"], "0");
    EXPECT_EQ(events[1].name, "log");
    EXPECT_EQ(events[1]["text"], "station 3");
    EXPECT_EQ(events[2]["value"], "0");
    EXPECT_EQ(engine.timeScale(), 0);
    EXPECT_EQ(engine.time().frame, 3);
    EXPECT_DOUBLE_EQ(engine.time().gameTime, 2.0 * kFrame);
    EXPECT_NEAR(engine.time().unscaledTime, 3.0 * kFrame, 1e-6);
}

}  // namespace
}  // namespace fh::testing
