#include "engine/audio/clip_library.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/audio/audio_synth.h"
#include "engine/base/data_error.h"
#include "engine/base/side_by_side.h"

namespace fh::audio {
namespace {

// Synthesis works in float buffers several times the size of the clip it makes, over a few
// threads, each of which leaves its freed buffers in its own pool of the C library's heap:
// handed back to the system once a round of making is done.
void giveBackScratch() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// What the first screens need: neither the music nor a sound of one level's own stations.
bool neededFirst(const Recipe& r, const std::string& file) {
    return !loops(r) && ClipLibrary::levelOf(file).empty();
}

}  // namespace

std::string ClipLibrary::levelOf(const std::string& file) {
    const size_t at = file.find("/levels/");
    if (at == std::string::npos) return {};
    const size_t end = file.find('/', at + 8);
    return end == std::string::npos ? std::string() : file.substr(0, end + 1);
}

ClipLibrary::~ClipLibrary() {
    stopWorker(level_);
    stopWorker(music_);
}

void ClipLibrary::stopWorker(Worker& w) {
    if (w.thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(madeLock_);  // a held worker sees it
            w.stop = true;
        }
        made_.notify_all();
        w.thread.join();
        w.stop = false;
    }
    // The clips not made yet stay to be made when asked for.
    w.first.clear();
    w.queue.clear();
    w.made = 0;
}

void ClipLibrary::startWorker(Worker& w, std::vector<Entry*> queue, std::vector<Entry*> first) {
    w.queue = std::move(queue);
    w.first = std::move(first);
    w.made = 0;
    if (making_ == Making::BetweenFrames || (w.queue.empty() && w.first.empty())) return;
    try {
        w.thread = std::thread([this, &w] { work(w); });
    } catch (const std::system_error&) {
        work(w);  // no threads: made here and now, as before
    }
}

void ClipLibrary::load(const std::vector<std::string>& files) {
    waitForAll();  // a worker of an earlier load finishes first
    stopWorker(level_);
    stopWorker(music_);
    // Parse and check every file before synthesising anything, so bad data adds no clip.
    std::vector<Recipe> recipes;
    std::vector<const std::string*> from;
    std::map<std::string, const std::string*> seen;
    for (const std::string& file : files) {
        for (Recipe& r : readLibrary(file)) {
            auto old = origin_.find(r.name);
            if (old != origin_.end())
                throw DataError(file + ": clips." + r.name + ": clip already defined in " + old->second);
            auto [it, fresh] = seen.emplace(r.name, &file);
            if (!fresh)
                throw DataError(file + ": clips." + r.name + ": clip already defined in " + *it->second);
            recipes.push_back(std::move(r));
            from.push_back(&file);
        }
    }
    std::vector<Entry*> now, later;
    for (size_t i = 0; i < recipes.size(); ++i) {
        Entry& e = clips_[recipes[i].name];
        e.clip.name = recipes[i].name;
        e.clip.pending = &e.pending;
        e.recipe = std::move(recipes[i]);
        e.state = Pending;
        e.pending = true;
        e.level = levelOf(*from[i]);
        byClip_[&e.clip] = &e;
        origin_[e.recipe.name] = *from[i];
        if (making_ == Making::AtLoad || neededFirst(e.recipe, *from[i]))
            now.push_back(&e);
        else if (loops(e.recipe) || e.level.empty())
            later.push_back(&e);
        // else a level's own sound: made when its level is entered (keepLevel)
    }
    // With a window the first screens' clips are made on the worker too, before the music,
    // so the scenes can be read meanwhile; in a browser they wait for the first frame.
    if (making_ != Making::AtLoad) {
        startWorker(music_, std::move(later), std::move(now));
        return;
    }
    makeSideBySide(now, nullptr);
    giveBackScratch();
    startWorker(music_, std::move(later));
}

void ClipLibrary::makeSideBySide(std::vector<Entry*>& entries, const std::atomic<bool>* stop) {
    // Recipes are independent and synthesis is pure, so they share out over a few threads,
    // the long music loops first so no thread is left with one at the end.
    std::stable_sort(entries.begin(), entries.end(),
                     [](Entry* a, Entry* b) { return a->recipe.isMusic && !b->recipe.isMusic; });
    sideBySide(entries.size(), std::min<size_t>(usableProcessors(), 8), [&](size_t k) {
        if (!(stop && *stop) && claim(*entries[k])) make(*entries[k]);
    });
}

void ClipLibrary::keepLevel(const std::string& levelFolder, const std::function<bool(const Clip*)>& inUse) {
    if (making_ == Making::AtLoad) return;
    stopWorker(level_);  // the last level's sounds: whatever it has not made stays to be made
    std::vector<Entry*> queue;
    for (auto& [name, e] : clips_) {
        if (e.level.empty() || loops(e.recipe)) continue;
        if (e.level == levelFolder) {
            if (e.state == Pending) queue.push_back(&e);
            continue;
        }
        int ready = Ready;
        if (inUse(&e.clip) || !e.state.compare_exchange_strong(ready, Pending)) continue;
        e.pending.store(true, std::memory_order_release);
        e.clip.samples = ClipSamples();
    }
    startWorker(level_, std::move(queue));
}

bool ClipLibrary::claim(Entry& e) {
    int expected = Pending;
    return e.state.compare_exchange_strong(expected, Working);
}

void ClipLibrary::make(Entry& e) {
    Sound s = render(e.recipe);
    e.clip.samples.assign(s.samples);
    e.clip.channels = s.channels;
    {
        std::lock_guard<std::mutex> lock(madeLock_);
        e.state = Ready;
        e.pending.store(false, std::memory_order_release);
    }
    madeCount_.fetch_add(1, std::memory_order_relaxed);
    made_.notify_all();
}

void ClipLibrary::hold(bool held) {
    {
        std::lock_guard<std::mutex> lock(madeLock_);
        held_ = held;
    }
    made_.notify_all();
}

void ClipLibrary::work(Worker& w) {
    {
        std::unique_lock<std::mutex> lock(madeLock_);
        made_.wait(lock, [&] { return !held_ || w.stop; });
    }
    if (!w.first.empty()) {
        makeSideBySide(w.first, &w.stop);
        giveBackScratch();
    }
    for (Entry* e : w.queue) {
        if (w.stop) return;
        if (claim(*e)) make(*e);
    }
    giveBackScratch();
}

bool ClipLibrary::makeSome(double seconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<double>(seconds));
    bool madeOne = false;
    for (Worker* w : {&music_, &level_}) {
        for (;;) {
            const size_t firsts = w->first.size();
            if (w->made >= firsts + w->queue.size()) break;
            if (madeOne && Clock::now() >= until) return true;
            Entry& e = *(w->made < firsts ? w->first[w->made] : w->queue[w->made - firsts]);
            ++w->made;
            if (claim(e)) {  // else already made: asked for before its turn
                make(e);
                madeOne = true;
            }
        }
    }
    return false;
}

void ClipLibrary::ensure(const Clip* clip) {
    auto it = byClip_.find(clip);
    if (it == byClip_.end()) return;  // not one of ours: made by whoever made it
    Entry& e = *it->second;
    if (e.state == Ready) return;
    if (claim(e)) {
        make(e);
        return;
    }
    std::unique_lock<std::mutex> lock(madeLock_);
    made_.wait(lock, [&] { return e.state == Ready; });
}

void ClipLibrary::waitForAll() {
    for (auto& [clip, e] : byClip_) ensure(clip);
}

const Clip* ClipLibrary::find(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second.clip;
}

std::vector<std::string> ClipLibrary::names() const {
    std::vector<std::string> names;
    names.reserve(clips_.size());
    for (const auto& [name, entry] : clips_) names.push_back(name);
    return names;
}

}  // namespace fh::audio
