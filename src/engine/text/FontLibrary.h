#pragma once

#include "engine/text/FontFace.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Assets;
class Value;
class Font;

/// Bold and italic as asked for by settings or markup.
struct FontStyle {
    bool Bold = false;
    bool Italic = false;

    FontStyle operator|(FontStyle other) const { return {Bold || other.Bold, Italic || other.Italic}; }
    int Index() const { return (Bold ? 1 : 0) + (Italic ? 2 : 0); }
    friend bool operator==(FontStyle, FontStyle) = default;
};

/// One style of a named font as it is drawn: the face that supplies it and the weight or slant synthesised on
/// top when the family has no file for that style.
struct FontVariant {
    const Font* Owner = nullptr;
    const FontFace* Face = nullptr;
    float EmboldenEm = 0;   ///< Synthetic weight in ems; the shaper widens advances by as much.
    float SlantDegrees = 0; ///< Synthetic slant.
};

/// A font by name: up to four styles, the look its regular face already has, and the names of the fonts that
/// supply characters it lacks, tried in order.
class Font {
public:
    const std::string& Name() const { return name; }
    const FontVariant& Variant(FontStyle style) const { return variants[style.Index()]; }
    /// The style the regular face already looks like: the display face is heavy and slanted, so characters it
    /// falls back for are drawn bold and italic too.
    FontStyle Looks() const { return looks; }
    const std::vector<std::string>& FallbackNames() const { return fallbacks; }
    bool IsColour() const { return variants[0].Face->IsColour(); }

    /// Vertical metrics of the regular face, in ems: lines of its own letters keep one pitch.
    float Ascender() const { return variants[0].Face->Ascender(); }
    float Descender() const { return variants[0].Face->Descender(); }
    float LineHeight() const { return variants[0].Face->LineHeight(); }

private:
    friend class FontLibrary;
    std::string name;
    FontVariant variants[4];
    FontStyle looks;
    std::vector<std::string> fallbacks;
};

/// The game's fonts by name, read from a font table (assets/texts/Fonts.yaml). Files are found by file name
/// under the system font folders; every face is opened at once, so a missing one fails at start-up with a
/// message naming the file and the Debian package that installs it.
class FontLibrary {
public:
    static constexpr std::string_view SystemFontFolder = "/usr/share/fonts";

    /// `table` maps font names to faces (see the table file for its shape). Throws `FontError` for a missing
    /// or unreadable file and `DataError` for a malformed table.
    explicit FontLibrary(const Value& table, std::vector<std::string> searchFolders = {std::string(SystemFontFolder)});
    /// Reads the table from a YAML file.
    static std::unique_ptr<FontLibrary> Load(const std::string& tablePath,
                                             std::vector<std::string> searchFolders = {std::string(SystemFontFolder)});
    /// The game's table, texts/Fonts in the assets.
    static std::unique_ptr<FontLibrary> FromAssets(const Assets& assets);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    const Font* Find(std::string_view name) const;
    /// Throws `FontError` naming the font when there is none of that name.
    const Font& Get(std::string_view name) const;
    std::vector<std::string> Names() const;

    /// Replaces a font's fallback names (languages bring their own). Names that are no font are skipped when
    /// characters are looked up.
    void SetFallbacks(std::string_view font, std::vector<std::string> names);
    /// Goes up whenever fallbacks change, so that cached shaping is redone.
    uint64_t Revision() const { return revision; }

    /// The font and its fallbacks that exist, each once, in the order they are tried.
    std::vector<const Font*> Chain(const Font& font) const;
    /// The variant that draws a grapheme cluster: the first font of the chain that has all its characters
    /// (colour fonts first for emoji presentation), asked for `style` combined with the font's own look.
    const FontVariant& Choose(std::span<const Font* const> chain, FontStyle style,
                              std::span<const char32_t> cluster) const;

private:
    std::unique_ptr<Font> ReadFont(const std::string& name, const Value& description);
    static void SynthesiseMissingStyles(Font& font);
    const FontFace& OpenFace(const Value& description, std::string_view fontName);
    std::string FindFile(const std::string& fileName);

    FT_LibraryRec_* library = nullptr;
    std::vector<std::string> searchFolders;
    std::vector<std::pair<std::string, std::string>> filesByName;
    bool filesListed = false;
    std::vector<std::unique_ptr<FontFace>> faces;
    std::vector<std::unique_ptr<Font>> fonts;
    uint64_t revision = 0;
};

} // namespace engine
