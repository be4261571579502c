#include "ui/LocalizeText.h"
#include "engine/base/Contains.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Log.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Text.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextSystem.h"
#include "ui/CodeExtensions.h"
#include "ui/PerLanguageSettings.h"
#include "ui/TextKeyField.h"

#include <algorithm>

COMPONENT(LocalizeText, FIELDS(Key, StringKey, backupFont));
COMPONENT(AsianFontFixNonLocalized, FIELDS(backupFont));
COMPONENT(LocalizationChecker);
COMPONENT(LocalizeMesh, FIELDS(OPTIONAL(CNMesh)));

using schema::Localization;

namespace {

Localization::Lang CurrentLanguage() {
    return Game::localization ? Game::localization->Language() : Localization::English;
}

// Whether a font's regular face is already heavy (the display face): a stand-in for it is drawn bold, so that
// titles keep their weight in the languages it lacks.
bool LooksBold(const std::string& font) {
    engine::World* world = engine::World::TryCurrent();
    engine::TextSystem* typesetter = world ? world->Get<engine::TextSystem>() : nullptr;
    const engine::Font* found = typesetter ? typesetter->Fonts().Find(font) : nullptr;
    return found && found->Looks().Bold;
}

} // namespace

void LocalizeText::FixFont(engine::Text& text, std::string& backupFont, Localization::Lang language) {
    const GameSettings& settings = Game::settings();
    // Judge by the authored font: the one shown may already be a stand-in from an earlier pass.
    const std::string authored = backupFont.empty() ? text.Font : backupFont;
    if (engine::Contains(settings.AsianFontUnfriendlyLanguages, language) &&
        engine::Contains(settings.AsianUnfriendlyFonts, authored)) {
        backupFont = authored;
        text.Italic = true;
        if (LooksBold(authored)) text.Bold = true;
        if (!settings.EmptyFont.empty()) text.Font = settings.EmptyFont;
    } else {
        if (!backupFont.empty()) {
            // Back on a face that looks bold of itself, the weight given to its stand-in goes.
            if (LooksBold(backupFont)) text.Bold = false;
            text.Font = backupFont;
        }
        text.Italic = false;
    }
    const PerLanguageSettings* entry = PerLanguageSettings::For(settings, language);
    if (entry && entry->DisableSpecialFont) {
        if (text.Font != settings.MainFont && !settings.MainFont.empty()) {
            // Only ever the authored font is kept: a stand-in kept here would come back in other languages.
            if (backupFont.empty()) backupFont = text.Font;
            text.Font = settings.MainFont;
        }
    } else if (!backupFont.empty()) {
        text.Font = backupFont;
    }
}

void LocalizeText::Localize() {
    engine::Text* text = GetObject().GetComponent<engine::Text>();
    if (!text) return;
    const std::string_view keyName = Localization::KeyName(Key);
    if (StringKey.empty()) {
        StringKey = std::string(keyName);
    } else if (StringKey != keyName) {
        if (const std::optional<Localization::EKey> parsed = Localization::ParseKey(StringKey)) {
            Key = *parsed;
        } else {
            engine::Log::Warning("texts", "{}: '{}' is no text key", GetObject().Path(), StringKey);
        }
    }
    if (Game::localization) CodeExtensions::SetText(text, Game::localization->Get(*this, StringKey, true));
    FixFont(*text, backupFont, CurrentLanguage());
}

void LocalizeText::OnFirstFrame() {
    firstFrameDone = true;
    Localize();
}

void LocalizeText::OnActivate() {
    if (firstFrameDone) {
        Localize();
        return;
    }
    // Switched on for the first time during a frame, its first frame is the next one, and the frame drawn between
    // would show the label empty (a button whose group only now shows). Fill it now from the key as it stands; the
    // first frame still settles the key, as code may set it after adding the component.
    if (StringKey.empty() && Key == schema::Localization::CODE) return;
    const std::string chosen = StringKey;
    const schema::Localization::EKey key = Key;
    Localize();
    StringKey = chosen;
    Key = key;
}

void AsianFontFixNonLocalized::Fix() {
    engine::Text* text = GetObject().GetComponent<engine::Text>();
    if (!text) return;
    LocalizeText::FixFont(*text, backupFont, CurrentLanguage());
}

void AsianFontFixNonLocalized::OnFirstFrame() {
    firstFrameDone = true;
    Fix();
}

void AsianFontFixNonLocalized::OnActivate() {
    if (firstFrameDone) Fix();
}

void LocalizationChecker::OnCreate() {
    text = GetObject().GetComponent<engine::Text>();
}

void LocalizationChecker::OnFrame() {
    if (!text) return;
    engine::Canvas* canvas = GetObject().GetComponentInParent<engine::Canvas>();
    if (!canvas || !canvas->IsShown()) return;
    const std::string& current = text->Content;
    if (current != prevText) {
        prevText = current;
        return;
    }
    if (current == reportedText) return;
    const engine::TextLayout& layout = text->Layout();
    const int visible = layout.VisibleCharacterCount;
    if (visible < 0 || visible >= layout.CharacterCount || visible >= int(current.size())) return;
    engine::Log::Error("texts", "Clipped text {} {} {}", CodeExtensions::GetPath(&GetObject()), visible, current);
    reportedText = current;
}

void LocalizeMesh::OnCreate() {
    if (!Game::settings().CNVersion || !CNMesh) return;
    auto* renderer = GetObject().GetComponent<engine::MeshRenderer>();
    if (!renderer) return;
    renderer->Mesh = CNMesh;
    renderer->SetMesh(CNMesh.Shared());
}
