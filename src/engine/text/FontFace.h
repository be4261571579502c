#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct FT_FaceRec_;
struct FT_LibraryRec_;
struct FT_SizeRec_;
struct hb_font_t;

namespace engine {

/// A font that cannot be used: a missing file, or one FreeType cannot open.
class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Pixels of one rasterised glyph and where they sit against the pen.
struct GlyphBitmap {
    int Width = 0;
    int Height = 0;
    int Left = 0; ///< Pixels from the pen to the left column.
    int Top = 0;  ///< Pixels from the baseline up to the top row.
    bool IsColour = false;
    /// Width x Height RGBA, rows top first, straight alpha. Coverage glyphs are white with coverage in alpha.
    std::vector<uint8_t> Rgba;
};

/// How a glyph is drawn on top of its outline: synthetic weight and slant for styles the file lacks, and a
/// stroke around it for outlined text.
struct GlyphLook {
    float EmboldenEm = 0;    ///< Extra weight in ems (0.035 is a convincing bold).
    float SlantDegrees = 0;  ///< Shear to the right about the baseline.
    float OutlinePixels = 0; ///< Radius of the outline; 0 draws the glyph itself.
};

/// One face of a font file: FreeType for its character map, metrics and glyph rasterisation at any pixel size,
/// and a HarfBuzz font kept for shaping (building one reads the layout tables, far dearer than shaping a
/// label). Colour bitmap faces (emoji) are drawn from their largest strike, scaled. The file is read only while
/// text needs the face: after the first look at its metrics it stays closed until a glyph is asked of it.
class FontFace {
public:
    FontFace(FT_LibraryRec_* library, const std::string& path, int index);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& Path() const { return path; }
    int Index() const { return index; }
    bool IsColour() const { return colour; }
    bool Has(char32_t codepoint) const;

    float Ascender() const { return ascender; }     ///< Ems above the baseline.
    float Descender() const { return descender; }   ///< Ems below the baseline, positive.
    float LineHeight() const { return lineHeight; } ///< Ems from one baseline to the next at line spacing 1.

    /// How far a glyph's ink reaches above the baseline and below it (positive downwards), in ems.
    struct Ink {
        float Above = 0;
        float Below = 0;
    };
    Ink InkOf(uint32_t glyph) const;

    /// The HarfBuzz font, scaled to font units: shaped positions divided by UnitsPerEm are ems.
    hb_font_t* ShapingFont() const;
    float UnitsPerEm() const { return unitsPerEm; }

    GlyphBitmap Render(uint32_t glyph, int pixelsPerEm, const GlyphLook& look) const;

private:
    GlyphBitmap RenderOutline(uint32_t glyph, int pixelsPerEm, const GlyphLook& look) const;
    GlyphBitmap RenderStrike(uint32_t glyph, int pixelsPerEm, const GlyphLook& look) const;

    /// Opens the file when it is not open; throws `FontError` when FreeType or HarfBuzz cannot read it.
    void Open() const;
    /// Closes the file and frees what was read from it; the metrics stay.
    void Release();

    std::string path;
    int index = 0;
    // Open only while some text has needed the face since it was made.
    mutable FT_FaceRec_* face = nullptr;
    mutable FT_SizeRec_* baseSize = nullptr;
    mutable FT_SizeRec_* renderSize = nullptr;
    FT_LibraryRec_* library = nullptr;
    mutable hb_font_t* shapingFont = nullptr;
    mutable bool colour = false;
    mutable float ascender = 0;
    mutable float descender = 0;
    mutable float lineHeight = 0;
    mutable float unitsPerEm = 0;
    mutable float strikePixelsPerEm = 0; ///< Bitmap faces: the size of the strike drawn from.
};

} // namespace engine
