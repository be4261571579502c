#include "support/ExpectedErrors.h"
#include "ui/TextsFixture.h"

#include "engine/assets/Templates.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Reflect.h"
#include "engine/text/ArabicShaping.h"
#include "engine/text/TextTestSupport.h"
#include "engine/text/TextToPixels.h"
#include "engine/text/Utf8.h"
#include "profile/GamePlayer.h"
#include "ui/CodeExtensions.h"
#include "ui/LocalizeText.h"
#include "ui/MPBehaviour.h"

#include <algorithm>

#include <boost/describe/enum_to_string.hpp>

using schema::Localization;
using testsupport::ExpectedErrors;
using testsupport::TextsFixture;

namespace {

/// A bound view that counts how often it was drawn from its data.
class PriceTagView : public ui::MPBehaviour<int> {
public:
    int Assigned = 0;
    void Assign(int price) override {
        // The base class gets the price too. A language refresh later calls Assign again without
        // the test handing over a price, which is what the counter makes visible.
        MPBehaviour::Assign(price);
        ++Assigned;
    }
};
COMPONENT(PriceTagView, BASE(ui::MPBehaviour<>));

// Gives one element per code point, so a search for a single mark such as U+064E compares whole
// characters and not bytes of UTF-8.
std::u32string Decoded(std::string_view text) {
    std::vector<char32_t> points;
    engine::Utf8::Decode(text, points);
    return {points.begin(), points.end()};
}

class TextSetter : public TextsFixture {};

TEST_F(TextSetter, ArabicGoesToTheLayoutInReadingOrderWithoutVowelMarksAndItsLinesReadDownwards) {
    engine::Text* label = Label("Title");
    label->LineSpacing = -1.0f; // as a box that once stacked its lines upwards
    // Set against the expected result, so that the check below proves SetText clears it.
    label->VisualOrder = true;
    Speak(Localization::Arabic);
    CodeExtensions::SetText(label, "مَرحَبًا\n<color=#FFB81F>سلام</color> 3");
    EXPECT_EQ(label->Content, "مرحبا\n<color=#FFB81F>سلام</color> 3") << "the words as written, the lines in order";
    EXPECT_FALSE(label->VisualOrder) << "the layout joins and turns it";
    EXPECT_GT(label->LineSpacing, 0.0f);
    EXPECT_TRUE(label->Markup) << "a game text's tags count in Arabic as anywhere";
    engine::Text* name = Label("Name");
    CodeExtensions::SetText(name, "<b>علي</b>", TextAuthor::Player);
    EXPECT_FALSE(name->Markup);

    Speak(Localization::English);
    CodeExtensions::SetText(label, "مَرحَبًا");
    EXPECT_EQ(label->Content, "مَرحَبًا") << "only an Arabic game hides the vowel marks";
}

TEST_F(TextSetter, TheTablesArabicFixShowsTashkeelWhereTheSetterDropsItAndBothKeepWesternDigits) {
    const std::string gain = "مَرحَبًا 16";
    Speak(Localization::Arabic);
    // Searched by code point instead of compared whole, since the test asks only whether the fatha
    // survives and whether 1 and 6 stay Western digits.
    const std::u32string fixed = Decoded(Localization::ArabixFixAdditional(gain));
    EXPECT_NE(fixed.find(U'\u064E'), std::u32string::npos) << "the fatha is shown";
    EXPECT_NE(fixed.find(U"16"), std::u32string::npos) << "Western digits";
    engine::Text* label = Label("Gain");
    CodeExtensions::SetText(label, gain);
    const std::u32string set = Decoded(label->Content);
    EXPECT_EQ(set.find(U'\u064E'), std::u32string::npos) << "the setter hides the vowel marks";
    EXPECT_NE(set.find(U"16"), std::u32string::npos);
    Speak(Localization::English);
    EXPECT_EQ(Localization::ArabixFixAdditional(gain), gain) << "other languages get the text unchanged";
}

TEST_F(TextSetter, HinduNumbersTurnTheFiguresOfWordsButNeverOfTagsOrPlaceholders) {
    using engine::ArabicShaping;
    struct Case {
        std::string_view Text;
        std::string_view Shown;
    };
    // The 28 in the size tag and the 0 in "{0}" must stay as they are, or they would no longer
    // read as a size and a placeholder. The 16 between the tags and the 2 of "x2" are plain words
    // and turn.
    for (const Case& c : {
             Case{"Level 42", "Level ٤٢"}, Case{"<size=28>16</size>", "<size=28>١٦</size>"},
             Case{"<color=#FFB81F>{0}</color> x2", "<color=#FFB81F>{0}</color> x٢"},
             Case{"<3 7", "<٣ ٧"}, // a "<" that opens no tag is a character like any other
         }) {
        EXPECT_EQ(ArabicShaping::ForLayout(c.Text, {.useHinduNumbers = true}), c.Shown) << c.Text;
        EXPECT_EQ(ArabicShaping::ForLayout(c.Text, {}), c.Text) << "Western digits by default";
    }
    EXPECT_TRUE(ArabicShaping::HasArabicLetters("Level ٣ سباق"));
    // An Arabic-Indic digit alone does not make a text Arabic; it takes a letter.
    EXPECT_FALSE(ArabicShaping::HasArabicLetters("Level 3 ٣"));
}

TEST_F(TextSetter, MarkupCountsInGameTextsAndNeverInWhatPlayersWrote) {
    engine::Text* name = Label("Name");
    CodeExtensions::SetText(name, "<size=90><color=red>BOSS</color></size>", TextAuthor::Player);
    EXPECT_FALSE(name->Markup);
    EXPECT_EQ(name->Content, "<size=90><color=red>BOSS</color></size>") << "shown exactly as typed";
    engine::Text* time = Label("Time");
    // With no author given, the text counts as the game's own and Markup follows its content: the
    // negative time switches it on, and the plain "0:59,99" switches it off again on the same
    // label.
    CodeExtensions::SetText(time, LHelp::FormatRaceTime(-2.5f));
    EXPECT_TRUE(time->Markup);
    CodeExtensions::SetText(time, "0:59,99");
    EXPECT_FALSE(time->Markup);

    CodeExtensions::SetText(time, {});
    EXPECT_EQ(time->Content, "");
    // Has to stand before the call below, whose message it collects. A null label is reported and
    // otherwise ignored.
    ExpectedErrors errors;
    CodeExtensions::SetText(nullptr, "lost");
    EXPECT_TRUE(errors.Contains("Setting null text"));
}

TEST_F(TextSetter, BestFitKeepsOneLineTextsWholeInLanguagesThatNeedIt) {
    struct Case {
        glm::vec2 Box;
        std::string Text;
        float ExpectedMinimum;
    };
    // Every label starts with a range of 10 to 40. "Go" fits on one line at 40, so its minimum
    // stays 10. The long sentence needs several lines at 40 and has the height for them, so the
    // minimum rises to 40 and best fit cannot shrink it. In a box one unit high nothing fits, and
    // the minimum falls to 1, below the label's own.
    const Case cases[] = {
        {{400, 60}, "Go", 10},                                                    // one line at full size: unchanged
        {{200, 500}, "A long sentence that wraps over three lines at least", 40}, // several lines at full size
        {{200, 1}, "A long sentence that wraps over three lines at least", 1},    // fits at no size
    };
    // Chinese is the language for which the fixture switches BestFitFix on.
    Speak(Localization::Chinese);
    for (const Case& entry : cases) {
        engine::Text* label = Label("Fit", entry.Box);
        label->BestFit = true;
        label->BestFitMinSize = 10;
        label->BestFitMaxSize = 40;
        CodeExtensions::SetText(label, entry.Text);
        EXPECT_EQ(label->BestFitMinSize, entry.ExpectedMinimum) << entry.Text;
    }
    // A box narrower than a line is high holds no line: such sizes do not fit, however small the estimate.
    engine::Text* narrow = Label("Narrow", {30, 200});
    narrow->BestFit = true;
    narrow->BestFitMaxSize = 40;
    CodeExtensions::SetText(narrow, "Drift");
    // Measures the word at the very size the fix arrived at: best fit is off so that the size is
    // taken as it is, and the width of 10000 keeps the word on one line. That line must be lower
    // than 30, the width of the box.
    engine::TextSettings atMinimum = narrow->Settings();
    atMinimum.BestFit = false;
    atMinimum.Size = narrow->BestFitMinSize;
    EXPECT_LT(narrow->BestFitMinSize, 40);
    EXPECT_LT(typesetter->PreferredHeight("Drift", atMinimum, 10000), 30);

    // A text kept on one line shrinks as far as its own minimum lets it: the fix would count lines it never has.
    engine::Text* oneLine = Label("OneLine", {200, 500});
    oneLine->BestFit = true;
    oneLine->BestFitMinSize = 10;
    oneLine->BestFitMaxSize = 40;
    // Box and sentence are those of the second case above, which raised the minimum to 40; the
    // overflow mode alone makes the difference.
    oneLine->OverflowHorizontal = engine::HorizontalOverflow::Overflow;
    CodeExtensions::SetText(oneLine, cases[1].Text);
    EXPECT_EQ(oneLine->BestFitMinSize, 10);

    Speak(Localization::English); // no fix in English
    engine::Text* label = Label("Plain", {200, 500});
    label->BestFit = true;
    CodeExtensions::SetText(label, cases[1].Text);
    // This label sets no minimum, so 10 is simply what a new label starts with.
    EXPECT_EQ(label->BestFitMinSize, 10);
}

TEST_F(TextSetter, ARaisedBestFitMinimumLastsOnlyForTheTextAndLanguageThatRaisedIt) {
    const std::string longText = "A long sentence that wraps over three lines at least";
    Speak(Localization::Chinese);
    engine::Text* label = Label("Fit", {200, 500});
    label->BestFit = true;
    label->BestFitMinSize = 10;
    label->BestFitMaxSize = 40;
    CodeExtensions::SetText(label, longText);
    // The rest of the test means something only if the minimum was really raised first.
    ASSERT_EQ(label->BestFitMinSize, 40);
    CodeExtensions::SetText(label, "Go");
    EXPECT_EQ(label->BestFitMinSize, 10) << "a short text in the same language starts from the label's own";
    // Each pass raises the minimum to 40 in Chinese again before it changes the language. The
    // setter has to remember the label's own 10: if it took the raised 40 for the original, the
    // value would stick in every later language.
    for (const Localization::Lang language : {Localization::Arabic, Localization::English}) {
        Speak(Localization::Chinese);
        CodeExtensions::SetText(label, longText);
        Speak(language);
        CodeExtensions::SetText(label, longText);
        EXPECT_EQ(label->BestFitMinSize, 10) << boost::describe::enum_to_string(language, "?");
    }
}

TEST_F(TextSetter, PathsStartAtTheSceneRoot) {
    EXPECT_EQ(CodeExtensions::GetPath(root), "/Canvas");
    EXPECT_EQ(CodeExtensions::GetPath(&Label("Buy")->GetObject()), "/Canvas/Buy");
    // The same chain of names as GetPath gives, written with backslashes, and with a separator
    // before the root as well.
    EXPECT_EQ(LHelp::GetFullName(&Label("Buy")->GetObject()), "\\Canvas\\Buy");
    EXPECT_EQ(CodeExtensions::GetPath(nullptr), "");
}

TEST_F(TextSetter, TheDisplayFaceStandsAsideInChineseAndComesBackAfterwards) {
    engine::Text* title = Label("Title");
    title->Font = "Display";
    auto* keyed = title->GetObject().AddComponent<LocalizeText>();
    keyed->Key = Localization::SHOP;
    // The component fills in its text during its first frame, so the label is empty until a step
    // has run.
    Step();
    EXPECT_EQ(title->Content, "Shop");
    // The second pass finds the label already in "Sans". If Localize saved the current font each
    // time, backupFont would become "Sans" here and the display face could not return in English.
    for (int pass = 0; pass < 2; ++pass) {
        Speak(Localization::Chinese);
        keyed->Localize();
        EXPECT_EQ(title->Font, "Sans") << "the main font has the language's glyphs";
        EXPECT_TRUE(title->Italic);
        EXPECT_TRUE(title->Bold) << "the display face is heavy, and so is what stands in for it";
        EXPECT_EQ(keyed->backupFont, "Display") << "only the authored font is kept, never a stand-in";
    }
    // A sentence in the main font keeps its regular weight.
    engine::Text* body = Label("Body");
    // This label keeps the default font, which is not among the AsianUnfriendlyFonts, so no swap
    // takes place and no weight is added.
    auto* bodyKey = body->GetObject().AddComponent<LocalizeText>();
    bodyKey->Key = Localization::SHOP;
    bodyKey->Localize();
    EXPECT_EQ(body->Font, "Sans");
    EXPECT_FALSE(body->Bold);
    Speak(Localization::English);
    keyed->Localize();
    EXPECT_EQ(title->Font, "Display");
    EXPECT_FALSE(title->Italic);
    EXPECT_FALSE(title->Bold);
}

TEST_F(TextSetter, AKeyedLabelFirstShownDuringAFrameHasItsTextInThatFrame) {
    // A button group shown only now, as a popup moves to its next state: the frame drawn before the label's first
    // frame must not show it empty.
    engine::RectTransform* actions = Box("Actions", root, {0.0f, 0.0f}, {300.0f, 120.0f});
    // Switched off before the label is added, so that the two steps below pass without the
    // component's first frame. The empty content asserted after them confirms it.
    actions->GetObject().SetActive(false);
    engine::Text* label = Widget<engine::Text>("Label", &actions->GetObject(), {0.0f, 0.0f}, {300.0f, 60.0f});
    auto* keyed = label->GetObject().AddComponent<LocalizeText>();
    keyed->Key = Localization::SHOP;
    Step(2);
    ASSERT_TRUE(label->Content.empty());

    // No step stands between this call and the check: activating the group has to fill the label
    // by itself.
    actions->GetObject().SetActive(true);
    EXPECT_EQ(label->Content, "Shop");
    Step();
    EXPECT_EQ(label->Content, "Shop");
    // Only the number was set; the component writes the matching name into StringKey.
    EXPECT_EQ(keyed->StringKey, "SHOP");
}

TEST_F(TextSetter, KeysNamedInTextsWinOverTheNumberAndUnknownNamesOnlyWarn) {
    engine::Text* label = Label("Zone");
    auto* keyed = label->GetObject().AddComponent<LocalizeText>();
    // Upper and lower case do not matter in a key name: "zone_zone3" finds ZONE_ZONE3 and replaces
    // the number the component had.
    keyed->StringKey = "zone_zone3";
    Step();
    EXPECT_EQ(keyed->Key, Localization::ZONE_ZONE3);
    EXPECT_EQ(label->Content, "Pine Pass");
    keyed->StringKey = "ZONE_PARKING";
    ExpectedErrors errors;
    keyed->Localize();
    // The unknown name leaves Key at the last good value, yet the label shows "-" instead of "Pine
    // Pass", so a wrong name can be seen on the screen.
    EXPECT_EQ(keyed->Key, Localization::ZONE_ZONE3);
    EXPECT_EQ(label->Content, "-");
}

// Adds the player profile, from which RefreshLanguage takes the language, to the fixture's texts.
class LanguageRefresh : public TextsFixture {
protected:
    LanguageRefresh() {
        Game::gamePlayer = std::make_shared<GamePlayer>();
        // Written into the table by the test, so the expected word does not depend on the shipped
        // translation.
        Game::localization->_Key[Localization::SHOP]._L[Localization::Chinese] = "商店";
    }
    // Unlike Speak, this stores the choice in the profile and leaves it to RefreshLanguage to
    // carry it to the table, the fonts and the views.
    void Choose(Localization::Lang language) {
        Game::gamePlayer->Language = language;
        Game::RefreshLanguage();
    }
};

TEST_F(LanguageRefresh, ChangesVisibleTextsAndFontsAtOnceAndLeavesClosedPopupsAlone) {
    engine::Text* title = Label("Title");
    title->GetObject().AddComponent<LocalizeText>()->Key = Localization::SHOP;
    auto* open = Label("Open")->GetObject().AddComponent<PriceTagView>();
    auto* closed = Label("InClosedPopup")->GetObject().AddComponent<PriceTagView>();
    open->Assign(5);
    closed->Assign(7);
    Step();
    // Names one view as standing in a closed popup. The function holds a pointer into this test's
    // world, and the fixture's destructor removes it.
    Game::ViewInClosedPopup = [closed](const ui::MPBehaviour<>& view) { return &view == closed; };

    Choose(Localization::Chinese);
    EXPECT_EQ(title->Content, "商店");
    // One assignment by the test and one by the refresh.
    EXPECT_EQ(open->Assigned, 2);
    EXPECT_EQ(closed->Assigned, 1) << "assigning a closed popup again would replay what its assignment does";
    EXPECT_EQ(typesetter->Fonts().Get("Sans").FallbackNames(), (std::vector<std::string>{"CJK", "Emoji"}));

    Choose(Localization::Arabic); // its entry names no fonts
    // An empty list does not mean no fallbacks: "Sans" gets "My Font", and the Chinese list of the
    // step before must not linger.
    EXPECT_EQ(typesetter->Fonts().Get("Sans").FallbackNames(), (std::vector<std::string>{"My Font"}));
    Choose(Localization::English);
    EXPECT_EQ(title->Content, "Shop");
}

TEST_F(LanguageRefresh, NeedsTextsAndAProfile) {
    // The texts stay loaded and only the profile is missing. The refresh then reports a single
    // error and returns.
    Game::gamePlayer.reset();
    ExpectedErrors errors;
    Game::RefreshLanguage();
    EXPECT_EQ(errors.Messages().size(), 1u);
}

/// The shipped settings and fonts: every language gets glyphs for its own script, in the main font and in the
/// display face through the font fix. Writes a sheet of all of them to look at.
class ShippedLanguages : public TextsFixture {
protected:
    ShippedLanguages() {
        // The base constructor has just installed its small test settings, so they have to be
        // dropped here, after it has run.
        Game::ResetSettings(); // the game's own settings asset
        Game::gamePlayer = std::make_shared<GamePlayer>();
    }
};

TEST_F(ShippedLanguages, EveryLanguageHasItsFontsAndEveryScriptHasGlyphs) {
    const GameSettings& shipped = Game::settings();
    ASSERT_EQ(shipped.LanguageSettings.size(), size_t(Localization::LanguageCount));
    // The right number of entries could still hide one language listed twice and another left out,
    // so each one is looked up too.
    for (int language = 0; language < Localization::LanguageCount; ++language) {
        EXPECT_NE(PerLanguageSettings::Exactly(shipped, Localization::Lang(language)), nullptr) << language;
    }
    const engine::FontLibrary& fonts = typesetter->Fonts();
    for (const auto& entry : shipped.LanguageSettings) {
        for (const std::string& name : entry->FalbackFonts)
            EXPECT_NE(fonts.Find(name), nullptr) << name;
    }
    for (const std::string& name : {shipped.MainFont, shipped.EmptyFont, shipped.AsianUnfriendlyFonts.front()})
        EXPECT_NE(fonts.Find(name), nullptr) << name;

    struct Sample {
        Localization::Lang Language;
        std::string Text;
    };
    const Sample samples[] = {
        {Localization::English, "Drift King 1,250 coins"},
        {Localization::Slovak, "Ľadová cesta: ťahaj ďalej, ôsmy pokus!"},
        {Localization::Chinese, "漂移之王 赢得比赛"},
        {Localization::TChinese, "漂移之王 贏得比賽"},
        {Localization::Korean, "드리프트의 왕 경주에서 승리"},
        {Localization::Japanese, "ドリフトの王者 レースに勝つ"},
        {Localization::Russian, "Король дрифта: выиграй гонку"},
        {Localization::German, "Drift-König: Gewinne größere Rennen"},
        {Localization::Spanish, "¡Rey del derrape! Gana la carrera"},
        {Localization::French, "Roi de la glisse : gagnez la course"},
        {Localization::Italian, "Re della derapata: vinci la gara"},
        {Localization::Arabic, "ملك الانجراف: اربح السباق"},
    };
    std::vector<engine::TextPixels> rows;
    engine::TextToPixels painter(*typesetter);
    for (const Sample& sample : samples) {
        Game::gamePlayer->Language = sample.Language;
        // Has to come before the label is laid out, because the refresh gives the main font this
        // language's fallbacks.
        Game::RefreshLanguage();
        for (const char* font : {"Sans", "Display"}) {
            engine::Text* label = Label("Sample", {700, 70});
            label->Font = font;
            // Accented capitals of the display face rise above its ascent: centre the line so they show.
            label->AlignVertical = engine::VerticalAlignment::Middle;
            // These labels have no text key, so this component applies the font fix to them, and
            // the step lets it run before anything is measured. Label->Font may then differ from
            // the font of the loop, which is why the failure message names the label's.
            label->GetObject().AddComponent<AsianFontFixNonLocalized>();
            Step();
            // The language's own name, from its composed key.
            const std::string name =
                Game::localization->Get(std::string("LANG_") + boost::describe::enum_to_string(sample.Language, "?"));
            CodeExtensions::SetText(label, name + "  " + sample.Text);
            // Laid out in the same 700 by 70 box as the label, and the layout is used twice: to
            // count missing glyphs and to draw the row.
            const engine::TextLayout layout = typesetter->Layout(label->Content, label->Settings(), {700, 70});
            EXPECT_EQ(layout.MissingGlyphCount, 0) << sample.Text << " in " << label->Font;
            rows.push_back(painter.Draw(layout, 700, 70));
        }
    }
    engine::TextPixels sheet;
    sheet.Width = 700;
    // All rows are 700 pixels wide, so joining their bytes stacks them from top to bottom. Twelve
    // samples in two fonts make 24 rows of 70, a sheet 1680 pixels high.
    for (const engine::TextPixels& row : rows) {
        sheet.Rgba.insert(sheet.Rgba.end(), row.Rgba.begin(), row.Rgba.end());
        sheet.Height += row.Height;
    }
    // Dark ground, as on the game's panels, so that the white glyphs show.
    for (size_t at = 0; at < sheet.Rgba.size(); at += 4) {
        // Mixes the glyph with the ground by its alpha. A white pixel of alpha 128 gets a red of
        // 255 * 0.502 + 31 * 0.498, about 143.
        const float alpha = sheet.Rgba[at + 3] / 255.0f;
        const uint8_t ground[3] = {0x1F, 0x23, 0x47};
        for (int channel = 0; channel < 3; ++channel)
            sheet.Rgba[at + channel] = uint8_t(sheet.Rgba[at + channel] * alpha + ground[channel] * (1 - alpha));
        // Made opaque last, since the mix above needs the pixel's original alpha.
        sheet.Rgba[at + 3] = 255;
    }
    texttest::WritePng("language-sheet.png", sheet);
}

} // namespace

namespace {

TEST_F(TextSetter, ATranslationThatLosesCharactersIsReportedOnce) {
    engine::Text* label = Label("Label", {120, 50}); // one line high
    // With Truncate the lines that do not fit are dropped, which is the loss the checker looks
    // for.
    label->OverflowVertical = engine::VerticalOverflow::Truncate;
    label->GetObject().AddComponent<LocalizationChecker>();
    CodeExtensions::SetText(label, "Short");
    Step(3);
    ExpectedErrors errors;
    CodeExtensions::SetText(label, "A sentence far too long for this little box, cut after its first line");
    // Runs several frames on purpose: a checker that reported the same text each frame would leave
    // more than one message.
    Step(4);
    ASSERT_EQ(errors.Messages().size(), 1u) << "each clipped text is reported once";
    EXPECT_TRUE(errors.Contains("Clipped text /Canvas/Label"));
}

} // namespace

namespace {

TEST_F(TextSetter, TemplatesNameTextKeysAndAWrongNameStopsTheLoad) {
    engine::Templates templates{world, *world.Get<engine::Assets>()};
    engine::Object* title = templates.Build(
        engine::Yaml::Parse("name: Title\ncomponents:\n  Text: {}\n  LocalizeText: { Key: popup_ok }\n", "title.yaml"),
        root);
    ASSERT_NE(title, nullptr);
    // The template gives the key in lower case and still finds POPUP_OK.
    EXPECT_EQ(title->GetComponent<LocalizeText>()->Key, Localization::POPUP_OK);
    Step();
    EXPECT_EQ(title->GetComponent<engine::Text>()->Content, "OK");
    try {
        // The wrong key stands on the second line of this small document, after "components:", and
        // the error has to name that place as "typo.yaml:2".
        templates.Build(engine::Yaml::Parse("components:\n  LocalizeText: { Key: POPUP_OKAY }\n", "typo.yaml"), root);
        ADD_FAILURE() << "an unknown key must stop the load";
    } catch (const engine::DataError& error) {
        EXPECT_NE(std::string(error.what()).find("typo.yaml:2"), std::string::npos) << error.what();
    }
}

} // namespace
