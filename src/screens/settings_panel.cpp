#include "screens/settings_panel.h"

#include "platform/engine.h"
#include "platform/preferences.h"
#include "platform/scene_object.h"
#include "platform/schema.h"

namespace fh::game {

void SettingsPanel::describe(Schema& s) {
    s.field("panel", panel);
    s.op("Open", &SettingsPanel::Open);
    s.field("oneSwitchToggle", oneSwitchToggle);
    s.op("Close", &SettingsPanel::Close);
    s.op("OneSwitchSetting", &SettingsPanel::OneSwitchSetting);
}

void SettingsPanel::Open() {
    if (panel) panel->setActive(true);
    // The switch shows what is saved.
    if (oneSwitchToggle && oneSwitchToggle->toggle) {
        Toggle& t = *oneSwitchToggle->toggle;
        t.isOn = engine().prefs().getString("OneSwitch", "OFF") == "ON";
        if (oneSwitchToggle->graphic) oneSwitchToggle->graphic->picture = t.isOn ? t.onPicture : t.offPicture;
    }
}

void SettingsPanel::OneSwitchSetting() {
    if (!oneSwitchToggle || !oneSwitchToggle->toggle) return;
    engine().prefs().setString("OneSwitch", oneSwitchToggle->toggle->isOn ? "ON" : "OFF");
}

void SettingsPanel::Close() {
    if (panel) panel->setActive(false);
}

bool SettingsPanel::isOpen() const { return panel && panel->activeSelf(); }

}  // namespace fh::game
