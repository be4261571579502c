#pragma once

#include "ui/Localization.h"

#include <memory>
#include <string>
#include <vector>

class GameSettings;

/// The text fixes one language needs, an entry of the settings' `LanguageSettings`.
class PerLanguageSettings {
public:
    schema::Localization::Lang Language = schema::Localization::English;
    float ToastStayModifier = 1.0f;      ///< Factor on how long toasts stay.
    bool HasSpaceBetweenTimeLeft = true; ///< "1h 5m" rather than "1h5m".
    bool BestFitFix = false;             ///< `CodeExtensions::SetText` computes the best-fit minimum size.
    bool DisableSpecialFont = false;     ///< Keyed and fixed texts show in the main font.
    /// Fonts the main font falls back on in this language, in order. The settings record depends on the spelling.
    std::vector<std::string> FalbackFonts;

    /// The entry of that language, else the first; none when the list is empty.
    static const PerLanguageSettings* For(const GameSettings& settings, schema::Localization::Lang language);
    /// The entry of exactly that language, or none.
    static const PerLanguageSettings* Exactly(const GameSettings& settings, schema::Localization::Lang language);
};
