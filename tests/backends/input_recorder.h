// Raw input as a list of lines, for the tests of what each backend reports.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "backends/backend.h"

namespace fh::testing {

/// Writes down each call as one line: "mouseDown 10,20", "touchUp 7 50,60", "key F11".
class InputRecorder : public InputEvents {
public:
    std::vector<std::string> calls;
    void mouseDown(Vec2 at) override { note("mouseDown", at); }
    void mouseMove(Vec2 at) override { note("mouseMove", at); }
    void mouseUp(Vec2 at) override { note("mouseUp", at); }
    void touchDown(FingerId f, Vec2 at) override { note("touchDown " + std::to_string(f), at); }
    void touchMove(FingerId f, Vec2 at) override { note("touchMove " + std::to_string(f), at); }
    void touchUp(FingerId f, Vec2 at) override { note("touchUp " + std::to_string(f), at); }
    void touchCancel(FingerId f, Vec2 at) override { note("touchCancel " + std::to_string(f), at); }
    void key(std::string_view name) override { calls.push_back("key " + std::string(name)); }
    void focusLost() override { calls.push_back("focusLost"); }
    void closeRequested() override { calls.push_back("close"); }

private:
    void note(const std::string& what, Vec2 at) {
        calls.push_back(what + " " + std::to_string(static_cast<int>(at.x)) + "," +
                        std::to_string(static_cast<int>(at.y)));
    }
};

}  // namespace fh::testing
