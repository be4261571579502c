#pragma once

#include "ui/Localization.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Value;
}

/// The texts' one source file, assets/texts/keys.yaml: every key in table order with its English text, or with a
/// map of texts by language. The build makes the key enumeration from it, and the texts tool the shipped table.
class LocalizationSource {
public:
    static constexpr std::string_view File = "texts/keys.yaml";
    static constexpr std::string_view Table = "texts/Localization.json";

    /// The table the source describes. Throws `DataError`, naming file and line, for a key out of order or
    /// unknown to this build, a language that does not exist, or a text that is not text.
    static std::shared_ptr<schema::Localization> Read(const engine::Value& source);
    /// The source text of a table, behind `header` (the comment lines that open the file). A key with only an
    /// English text is written as that text; others as a map of the languages that have one.
    static std::string Write(const schema::Localization& table, std::string_view header);
    /// The comment lines and blank lines that open a source text.
    static std::string Header(std::string_view sourceText);
};
