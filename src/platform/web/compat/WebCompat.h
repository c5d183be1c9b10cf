// Given to every source of the browser build: what its C++ library (libc++ 13) and C library
// lack and the game's code uses. Nothing here is seen by the native build.
#pragma once
#ifdef __cplusplus
#include <cerrno>
#include <unistd.h>

#include "platform/web/compat/ShortestChars.h"

namespace std {
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format) {
    return eng::webcompat::ShortestChars(first, last, value, format == chars_format::fixed ? 'f' : 'e');
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
    return eng::webcompat::ShortestChars(first, last, value, format == chars_format::fixed ? 'f' : 'e');
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return eng::webcompat::ShortestChars(first, last, value, 'g');
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return eng::webcompat::ShortestChars(first, last, value, 'g');
}
} // namespace std
#endif

// No atomic no-replace rename: the game only needs "fail with EEXIST on a taken name", and
// nothing else writes the browser's picture folder at the same time.
#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE 1
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
static inline int renameat2(int, const char* from, int, const char* to, unsigned) {
    if (access(to, F_OK) == 0) {
        errno = EEXIST;
        return -1;
    }
    return rename(from, to);
}
#endif
