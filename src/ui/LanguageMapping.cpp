/*
 * Finds a phone's game language by scanning the entries up to twice, ignoring case: first for the
 * regional code, then for the bare language.
 */
#include "ui/LanguageMapping.h"

#include "engine/reflect/Reflect.h"

#include <fmt/format.h>

RECORD(LanguageMapping, FIELDS(SystemLanguage, GameLanguage));

namespace {

const LanguageMapping* Entry(const std::vector<std::shared_ptr<LanguageMapping>>& map, std::string_view code) {
    for (const auto& entry : map) {
        // Null entries are skipped and the first match wins, so a later entry with the same code
        // has no effect.
        if (entry && engine::EqualsIgnoringCase(entry->SystemLanguage, code)) return entry.get();
    }
    return nullptr;
}

} // namespace

schema::Localization::Lang LanguageMapping::Map(const std::vector<std::shared_ptr<LanguageMapping>>& map,
                                                std::string_view language, std::string_view country,
                                                schema::Localization::Lang fallback) {
    if (const LanguageMapping* regional = Entry(map, fmt::format("{}-{}", language, country)))
        return regional->GameLanguage;
    if (const LanguageMapping* plain = Entry(map, language)) return plain->GameLanguage;
    return fallback;
}
