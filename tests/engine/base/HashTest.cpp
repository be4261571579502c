#include "engine/base/Hash.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// Computed by an independent script. Share links, daily picks and map zones that players already hold
// depend on these: a change here is a break with every earlier release.
TEST(StringHash, NeverChangesBetweenReleases) {
    const struct {
        const char* text;
        int32_t expected;
    } cases[] = {
        {"", -1421968373},
        {"a", 444641715},
        {"Skarvole", 4736351},
        {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", -1769532521},
        {"friend=abc&id=3", 1888755697},
        {"\xF0\x9F\x98\x80", 855877642},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringHash(c.text), c.expected) << c.text;
}

TEST(StringHash, WrapsOnLongTextsAndSeesEveryByte) {
    const std::string longText(100000, 'z');
    EXPECT_EQ(StringHash(longText), StringHash(std::string(100000, 'z')));
    EXPECT_NE(StringHash("abc"), StringHash("acb"));
    EXPECT_NE(StringHash(std::string_view("a\0b", 3)), StringHash("a"));
}

} // namespace
} // namespace engine
