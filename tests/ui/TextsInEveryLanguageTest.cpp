// Every translated text against its English original: the parts code fills in or reads (placeholders, markup
// tags, car tag lists) come through unchanged, and every character is drawn by a font the language really uses,
// the marks that the language's phones write numbers with among them.
#include "core/GameSettings.h"
#include "engine/assets/Assets.h"
#include "engine/scene/World.h"
#include "engine/text/ArabicShaping.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Utf8.h"
#include "host/Device.h"
#include "model/CarTypeTag.h"
#include "ui/Localization.h"
#include "ui/PerLanguageSettings.h"

#include <boost/describe/enum_to_string.hpp>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

using schema::Localization;

namespace {

std::string LanguageName(int language) {
    return boost::describe::enum_to_string(Localization::Lang(language), "?");
}

/// The placeholders of a text in the order they appear, sorted: a translation may move them about.
std::multiset<std::string> Placeholders(const std::string& text) {
    static const std::regex placeholder(R"(\{\d+\})");
    std::multiset<std::string> found;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), placeholder); match != std::sregex_iterator();
         ++match) {
        found.insert(match->str());
    }
    return found;
}

/// The markup tags of a text in order: they nest, so a translation keeps their order.
std::vector<std::string> Tags(const std::string& text) {
    static const std::regex tag(R"(<[^<>]*>)");
    std::vector<std::string> found;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), tag); match != std::sregex_iterator(); ++match) {
        found.push_back(match->str());
    }
    return found;
}

std::vector<int> Stars(const std::string& text) {
    std::vector<int> stars;
    for (const CarTypeTag& tag : CarTypeTagsWrapper::Parse(text))
        stars.push_back(tag.star);
    return stars;
}

class TextsInEveryLanguage : public testing::Test {
protected:
    TextsInEveryLanguage() {
        world.Set(std::make_shared<engine::Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}));
        table = Localization::LoadDefaultValues();
    }

    const std::string& Text(int key, int language) const { return table->GetKey(Localization::EKey(key))._L[language]; }

    engine::World world;
    std::shared_ptr<Localization> table;
};

TEST_F(TextsInEveryLanguage, KeepTheirPlaceholdersMarkupAndCarTagsAsInEnglish) {
    for (int key = 0; key < Localization::KeyCount; ++key) {
        const std::string name(Localization::KeyName(Localization::EKey(key)));
        const std::string& english = Text(key, Localization::English);
        const bool carTags = name.starts_with("Tags_");
        for (int language = 0; language < Localization::LanguageCount; ++language) {
            const std::string& text = Text(key, language);
            const std::string where = name + " in " + LanguageName(language) + ": " + text;
            EXPECT_EQ(Placeholders(text), Placeholders(english)) << where;
            EXPECT_EQ(Tags(text), Tags(english)) << where;
            if (carTags) {
                EXPECT_EQ(Stars(text), Stars(english)) << where;
                EXPECT_FALSE(Stars(text).empty()) << where << " does not read as a tag list";
            }
        }
    }
}

TEST_F(TextsInEveryLanguage, DrawEveryCharacterFromTheFontsTheirLanguageUses) {
    std::shared_ptr<GameSettings> settings = world.Get<engine::Assets>()->Load<GameSettings>("settings/GameSettings");
    std::unique_ptr<engine::FontLibrary> fonts = engine::FontLibrary::FromAssets(*world.Get<engine::Assets>());
    const std::vector<std::string> mainFallbacks = fonts->Get(settings->MainFont).FallbackNames();
    for (int language = 0; language < Localization::LanguageCount; ++language) {
        // The main font falls back on the language's own list; display texts keep their face, or take the empty
        // font in languages that face cannot write, or the main font where the language turns special fonts off.
        std::vector<std::string> fallbacks = mainFallbacks;
        bool specialFontsOff = false;
        for (const auto& entry : settings->LanguageSettings) {
            if (entry->Language != language) continue;
            if (!entry->FalbackFonts.empty()) fallbacks = entry->FalbackFonts;
            specialFontsOff = entry->DisableSpecialFont;
        }
        fonts->SetFallbacks(settings->MainFont, fallbacks);
        std::vector<std::string> faces{settings->MainFont};
        if (!specialFontsOff) {
            const auto& unfriendlyLanguages = settings->AsianFontUnfriendlyLanguages;
            const bool unfriendly = std::find(unfriendlyLanguages.begin(), unfriendlyLanguages.end(), language) !=
                                    unfriendlyLanguages.end();
            for (const std::string& special : settings->AsianUnfriendlyFonts) {
                faces.push_back(unfriendly ? settings->EmptyFont : special);
            }
        }

        // Every text of the language, and the marks its phones write numbers with (in Switzerland too).
        std::vector<std::pair<std::string, std::string>> shown; // the text and where it comes from
        for (int key = 0; key < Localization::KeyCount; ++key) {
            std::string text = Text(key, language);
            if (language == Localization::Arabic) {
                text = engine::ArabicShaping::ForLayout(text, {.showTashkeel = false, .useHinduNumbers = false});
            }
            shown.emplace_back(std::move(text), std::string(Localization::KeyName(Localization::EKey(key))));
        }
        const std::string& code = Text(Localization::CODE, language);
        const std::string phoneLanguage = code.substr(0, code.find('-'));
        for (const char* country : {"", "CH"}) {
            const engine::NumberSeparators marks = host::NumberSeparatorsOf(phoneLanguage, country);
            shown.emplace_back(marks.Decimal + marks.Group, std::string("number marks ") + country);
        }

        std::map<std::string, std::set<char32_t>> missing; // font name to what its chain lacks
        std::map<char32_t, std::string> firstKey;
        for (const auto& [text, source] : shown) {
            std::vector<char32_t> codepoints;
            engine::Utf8::Decode(text, codepoints);
            for (const char32_t codepoint : codepoints) {
                if (codepoint <= U' ' || codepoint == 0xFE0F || codepoint == 0x200D) continue;
                for (const std::string& face : faces) {
                    const std::vector<const engine::Font*> chain = fonts->Chain(fonts->Get(face));
                    const bool drawn = std::ranges::any_of(
                        chain, [&](const engine::Font* font) { return font->Variant({}).Face->Has(codepoint); });
                    if (!drawn) {
                        missing[face].insert(codepoint);
                        firstKey.try_emplace(codepoint, source);
                    }
                }
            }
        }
        for (const auto& [face, codepoints] : missing) {
            std::string list;
            for (const char32_t codepoint : codepoints) {
                list += fmt::format(" U+{:04X} ({})", uint32_t(codepoint), firstKey[codepoint]);
            }
            ADD_FAILURE() << LanguageName(language) << " texts drawn in " << face << " lack" << list;
        }
    }
}

} // namespace
