/*
 * Finds a language's entry by scanning the settings' list in order; the list's first entry doubles
 * as the default for languages that have none.
 */
#include "ui/PerLanguageSettings.h"

#include "core/GameSettings.h"
#include "engine/reflect/Reflect.h"

RECORD(PerLanguageSettings,
       FIELDS(Language, ToastStayModifier, HasSpaceBetweenTimeLeft, BestFitFix, DisableSpecialFont, FalbackFonts));

const PerLanguageSettings* PerLanguageSettings::Exactly(const GameSettings& settings,
                                                        schema::Localization::Lang language) {
    for (const auto& entry : settings.LanguageSettings) {
        if (entry && entry->Language == language) return entry.get();
    }
    return nullptr;
}

const PerLanguageSettings* PerLanguageSettings::For(const GameSettings& settings, schema::Localization::Lang language) {
    if (const PerLanguageSettings* entry = Exactly(settings, language)) return entry;
    // Calling front() on an empty vector is undefined, hence the check; a null first entry also
    // comes back as null.
    return settings.LanguageSettings.empty() ? nullptr : settings.LanguageSettings.front().get();
}
