/*
 * Checks the two steps that text goes through before layout: UTF-8 decoding, where bad bytes
 * become U+FFFD, and the parsing of size, colour and bold tags into styled runs. Parse is compared
 * run by run and Strip by the text left visible. Markup that is not understood has to survive as
 * literal text.
 */
#include <gtest/gtest.h>

#include "engine/render/RichText.h"
#include "engine/render/Utf8.h"

namespace {
TEST(Utf8, DecodesValidTextAndReplacesEveryBadSequence) {
    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    // Some literals are split because a hex escape swallows every hex digit after it, and 'a' is
    // one. A cut-off but valid prefix such as E4 B8 gives one replacement, while ED A0 80 gives
    // three, as A0 may not follow ED.
    const Case cases[] = {
        {"abc", U"abc"},
        {"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", U"é中😀"},
        {"Vi\xE1\xBB\x87t", U"Việt"},
        {"\xFF"
         "a",
         U"\uFFFDa"},
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                     // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},           // surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
        {"\xE4\xB8", U"\uFFFD"},                           // truncated at the end
        {"\xE4"
         "a",
         U"\uFFFDa"}, // truncated mid-text keeps the next character
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8::Decode(c.bytes), c.expected) << c.bytes;
    EXPECT_EQ(Utf8::Encode(U"é中😀"), "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    // A lone surrogate has no UTF-8 form, so it is written as EF BF BD, which is U+FFFD.
    EXPECT_EQ(Utf8::Encode(std::u32string(1, char32_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(RichText, ParsesNestedSizeColourAndBold) {
    auto runs = RichText::Parse("Wow <size=32><color=#FFFFFF>NEW</color> <b>RECORD</b></size>!");
    ASSERT_EQ(runs.size(), 5u);
    // Size 0 and an empty colour mark text outside any such tag.
    EXPECT_EQ(runs[0], (RichRun{"Wow ", 0, std::nullopt, false}));
    EXPECT_EQ(runs[1], (RichRun{"NEW", 32, Color(1, 1, 1, 1), false}));
    EXPECT_EQ(runs[2], (RichRun{" ", 32, std::nullopt, false}));
    EXPECT_EQ(runs[3], (RichRun{"RECORD", 32, std::nullopt, true}));
    EXPECT_EQ(runs[4], (RichRun{"!", 0, std::nullopt, false}));

    auto rgba = RichText::Parse("<color=#FF000080>x</color><color=red>y</color>");
    ASSERT_EQ(rgba.size(), 2u);
    // The last two hex digits are alpha, 0x80 being 128; without them alpha is 255.
    EXPECT_EQ(rgba[0].color, Color::FromBytes(255, 0, 0, 128));
    EXPECT_EQ(rgba[1].color, Color::FromBytes(255, 0, 0, 255));
}

TEST(RichText, MalformedMarkupStaysVisibleAndNeverBreaks) {
    struct Case {
        const char* markup;
        const char* visible;
    };
    // In "<<b>>" the first bracket stays literal, "<b>" is taken as a tag and the last bracket
    // stays, which leaves "<>".
    const Case cases[] = {
        {"<i>slanted</i>", "<i>slanted</i>"},
        {"a </color> b", "a </color> b"},
        {"<color=#GG0000>x</color>", "<color=#GG0000>x</color>"},
        {"<size=abc>x", "<size=abc>x"},
        {"<size=20>open to the end", "open to the end"},
        {"<b><color=#00FF00>crossed</b> tags</color>", "crossed tags"},
        {"1 < 2 > 0", "1 < 2 > 0"},
        {"<<b>>", "<>"},
        {"<", "<"},
        {"<color=#FF0000", "<color=#FF0000"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RichText::Strip(c.markup), c.visible) << c.markup;

    auto crossed = RichText::Parse("<b><color=#00FF00>x</b>y</color>z");
    ASSERT_EQ(crossed.size(), 3u);
    EXPECT_TRUE(crossed[0].bold && crossed[0].color);
    EXPECT_TRUE(!crossed[1].bold && crossed[1].color); // closing </b> closed the bold only
    EXPECT_TRUE(!crossed[2].bold && !crossed[2].color);
}
} // namespace
