// The comfort settings in force, read from the saves each frame (see platform/comfort.h).
#include "platform/comfort.h"

#include "platform/draw_list.h"
#include "platform/preferences.h"

namespace fh {
namespace {
Comfort current;
// Kept apart from `current`: a change here reaches `reducedMotion` only at the next
// refreshComfort.
bool systemReduce = false;
}  // namespace

const Comfort& comfort() { return current; }

void refreshComfort(const Preferences& prefs) {
    auto on = [&](const char* key, bool fallback) {
        // Once a key is saved the fallback no longer counts: a saved "OFF" beats a system asking
        // for reduced motion.
        return prefs.has(key) ? prefs.getString(key, "OFF") == "ON" : fallback;
    };
    current.reducedMotion = on("ReducedMotion", systemReduce);
    current.textScale = on("LargeText", false) ? kLargeTextScale : 1.0f;
    current.reading = on("Reading", false);
}

void setSystemReducedMotion(bool reduce) { systemReduce = reduce; }
bool systemReducedMotion() { return systemReduce; }

// Multiplies in place, so run it once per freshly built list; a second pass would enlarge the text
// again.
void scaleTexts(DrawList& list) {
    if (current.textScale == 1) return;
    for (DrawItem& item : list.items)
        if (item.kind == Graphic::Kind::Text) item.fontSize *= current.textScale;
}

}  // namespace fh
