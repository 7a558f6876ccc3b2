// Reading aloud through speech-dispatcher (see speech.h).
#include "backends/speech/speech.h"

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
        connection = spd_open("farmhurdles", "main", nullptr, SPD_MODE_SINGLE);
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
