// Reading aloud through speech-dispatcher (see speech.h).
#include "backends/speech/speech.h"

#include <cstdlib>
#include <string>

#include "platform/reading.h"

#ifdef FH_HAVE_SPEECHD
#include <libspeechd.h>
#endif

namespace fh::speech {

#ifdef FH_HAVE_SPEECHD
namespace {

SPDConnection* connection = nullptr;
bool failed = false;

void say(const std::string& text, bool reading) {
    if (!reading || failed) return;
    if (!connection) {
        // spd_open would drop the error text it is handed on failure; ours is freed.
        char* error = nullptr;
        connection = spd_open2("farmhurdles", "main", nullptr, SPD_MODE_SINGLE, nullptr, 0, &error);
        std::free(error);
        if (!connection) {
            failed = true;  // no speech service running: the log channel has the texts
            return;
        }
    }
    // The newest text is the one that matters: a focus moved on cuts the last name short.
    spd_cancel(connection);
    spd_say(connection, SPD_TEXT, text.c_str());
}

}  // namespace

void install() { setVoice(&say); }
bool available() { return true; }
#else
void install() {}
bool available() { return false; }
#endif

}  // namespace fh::speech

#if defined(FH_HAVE_SPEECHD) && defined(__SANITIZE_ADDRESS__)
// When no speech service answers, the speech library and its GLib keep a few small
// strings of the failed connection for good; the leak checker is told they are theirs.
extern "C" const char* __lsan_default_suppressions() { return "leak:libspeechd\nleak:libglib-2.0\n"; }
#endif
