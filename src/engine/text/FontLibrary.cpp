/*
 * Builds named fonts from a table and picks the variant that draws a given cluster of text.
 * ReadFont fills a font's four style slots with faces from OpenFace, which shares one FontFace per
 * file and index, and then derives the empty slots from the filled ones. Fallbacks are stored as
 * names and looked up when Chain runs, so a font may name one that comes later in the table;
 * Choose then searches that chain. Fonts point into the faces and the faces depend on the FreeType
 * library, so teardown goes in that order.
 */
#include "engine/text/FontLibrary.h"

#include "engine/assets/Assets.h"
#include "engine/base/Log.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Value.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <utf8proc.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

// Synthetic styles for families without a file for them.
constexpr float SyntheticBoldEm = 0.04f;
constexpr float SyntheticSlantDegrees = 12.0f;

// The position is the style number that SynthesiseMissingStyles takes apart: bit 1 is bold, bit 2
// is italic and 3 is both.
constexpr std::string_view StyleKeys[4] = {"regular", "bold", "italic", "boldItalic"};

// Code points such as variation selectors and the zero-width joiner, which need no glyph of their
// own and must not rule a font out.
bool IsIgnorable(char32_t codepoint) {
    return utf8proc_get_property(static_cast<utf8proc_int32_t>(codepoint))->ignorable;
}

/// Clusters that should come out in colour when a colour font is in the chain: an emoji presentation selector,
/// a flag, a skin tone, a keycap, or a pictograph from the emoji planes.
bool PrefersColour(std::span<const char32_t> cluster) {
    for (const char32_t codepoint : cluster) {
        const bool presentationSelector = codepoint == 0xFE0F;
        const bool regionalIndicator = codepoint >= 0x1F1E6 && codepoint <= 0x1F1FF;
        const bool skinTone = codepoint >= 0x1F3FB && codepoint <= 0x1F3FF;
        const bool keycap = codepoint == 0x20E3;
        if (presentationSelector || regionalIndicator || skinTone || keycap) return true;
    }
    // The emoji planes are tested on the first code point only, while the signs above count
    // anywhere in the cluster.
    return !cluster.empty() && cluster[0] >= 0x1F000 && cluster[0] <= 0x1FAFF;
}

// True only when at least one code point needs a glyph and none of those is lacking; an empty or
// wholly ignorable cluster is covered by no font.
bool Covers(const FontVariant& variant, std::span<const char32_t> cluster) {
    bool any = false;
    for (const char32_t codepoint : cluster) {
        if (IsIgnorable(codepoint)) continue;
        if (!variant.Face->Has(codepoint)) return false;
        any = true;
    }
    return any;
}

// Turns a misspelt field into an error that says where it is, instead of a setting that silently
// has no effect.
void RejectUnknownKeys(const Value& object, std::initializer_list<std::string_view> known) {
    for (const auto& [key, value] : object.Members()) {
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            throw DataError(fmt::format("{}: unknown font field '{}'", value.Where(), key));
        }
    }
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw FontError(fmt::format("Cannot read the font table {}", path));
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

} // namespace

FontLibrary::FontLibrary(const Value& table, std::vector<std::string> folders) : searchFolders(std::move(folders)) {
    if (FT_Init_FreeType(&library) != 0) throw FontError("FreeType failed to start");
    try {
        if (!table.IsObject())
            throw DataError(fmt::format("{}: the font table must map names to fonts", table.Where()));
        for (const auto& [name, description] : table.Members())
            fonts.push_back(ReadFont(name, description));
    } catch (...) {
        // A constructor that throws gets no destructor call, so the cleanup is repeated here.
        // Faces go before the library, because FT_Done_FreeType also frees faces still open and
        // their own release would then touch freed memory.
        fonts.clear();
        faces.clear();
        FT_Done_FreeType(library);
        throw;
    }
}

std::unique_ptr<Font> FontLibrary::ReadFont(const std::string& name, const Value& description) {
    if (!description.IsObject()) throw DataError(fmt::format("{}: font {} is not a map", description.Where(), name));
    RejectUnknownKeys(description, {"regular", "bold", "italic", "boldItalic", "looks", "fallback"});
    auto font = std::make_unique<Font>();
    font->name = name;
    if (const Value* looks = description.Find("looks")) {
        for (const Value& look : looks->Items()) {
            if (look.AsString() == "bold") {
                font->looks.Bold = true;
            } else if (look.AsString() == "italic") {
                font->looks.Italic = true;
            } else {
                throw DataError(
                    fmt::format("{}: a font looks bold or italic, not '{}'", look.Where(), look.AsString()));
            }
        }
    }
    if (const Value* fallback = description.Find("fallback")) {
        for (const Value& fallbackName : fallback->Items())
            font->fallbacks.push_back(fallbackName.AsString());
    }
    // The regular face is the one that missing styles fall back on, so a font cannot do without
    // it.
    if (!description.Find("regular")) {
        throw DataError(fmt::format("{}: font {} has no regular face", description.Where(), name));
    }
    for (int style = 0; style < 4; ++style) {
        const Value* face = description.Find(StyleKeys[style]);
        if (!face) continue;
        RejectUnknownKeys(*face, {"file", "package", "index", "slant", "embolden"});
        FontVariant& variant = font->variants[style];
        // The Font lives on the heap, so this pointer stays valid when its unique_ptr moves into
        // the fonts list.
        variant.Owner = font.get();
        variant.Face = &OpenFace(*face, name);
        if (const Value* slant = face->Find("slant")) variant.SlantDegrees = static_cast<float>(slant->AsDouble());
        if (const Value* embolden = face->Find("embolden"))
            variant.EmboldenEm = static_cast<float>(embolden->AsDouble());
    }
    // Has to wait until the loop has read all the styles, or a style with a file of its own could
    // be taken for a missing one.
    SynthesiseMissingStyles(*font);
    return font;
}

void FontLibrary::SynthesiseMissingStyles(Font& font) {
    // Styles without a file are drawn from the nearest one that has: bold and italic from regular, bold italic
    // from bold. Colour bitmaps are left as they are.
    const FontVariant plain = font.variants[0];
    // Copied before the loop fills the bold slot, so that realBold.Face still tells whether bold
    // had a file of its own.
    const FontVariant realBold = font.variants[1];
    const bool synthesise = !plain.Face->IsColour();
    for (const int style : {1, 2, 3}) {
        FontVariant& variant = font.variants[style];
        if (variant.Face) continue;
        const bool wantsBold = style & 1;
        const bool wantsItalic = style & 2;
        const bool fromBold = wantsBold && realBold.Face;
        // With only a regular file, bold italic gets 0.04 em of weight and 12 degrees of slant on
        // top of regular. With a bold file as well it starts from that and gets the slant alone.
        // Adding to the copied values keeps any weight or slant the table gave.
        variant = fromBold ? realBold : plain;
        // A font whose looks are already bold gets no extra weight, or it would be thickened
        // twice; slant follows the same rule.
        if (synthesise && wantsBold && !fromBold && !font.looks.Bold) variant.EmboldenEm += SyntheticBoldEm;
        if (synthesise && wantsItalic && !font.looks.Italic) variant.SlantDegrees += SyntheticSlantDegrees;
    }
}

std::unique_ptr<FontLibrary> FontLibrary::Load(const std::string& tablePath, std::vector<std::string> folders) {
    const Value table = Yaml::Parse(ReadFile(tablePath), tablePath);
    return std::make_unique<FontLibrary>(table, std::move(folders));
}

std::unique_ptr<FontLibrary> FontLibrary::FromAssets(const Assets& assets) {
    return std::make_unique<FontLibrary>(assets.Yaml("texts/Fonts"));
}

FontLibrary::~FontLibrary() {
    fonts.clear();
    faces.clear();
    FT_Done_FreeType(library);
}

const FontFace& FontLibrary::OpenFace(const Value& description, std::string_view fontName) {
    const Value* file = description.Find("file");
    if (!file) throw DataError(fmt::format("{}: a face of font {} names no file", description.Where(), fontName));
    const Value* package = description.Find("package");
    const Value* index = description.Find("index");
    const int faceIndex = index ? static_cast<int>(index->AsInt64()) : 0;
    const std::string path = FindFile(file->AsString());
    if (path.empty()) {
        throw FontError(
            fmt::format("Font {} needs the file {}, which is not under {}{}", fontName, file->AsString(),
                        fmt::join(searchFolders, ", "),
                        package ? fmt::format(": install the Debian package {}", package->AsString()) : ""));
    }
    // Slant and weight belong to the variant, not the face, so styles that differ only in those
    // can share one open file.
    for (const auto& face : faces) {
        if (face->Path() == path && face->Index() == faceIndex) return *face;
    }
    // Faces are held by pointer, so references handed out earlier survive the growth of this list.
    faces.push_back(std::make_unique<FontFace>(library, path, faceIndex));
    return *faces.back();
}

std::string FontLibrary::FindFile(const std::string& fileName) {
    // The folders are walked once, on the first lookup, and later lookups use that list; a file
    // installed afterwards is not found by this library.
    if (!filesListed) {
        filesListed = true;
        for (const std::string& folder : searchFolders) {
            std::error_code error;
            auto options = std::filesystem::directory_options::skip_permission_denied;
            // With an error code the iterator reports a missing folder instead of throwing, and
            // the loop moves on to the next folder.
            for (auto entry = std::filesystem::recursive_directory_iterator(folder, options, error);
                 !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
                if (entry->is_regular_file(error)) {
                    filesByName.emplace_back(entry->path().filename().string(), entry->path().string());
                }
            }
        }
    }
    // The first match wins, so a file in an earlier search folder hides one of the same name in a
    // later folder.
    for (const auto& [name, path] : filesByName) {
        if (name == fileName) return path;
    }
    return {};
}

const Font* FontLibrary::Find(std::string_view name) const {
    for (const auto& font : fonts) {
        if (font->name == name) return font.get();
    }
    return nullptr;
}

const Font& FontLibrary::Get(std::string_view name) const {
    if (const Font* font = Find(name)) return *font;
    throw FontError(fmt::format("There is no font named '{}' (fonts: {})", name, fmt::join(Names(), ", ")));
}

std::vector<std::string> FontLibrary::Names() const {
    std::vector<std::string> names;
    names.reserve(fonts.size());
    for (const auto& font : fonts)
        names.push_back(font->name);
    return names;
}

void FontLibrary::SetFallbacks(std::string_view fontName, std::vector<std::string> names) {
    const auto found =
        std::find_if(fonts.begin(), fonts.end(), [&](const auto& font) { return font->name == fontName; });
    if (found == fonts.end())
        throw FontError(fmt::format("Cannot set fallbacks of '{}': there is no such font", fontName));
    for (const std::string& name : names) {
        // An unknown name is a warning, not an error: it stays in the list and Chain passes over
        // it.
        if (!Find(name)) Log::Warning("text", "Fallback font '{}' of {} is not in the font table", name, fontName);
    }
    (*found)->fallbacks = std::move(names);
    // Chains built earlier still hold the old fallbacks; the revision goes up with each
    // replacement.
    ++revision;
}

std::vector<const Font*> FontLibrary::Chain(const Font& font) const {
    std::vector<const Font*> chain{&font};
    for (const std::string& name : font.fallbacks) {
        const Font* fallback = Find(name);
        // Only the font's own fallbacks are followed, not theirs, and repeats are dropped, so
        // fonts that name each other or themselves cannot cause a loop.
        if (fallback && std::find(chain.begin(), chain.end(), fallback) == chain.end()) chain.push_back(fallback);
    }
    return chain;
}

const FontVariant& FontLibrary::Choose(std::span<const Font* const> chain, FontStyle style,
                                       std::span<const char32_t> cluster) const {
    // A fallback has to match what the reader sees: if the first font looks bold by itself,
    // regular text falls back to bold. The first font is asked for the plain style, since its look
    // is built in. The chain must not be empty.
    const FontStyle fallbackStyle = style | chain[0]->Looks();
    auto variantOf = [&](size_t position) -> const FontVariant& {
        return chain[position]->Variant(position == 0 ? style : fallbackStyle);
    };
    if (PrefersColour(cluster)) {
        for (size_t position = 0; position < chain.size(); ++position) {
            // A colour font is taken only if it covers the whole cluster; otherwise the ordinary
            // search below decides, and it may still find a plain glyph.
            if (chain[position]->IsColour() && Covers(variantOf(position), cluster)) return variantOf(position);
        }
    }
    const FontVariant* hasFirst = nullptr;
    const auto significant = std::find_if(cluster.begin(), cluster.end(), [](char32_t c) { return !IsIgnorable(c); });
    for (size_t position = 0; position < chain.size(); ++position) {
        const FontVariant& variant = variantOf(position);
        if (Covers(variant, cluster)) return variant;
        // Remembers the first font that has at least the leading visible code point. For a letter
        // with a mark, a font with both wins even late in the chain; if there is none, the first
        // one with the letter is used.
        if (!hasFirst && significant != cluster.end() && variant.Face->Has(*significant)) hasFirst = &variant;
    }
    // When no font has even that code point, the first font is returned, so the caller gets a
    // variant in every case.
    return hasFirst ? *hasFirst : variantOf(0);
}

} // namespace engine
