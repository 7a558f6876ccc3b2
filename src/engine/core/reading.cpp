// Reading aloud (see platform/reading.h).
#include "platform/reading.h"

#include "platform/comfort.h"
#include "platform/components.h"
#include "platform/engine.h"

namespace fh {
namespace {
Voice voice = nullptr;

// Walks depth first, a parent's text before its children's. An inactive object, button or toggle
// ends the walk for its whole subtree, so a label beneath a control is left out.
void collect(const SceneObject& o, std::string& out) {
    if (!o.activeSelf() || o.button || o.toggle) return;
    if (o.graphic && o.graphic->kind == Graphic::Kind::Text && !o.graphic->text.empty()) {
        if (!out.empty()) out += ' ';
        out += o.graphic->text;
    }
    for (const auto& c : o.children()) collect(*c, out);
}
}  // namespace

void setVoice(Voice v) { voice = v; }

void readAloud(Engine& engine, const std::string& text) {
    if (text.empty()) return;
    engine.log().say(text);
    const bool reading = comfort().reading;
    if (reading) engine.trace().emit("say", {{"text", text}});
    // The voice is called even when reading is off and gets the flag to decide by.
    if (voice) voice(text, reading);
}

std::string panelMessage(const SceneObject& panel) {
    std::string out;
    collect(panel, out);
    return out;
}

}  // namespace fh
