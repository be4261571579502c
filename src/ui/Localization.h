#pragma once

#include <boost/describe/enum.hpp>

#include <cstdint>

namespace schema {

/// Every text the game shows: for each text key, one text per language. Read once from the text resource
/// "texts/Localization" into `Game::localization`.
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

    // The key enumeration, the table and its look-ups follow here.
};

} // namespace schema
