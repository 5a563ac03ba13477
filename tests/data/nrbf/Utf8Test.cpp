/*
 * Checks UTF-8 validation and repair with one table of inputs and their repaired forms. Text that
 * equals its repaired form must count as valid, and a repaired text must itself be valid.
 */
#include "data/nrbf/Utf8.h"

#include <gtest/gtest.h>

namespace {

struct Utf8Case {
    const char* name;
    std::string text;
    std::string sanitized;  // equal to text when it is valid
};

// One U+FFFD stands for the longest start of a sequence that could still have become valid. F0 9F
// 98 lacks only its last byte and gives one. E0 cannot be followed by 80, so E0 80 AF gives three.
TEST(Utf8, AcceptsWellFormedTextAndReplacesEachMaximalBadSubpart) {
    const Utf8Case cases[] = {
        {"ascii", "plain", "plain"},
        {"two to four bytes", "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80",
         "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80"},
        {"highest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"stray continuation", "a\x80z", "a\xEF\xBF\xBDz"},
        {"overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong three-byte", "\xE0\x80\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"cut four-byte sequence", "x\xF0\x9F\x98", "x\xEF\xBF\xBD"},
        {"broken by ascii", "\xE6\x97(", "\xEF\xBF\xBD("},
        {"fixture flip", "https://api\x9A", "https://api\xEF\xBF\xBD"},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(Nrbf::Utf8::IsValid(test.text), test.text == test.sanitized) << test.name;
        EXPECT_EQ(Nrbf::Utf8::Sanitized(test.text), test.sanitized) << test.name;
        EXPECT_TRUE(Nrbf::Utf8::IsValid(Nrbf::Utf8::Sanitized(test.text))) << test.name;
    }
}

}  // namespace
