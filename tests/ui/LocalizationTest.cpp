/*
 * Guards the text table on its way from the YAML source to the lookup a screen makes. Tables are
 * taken through source, JSON and CSV and compared by their JSON, so that a single lost or shifted
 * text shows. Other tests fix what a lookup answers for odd languages, unknown names and turned
 * placeholders, and check the key order and key names that code relies on when it computes or
 * composes a key.
 */
#include "support/ExpectedErrors.h"
#include "ui/TextsFixture.h"

#include "engine/reflect/Json.h"
#include "engine/reflect/Value.h"
#include "model/MetaGame.h"
#include "ui/Csv.h"
#include "ui/LocalizationSource.h"

#include <boost/describe/enum_to_string.hpp>
#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

using schema::Localization;
using testsupport::ExpectedErrors;
using testsupport::TextsFixture;

namespace {

std::string ReadAsset(const std::string& name) {
    // Binary mode keeps the bytes as stored, which the exact comparison with the generated JSON
    // needs. A file that cannot be opened gives an empty string, not an error.
    std::ifstream file(std::string(SKARVOLE_SOURCE_ASSETS) + "/" + name, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

std::shared_ptr<Localization> FromSource(const std::string& text) {
    return LocalizationSource::Read(engine::Yaml::Parse(text, "keys.yaml"));
}

class LocalizationTable : public TextsFixture {};

// The shipped JSON must equal, as text, what the source produces now, so an edit of keys.yaml that
// changes a text needs a new generate run. After that each key must have a text in every language;
// the size is asserted first because the inner loop indexes up to LanguageCount.
TEST_F(LocalizationTable, ShipsEveryKeyInEveryLanguageExactlyAsItsSourceSays) {
    ASSERT_TRUE(Game::localization);
    EXPECT_EQ(Localization::KeyCount, 1000);
    const std::string source = ReadAsset("texts/keys.yaml");
    EXPECT_EQ(FromSource(source)->ToJson(), ReadAsset("texts/Localization.json"))
        << "the shipped table is stale: run skarvole_texts generate";
    for (int key = 0; key < Localization::KeyCount; ++key) {
        const auto& texts = Game::localization->GetKey(Localization::EKey(key))._L;
        ASSERT_EQ(texts.size(), size_t(Localization::LanguageCount));
        for (int language = 0; language < Localization::LanguageCount; ++language) {
            EXPECT_FALSE(texts[language].empty())
                << Localization::KeyName(Localization::EKey(key)) << " has no text in "
                << boost::describe::enum_to_string(Localization::Lang(language), "?");
        }
    }
    const auto& codes = Game::localization->GetKey(Localization::CODE)._L;
    EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()).size(), size_t(Localization::LanguageCount))
        << "every language has a code of its own, which picks its word lists";
}

// Adding an offset to a key's number must land on the right key, and a key inserted inside a group
// would shift the rest. In the last two rows the numbers cross: LANG_ENGLISH plus Italian is
// LANG_FRENCH and plus French is LANG_ITALIAN, so for these two the LANG_ keys do not follow the
// order of Lang.
TEST_F(LocalizationTable, KeyGroupsThatCodeReachesByOffsetStayInOrder) {
    struct Group {
        Localization::EKey First;
        int Offset;
        Localization::EKey Reached;
    };
    const Group groups[] = {
        {Localization::SOUNDON, 1, Localization::SOUNDOFF},
        {Localization::MUSICON, 1, Localization::MUSICOFF},
        {Localization::VIBRATEON, 1, Localization::VIBRATEOFF},
        {Localization::QUALITYFULL, 1, Localization::QUALITYREDUCED},
        {Localization::HOURS, 1, Localization::MINUTES},
        {Localization::MCLIMITEDTOAST, 1, Localization::MCNORMALCARDTOAST},
        {Localization::MCPOIBLUE, 1, Localization::MCPOIRED},
        {Localization::TIP, 28, Localization::TIP28},
        {Localization::GET_SMOKE, 6, Localization::GETFORFREE_SMOKE},
        {Localization::GET_MAGNET, 6, Localization::GETFORFREE_MAGNET},
        {Localization::LANG_ENGLISH, Localization::Italian, Localization::LANG_FRENCH},
        {Localization::LANG_ENGLISH, Localization::French, Localization::LANG_ITALIAN},
    };
    for (const Group& group : groups) {
        EXPECT_EQ(group.First + group.Offset, group.Reached) << Localization::KeyName(group.Reached);
    }
}

TEST_F(LocalizationTable, LooksUpComposedNamesIgnoringCaseAndAnswersADashForOthers) {
    EXPECT_EQ(Game::localization->Get("zone_zone2"), Game::localization->Get(Localization::ZONE_ZONE2));
    EXPECT_EQ(Game::localization->Get("Chest_Gold"), Game::localization->Get(Localization::CHEST_GOLD));
    // Declared after the two good lookups, just before the unknown name, which must report exactly
    // one error and name the key.
    ExpectedErrors errors;
    EXPECT_EQ(Game::localization->Get("Zone_ZoneMoon"), "-");
    ASSERT_EQ(errors.Messages().size(), 1u);
    EXPECT_TRUE(errors.Contains("Zone_ZoneMoon"));
}

// Two separate fallbacks: a language number out of range, 57 or -1, reads the default language,
// here German, while Korean is in range but has an empty text and reads English, not the default.
// Different texts in German and English tell the two paths apart.
TEST_F(LocalizationTable, ALanguageOutOfRangeReadsAsTheDefaultAndAnUntranslatedTextAsEnglish) {
    Localization table;
    table._Key.assign(Localization::KeyCount, Localization::Key{std::vector<std::string>(12)});
    auto& texts = table._Key[Localization::CLOSE]._L;
    texts[Localization::English] = "Close";
    texts[Localization::German] = "Schließen";
    table.defaultLanguage = Localization::German;
    table.currentLanguage = Localization::Lang(57); // from a damaged or newer profile
    EXPECT_EQ(table.Get(Localization::CLOSE), "Schließen");
    table.currentLanguage = Localization::Lang(-1);
    EXPECT_EQ(table.Get(Localization::CLOSE), "Schließen");
    table.currentLanguage = Localization::Korean;
    EXPECT_EQ(table.Get(Localization::CLOSE), "Close");
}

// A turned placeholder has its closing brace in front, }{0 for {0}. Three conditions must meet
// before it is repaired: the flag, Arabic as the current language, and an Arabic letter in the
// text. The last three rows each miss one of them.
TEST_F(LocalizationTable, RepairsTurnedPlaceholdersOnlyInArabicTextsWhenAsked) {
    struct Case {
        Localization::Lang Language;
        bool Fix;
        std::string Text;
        std::string Expected;
    };
    const std::string turned = "}{0 عملة";
    const Case cases[] = {
        {Localization::Arabic, true, turned, "{0} عملة"},
        {Localization::Arabic, true, "}{1 و }{0 عملة", "{1} و {0} عملة"},
        {Localization::Arabic, false, turned, turned},
        {Localization::German, true, turned, turned},
        {Localization::Arabic, true, "}{0 coins", "}{0 coins"}, // no Arabic letter
    };
    for (const Case& entry : cases) {
        auto& texts = Game::localization->_Key[Localization::SC_0COUNT]._L;
        texts[Localization::Arabic] = texts[Localization::German] = entry.Text;
        Speak(entry.Language);
        EXPECT_EQ(Game::localization->Get(Localization::SC_0COUNT, entry.Fix), entry.Expected) << entry.Text;
    }
}

// The German text holds quotes, a comma and a line break, characters that would split a cell if it
// were written without quoting. Row 0 is the header, so a key's row is its number plus one and the
// sheet has KeyCount + 1 rows.
TEST_F(LocalizationTable, TravelsThroughCsvAndBackWithEveryTextIntact) {
    Localization& table = *Game::localization;
    auto& texts = table._Key[Localization::TIP1]._L;
    texts[Localization::German] = "Ein \"Drift\", lang,\nund sauber";
    texts[Localization::Arabic] = "انجرف";
    const Localization::CsvRows rows = table.ToCSV();
    ASSERT_EQ(rows.size(), size_t(Localization::KeyCount) + 1);
    EXPECT_EQ(rows[0].front(), "key");
    EXPECT_EQ(rows[0].back(), "Arabic");
    EXPECT_EQ(rows[1 + Localization::TIP1][0], "TIP1");

    const std::shared_ptr<Localization> back = Localization::FromCSV(Csv::Read(Csv::Write(rows)));
    EXPECT_EQ(back->ToJson(), table.ToJson());
}

TEST_F(LocalizationTable, RefusesSourcesAndSheetsThatWouldShiftTexts) {
    EXPECT_THROW(Localization::FromCSV({{"key"}, {"CODE", "en"}}), engine::DataError);
    EXPECT_THROW(Csv::Read("key,English\nCODE,\"en"), engine::DataError);

    // The first two keys' lines, swapped.
    std::string source = ReadAsset("texts/keys.yaml");
    const size_t at = source.find("\nCLOSE: ");
    ASSERT_NE(at, std::string::npos);
    const size_t second = source.find('\n', at + 1);
    const size_t end = source.find('\n', second + 1);
    // Here at, second and end are the line breaks before CLOSE, after it and after DECK. Both
    // pieces keep their own closing line break, so the swap changes nothing but the order,
    // provided DECK really is the next line.
    ASSERT_EQ(source.compare(second + 1, 6, "DECK: "), 0);
    const std::string close = source.substr(at + 1, second - at);
    const std::string deck = source.substr(second + 1, end - second);
    try {
        FromSource(source.substr(0, at + 1) + deck + close + source.substr(end + 1));
        ADD_FAILURE() << "a key out of order must be refused";
    } catch (const engine::DataError& error) {
        EXPECT_NE(std::string(error.what()).find("keys.yaml:"), std::string::npos) << "names file and line";
    }
    EXPECT_THROW(FromSource("CODE: { Klingon: tlh }\n"), engine::DataError);
}

TEST_F(LocalizationTable, SourceWrittenBackReadsAsTheSameTable) {
    Localization& table = *Game::localization;
    table._Key[Localization::CLOSE]._L[Localization::Slovak] = "Zavrieť \"hneď\"";
    const std::string header = LocalizationSource::Header(ReadAsset("texts/keys.yaml"));
    EXPECT_EQ(header.rfind("#", 0), 0u);
    const std::string written = LocalizationSource::Write(table, header);
    EXPECT_EQ(FromSource(written)->ToJson(), table.ToJson());
    // Shows the written form of a key: its languages on one line, each text in quotes, and a quote
    // inside a text preceded by a backslash.
    EXPECT_NE(written.find("\nCLOSE: { English: \"Close\", Slovak: \"Zavrieť \\\"hneď\\\"\", "), std::string::npos);
}

} // namespace

namespace {

/// Every name of an enumeration behind a prefix, as screens compose keys.
template <class E>
std::vector<std::string> Composed(const std::string& prefix, std::initializer_list<E> except = {}) {
    std::vector<std::string> names;
    // Runs the lambda once for each described enumerator, with its value and its name; exceptions
    // are matched by value.
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto entry) {
        if (std::find(except.begin(), except.end(), entry.value) == except.end()) names.push_back(prefix + entry.name);
    });
    return names;
}

TEST_F(LocalizationTable, EveryKeyThatScreensComposeFromTheGamesNamesExists) {
    using schema::MetaGame;
    std::vector<std::string> keys;
    auto add = [&](std::vector<std::string> more) { keys.insert(keys.end(), more.begin(), more.end()); };
    // The "coming soon" car has no name of its own.
    add(Composed<MetaGame::ECard>("Car_", {MetaGame::COMINGSOON}));
    add(Composed<MetaGame::ECard>("Tags_", {MetaGame::COMINGSOON}));
    add(Composed<MetaGame::League>("League_"));
    add(Composed<MetaGame::Rarity>("Rarity_"));
    add(Composed<MetaGame::EChest>("Chest_"));
    add(Composed<MetaGame::Type>("Type_"));
    add(Composed<MetaGame::HCTier>("HC_"));
    add(Composed<MetaGame::SCTier>("SC_"));
    add(Composed<MetaGame::Zone>("Zone_"));
    add(Composed<Localization::Lang>("LANG_"));
    for (const char* fixed : {"CONTROLMODE_0", "CONTROLMODE_1", "BOOSTPOSITION_0", "BOOSTPOSITION_4", "LB_LOCAL",
                              "LB_PREVSEASONS", "LB_SPECIAL", "LB_TROPHYHUNT", "TYPE_MAXSPEED", "TYPE_HORSEPOWER"})
        keys.push_back(fixed);
    // Pins how many names each enumeration contributes, 174 in all: 45 cars twice, for Car_ and
    // Tags_, then leagues, rarities, chests, types, HC and SC tiers, zones, languages and the 10
    // fixed keys. A new enumerator changes the sum, so its term here must be raised along with
    // adding its key.
    EXPECT_EQ(keys.size(), 45u * 2 + 20 + 4 + 16 + 5 + 6 + 3 + 8 + 12 + 10);
    for (const std::string& key : keys)
        EXPECT_TRUE(Localization::ParseKey(key)) << key;
}

} // namespace
