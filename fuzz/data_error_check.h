// What every data fuzz target asks of a refused file: the reader said why, in one line.
#pragma once
#include <string>

#include "engine/base/data_error.h"

inline void requireOneLine(const fh::DataError& e) {
    const std::string what = e.what();
    if (what.empty() || what.find('\n') != std::string::npos) __builtin_trap();
}
