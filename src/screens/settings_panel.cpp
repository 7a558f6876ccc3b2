#include "screens/settings_panel.h"

#include "platform/scene_object.h"
#include "platform/schema.h"

namespace fh::game {

void SettingsPanel::describe(Schema& s) {
    s.field("panel", panel);
    s.op("Open", &SettingsPanel::Open);
    s.op("Close", &SettingsPanel::Close);
}

void SettingsPanel::Open() {
    if (panel) panel->setActive(true);
}

void SettingsPanel::Close() {
    if (panel) panel->setActive(false);
}

bool SettingsPanel::isOpen() const { return panel && panel->activeSelf(); }

}  // namespace fh::game
