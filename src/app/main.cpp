// The farmhurdles executable.
#include "app/run.h"
#include "backends/speech/speech.h"

int main(int argc, char** argv) {
    fh::speech::install();
    return fh::app::runMain({argv + 1, argv + argc});
}
