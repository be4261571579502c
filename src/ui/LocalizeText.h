#pragma once

#include "engine/assets/Asset.h"
#include "engine/scene/Component.h"
#include "ui/Localization.h"

#include <string>

namespace engine {
class Mesh;
class Text;
} // namespace engine

/// Fills the text of its object from a text key in the current language, and swaps fonts that lack the glyphs of
/// some languages (the display face has no Asian letters). Runs on its first frame, whenever it becomes active
/// (the first time too, so that a label never shows empty for a frame), and when the language changes.
class LocalizeText : public engine::Component {
public:
    schema::Localization::EKey Key = schema::Localization::CODE;
    /// The key's name; wins over `Key` when set, so that templates can name keys composed elsewhere.
    std::string StringKey;
    /// The font the text was authored with, kept while another one stands in; empty when none was replaced.
    std::string backupFont;

    void Localize();
    /// The font fix of a text in a language: fonts without the language's glyphs give way to the settings'
    /// stand-ins, and the authored font comes back in other languages.
    static void FixFont(engine::Text& text, std::string& backupFont, schema::Localization::Lang language);

    void OnFirstFrame() override;
    void OnActivate() override;

private:
    bool firstFrameDone = false;
};

/// The font fix alone, for texts that code sets without a key.
class AsianFontFixNonLocalized : public engine::Component {
public:
    std::string backupFont;

    void Fix();

    void OnFirstFrame() override;
    void OnActivate() override;

private:
    bool firstFrameDone = false;
};

/// For checking translations: reports, once each, texts that do not fit their box and lose characters.
class LocalizationChecker : public engine::Component {
public:
    std::string prevText;
    std::string reportedText;

    void OnCreate() override;
    void OnFrame() override;

private:
    engine::Text* text = nullptr;
};

/// Lettering modelled into a mesh (a sign, a number plate) has a Chinese variant that the Chinese edition shows.
class LocalizeMesh : public engine::Component {
public:
    engine::Asset<engine::Mesh> CNMesh; ///< Optional.

    void OnCreate() override;
};
