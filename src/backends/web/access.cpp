// What the page adds for playing without a finger, set up as the game starts:
//  - the texts read aloud go to the page's live region (shell.html), which a screen reader
//    speaks, whatever the game's own reading switch says;
//  - the system's wish for calm motion (prefers-reduced-motion) is the default of the game's
//    own setting, followed as it changes while the game runs;
//  - gamepads, through the browser's Gamepad API: the D-pad or the left stick moves the
//    focus, A presses, B goes back and Start pauses. Each press reaches the game as the key
//    of the same name (the page's key codes, pointer_input.cpp), as the desktop's SDL
//    controllers do; a pad plugged in or pulled out mid-game is picked up or forgotten.
#include <emscripten.h>

#include <string>

#include "platform/comfort.h"
#include "platform/reading.h"

// Each text is a new line of the region, so a text said twice (the same objective after a
// retry) is spoken twice; the last few are kept.
EM_JS(void, fh_web_say, (const char* text), {
  var region = document.getElementById('said');
  if (!region) return;
  var line = document.createElement('p');
  line.textContent = UTF8ToString(text);
  region.appendChild(line);
  while (region.childNodes.length > 6) region.removeChild(region.firstChild);
});

EM_JS(int, fh_web_prefers_calm, (), {
  return typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
});

// The system's wish changed while the game runs (the player switched animations off in the
// phone's settings): the game follows it, unless calm motion was chosen in its own settings.
EM_JS(void, fh_web_follow_calm, (), {
  if (typeof matchMedia !== 'function') return;
  var query = matchMedia('(prefers-reduced-motion: reduce)');
  var changed = function (e) { Module['_fh_web_calm_changed'](e.matches ? 1 : 0); };
  if (query.addEventListener) query.addEventListener('change', changed);
  else if (query.addListener) query.addListener(changed);
});

extern "C" EMSCRIPTEN_KEEPALIVE void fh_web_calm_changed(int reduce) { fh::setSystemReducedMotion(reduce != 0); }

// Polled every 1/60 s while a pad is plugged in. Buttons of the standard mapping: 0 A, 1 B,
// 9 Start, 12 to 15 the D-pad; the left stick counts past half way and lets go under a
// quarter, as on the desktop.
EM_JS(void, fh_web_gamepads_start, (), {
  if (!navigator.getGamepads) return;
  var kCodes = {A: 10, B: 11, Start: 12, Up: 13, Down: 14, Left: 15, Right: 16};
  var kButtons = [[0, 'A'], [1, 'B'], [9, 'Start'], [12, 'Up'], [13, 'Down'], [14, 'Left'], [15, 'Right']];
  var held = {};  // per pad index: what is held down, by name
  var timer = 0;
  function pressed(button) { return !!button && (button.pressed || button.value > 0.5); }
  function poll() {
    var pads = navigator.getGamepads();
    var any = false;
    for (var i = 0; i < pads.length; ++i) {
      var pad = pads[i];
      if (!pad || !pad.connected) { delete held[i]; continue; }
      any = true;
      var was = held[i] || {}, now = {};
      kButtons.forEach(function (b) { if (pressed(pad.buttons[b[0]])) now[b[1]] = true; });
      var x = pad.axes[0] || 0, y = pad.axes[1] || 0;
      var stick = function (name, value) { if (value > 0.5 || (was['stick' + name] && value > 0.25)) now['stick' + name] = true; };
      stick('Left', -x); stick('Right', x); stick('Up', -y); stick('Down', y);
      for (var name in now) {
        if (was[name]) continue;
        var key = name.indexOf('stick') === 0 ? name.slice(5) : name;
        // The stick and the D-pad held the same way count once.
        if (was[key] || was['stick' + key] || (name !== key && now[key])) continue;
        Module['_fh_web_key'](kCodes[key]);
      }
      held[i] = now;
    }
    if (!any) { clearInterval(timer); timer = 0; }
  }
  function start() { if (!timer) timer = setInterval(poll, 1000 / 60); }
  window.addEventListener('gamepadconnected', start);
  window.addEventListener('gamepaddisconnected', function (e) { delete held[e.gamepad.index]; });
  start();
});

namespace {

void say(const std::string& text, bool) { fh_web_say(text.c_str()); }

struct PageAccess {
    PageAccess() {
        fh::setVoice(&say);
        fh::setSystemReducedMotion(fh_web_prefers_calm() != 0);
        fh_web_follow_calm();
        fh_web_gamepads_start();
    }
} pageAccess;

}  // namespace
