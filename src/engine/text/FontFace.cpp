/*
 * Turns one face of a font file into metrics in ems, a HarfBuzz font and glyph pixels. Has,
 * ShapingFont and Render go through Open, which returns at once when the face is already open, so
 * the constructor can close the file after measuring it. Render then takes one of two paths:
 * scalable faces have their outline altered and rasterised by FreeType, bitmap faces have their
 * strike resampled in premultiplied floats. Const methods still change the face's active size and
 * its single glyph slot, so calls on one face must not overlap.
 */
#include "engine/text/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_STROKER_H
#include <hb-ot.h>
#include <hb.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float FixedOne = 64.0f; // FreeType's 26.6 fixed point

// One pixel is 64 units, so 1.5 pixels become 96.
long ToFixed26(float value) {
    return std::lround(value * FixedOne);
}

/// Switches a face to its rendering size for one glyph and back, so that metrics read later find the face as
/// it was opened.
class RenderSizeScope {
public:
    RenderSizeScope(FT_Face face, FT_Size renderSize, FT_Size baseSize, int pixelsPerEm) : baseSize(baseSize) {
        // FT_Set_Pixel_Sizes changes whichever size is active, so the rendering size has to be
        // made active first or the base size would be overwritten.
        FT_Activate_Size(renderSize);
        ok = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelsPerEm)) == 0;
    }
    // Runs on every way out of the caller, including its early returns after a failed load.
    ~RenderSizeScope() { FT_Activate_Size(baseSize); }
    bool Ok() const { return ok; }

private:
    FT_Size baseSize;
    bool ok = false;
};

GlyphBitmap CoverageToBitmap(const FT_Bitmap& coverage, int left, int top) {
    GlyphBitmap bitmap;
    bitmap.Width = static_cast<int>(coverage.width);
    bitmap.Height = static_cast<int>(coverage.rows);
    bitmap.Left = left;
    bitmap.Top = top;
    // Filling with 255 makes the colour white; the loop then overwrites only the alpha bytes.
    bitmap.Rgba.resize(static_cast<size_t>(bitmap.Width) * bitmap.Height * 4, 255);
    for (int row = 0; row < bitmap.Height; ++row) {
        // Rows are pitch bytes apart in FreeType's buffer, which may be more than the width
        // because of padding.
        const unsigned char* source = coverage.buffer + static_cast<ptrdiff_t>(row) * coverage.pitch;
        uint8_t* target = bitmap.Rgba.data() + static_cast<size_t>(row) * bitmap.Width * 4;
        for (int column = 0; column < bitmap.Width; ++column)
            target[column * 4 + 3] = source[column];
    }
    return bitmap;
}

/// Box-filtered resize of premultiplied float pixels, one axis at a time: every source pixel contributes by
/// the part of it a target pixel covers, so a 109-pixel emoji strike shrinks to 20 pixels without shimmer.
std::vector<float> ResampleAxis(const std::vector<float>& source, int width, int height, int targetLength,
                                bool horizontal) {
    const int sourceLength = horizontal ? width : height;
    const int outWidth = horizontal ? targetLength : width;
    const int outHeight = horizontal ? height : targetLength;
    // Pixel steps along the axis being resized, and across it.
    const size_t along = horizontal ? 4 : static_cast<size_t>(width) * 4;
    const size_t across = horizontal ? static_cast<size_t>(width) * 4 : 4;
    // The target needs strides of its own: a horizontal pass changes the row length, so stepping
    // to the next row differs between source and target.
    const size_t outAlong = horizontal ? 4 : static_cast<size_t>(outWidth) * 4;
    const size_t outAcross = horizontal ? static_cast<size_t>(outWidth) * 4 : 4;
    const int lines = horizontal ? height : width;

    std::vector<float> target(static_cast<size_t>(outWidth) * outHeight * 4, 0.0f);
    const float step = static_cast<float>(sourceLength) / static_cast<float>(targetLength);
    for (int out = 0; out < targetLength; ++out) {
        const float begin = out * step;
        const float end = begin + step;
        for (int in = static_cast<int>(begin); in < sourceLength && in < end; ++in) {
            // The weights of one target pixel add up to 1. From 109 pixels to 20 the step is 5.45,
            // so target pixel 0 takes source pixels 0 to 4 at 1/5.45 each, about 0.183, and pixel
            // 5 at 0.45/5.45, about 0.083.
            const float weight = (std::min(end, in + 1.0f) - std::max(begin, static_cast<float>(in))) / step;
            const float* from = source.data() + in * along;
            float* to = target.data() + out * outAlong;
            for (int line = 0; line < lines; ++line) {
                for (int channel = 0; channel < 4; ++channel)
                    to[channel] += from[channel] * weight;
                from += across;
                to += outAcross;
            }
        }
    }
    return target;
}

/// Grows the alpha of a bitmap by a disc of `radius` pixels, soft at the rim: the outline of a glyph that has
/// no outline to stroke (colour bitmaps).
GlyphBitmap DilateAlpha(const GlyphBitmap& source, float radius) {
    // Rounded up so that the soft rim has room: a radius of 1.5 adds 2 pixels on each side.
    const int margin = static_cast<int>(std::ceil(radius));
    GlyphBitmap grown;
    grown.Width = source.Width + 2 * margin;
    grown.Height = source.Height + 2 * margin;
    grown.Left = source.Left - margin;
    // Top counts upwards from the baseline, so a taller bitmap raises it, while Left moves the
    // other way.
    grown.Top = source.Top + margin;
    grown.Rgba.assign(static_cast<size_t>(grown.Width) * grown.Height * 4, 255);
    for (int y = 0; y < grown.Height; ++y) {
        for (int x = 0; x < grown.Width; ++x) {
            float best = 0;
            for (int dy = -margin; dy <= margin; ++dy) {
                for (int dx = -margin; dx <= margin; ++dx) {
                    const int sx = x - margin + dx;
                    const int sy = y - margin + dy;
                    if (sx < 0 || sy < 0 || sx >= source.Width || sy >= source.Height) continue;
                    // Full strength inside the disc, fading over one pixel at its edge: with
                    // radius 2, a distance of 1 gives 1, a distance of 2 gives 0.5 and 2.5 or more
                    // gives 0.
                    const float rim = std::clamp(radius + 0.5f - std::hypot(float(dx), float(dy)), 0.0f, 1.0f);
                    const float alpha = source.Rgba[(static_cast<size_t>(sy) * source.Width + sx) * 4 + 3] * rim;
                    // The strongest neighbour wins instead of a sum, so the result cannot pass 255
                    // and solid areas stay even.
                    best = std::max(best, alpha);
                }
            }
            grown.Rgba[(static_cast<size_t>(y) * grown.Width + x) * 4 + 3] = static_cast<uint8_t>(std::lround(best));
        }
    }
    return grown;
}

} // namespace

FontFace::FontFace(FT_LibraryRec_* library, const std::string& path, int index)
    : path(path), index(index), library(library) {
    // Opened once to learn the metrics and whether it is a colour face (which a failure to open reports now),
    // then let go: a face that no text needs (another language's script) keeps neither FreeType's tables nor the
    // file's pages. It opens again on its first glyph.
    Open();
    Release();
}

void FontFace::Open() const {
    // An open face also means a ready HarfBuzz font, because the failures below set face back to
    // null before they throw.
    if (face) return;
    if (const FT_Error error = FT_New_Face(library, path.c_str(), index, &face)) {
        face = nullptr;
        throw FontError(fmt::format("FreeType cannot open font {} (face {}): error {}", path, index, error));
    }
    // The size FreeType makes with the face. It is kept so that RenderSizeScope can return to it.
    baseSize = face->size;
    if (FT_IS_SCALABLE(face)) {
        const float units = static_cast<float>(face->units_per_EM);
        // Font units become ems, so one set of metrics serves any pixel size: 1900 units of 2048
        // are about 0.928 em. FreeType's descender is normally negative, and the sign is turned to
        // make it a positive depth.
        ascender = face->ascender / units;
        descender = -face->descender / units;
        lineHeight = face->height / units;
        FT_New_Size(face, &renderSize);
        FT_Activate_Size(baseSize);
    } else if (face->num_fixed_sizes > 0) {
        // Bitmap faces are drawn from their largest strike and scaled down: it holds the most detail.
        int largest = 0;
        for (int strike = 1; strike < face->num_fixed_sizes; ++strike) {
            if (face->available_sizes[strike].y_ppem > face->available_sizes[largest].y_ppem) largest = strike;
        }
        FT_Select_Size(face, largest);
        // Set only in this branch, so a scalable face reports no colour whatever tables it
        // carries.
        colour = FT_HAS_COLOR(face);
        const FT_Size_Metrics& metrics = face->size->metrics;
        strikePixelsPerEm = static_cast<float>(metrics.y_ppem);
        // These metrics are in 26.6 pixels of the strike, hence two divisions: 6400 is 100 pixels,
        // and at 109 pixels per em that is about 0.917 em.
        ascender = metrics.ascender / FixedOne / strikePixelsPerEm;
        descender = -metrics.descender / FixedOne / strikePixelsPerEm;
        lineHeight = metrics.height / FixedOne / strikePixelsPerEm;
    } else {
        FT_Done_Face(face);
        face = nullptr;
        throw FontError(fmt::format("Font {} has neither outlines nor bitmap strikes", path));
    }

    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!blob) {
        // When Open throws in the constructor the destructor does not run, so the FreeType face
        // has to be closed here.
        FT_Done_Face(face);
        face = nullptr;
        throw FontError(fmt::format("HarfBuzz cannot read font {}", path));
    }
    hb_face_t* tables = hb_face_create(blob, static_cast<unsigned>(index));
    // HarfBuzz counts references: the face holds the blob and the font holds the face. Dropping
    // the local references leaves shapingFont as the owner of both.
    hb_blob_destroy(blob);
    unitsPerEm = static_cast<float>(hb_face_get_upem(tables));
    shapingFont = hb_font_create(tables);
    hb_face_destroy(tables);
    hb_font_set_scale(shapingFont, static_cast<int>(unitsPerEm), static_cast<int>(unitsPerEm));
}

void FontFace::Release() {
    if (shapingFont) hb_font_destroy(shapingFont);
    // Cleared pointers let Release run twice, as it does when a face is never used after
    // construction, and let Open start afresh.
    shapingFont = nullptr;
    // Also frees the sizes made for it.
    if (face) FT_Done_Face(face);
    face = nullptr;
    baseSize = nullptr;
    renderSize = nullptr;
}

FontFace::~FontFace() {
    Release();
}

bool FontFace::Has(char32_t codepoint) const {
    Open();
    // Glyph index 0 is FreeType's answer for a character the face does not map.
    return FT_Get_Char_Index(face, codepoint) != 0;
}

hb_font_t* FontFace::ShapingFont() const {
    Open();
    return shapingFont;
}

FontFace::Ink FontFace::InkOf(uint32_t glyph) const {
    hb_glyph_extents_t extents{};
    // ShapingFont opens the face first, so unitsPerEm is set by the time it is tested.
    if (!hb_font_get_glyph_extents(ShapingFont(), glyph, &extents) || unitsPerEm <= 0) return {};
    // HarfBuzz measures upwards and gives ink a negative height. With 2000 units per em, a bearing
    // of 1500 and a height of -1900 give 0.75 above and -(1500 - 1900) / 2000 = 0.2 below.
    return {extents.y_bearing / unitsPerEm, -(extents.y_bearing + extents.height) / unitsPerEm};
}

GlyphBitmap FontFace::Render(uint32_t glyph, int pixelsPerEm, const GlyphLook& look) const {
    if (pixelsPerEm < 1) return {};
    Open();
    return FT_IS_SCALABLE(face) ? RenderOutline(glyph, pixelsPerEm, look) : RenderStrike(glyph, pixelsPerEm, look);
}

GlyphBitmap FontFace::RenderOutline(uint32_t glyph, int pixelsPerEm, const GlyphLook& look) const {
    RenderSizeScope scope(face, renderSize, baseSize, pixelsPerEm);
    // Without hinting the outline keeps its proportions at every size, and refusing embedded
    // bitmaps makes sure there is an outline to embolden, slant or stroke.
    if (!scope.Ok() || FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return {};
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return {};

    if (look.EmboldenEm > 0) {
        // Grow to the right only, by as much as the shaper added to the advance.
        const long strength = ToFixed26(look.EmboldenEm * pixelsPerEm);
        // The weight is given in ems so that it grows with the text: 0.04 em at 50 pixels is 2
        // pixels, a strength of 128.
        FT_Outline_EmboldenXY(&slot->outline, strength, strength);
        FT_Outline_Translate(&slot->outline, strength / 2, 0);
    }
    if (look.SlantDegrees != 0) {
        const float shear = std::tan(look.SlantDegrees * std::numbers::pi_v<float> / 180.0f);
        // The matrix is in 16.16 fixed point, where 0x10000 is 1. A slant of 12 degrees has a
        // tangent of about 0.2126, stored as 13930, so a point 10 pixels above the baseline moves
        // about 2.1 to the right and one on the baseline stays.
        FT_Matrix matrix{0x10000, static_cast<FT_Fixed>(std::lround(shear * 0x10000)), 0, 0x10000};
        FT_Outline_Transform(&slot->outline, &matrix);
    }

    if (look.OutlinePixels <= 0) {
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return {};
        // The slot's bitmap belongs to the face and is replaced by the next load, so its pixels
        // are copied out here.
        return CoverageToBitmap(slot->bitmap, slot->bitmap_left, slot->bitmap_top);
    }

    FT_Glyph stroked = nullptr;
    // Copied after the weight and slant were applied, so the stroke follows the styled shape.
    if (FT_Get_Glyph(slot, &stroked) != 0) return {};
    FT_Stroker stroker = nullptr;
    FT_Stroker_New(library, &stroker);
    // The value is a radius: 2 pixels become 128 units and the stroke reaches 2 pixels to either
    // side of the contour.
    FT_Stroker_Set(stroker, ToFixed26(look.OutlinePixels), FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    // The whole stroke, both sides of the contour: the fill drawn over it hides the inner half.
    FT_Glyph_Stroke(&stroked, stroker, 1);
    FT_Stroker_Done(stroker);
    GlyphBitmap bitmap;
    // On success the outline glyph is freed and replaced by a bitmap glyph; on failure stroked
    // still holds the outline. Either way exactly one glyph is left to free below.
    if (FT_Glyph_To_Bitmap(&stroked, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
        const auto* rendered = reinterpret_cast<FT_BitmapGlyph>(stroked);
        bitmap = CoverageToBitmap(rendered->bitmap, rendered->left, rendered->top);
    }
    FT_Done_Glyph(stroked);
    return bitmap;
}

GlyphBitmap FontFace::RenderStrike(uint32_t glyph, int pixelsPerEm, const GlyphLook& look) const {
    // No size switch is needed: the strike selected in Open is still the active size.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_COLOR) != 0) return {};
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& strike = slot->bitmap;
    const int width = static_cast<int>(strike.width);
    const int height = static_cast<int>(strike.rows);
    // A glyph without ink, such as a space, has no pixels to resample.
    if (width == 0 || height == 0) return {};

    std::vector<float> premultiplied(static_cast<size_t>(width) * height * 4);
    for (int row = 0; row < height; ++row) {
        const unsigned char* source = strike.buffer + static_cast<ptrdiff_t>(row) * strike.pitch;
        for (int column = 0; column < width; ++column) {
            float* target = &premultiplied[(static_cast<size_t>(row) * width + column) * 4];
            if (strike.pixel_mode == FT_PIXEL_MODE_BGRA) {
                // FreeType's colour strikes are premultiplied already, so only the channel order
                // changes, from BGRA to RGBA.
                target[0] = source[column * 4 + 2];
                target[1] = source[column * 4 + 1];
                target[2] = source[column * 4 + 0];
                target[3] = source[column * 4 + 3];
            } else {
                // One-bit strikes hold eight pixels to a byte, leftmost in the highest bit: column
                // 10 is in byte 1, shifted down by 5.
                const float coverage = strike.pixel_mode == FT_PIXEL_MODE_MONO
                                           ? ((source[column / 8] >> (7 - column % 8)) & 1) * 255.0f
                                           : source[column];
                target[0] = target[1] = target[2] = target[3] = coverage;
            }
        }
    }

    // For 20 pixels from a strike of 109 the scale is about 0.183, so a bitmap of 136 by 128
    // becomes 25 by 23. The lower limit of 1 below keeps a thin glyph from vanishing.
    const float scale = pixelsPerEm / strikePixelsPerEm;
    const int targetWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int targetHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
    const std::vector<float> across = ResampleAxis(premultiplied, width, height, targetWidth, true);
    // The first pass has already changed the width, so this one must be told targetWidth.
    const std::vector<float> scaled = ResampleAxis(across, targetWidth, height, targetHeight, false);

    GlyphBitmap bitmap;
    bitmap.Width = targetWidth;
    bitmap.Height = targetHeight;
    bitmap.Left = static_cast<int>(std::lround(slot->bitmap_left * scale));
    bitmap.Top = static_cast<int>(std::lround(slot->bitmap_top * scale));
    bitmap.IsColour = strike.pixel_mode == FT_PIXEL_MODE_BGRA;
    bitmap.Rgba.resize(scaled.size());
    for (size_t pixel = 0; pixel < scaled.size(); pixel += 4) {
        const float alpha = scaled[pixel + 3];
        for (int channel = 0; channel < 3; ++channel) {
            // Undoes the premultiplication: a channel of 64 under alpha 128 becomes 127.5, rounded
            // to 128. Where alpha is 0 there is no colour to recover and 0 avoids the division.
            const float straight = alpha > 0 ? scaled[pixel + channel] * 255.0f / alpha : 0.0f;
            bitmap.Rgba[pixel + channel] = static_cast<uint8_t>(std::clamp(std::lround(straight), 0l, 255l));
        }
        bitmap.Rgba[pixel + 3] = static_cast<uint8_t>(std::clamp(std::lround(alpha), 0l, 255l));
    }
    if (look.OutlinePixels > 0) {
        GlyphBitmap outline = DilateAlpha(bitmap, look.OutlinePixels);
        // DilateAlpha returns white with coverage in alpha, so the outline is not a colour bitmap
        // even when its strike was.
        outline.IsColour = false;
        return outline;
    }
    return bitmap;
}

} // namespace engine
