/*
 * Copies the stored preferences into the panel's switches and pace text, and writes each change
 * straight back to the store. Open activates the panel and then sets every switch from the store,
 * while a switch's own operation saves the state it finds on its toggle. The pace buttons go
 * through changePace, which steps and limits the stored number before refreshing the text. Close
 * has nothing left to write.
 */
#include "screens/settings_panel.h"

#include <algorithm>

#include "platform/comfort.h"
#include "platform/engine.h"
#include "platform/preferences.h"
#include "platform/reading.h"
#include "platform/scene_object.h"
#include "platform/schema.h"

namespace fh::game {
namespace {

// The switch shows what is saved.
void show(SceneObject* toggle, bool on) {
    if (!toggle || !toggle->toggle) return;
    Toggle& t = *toggle->toggle;
    t.isOn = on;
    if (toggle->graphic) toggle->graphic->picture = t.isOn ? t.onPicture : t.offPicture;
}

}  // namespace

void SettingsPanel::describe(Schema& s) {
    s.field("panel", panel);
    s.op("Open", &SettingsPanel::Open);
    s.field("oneSwitchToggle", oneSwitchToggle);
    s.field("reducedMotionToggle", reducedMotionToggle);
    s.field("largeTextToggle", largeTextToggle);
    s.field("readingToggle", readingToggle);
    s.field("paceText", paceText);
    s.op("Close", &SettingsPanel::Close);
    s.op("OneSwitchSetting", &SettingsPanel::OneSwitchSetting);
    s.op("ReducedMotionSetting", &SettingsPanel::ReducedMotionSetting);
    s.op("LargeTextSetting", &SettingsPanel::LargeTextSetting);
    s.op("ReadingSetting", &SettingsPanel::ReadingSetting);
    s.op("ScanFaster", &SettingsPanel::ScanFaster);
    s.op("ScanSlower", &SettingsPanel::ScanSlower);
}

std::string SettingsPanel::paceWords(int tenths) {
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
}

void SettingsPanel::Open() {
    if (panel) panel->setActive(true);
    const Preferences& prefs = engine().prefs();
    // A key never saved gives the fallback, while a saved value other than "ON" counts as off.
    auto saved = [&](const char* key, bool fallback) {
        return prefs.has(key) ? prefs.getString(key, "OFF") == "ON" : fallback;
    };
    show(oneSwitchToggle, saved("OneSwitch", false));
    // The one fallback that can be on: until a choice is saved, the switch follows the system.
    show(reducedMotionToggle, saved("ReducedMotion", systemReducedMotion()));
    show(largeTextToggle, saved("LargeText", false));
    show(readingToggle, saved("Reading", false));
    showPace();
    if (panel) readAloud(engine(), panelMessage(*panel));
}

void SettingsPanel::save(SceneObject* toggle, const char* key) {
    if (!toggle || !toggle->toggle) return;
    engine().prefs().setString(key, toggle->toggle->isOn ? "ON" : "OFF");
}

void SettingsPanel::OneSwitchSetting() { save(oneSwitchToggle, "OneSwitch"); }
void SettingsPanel::ReducedMotionSetting() { save(reducedMotionToggle, "ReducedMotion"); }
void SettingsPanel::LargeTextSetting() { save(largeTextToggle, "LargeText"); }
void SettingsPanel::ReadingSetting() { save(readingToggle, "Reading"); }

void SettingsPanel::ScanFaster() { changePace(-kPaceStep); }
void SettingsPanel::ScanSlower() { changePace(kPaceStep); }

// Moves to the next multiple of 5 in the direction of `by`. From 12, slower gives (12 / 5 + 1) * 5
// = 15 and faster gives (16 / 5 - 1) * 5 = 10; from 15 they give 20 and 10.
void SettingsPanel::changePace(int by) {
    Preferences& prefs = engine().prefs();
    const int now = prefs.getInt("ScanTenths", kDefaultPace);
    // An odd saved pace (--pref ScanTenths=12) moves onto the half-second steps.
    int next = by > 0 ? (now / kPaceStep + 1) * kPaceStep : ((now + kPaceStep - 1) / kPaceStep - 1) * kPaceStep;
    // At 40, slower computes 45 and is held at 40: nothing is saved, but the pace is still read
    // aloud.
    next = std::clamp(next, kFastestPace, kSlowestPace);
    if (next != now) prefs.setInt("ScanTenths", next);
    showPace();
    readAloud(engine(), "One-switch pace " + paceWords(next));
}

void SettingsPanel::showPace() {
    if (paceText && paceText->graphic)
        paceText->graphic->text = paceWords(std::max(3, engine().prefs().getInt("ScanTenths", kDefaultPace)));
}

void SettingsPanel::Close() {
    if (panel) panel->setActive(false);
}

bool SettingsPanel::isOpen() const { return panel && panel->activeSelf(); }

}  // namespace fh::game
