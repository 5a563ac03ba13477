// Text: rich-text markup, character counts, visible characters and per-character geometry.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Text.h"

namespace {

// The engine is declared before the reference because members are initialised in declaration
// order: the object and its Text component are made through the engine and stay reachable only
// while it lives.
class TextTest : public ::testing::Test {
protected:
    Engine::Engine engine;
    Engine::Text& text = engine.CreateObject("Phrase").AddComponent<Engine::Text>();
};

// `count` is in characters, not bytes: the UTF-8 bytes of "caf\xC3\xA9 \xE2\x99\xA5" number 9 but
// its characters 6.
struct MarkupCase {
    const char* written;
    const char* plain;
    int count;
};

class TextMarkupTest : public TextTest, public ::testing::WithParamInterface<MarkupCase> {};

// Both the text and the count are checked because a tag could be left out of one and still be
// counted in the other.
TEST_P(TextMarkupTest, CountsThePlainCharactersWithoutMarkup) {
    text.SetText(GetParam().written);
    EXPECT_EQ(text.plainText(), GetParam().plain);
    EXPECT_EQ(text.characterCount(), GetParam().count);
}

// Only a well-formed known tag disappears. An unknown name, a bad colour or a missing '>' stays as
// text and is counted, while a known closing tag goes even with nothing open, so
// "<color=#GG0000>bad</color>" keeps 15 + 3 = 18 characters. A line break counts as one character,
// and so does a byte that is not valid UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextMarkupTest,
    ::testing::Values(MarkupCase{"Hello", "Hello", 5}, MarkupCase{"", "", 0},
                      MarkupCase{"<color=#FF0000>Red</color> dot", "Red dot", 7},
                      MarkupCase{"<b>bold</b> <i>it</i> <size=50>big</size>", "bold it big", 11},
                      MarkupCase{"<size=150%>x</size><color=#00FF0080>y</color>", "xy", 2},
                      MarkupCase{"a < b and <unknown> tag", "a < b and <unknown> tag", 23},
                      MarkupCase{"<color=#GG0000>bad</color>", "<color=#GG0000>bad", 18},
                      MarkupCase{"unclosed <b", "unclosed <b", 11},
                      MarkupCase{"stray </b></color>end", "stray end", 9},
                      MarkupCase{"two\nlines", "two\nlines", 9},
                      MarkupCase{"caf\xC3\xA9 \xE2\x99\xA5", "caf\xC3\xA9 \xE2\x99\xA5", 6},
                      MarkupCase{"bad \xFF byte", "bad \xFF byte", 10}));

TEST_F(TextTest, TagsGiveEachCharacterItsColourSizeAndStyleAndNest) {
    text.SetColor(Engine::Color::White());
    text.SetFontSize(40);
    // The closing tags must bring back the enclosing value, not the default: "e" turns red again
    // after the blue "d", and "f" is white only once the outer colour ends.
    text.SetText("a<color=#FF0000>b<size=20><b>c</b></size><color=#0000FF>d</color>e</color>f");
    const auto& chars = text.characters();
    ASSERT_EQ(text.plainText(), "abcdef");
    const Engine::Color red = Engine::Color::FromHex(0xFF0000);
    const Engine::Color blue = Engine::Color::FromHex(0x0000FF);
    const Engine::Color expected[] = {Engine::Color::White(), red, red, blue, red,
                                      Engine::Color::White()};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(chars[i].color, expected[i]) << "character " << i;
        // Each character carries its own colour per corner as well, so one corner is sampled to
        // see that the two agree.
        EXPECT_EQ(chars[i].colors[2], expected[i]) << "vertex colour of character " << i;
    }
    EXPECT_FLOAT_EQ(chars[2].size, 20.0f);
    // "d" follows the closed size and bold tags, so it is back at the 40 set on the whole text.
    EXPECT_FLOAT_EQ(chars[3].size, 40.0f);
    EXPECT_TRUE(chars[2].bold);
    EXPECT_FALSE(chars[3].bold);
}

// The limit counts plain characters, so the bold tags take none of it. The sixth character is two
// bytes long and has to appear whole.
TEST_F(TextTest, MaxVisibleCharactersGivesTheShownPrefix) {
    text.SetText("<b>Hi</b> th\xC3\xA9re");
    text.maxVisibleCharacters = 0;
    EXPECT_EQ(text.VisibleText(), "");
    text.maxVisibleCharacters = 5;
    EXPECT_EQ(text.visibleCharacterCount(), 5);
    EXPECT_EQ(text.VisibleText(), "Hi th");
    text.maxVisibleCharacters = 6;
    EXPECT_EQ(text.VisibleText(), "Hi th\xC3\xA9");
    text.maxVisibleCharacters = Engine::Text::kAllCharacters;
    EXPECT_EQ(text.VisibleText(), text.plainText());
    // A negative limit shows nothing; it neither wraps round nor counts from the end.
    text.maxVisibleCharacters = -3;
    EXPECT_EQ(text.visibleCharacterCount(), 0);
}

TEST_F(TextTest, LaysCharactersOutOnLinesWithFourCornersEach) {
    text.SetFontSize(10);
    // The line break keeps its own index: a 0, b 1, break 2, c 3, blank 4, d 5.
    text.SetText("ab\nc d");
    const auto& chars = text.characters();
    EXPECT_EQ(text.lineCount(), 2);
    // "b": second on the first line, 5 wide, 10 high, its bottom one font size below the top.
    EXPECT_EQ(chars[1].vertices[0], (Engine::Vector3{5, -10, 0}));
    // Corner 0 is bottom left, corner 1 top left and corner 2 top right, with y falling down the
    // page.
    EXPECT_EQ(chars[1].vertices[2], (Engine::Vector3{10, 0, 0}));
    // "c" starts the second line, 12 (1.2 font sizes) lower.
    EXPECT_EQ(chars[3].line, 1);
    EXPECT_EQ(chars[3].vertices[1], (Engine::Vector3{0, -12, 0}));
    EXPECT_FALSE(chars[4].isVisible) << "a blank draws nothing";
    EXPECT_TRUE(chars[5].isVisible);

    // At 5 wide each, "c d" needs 15, so "d" drops to a third line (index 2), while "ab" still
    // fits with 10.
    text.SetWrapWidth(12);  // two and a bit characters a line
    EXPECT_EQ(text.characters()[5].line, 2);
}

TEST_F(TextTest, ResetGeometryPutsBackWhatAnEffectChanged) {
    text.SetText("wave");
    // This reference is used again after the reset, so the test relies on ResetGeometry restoring
    // the characters in place and not building a new list.
    auto& c = text.characters()[1];
    const Engine::Vector3 laidOut = c.vertices[0];
    // Taken before the edits, so the later comparison holds however many steps the version moves.
    const uint64_t version = text.geometryVersion();
    c.vertices[0].y += 3;
    c.colors.fill(Engine::Color::Clear());
    text.MarkGeometryChanged();
    EXPECT_GT(text.geometryVersion(), version);

    text.ResetGeometry();
    EXPECT_EQ(c.vertices[0], laidOut);
    // "wave" has no colour tag, so its laid-out corner colour is the colour of the whole text.
    EXPECT_EQ(c.colors[0], text.color());
}

}  // namespace
