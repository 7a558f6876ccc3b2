// Finds the game's two system fonts (Noto Color Emoji, Noto Sans) and maps them into memory
// once, so that opening a font at a new size never reads the disk during play. The mapping
// is read-only and backed by the file itself: the bytes are held once, in the page cache
// every program using the font shares, and only the pages the game reads become resident.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace fh::sdl {

struct FontFile {
    std::string path;
    const unsigned char* data() const { return bytes_ ? bytes_.get() : nullptr; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    /// Maps `path` whole; an empty FontFile when it can't be opened, mapped or is empty.
    static FontFile map(const std::string& path);

private:
    std::shared_ptr<const unsigned char> bytes_;  // unmaps when the last copy goes
    size_t size_ = 0;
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
