// The farmhurdles executable.
#include "app/run.h"

int main(int argc, char** argv) { return fh::app::runMain({argv + 1, argv + argc}); }
