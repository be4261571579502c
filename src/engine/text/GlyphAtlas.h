#pragma once

#include "engine/math/Vector.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

struct FontVariant;

/// Where a glyph's pixels are in the atlas and how they sit against the pen. An empty glyph (a space) has
/// no page.
struct AtlasGlyph {
    int Page = -1;
    int X = 0; ///< Left column in the page.
    int Y = 0; ///< Top row in the page (rows are stored top first).
    int Width = 0;
    int Height = 0;
    int Left = 0; ///< Pixels from the pen to the left column.
    int Top = 0;  ///< Pixels from the baseline up to the top row.
    bool IsColour = false;
};

/// One square RGBA page of the atlas with the part that changed since the renderer last uploaded it. Shelves fill
/// a page from the top, so only the rows down to the last shelf are kept; the rows below are clear.
struct AtlasPage {
    int Size = 0;
    std::vector<uint8_t> Rgba; ///< Size x Rows(), rows top first, straight alpha.
    /// Rows kept in `Rgba`, from the top.
    int Rows() const { return Size > 0 ? int(Rgba.size() / (size_t(Size) * 4)) : 0; }
    /// A colour glyph is on the page. Without one, every texel is white or clear in red, green and blue alike, so
    /// the page needs only two channels on the GPU.
    bool HasColour = false;
    bool Dirty = true;
    Vec2i DirtyMin{0, 0}; ///< Changed pixels: from this corner, inclusive...
    Vec2i DirtyMax{0, 0}; ///< ...to this one, exclusive.
};

/// Rasterised glyphs on CPU pages that text quads point into. Coverage glyphs are stored white with their
/// coverage in alpha and colour glyphs (emoji) as they are, so one shader multiplying by the vertex colour
/// draws both. Glyphs are packed on shelves with a clear pixel around each; pages are added when one fills.
class GlyphAtlas {
public:
    static constexpr int DefaultPageSize = 1024;

    explicit GlyphAtlas(int pageSize = DefaultPageSize);

    /// The glyph at a whole pixel size, rasterised on first use; with an outline width, its outline instead.
    const AtlasGlyph& Get(const FontVariant& variant, uint32_t glyph, int pixelsPerEm, float outlinePixels = 0);

    int PageSize() const { return pageSize; }
    int PageCount() const { return static_cast<int>(pages.size()); }
    const AtlasPage& Page(int index) const { return pages[index].Pixels; }
    /// Called by the renderer once it has uploaded the page.
    void MarkClean(int index);
    size_t GlyphCount() const { return glyphs.size(); }

    /// Drops every glyph and page. Quads made before point nowhere; the generation tells users to lay out again.
    void Clear();
    uint64_t Generation() const { return generation; }

private:
    struct Key {
        const FontVariant* Variant;
        uint32_t Glyph;
        int PixelsPerEm;
        int Outline; ///< 1/64 pixels.
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };
    struct Shelf {
        int Y = 0;
        int Height = 0;
        int NextX = 0;
    };
    struct PageSpace {
        AtlasPage Pixels;
        std::vector<Shelf> Shelves;
        int NextShelfY = 0;
    };

    bool Place(int width, int height, int& page, Vec2i& corner);
    bool PlaceOn(PageSpace& space, int width, int height, Vec2i& corner);

    int pageSize;
    std::vector<PageSpace> pages;
    std::unordered_map<Key, AtlasGlyph, KeyHash> glyphs;
    uint64_t generation = 0;
};

} // namespace engine
