// Finds the game's two system fonts (Noto Color Emoji, Noto Sans) and loads them into memory
// once, so that opening a font at a new size never touches the disk during play.
#pragma once
#include <string>
#include <vector>

namespace fh::sdl {

struct FontFile {
    std::string path;
    std::vector<unsigned char> bytes;
};

/// Loads the emoji font; throws std::runtime_error naming the Debian package when absent.
FontFile loadEmojiFont();
/// Loads the text font (Noto Sans Regular); throws std::runtime_error naming the package.
FontFile loadTextFont();

/// Where a font comes from: the first readable path among `candidates`, else what
/// `fc-match` answers for `family` if its file name contains `fileStem`; "" when neither.
std::string findFont(const std::vector<std::string>& candidates, const std::string& family,
                     const std::string& fileStem);

}  // namespace fh::sdl
