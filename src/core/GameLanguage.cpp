#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextSystem.h"
#include "net/CloudKit.h"
#include "profile/GamePlayer.h"
#include "social/SocialPageUI.h"
#include "ui/LocalizeText.h"
#include "ui/PerLanguageSettings.h"

std::function<bool(const ui::MPBehaviour<>&)> Game::ViewInClosedPopup;

namespace {

/// What the main font falls back on in a language that names no fonts: a name that is no font, so that only the
/// font's own glyphs are drawn.
constexpr const char* NoFallbackFont = "My Font";

/// The main font (and the empty stand-in font, which exists to show texts in the language's fonts) fall back on
/// the fonts of the language.
void FollowLanguageFonts(const GameSettings& settings, schema::Localization::Lang language) {
    const PerLanguageSettings* entry = PerLanguageSettings::For(settings, language);
    engine::World* world = engine::World::TryCurrent();
    engine::TextSystem* typesetter = world ? world->Get<engine::TextSystem>() : nullptr;
    if (!entry || !typesetter) return;
    std::vector<std::string> fallbacks = entry->FalbackFonts;
    if (fallbacks.empty()) fallbacks = {NoFallbackFont};
    for (const std::string& font : {settings.MainFont, settings.EmptyFont}) {
        if (font.empty()) continue;
        try {
            typesetter->Fonts().SetFallbacks(font, fallbacks);
        } catch (const std::exception& error) {
            engine::Log::Error("texts", "{}", error.what());
        }
    }
}

/// Keyed texts, then texts with only the font fix, then every bound view, each in the engine's order.
void RenderAgain() {
    engine::World* world = engine::World::TryCurrent();
    if (!world) return;
    for (LocalizeText* text : world->FindAll<LocalizeText>()) {
        if (text->IsActiveAndEnabled()) text->Localize();
    }
    for (AsianFontFixNonLocalized* text : world->FindAll<AsianFontFixNonLocalized>()) {
        if (text->IsActiveAndEnabled()) text->Fix();
    }
    for (ui::MPBehaviour<>* view : world->FindAll<ui::MPBehaviour<>>()) {
        if (!view->IsActiveAndEnabled()) continue;
        if (Game::ViewInClosedPopup && Game::ViewInClosedPopup(*view)) continue;
        view->ReAssign();
    }
}

} // namespace

void Game::RefreshLanguage() {
    if (!localization || !gamePlayer) {
        engine::Log::Error("texts", "The language can only change once the texts and a profile are loaded");
        return;
    }
    const GameSettings& gameSettings = settings();
    localization->defaultLanguage = gameSettings.DefaultLanguange;
    localization->currentLanguage = gamePlayer->Language;
    CloudKit::SetProcessingLocalization(localization->Get("CHALLENGEPROCESSING"));
    CloudKit::SetLocalizations();
    FollowLanguageFonts(gameSettings, localization->Language());
    RenderAgain();
    gamePlayer->ReScheduleNotifications();
    if (engine::Ref<CloudKit> bridge = CloudKit::Instance()) bridge->SetSystemLanguage();
    try {
        SetWordFilterSimpleCheck(localization->Language() == schema::Localization::Chinese);
    } catch (const std::exception& error) {
        engine::Log::Error("texts", "The word filter kept its mode: {}", error.what());
    }
    // The news are chosen by language: the social page lists those of the new one.
    SocialPageUI::Refresh();
}
