/*
 * Shared ground for the tests of texts: a UI world with assets and fonts, the default texts, and
 * settings for three languages, published through the statics of Game. The constructor works in a
 * fixed order, since the font library is built from the assets and the settings are filled before
 * they are installed. The destructor empties the statics again, among them some that only the
 * tests set.
 */
#pragma once

#include "engine/canvas/UiFixture.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/assets/Assets.h"
#include "engine/canvas/Text.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextSystem.h"
#include "ui/LHelp.h"
#include "ui/Localization.h"
#include "ui/PerLanguageSettings.h"

#include <filesystem>
#include <memory>

namespace testsupport {

/// A UI world with the game's assets, fonts and shipped texts in the hub, and small settings of the test's own:
/// English keeps the display face, Chinese swaps it for the main font, Arabic and Chinese fix best fit.
class TextsFixture : public UiFixture {
protected:
    using Lang = schema::Localization::Lang;

    TextsFixture() {
        world.Set(std::make_shared<engine::Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}));
        engine::Assets& assets = *world.Get<engine::Assets>();
        // The world shares ownership of the text system; typesetter is a plain pointer to it,
        // valid as long as the world keeps it.
        typesetter = &world.Set(std::make_shared<engine::TextSystem>(engine::FontLibrary::FromAssets(assets)));
        Game::localization = schema::Localization::LoadDefaultValues();
        settings = std::make_shared<GameSettings>();
        settings->MainFont = "Sans";
        settings->EmptyFont = "Empty";
        settings->AsianFontUnfriendlyLanguages = {schema::Localization::Chinese};
        settings->AsianUnfriendlyFonts = {"Display"};
        AddLanguage(schema::Localization::English, {"Latin", "Arabic", "CJK", "Emoji"});
        AddLanguage(schema::Localization::Chinese, {"CJK", "Emoji"}).DisableSpecialFont = true;
        // The last entry is the Chinese one just added, so these two lines must stay before the
        // next AddLanguage.
        settings->LanguageSettings.back()->BestFitFix = true;
        settings->LanguageSettings.back()->HasSpaceBetweenTimeLeft = false;
        AddLanguage(schema::Localization::Arabic, {});
        Game::SetSettings(settings);
    }
    ~TextsFixture() override {
        Game::localization.reset();
        Game::gamePlayer.reset();
        Game::ResetSettings();
        Game::ViewInClosedPopup = nullptr;
        LHelp::GameClock = nullptr;
    }

    // The returned reference outlives a growing list, because the list holds shared pointers and
    // the entry itself does not move.
    PerLanguageSettings& AddLanguage(Lang language, std::vector<std::string> fallbacks) {
        auto entry = std::make_shared<PerLanguageSettings>();
        entry->Language = language;
        entry->FalbackFonts = std::move(fallbacks);
        settings->LanguageSettings.push_back(entry);
        return *entry;
    }
    // Changes the table alone: no label is redrawn, no font is switched and the profile is not
    // touched.
    void Speak(Lang language) { Game::localization->currentLanguage = language; }
    engine::Text* Label(const std::string& name, glm::vec2 size = {300.0f, 60.0f}) {
        return Widget<engine::Text>(name, root, {0.0f, 0.0f}, size);
    }

    std::shared_ptr<GameSettings> settings;
    engine::TextSystem* typesetter = nullptr;
};

} // namespace testsupport
