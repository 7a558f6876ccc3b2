// Reading the game aloud: the objective of a station, the name of the control the focus
// rests on and the message of each panel as it opens. Every text goes to the log's
// accessibility channel (Log::say, on stderr with --verbose), to the trace as a "say"
// event while reading is switched on (so a run that never turns it on traces as before),
// and to the voice the backend installed: the desktop's speech, only while reading is on,
// or the page's live region, which a screen reader speaks whatever the switch.
#pragma once
#include <string>

namespace fh {

class Engine;
class SceneObject;

void readAloud(Engine& engine, const std::string& text);
/// A panel's message: its texts that are no control's label (a panel's title and the line
/// under it), in tree order, one after another. Nothing for a panel without one.
std::string panelMessage(const SceneObject& panel);

/// Where the texts go besides the log; `reading` says whether the player turned reading on.
using Voice = void (*)(const std::string& text, bool reading);
void setVoice(Voice voice);

}  // namespace fh
