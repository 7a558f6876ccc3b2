// The clip library: every clip of the sound library files, synthesised from its recipe and
// found by name.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace fh::audio {

class ClipLibrary {
public:
    /// Reads every file, then synthesises all their recipes together over a few threads.
    /// Bad data, or a clip name used twice (in one file, across files, or already loaded),
    /// throws DataError and adds no clip.
    void load(const std::vector<std::string>& files);
    const Clip* find(const std::string& name) const;  ///< nullptr when unknown
    std::vector<std::string> names() const;           ///< in name order

private:
    std::map<std::string, Clip> clips_;         // node-based: clip pointers stay valid as files load
    std::map<std::string, std::string> origin_;  // clip name -> file that defined it
};

}  // namespace fh::audio
