// The clip library: every clip of the sound library files, synthesised from its recipe and
// found by name. In a window the game need not wait for all of them: the clips of the
// menus and the HUD are made before load() returns, the music and each level's own sounds
// on a worker thread after it. A one-shot asked for before its clip is made is made on
// the spot (or waited for, when the worker has it in hand); music that is not made yet
// starts as soon as it is.
#pragma once
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_recipe.h"
#include "platform/audio.h"

namespace fh::audio {

class ClipLibrary {
public:
    ClipLibrary() = default;
    ~ClipLibrary();
    ClipLibrary(const ClipLibrary&) = delete;
    ClipLibrary& operator=(const ClipLibrary&) = delete;

    /// Whether later loads leave the music and the levels' sounds to a worker thread. Off
    /// (every clip made before load returns) unless asked for: headless runs, tests and the
    /// browser make everything at once, so what they hear never depends on a thread.
    void setDeferred(bool deferred) { deferred_ = deferred; }

    /// Reads every file, then synthesises their recipes over a few threads. Bad data, or a
    /// clip name used twice (in one file, across files, or already loaded), throws
    /// DataError and adds no clip.
    void load(const std::vector<std::string>& files);
    const Clip* find(const std::string& name) const;  ///< nullptr when unknown; maybe not made yet
    std::vector<std::string> names() const;           ///< in name order

    /// Returns once `clip` (one of this library's, or any other) has its samples.
    void ensure(const Clip* clip);
    /// Returns once every clip has its samples.
    void waitForAll();

private:
    enum State : int { Pending, Working, Ready };
    struct Entry {
        Clip clip;
        Recipe recipe;
        std::atomic<bool> pending{false};  // what the mixer looks at
        std::atomic<int> state{Ready};
    };

    bool claim(Entry& e);  // Pending -> Working; false when someone else has it
    void make(Entry& e);   // synthesises a claimed entry and marks it ready
    void work();           // the worker thread: the deferred entries in order
    void stopWorker();

    std::map<std::string, Entry> clips_;         // node-based: clip pointers stay valid as files load
    std::map<std::string, std::string> origin_;  // clip name -> file that defined it
    std::map<const Clip*, Entry*> byClip_;
    bool deferred_ = false;

    std::vector<Entry*> queue_;  // for the worker, written before it starts
    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::mutex madeLock_;
    std::condition_variable made_;
};

}  // namespace fh::audio
