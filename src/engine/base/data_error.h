// The one error every reader of the game's data throws: a single line naming the file, the
// place inside it and what is wrong, e.g.
// `assets/scenes/Level2.json: HUD/ObjectsPanel/Option1: behaviours[0].optionObject: no object "X"`.
#pragma once
#include <stdexcept>
#include <string>

namespace fh {

struct DataError : std::runtime_error {
    /// Names and keys quoted from a file may hold control characters ("k\n2"); they are
    /// written as escapes so that the error stays one line in the log and on the terminal.
    explicit DataError(const std::string& message) : std::runtime_error(oneLine(message)) {}

    static std::string oneLine(const std::string& message) {
        static const char* const kHex = "0123456789abcdef";
        std::string out;
        out.reserve(message.size());
        for (const char ch : message) {
            const auto c = static_cast<unsigned char>(ch);
            if (c == '\n') out += "\\n";
            else if (c == '\r') out += "\\r";
            else if (c == '\t') out += "\\t";
            else if (c < 0x20 || c == 0x7f) out += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
            else out += ch;
        }
        return out;
    }
};

}  // namespace fh
