// The desktop's voice for reading aloud: speech-dispatcher, where the game was built with
// its client library (Debian libspeechd-dev); without it the texts still reach the log's
// accessibility channel and nothing is spoken.
#pragma once

namespace fh::speech {

/// Makes the spoken texts go to speech-dispatcher while reading is on. The connection is
/// opened at the first text spoken, so a player who never turns reading on never opens one.
void install();
/// Whether this build can speak at all.
bool available();

}  // namespace fh::speech
