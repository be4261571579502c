/*
 * Checks how font tables written in YAML become fonts, styles and fallback chains. Broken tables
 * are built through `FailureOf`, which returns the error text, while valid ones come from the
 * game's assets, the shared test fonts or a small table inside a test. Later tests follow a font
 * further: into shaping, where synthetic bold must change the advance, into the choice of a
 * fallback font for a cluster, and into layout, where the count of missing glyphs shows which
 * fallbacks were in force.
 */
#include "engine/text/TextTestSupport.h"

#include "engine/assets/Assets.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Value.h"
#include "engine/text/Shaper.h"
#include "engine/text/TextSystem.h"
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Covers both parsing and building the library, hence the broad exception type. Success returns an
// empty string, in which no search finds anything, so a table that is wrongly accepted fails the
// caller's check. The name "fonts.yaml" is just a label for messages; the text comes from the
// argument.
std::string FailureOf(const std::string& yaml) {
    try {
        FontLibrary library(Yaml::Parse(yaml, "fonts.yaml"));
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

TEST(FontLibrary, MissingFileNamesTheFileAndItsPackage) {
    // The missing file must be noticed while the library is built, not when the font is first
    // used. The message has to name the font, the file and the package that provides it.
    const std::string message =
        FailureOf("Ghost:\n  regular: { file: NoSuchFace-Regular.ttf, package: fonts-ghost }\n");
    EXPECT_NE(message.find("NoSuchFace-Regular.ttf"), std::string::npos) << message;
    EXPECT_NE(message.find("fonts-ghost"), std::string::npos) << message;
    EXPECT_NE(message.find("Ghost"), std::string::npos) << message;
}

TEST(FontLibrary, MalformedTablesNameFileAndLine) {
    // The unknown key "colour" stands on the third line of the text, after "Sans:" and "regular:",
    // hence "fonts.yaml:3".
    EXPECT_NE(FailureOf("Sans:\n  regular: { file: NotoSans-Regular.ttf }\n  colour: red\n").find("fonts.yaml:3"),
              std::string::npos);
    // A regular face is required even if another style is given.
    EXPECT_NE(FailureOf("Sans:\n  bold: { file: NotoSans-Bold.ttf }\n").find("no regular face"), std::string::npos);
    // Unknown keys are refused inside a face entry as well, not just at the level of the font.
    EXPECT_NE(FailureOf("Sans:\n  regular: { file: NotoSans-Regular.ttf, weight: 3 }\n").find("weight"),
              std::string::npos);
}

TEST(FontLibrary, GameFontsLoadFromTheAssetsWithTheThemesNames) {
    const Assets assets({SKARVOLE_SOURCE_ASSETS});
    TextSystem text(FontLibrary::FromAssets(assets));
    for (const char* themeKey : {"DisplayFont", "BodyFont"}) {
        const Value* name = assets.ThemeValue(themeKey);
        // Stops the test here, as the next line reads through the pointer.
        ASSERT_NE(name, nullptr) << themeKey;
        // `Find` reports an unknown name with a null pointer, while `Get` throws, as the next test
        // shows.
        EXPECT_NE(text.Fonts().Find(name->AsString()), nullptr) << name->AsString();
    }
}

TEST(FontLibrary, UnknownFontNameIsAClearError) {
    try {
        texttest::Fonts().Get("Comic");
        // `FAIL` records the failure and returns from the test without throwing, so the handler
        // below cannot swallow it.
        FAIL() << "no error";
    } catch (const FontError& error) {
        EXPECT_NE(std::string(error.what()).find("Comic"), std::string::npos);
    }
}

TEST(FontLibrary, StylesComeFromFilesOrAreSynthesised) {
    const FontLibrary& fonts = texttest::Fonts();
    const Font& sans = fonts.Get("Sans");
    // The two flags of a style are bold, then italic.
    const FontVariant& sansItalic = sans.Variant({false, true});
    EXPECT_NE(sansItalic.Face->Path().find("NotoSans-Italic"), std::string::npos);
    EXPECT_EQ(sansItalic.SlantDegrees, 0) << "a real italic needs no slant";

    const Font& arabic = fonts.Get("Arabic");
    const FontVariant& arabicItalic = arabic.Variant({false, true});
    // Both variants share one face object, so the slant is the only thing that makes this one
    // italic.
    EXPECT_EQ(arabicItalic.Face, arabic.Variant({}).Face) << "no italic file: drawn from regular";
    EXPECT_GT(arabicItalic.SlantDegrees, 0);
    const FontVariant& arabicBoldItalic = arabic.Variant({true, true});
    EXPECT_EQ(arabicBoldItalic.Face, arabic.Variant({true, false}).Face) << "bold italic starts from the bold file";
    // The bold file already supplies the weight; thickening it again would make it too heavy.
    EXPECT_EQ(arabicBoldItalic.EmboldenEm, 0);

    // The display face is heavy and slanted as it is: asking for bold or italic adds nothing.
    const Font& display = fonts.Get("Display");
    EXPECT_GT(display.Variant({}).SlantDegrees, 0);
    // The slant of the display face is its own, and asking for italic must not add a second one on
    // top.
    EXPECT_EQ(display.Variant({true, true}).SlantDegrees, display.Variant({}).SlantDegrees);
    EXPECT_EQ(display.Variant({true, true}).EmboldenEm, 0);
    EXPECT_TRUE(display.Looks().Bold && display.Looks().Italic);
}

TEST(FontLibrary, SyntheticBoldWidensAdvances) {
    // This font has nothing but a regular file, so bold has to be made by thickening the outline.
    FontLibrary library(Yaml::Parse("Plain:\n  regular: { file: NotoSans-Regular.ttf }\n", "fonts.yaml"));
    const Font& plain = library.Get("Plain");
    const FontVariant& bold = plain.Variant({true, false});
    ASSERT_GT(bold.EmboldenEm, 0);
    // One run over the single byte of "l".
    const std::vector<TextRun> run{TextRun{0, 1}};
    const auto regularFaces = Shaper::ChooseFaces(library, "l", run, plain, {});
    const auto boldFaces = Shaper::ChooseFaces(library, "l", run, plain, {true, false});
    const auto regularGlyphs = Shaper::Shape("l", regularFaces, TextDirection::LeftToRight, false);
    const auto boldGlyphs = Shaper::Shape("l", boldFaces, TextDirection::LeftToRight, false);
    ASSERT_EQ(regularGlyphs.size(), 1u);
    ASSERT_EQ(boldGlyphs.size(), 1u);
    // The thickening is added to the advance as it is, so both are in the same unit. With an
    // advance of 0.25 and 0.02 of thickening, for instance, the bold glyph moves the pen by 0.27.
    // Without this, bold letters would run into each other.
    EXPECT_FLOAT_EQ(boldGlyphs[0].Advance, regularGlyphs[0].Advance + bold.EmboldenEm);
}

// One row of the fallback table: the font asked for, the text of one cluster, and the name of the
// font that should draw it.
struct FallbackCase {
    const char* Font;
    const char* Cluster;
    const char* ChosenFont;
};

class FallbackCases : public testing::TestWithParam<FallbackCase> {};

TEST_P(FallbackCases, ClusterGoesToTheFirstFontThatHasIt) {
    const FontLibrary& fonts = texttest::Fonts();
    const Font& font = fonts.Get(GetParam().Font);
    // A cluster may hold several code points: the flag has two and the keycap three. They are
    // passed together, because one font has to draw the whole cluster.
    std::vector<char32_t> cluster;
    Utf8::Decode(GetParam().Cluster, cluster);
    const std::vector<const Font*> chain = fonts.Chain(font);
    // The chain is searched in order, and the first font that suits wins. "Ω" asked of Display
    // goes to Sans because Display lacks it, while "Ж" stays with Display.
    EXPECT_EQ(fonts.Choose(chain, {}, cluster).Owner->Name(), GetParam().ChosenFont);
}

// The keycap and the plain "1" are a pair: the same digit goes to Emoji or stays in Sans depending
// on the code points after it. U+FEB3 is an Arabic letter in an already shaped form, which has to
// find the Arabic font just like the plain letter.
INSTANTIATE_TEST_SUITE_P(FontLibrary, FallbackCases,
                         testing::Values(FallbackCase{"Sans", "A", "Sans"}, FallbackCase{"Sans", "Ж", "Sans"},
                                         FallbackCase{"Sans", "中", "CJK"}, FallbackCase{"Sans", "س", "Arabic"},
                                         FallbackCase{"Sans", "\uFEB3", "Arabic"}, FallbackCase{"Sans", "😀", "Emoji"},
                                         FallbackCase{"Sans", "🇫🇷", "Emoji"},
                                         // A keycap asks for colour although the sans has the digit.
                                         FallbackCase{"Sans", "1\uFE0F\u20E3", "Emoji"},
                                         FallbackCase{"Sans", "1", "Sans"}, FallbackCase{"Display", "Ж", "Display"},
                                         FallbackCase{"Display", "Ω", "Sans"}, FallbackCase{"Display", "省", "CJK"},
                                         FallbackCase{"Arabic", "7", "Arabic"}, FallbackCase{"Arabic", "x", "Sans"}));

TEST(FontLibrary, FallbacksAreSwappedByName) {
    // The second font is a collection file, and `index` picks one face out of it.
    FontLibrary library(Yaml::Parse(R"(
Sans:
  regular: { file: NotoSans-Regular.ttf }
  fallback: [CJK]
CJK:
  regular: { file: NotoSansCJK-Regular.ttc, index: 2 }
)",
                                    "fonts.yaml"));
    // The text system is built once and used for the three layouts, so the changes made to
    // `library` below have to reach it.
    TextSystem text(library);
    const TextSettings settings;
    // This first layout also gives any cache a chance to remember the result with the fallback.
    EXPECT_EQ(text.Layout("港口", settings, {400, 100}).MissingGlyphCount, 0);
    library.SetFallbacks("Sans", {});
    // Without a fallback neither of the two characters has a glyph, hence 2. Text, settings and
    // box are the same as before, so a cache keyed by those alone would still answer 0.
    EXPECT_EQ(text.Layout("港口", settings, {400, 100}).MissingGlyphCount, 2) << "shaping must not come from a cache";
    library.SetFallbacks("Sans", {"My Font", "CJK"}); // an unknown name is skipped
    EXPECT_EQ(text.Layout("港口", settings, {400, 100}).MissingGlyphCount, 0);
}

} // namespace
} // namespace engine
