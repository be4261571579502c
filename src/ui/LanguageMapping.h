#pragma once

#include "ui/Localization.h"

#include <memory>
#include <string>
#include <vector>

/// Which game language a phone language shows, an entry of the settings' `LanguageMap`.
class LanguageMapping {
public:
    /// The phone's language code, lower case ("de", "zh"); "zh-TW" names a country's variant.
    std::string SystemLanguage;
    schema::Localization::Lang GameLanguage = schema::Localization::English;

    /// The game language of a phone whose locale has that language and country ("zh", "TW"): an entry for
    /// "language-COUNTRY" wins over one for the language alone; `fallback` when none matches.
    static schema::Localization::Lang Map(const std::vector<std::shared_ptr<LanguageMapping>>& map,
                                          std::string_view language, std::string_view country,
                                          schema::Localization::Lang fallback);
};
