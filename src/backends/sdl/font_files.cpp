// Font lookup: the standard Debian paths first, then fontconfig's own answer (fc-match),
// accepted only when it really is the wanted font rather than fontconfig's fallback.
#include "backends/sdl/font_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace fh::sdl {
namespace {

// Opens the file for real, so a missing path and one without read permission both give false. No
// byte is read, so an empty file passes here and is turned away later by FontFile::map.
bool readable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return in.good();
}

std::string askFontconfig(const std::string& family) {
    // fc-match always answers with some font, so the caller checks the file name.
    std::string command = "fc-match -f '%{file}' '" + family + "' 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    // popen starts a shell, so a machine without fc-match still gets a pipe here; the shell's
    // complaint goes to /dev/null and the text stays empty, just as when popen itself fails.
    if (!pipe) return {};
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

FontFile load(const std::vector<std::string>& candidates, const std::string& family,
              const std::string& fileStem, const std::string& package) {
    FontFile font;
    font.path = findFont(candidates, family, fileStem);
    if (font.path.empty())
        throw std::runtime_error("font \"" + family + "\" not found; install the Debian package " + package);
    FontFile mapped = FontFile::map(font.path);
    // findFont only showed that the path opens; an empty file still ends here, with the advice to
    // reinstall rather than install.
    if (mapped.empty())
        throw std::runtime_error("font file " + font.path +
                                 " could not be read; reinstall the Debian package " + package);
    return mapped;
}

}  // namespace

FontFile FontFile::map(const std::string& path) {
    FontFile font;
    font.path = path;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return font;
    struct stat st {};
    void* at = MAP_FAILED;
    // mmap refuses a length of zero, and a directory can be opened read-only too, so both are
    // ruled out first; the caller then gets a FontFile with its path set but size 0.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        at = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);  // the mapping keeps the file
    if (at == MAP_FAILED) return font;
    const size_t size = static_cast<size_t>(st.st_size);
    font.size_ = size;
    // munmap needs the length again, so the deleter carries its own copy of it.
    font.bytes_ = std::shared_ptr<const unsigned char>(static_cast<const unsigned char*>(at),
                                                       [size](const unsigned char* p) {
                                                           ::munmap(const_cast<unsigned char*>(p), size);
                                                       });
    return font;
}

std::string findFont(const std::vector<std::string>& candidates, const std::string& family,
                     const std::string& fileStem) {
    for (const auto& path : candidates)
        if (readable(path)) return path;
    std::string answer = askFontconfig(family);
    auto slash = answer.rfind('/');
    std::string fileName = slash == std::string::npos ? answer : answer.substr(slash + 1);
    // Should fontconfig fall back to DejaVuSans.ttf for the emoji family, that name lacks
    // NotoColorEmoji and the answer is dropped. Only the part after the last slash counts, so a
    // matching directory name is not enough.
    if (!answer.empty() && fileName.find(fileStem) != std::string::npos && readable(answer)) return answer;
    return {};
}

FontFile loadEmojiFont() {
    return load({"/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"}, "Noto Color Emoji", "NotoColorEmoji",
                "fonts-noto-color-emoji");
}

FontFile loadTextFont() {
    // The stem also turns away a bold cut or NotoSansMono-Regular.ttf, should fontconfig offer
    // one.
    return load({"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"}, "Noto Sans:style=Regular",
                "NotoSans-Regular", "fonts-noto-core");
}

}  // namespace fh::sdl
