/*
 * Compares a floating-point formatter with the standard library's to_chars, text for text. Two
 * helpers write the same value, one with each formatter, and a third compares them in the
 * shortest, scientific and fixed forms. The tests feed it chosen values, then random bit patterns,
 * as float and as double, and last check the error for a short buffer.
 */
#include "platform/web/compat/ShortestChars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

// The browser build's floating-point to_chars against this library's own, which follows the
// standard: the same text for every value and form, so saved numbers read the same in both.
namespace {

// The buffer has to hold the fixed form of any finite double: the smallest, 5e-324, needs 324
// decimals after "0.".
template <class F> std::string Ours(F value, char style) {
    char buffer[512];
    auto r = eng::webcompat::ShortestChars(buffer, buffer + sizeof buffer, value, style);
    EXPECT_EQ(r.ec, std::errc()) << value;
    return std::string(buffer, r.ptr);
}

// For 'g' no format is passed, which makes to_chars pick the shorter of the fixed and scientific
// forms, and fixed on a tie: 1e6 becomes "1e+06", while 100 stays "100".
template <class F> std::string Theirs(F value, char style) {
    char buffer[512];
    auto r = style == 'g' ? std::to_chars(buffer, buffer + sizeof buffer, value)
             : style == 'e'
                 ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific)
                 : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, r.ptr);
}

// The type matters as much as the value, since the shortest text depends on it: 0.1f reads "0.1",
// but the same number held as a double needs many more digits. Callers therefore cast before
// calling.
template <class F> void ExpectSame(F value) {
    for (char style : {'g', 'e', 'f'})
        EXPECT_EQ(Ours(value, style), Theirs(value, style)) << "style " << style << ", value " << value;
}

} // namespace

TEST(ShortestCharsTest, ReadsAsTheStandardForEveryForm) {
    // Whole numbers either side of where the plain form stops being the shorter, fractions that
    // have no short binary form, and the ends of each type's range.
    const double values[] = {0.0,
                             -0.0,
                             1.0,
                             -1.0,
                             -2.5,
                             100.0,
                             1e6,
                             1e15,
                             1e16,
                             0.1,
                             1 / 3.,
                             3.14159265358979,
                             1e-7,
                             123456789.0,
                             1e30,
                             5e-324,
                             1e308,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (double d : values) {
        ExpectSame(d);
        // Converting a finite double beyond float's range is undefined, so 1e308 and the largest
        // double are skipped here. Infinity converts exactly and is let through.
        if (std::isinf(d) || std::fabs(d) <= std::numeric_limits<float>::max())
            ExpectSame(float(d));
    }
    ExpectSame(std::numeric_limits<float>::max());
    ExpectSame(std::numeric_limits<float>::denorm_min());
}

TEST(ShortestCharsTest, ReadsAsTheStandardForRandomBitPatterns) {
    // The fixed seed gives the same patterns on every run, so a failure can be repeated.
    std::mt19937_64 random(20270102);
    for (int i = 0; i < 3000; ++i) {
        const uint64_t bits = random();
        float f;
        double d;
        // One draw serves both types: the float takes the first four bytes, the double all eight.
        // Copying the bytes avoids reading the integer through a pointer of another type, which is
        // undefined.
        std::memcpy(&f, &bits, sizeof f);
        std::memcpy(&d, &bits, sizeof d);
        // Random bits can also spell infinity or NaN, which are left out here.
        if (std::isfinite(f))
            ExpectSame(f);
        if (std::isfinite(d))
            ExpectSame(d);
    }
}

TEST(ShortestCharsTest, TooSmallABufferIsRefused) {
    char buffer[3];
    // "1234.5" needs six characters and only three fit. As with to_chars, the returned pointer is
    // then the end of the buffer, so it can't be used as the end of a finished text.
    auto r = eng::webcompat::ShortestChars(buffer, buffer + sizeof buffer, 1234.5f, 'g');
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, buffer + sizeof buffer);
}
