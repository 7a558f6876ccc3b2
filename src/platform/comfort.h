// The player's comfort settings, saved like the music and sound switches ("ON" or "OFF")
// and read back by the engine at the start of every frame:
//   "ReducedMotion"  calmer play: the reactions stay, the screen-wide effects go (the
//                    sparkles and confetti over the clear panel, the popcorn rain, any
//                    track or prop the animations mark "screenWide"), and the backdrop
//                    never scrolls faster than a walk. Unsaved, it follows the system's
//                    wish (the browser's prefers-reduced-motion).
//   "LargeText"      the interface's texts drawn larger (kLargeTextScale).
//   "Reading"        the texts read aloud are also spoken (platform/reading.h).
#pragma once

namespace fh {

class Preferences;
struct DrawList;

struct Comfort {
    bool reducedMotion = false;
    float textScale = 1;
    bool reading = false;
};

inline constexpr float kLargeTextScale = 1.25f;

/// The settings in force this frame.
const Comfort& comfort();
/// Reads them from the saves.
void refreshComfort(const Preferences& prefs);
/// The system's own wish for calm motion: the default while no "ReducedMotion" is saved.
void setSystemReducedMotion(bool reduce);
bool systemReducedMotion();
/// Larger text: every label of the frame's list grows about its own centre by the text
/// scale; pictures keep their size.
void scaleTexts(DrawList& list);

}  // namespace fh
