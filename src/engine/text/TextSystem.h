#pragma once

#include "engine/math/Vector.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/Markup.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextSettings.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class FontLibrary;
class Font;
class LineBreaker;
struct TextParagraph;

/// Sets text for the UI and for pictures: markup, font fallback, shaping, wrapping, alignment and best fit,
/// down to quads on the glyph atlas it owns. Shaped paragraphs are kept for reuse, so laying out the same
/// text again (every rebuild of a widget, every size best fit tries) does not shape it again.
class TextSystem {
public:
    explicit TextSystem(FontLibrary& fonts, int atlasPageSize = GlyphAtlas::DefaultPageSize);
    /// Owns its fonts: what the world keeps as its text service.
    explicit TextSystem(std::unique_ptr<FontLibrary> fonts, int atlasPageSize = GlyphAtlas::DefaultPageSize);
    ~TextSystem();
    TextSystem(const TextSystem&) = delete;
    TextSystem& operator=(const TextSystem&) = delete;

    FontLibrary& Fonts() { return fonts; }
    GlyphAtlas& Atlas() { return atlas; }
    const GlyphAtlas& Atlas() const { return atlas; }

    /// Lays out `text` (markup read when the settings say so) in a box of `box` pixels.
    TextLayout Layout(std::string_view text, const TextSettings& settings, Vec2 box);
    TextLayout Layout(const StyledText& text, const TextSettings& settings, Vec2 box);

    /// Width of the widest line with no wrapping, at the settings' size.
    float PreferredWidth(std::string_view text, const TextSettings& settings);
    /// Height of the lines when wrapped at `width` pixels, at the settings' size.
    float PreferredHeight(std::string_view text, const TextSettings& settings, float width);

    /// Paragraphs shaped and kept for reuse.
    size_t CachedParagraphCount() const { return cache.size(); }
    void ClearCache() { cache.clear(); }

private:
    struct PlacedParagraph;
    struct PlacedLine;
    struct Arrangement;

    std::vector<PlacedParagraph> Prepare(const StyledText& text, const Font& font, const TextSettings& settings);
    std::shared_ptr<const TextParagraph> Paragraph(std::string text, std::vector<TextRun> runs, const Font& font,
                                                   const TextSettings& settings);
    Arrangement Arrange(const std::vector<PlacedParagraph>& paragraphs, const Font& font, const TextSettings& settings,
                        float size, Vec2 box, bool wrap) const;
    float BestFitSize(const std::vector<PlacedParagraph>& paragraphs, const Font& font, const TextSettings& settings,
                      Vec2 box) const;
    void Emit(const Arrangement& arrangement, const TextSettings& settings, Vec2 box, TextLayout& layout);
    /// Quads of one line into the layout (outlines aside, to go first); returns the line as shown.
    TextLine EmitLine(const Arrangement& arrangement, const PlacedLine& line, float baseline,
                      const TextSettings& settings, float boxWidth, TextLayout& layout,
                      std::vector<TextQuad>& outlines);
    const Font& FontFor(const TextSettings& settings) const;

    std::unique_ptr<FontLibrary> ownedFonts;
    FontLibrary& fonts;
    GlyphAtlas atlas;
    std::unique_ptr<LineBreaker> breaker;
    std::unordered_map<std::string, std::shared_ptr<const TextParagraph>> cache;
    uint64_t cachedRevision = 0;
};

} // namespace engine
