// Floating-point std::to_chars as the standard has it, from printf: the browser's C++ library
// (libc++ 13) has none. Plain C++, so the native build's tests hold it against its library's.
#pragma once
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace eng::webcompat {

// printf's digits, fewest first, until the text reads back as the same value: "" when none
// fits (a fixed form of a tiny or huge number).
template <class F> int ShortestText(char* text, int size, F value, char style) {
    const bool single = sizeof(F) == sizeof(float);
    const int most = style == 'f' ? 340 : single ? 9 : 17;
    for (int digits = style == 'f' ? 0 : 1; digits <= most; ++digits) {
        const char format[] = {'%', '.', '*', style, 0};
        const int n =
            std::snprintf(text, size_t(size), format, style == 'e' ? digits - 1 : digits, double(value));
        if (n < 0 || n >= size)
            return 0;
        const F back = single ? F(std::strtof(text, nullptr)) : F(std::strtod(text, nullptr));
        if (back == value || value != value)
            return n;
    }
    return 0;
}

// As the standard's: fixed or scientific, fewest digits; without a format the shorter of the
// two, fixed on a tie.
template <class F> std::to_chars_result ShortestChars(char* first, char* last, F value, char style) {
    char fixed[400], sci[64];
    int nf = style != 'e' ? ShortestText(fixed, sizeof fixed, value, 'f') : 0;
    int ne = style != 'f' ? ShortestText(sci, sizeof sci, value, 'e') : 0;
    const char* text = fixed;
    int n = nf;
    if (style == 'e' || (style == 'g' && ne > 0 && (nf == 0 || ne < nf)))
        text = sci, n = ne;
    if (n <= 0 || n > last - first)
        return {last, std::errc::value_too_large};
    std::memcpy(first, text, size_t(n));
    return {first + n, std::errc()};
}

} // namespace eng::webcompat
