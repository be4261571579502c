/*
 * Rasterises glyphs on demand and packs them into square pages held in memory. A request is looked
 * up by key first; on a miss the face renders a bitmap, a shelf with room is found or opened, the
 * pixels are copied in and the result is cached. Each copy widens the page's dirty box, which
 * grows until the page is marked clean. Cached entries refer to pages by index, so the two are
 * only dropped together.
 */
#include "engine/text/GlyphAtlas.h"

#include "engine/base/Log.h"
#include "engine/text/FontLibrary.h"

#include <cmath>
#include <cstring>

namespace engine {

namespace {

// A clear pixel around every glyph so that bilinear sampling never bleeds a neighbour in.
constexpr int Padding = 1;
// A glyph goes on an existing shelf only if the shelf is not much taller than it: less space lost above it.
constexpr float ShelfSlack = 1.3f;

} // namespace

size_t GlyphAtlas::KeyHash::operator()(const Key& key) const {
    size_t hash = std::hash<const void*>()(key.Variant);
    for (const uint32_t part :
         {key.Glyph, static_cast<uint32_t>(key.PixelsPerEm), static_cast<uint32_t>(key.Outline)}) {
        // The shifts make the order of the parts count, so glyph 12 at 40 pixels and glyph 40 at
        // 12 pixels don't simply cancel to one hash.
        hash ^= part + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    }
    return hash;
}

GlyphAtlas::GlyphAtlas(int pageSize) : pageSize(pageSize) {}

const AtlasGlyph& GlyphAtlas::Get(const FontVariant& variant, uint32_t glyph, int pixelsPerEm, float outlinePixels) {
    // Outline widths are rounded to 1/64 pixel (1.5 becomes 96) so that nearly equal floats share
    // an entry. The variant counts by address, so it must stay where it is while its glyphs are
    // cached.
    const Key key{&variant, glyph, pixelsPerEm, static_cast<int>(std::lround(outlinePixels * 64.0f))};
    if (const auto found = glyphs.find(key); found != glyphs.end()) return found->second;

    const GlyphLook look{variant.EmboldenEm, variant.SlantDegrees, key.Outline / 64.0f};
    const GlyphBitmap bitmap = variant.Face->Render(glyph, pixelsPerEm, look);
    AtlasGlyph entry;
    entry.Left = bitmap.Left;
    entry.Top = bitmap.Top;
    entry.IsColour = bitmap.IsColour;
    int page = -1;
    Vec2i corner;
    if (bitmap.Width > 0 && bitmap.Height > 0) {
        if (Place(bitmap.Width + 2 * Padding, bitmap.Height + 2 * Padding, page, corner)) {
            entry.Page = page;
            entry.X = corner.x + Padding;
            entry.Y = corner.y + Padding;
            entry.Width = bitmap.Width;
            entry.Height = bitmap.Height;
            AtlasPage& pixels = pages[page].Pixels;
            pixels.HasColour = pixels.HasColour || bitmap.IsColour;
            for (int row = 0; row < bitmap.Height; ++row) {
                std::memcpy(&pixels.Rgba[(static_cast<size_t>(entry.Y + row) * pageSize + entry.X) * 4],
                            &bitmap.Rgba[static_cast<size_t>(row) * bitmap.Width * 4],
                            static_cast<size_t>(bitmap.Width) * 4);
            }
            const Vec2i from{entry.X, entry.Y};
            const Vec2i to{entry.X + entry.Width, entry.Y + entry.Height};
            // After an upload the old corners are stale, so a clean page starts a new box instead
            // of widening the last one.
            pixels.DirtyMin = pixels.Dirty ? glm::min(pixels.DirtyMin, from) : from;
            pixels.DirtyMax = pixels.Dirty ? glm::max(pixels.DirtyMax, to) : to;
            pixels.Dirty = true;
        } else {
            Log::Warning("text", "Glyph {} at {} px ({}x{}) is larger than an atlas page of {}", glyph, pixelsPerEm,
                         bitmap.Width, bitmap.Height, pageSize);
        }
    }
    // Empty and oversized glyphs are cached too, with page -1, so neither is rendered again on the
    // next call. The reference survives later insertions, but not Clear.
    return glyphs.emplace(key, entry).first->second;
}

bool GlyphAtlas::Place(int width, int height, int& page, Vec2i& corner) {
    // Refusing oversized glyphs here guarantees that the empty page added below has room.
    if (width > pageSize || height > pageSize) return false;
    for (size_t index = 0; index < pages.size(); ++index) {
        if (PlaceOn(pages[index], width, height, corner)) {
            page = static_cast<int>(index);
            return true;
        }
    }
    PageSpace& added = pages.emplace_back();
    added.Pixels.Size = pageSize;
    // The whole page is new to the renderer; its rows come as shelves open.
    added.Pixels.Dirty = true;
    added.Pixels.DirtyMin = {0, 0};
    added.Pixels.DirtyMax = {pageSize, pageSize};
    page = static_cast<int>(pages.size()) - 1;
    return PlaceOn(added, width, height, corner);
}

bool GlyphAtlas::PlaceOn(PageSpace& space, int width, int height, Vec2i& corner) {
    Shelf* best = nullptr;
    for (Shelf& shelf : space.Shelves) {
        // A glyph 14 high, padding included, takes shelves 14 to 20 high (14 * 1.3 + 2 = 20.2);
        // the lowest wins.
        const bool fits =
            shelf.Height >= height && shelf.Height <= height * ShelfSlack + 2 && shelf.NextX + width <= pageSize;
        if (fits && (!best || shelf.Height < best->Height)) best = &shelf;
    }
    if (!best) {
        if (space.NextShelfY + height > pageSize) return false;
        best = &space.Shelves.emplace_back(Shelf{space.NextShelfY, height, 0});
        space.NextShelfY += height;
        // Rows have a fixed width, so growing the buffer leaves earlier glyphs in place, and the
        // zero fill keeps the padding clear.
        space.Pixels.Rgba.resize(static_cast<size_t>(pageSize) * space.NextShelfY * 4, 0);
    }
    corner = {best->NextX, best->Y};
    best->NextX += width;
    return true;
}

void GlyphAtlas::MarkClean(int index) {
    pages[index].Pixels.Dirty = false;
}

void GlyphAtlas::Clear() {
    pages.clear();
    glyphs.clear();
    ++generation;
}

} // namespace engine
