#pragma once

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Component;
}

namespace schema {

/// Every text the game shows: for each text key, one text per language. Read once from the text resource
/// "texts/Localization" into `Game::localization`. Its one source is assets/texts/keys.yaml, which also makes
/// the key enumeration.
class Localization {
public:
    /// The twelve languages, in the order of the texts of every key. Arabic is the one right-to-left language.
    enum Lang : int32_t {
        English,
        Slovak,
        Chinese,
        TChinese,
        Korean,
        Japanese,
        Russian,
        German,
        Spanish,
        French,
        Italian,
        Arabic
    };
    BOOST_DESCRIBE_NESTED_ENUM(Lang, English, Slovak, Chinese, TChinese, Korean, Japanese, Russian, German, Spanish,
                               French, Italian, Arabic)
    static constexpr int LanguageCount = 12;

    /// The text keys, numbered in the order of the table. The number is the link between key and texts, so keys
    /// are only ever added at the end of the source file.
    enum EKey : int32_t {
#define TEXT_KEY(name) name,
#include "ui/LocalizationKeys.inc"
#undef TEXT_KEY
    };
    static constexpr int KeyCount = 0
#define TEXT_KEY(name) +1 // NOLINT(bugprone-macro-parentheses): one term of the sum per key
#include "ui/LocalizationKeys.inc"
#undef TEXT_KEY
        ;

    /// The texts of one key, one per language in `Lang` order.
    class Key {
    public:
        std::vector<std::string> _L;

        /// The text in that language. Until a language is translated its texts are empty, and such a text
        /// shows the English one instead.
        const std::string& GetL(Lang language) const;
    };

    std::vector<Key> _Key;
    /// The language of `Get`; not stored. Set by the hub from the profile or the phone.
    Lang currentLanguage = English;
    /// Where a `currentLanguage` that is no language reads (one from a damaged or newer profile); not stored. The
    /// hub sets it from the settings' `DefaultLanguange`.
    Lang defaultLanguage = English;

    /// The shipped table, texts/Localization in the assets of the running world; none when it is missing.
    /// Throws `DataError` when it is malformed or does not hold every key in every language.
    static std::shared_ptr<Localization> LoadDefaultValues();
    /// The same: the texts have no other source.
    static std::shared_ptr<Localization> LoadServerOrDefaultValues();
    /// Parses the table's JSON and checks that it holds every key in every language.
    static std::shared_ptr<Localization> FromJson(std::string_view json, std::string_view sourceName);
    std::string ToJson() const;

    static std::string_view KeyName(EKey key);
    /// The key of that name, ignoring case ("zone_zone2" is `ZONE_ZONE2`).
    static std::optional<EKey> ParseKey(std::string_view name);
    static bool IsLanguage(int32_t language) { return language >= 0 && language < LanguageCount; }

    const Key& GetKey(EKey key) const;
    /// The language texts are shown in: `currentLanguage`, or `defaultLanguage` when that is out of range.
    Lang Language() const;
    /// The text of the key in the current language. With `fix` in Arabic, placeholders that right-to-left editing
    /// turned round ("}{0") are put right again.
    std::string Get(EKey key, bool fix = false) const;
    /// The same for a key composed at run time ("Car_" + a car); a name that is no key logs an error and gives "-".
    std::string Get(std::string_view keyName, bool fix = false) const;
    /// The same, naming the text's object in the error.
    std::string Get(const engine::Component& text, std::string_view keyName, bool fix = false) const;
    /// Whether texts in the current language need the computed best-fit minimum size.
    bool BestFix() const;
    /// In Arabic, the text as the layout takes it with its diacritics shown; otherwise the text as it is.
    static std::string ArabixFixAdditional(std::string_view text);

    using CsvRows = std::vector<std::vector<std::string>>;
    /// A header row ("key" and the language names), then one row per key: its name and its twelve texts.
    CsvRows ToCSV() const;
    /// The table of such rows: the header is dropped and every further row, in order, is one key. The names in
    /// the first column are not compared with the keys: the row order is the key order.
    static std::shared_ptr<Localization> FromCSV(const CsvRows& rows);

private:
    std::string Lookup(EKey key, bool fix) const;
    void CheckComplete(std::string_view sourceName) const;
};

} // namespace schema
