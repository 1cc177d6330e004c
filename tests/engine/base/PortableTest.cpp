/*
 * Runs the number fallbacks beside std::from_chars and std::to_chars on the same input and demands
 * the same outcome. Parsing must agree on success, value and stopping point, formatting on the
 * exact text. BitCast is checked against known float bit patterns.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/base/Portable.h"

using namespace engine;

// The stand-ins used where the standard library lacks floating <charconv> must agree with it
// wherever the game reads or writes numbers (options, countdown texts).
TEST(PortableTest, FloatFallbacksAgreeWithTheStandardLibrary) {
    // Several texts end in something that is no number: "12abc" must give 12 and stop at the a, so
    // the end pointer counts as much as the value.
    for (const char* text : {"0", "0.5", "1.25", "-3", "1e-3", "2.5e2", "0.016666668", "12abc", "3.", ".5", "1e40x"}) {
        SCOPED_TRACE(text);
        const char* last = text + std::strlen(text);
        double expected = 0;
        const auto [p, ec] = std::from_chars(text, last, expected);
        double got = 0;
        const char* end = text;
        ASSERT_EQ(portable_detail::ParseFloatFallback(text, last, got, end), ec == std::errc());
        if (ec == std::errc()) {
            EXPECT_EQ(got, expected);
            EXPECT_EQ(end, p);
        }
    }
    // from_chars takes neither a leading plus nor a blank, and reads "0x10" as 0, stopping at the
    // x.
    for (const char* text : {"", "+1", " 1", "x", "0x10"}) {
        SCOPED_TRACE(text);
        double d = 0;
        const char* end = text;
        const char* last = text + std::strlen(text);
        const auto [p, ec] = std::from_chars(text, last, d);
        const bool ok = portable_detail::ParseFloatFallback(text, last, d, end);
        EXPECT_EQ(ok, ec == std::errc());
        if (ok) {
            EXPECT_EQ(end, p);
        }
    }
    for (float v : {0.0f, 1.0f, 2.5f, 5.0f, 4.9f, 0.1f, 3.1415927f, 0.016666668f, -7.25f, 10.0f, 123456.0f}) {
        SCOPED_TRACE(v);
        char buf[32];
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        ASSERT_EQ(ec, std::errc());
        EXPECT_EQ(portable_detail::FormatFloatFallback(v), std::string(buf, end));
        EXPECT_EQ(FormatFloat(v), std::string(buf, end));
    }
}

TEST(PortableTest, BitCastKeepsTheBits) {
    EXPECT_EQ(BitCast<std::uint32_t>(1.0f), 0x3f800000u);
    // The two zeros compare equal as floats, so only their bits can show that the sign survived.
    EXPECT_NE(BitCast<std::uint32_t>(-0.0f), BitCast<std::uint32_t>(0.0f));
    EXPECT_EQ(BitCast<float>(0x40490fdbu), 3.1415927f);
}
