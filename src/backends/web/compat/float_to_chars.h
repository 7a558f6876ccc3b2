// The browser toolchain's C++ library has no std::to_chars for floating point; this
// supplies the shortest round-trip form for it, included ahead of every file of the
// browser build. Elsewhere the standard library's own is used.
#pragma once
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace fh::web::compat {

template <class T>
std::to_chars_result shortest(char* first, char* last, T value, int maxDigits) {
    char buf[40];
    int n = 0;
    // The fewest significant digits that read back as the same value.
    for (int digits = 1; digits <= maxDigits; ++digits) {
        n = std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        T back = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(buf, nullptr))
                                            : static_cast<T>(std::strtod(buf, nullptr));
        if (back == value) break;
    }
    if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, buf, static_cast<size_t>(n));
    return {first + n, std::errc()};
}

}  // namespace fh::web::compat

namespace std {
inline to_chars_result to_chars(char* first, char* last, float value) {
    return fh::web::compat::shortest(first, last, value, 9);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return fh::web::compat::shortest(first, last, value, 17);
}
}  // namespace std
