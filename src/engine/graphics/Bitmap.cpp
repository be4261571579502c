/*
 * Reads, writes, samples and halves RGBA pictures held in memory, and draws SVG documents into
 * them. Rows are stored bottom first, so the PNG and Cairo paths flip them, since both put the top
 * row first. PNG work runs through libpng callbacks over byte buffers, with a jump back into the
 * decode or encode helper on error; the public methods then throw GraphicsError. SVG input, from a
 * file or from text, goes through one ownership check and one drawing routine. Sampling wraps
 * round the edges, while halving clamps to them.
 */
#include "engine/graphics/Bitmap.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace engine {

namespace {

/// libpng reports errors through longjmp; this turns them into an exception with the file's name after the jump.
struct PngErrorState {
    // Armed by setjmp in DecodePngInto or EncodePngInto, and valid only while that function is
    // still running.
    std::jmp_buf jump;
    std::string message;
};

// libpng requires that its error handler does not return. The text is copied before the jump, so
// the caller can still read it once the libpng structures are destroyed.
void OnPngError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
    state->message = message;
    std::longjmp(state->jump, 1);
}

// Warnings are dropped, and libpng carries on with the picture.
void OnPngWarning(png_structp, png_const_charp) {}

// Read position over bytes owned by the caller, which must outlive the decoding.
struct ByteReader {
    std::span<const uint8_t> bytes;
    size_t offset = 0;
};

// libpng expects exactly count bytes or an error. With 10 bytes in all and 8 consumed, a request
// for 4 fails; png_error does not return, so the copy is not reached.
void ReadPngBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<ByteReader*>(png_get_io_ptr(png));
    if (reader->offset + count > reader->bytes.size()) png_error(png, "the data ends early");
    std::memcpy(out, reader->bytes.data() + reader->offset, count);
    reader->offset += count;
}

void WritePngBytes(png_structp png, png_bytep data, png_size_t count) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

// Nothing to flush, as the bytes are already in the vector. Passing null instead would let libpng
// use its default flush, which takes the io pointer for a C file.
void FlushPng(png_structp) {}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw GraphicsError(fmt::format("{}: cannot open the picture", path.string()));
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Keeps the fractional part, also for negatives: -0.25 becomes 0.75, and 1.0 becomes 0.
float Wrap01(float value) {
    return value - std::floor(value);
}

Vec4 ToUnit(Color32 colour) {
    return Vec4(colour.R, colour.G, colour.B, colour.A) / 255.0f;
}

// Copies the surface into a bitmap with straight alpha; the surface still belongs to the caller.
Bitmap FromCairoSurface(cairo_surface_t* surface) {
    // Cairo needs a flush before its pixel memory is read directly, or pending drawing may be
    // missing.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    // Rows may be padded, so they are stepped by stride in bytes and not by width.
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    Bitmap image(width, height);
    for (int row = 0; row < height; ++row) {
        // Cairo keeps the top row first, native-endian premultiplied ARGB.
        const auto* source = reinterpret_cast<const uint32_t*>(data + size_t(row) * size_t(stride));
        for (int x = 0; x < width; ++x) {
            const uint32_t argb = source[x];
            const uint32_t alpha = argb >> 24;
            auto unpremultiply = [alpha](uint32_t channel) {
                // Adding half of alpha rounds to nearest: channel 64 at alpha 128 gives (16320 +
                // 64) / 128 = 128. Alpha 0 has no colour to recover and would divide by zero.
                return alpha == 0 ? uint8_t(0) : uint8_t((channel * 255 + alpha / 2) / alpha);
            };
            image.SetPixel(x, height - 1 - row,
                           Color32(unpremultiply((argb >> 16) & 0xff), unpremultiply((argb >> 8) & 0xff),
                                   unpremultiply(argb & 0xff), uint8_t(alpha)));
        }
    }
    return image;
}

struct SvgRelease {
    // The handle is a GObject, so it is released by dropping a reference, not by delete.
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
/// An SVG document as librsvg read it, released with its owner.
using SvgDocument = std::unique_ptr<RsvgHandle, SvgRelease>;

/// Takes what librsvg answered for `what` (a file's name, or "SVG text"), or throws with librsvg's reason.
SvgDocument TakeSvg(RsvgHandle* handle, GError* error, const std::string& what) {
    if (!handle) {
        // The reason is copied out because the error that holds it is freed before the throw.
        std::string message = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        throw GraphicsError(fmt::format("{}: cannot read the SVG: {}", what, message));
    }
    return SvgDocument(handle);
}

// Draws the document stretched to exactly width by height. The handle is borrowed, and what only
// names the source in error messages.
Bitmap RasteriseSvgHandle(RsvgHandle* handle, int width, int height, const std::string& what) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cairo = cairo_create(surface);
    gdouble naturalWidth = 0.0;
    gdouble naturalHeight = 0.0;
    // Without a usable pixel size, for instance when the size is given in percentages, the view
    // box sets the proportions; without that the target size does, and the scale is then 1.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &naturalWidth, &naturalHeight) || naturalWidth <= 0.0 ||
        naturalHeight <= 0.0) {
        RsvgRectangle viewBox{};
        gboolean hasViewBox = FALSE;
        rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
        naturalWidth = hasViewBox ? viewBox.width : width;
        naturalHeight = hasViewBox ? viewBox.height : height;
    }
    // The axes scale separately: a 24 by 24 document drawn at 96 by 48 is scaled by 4 and by 2.
    // The viewport below is therefore given in the document's natural units.
    cairo_scale(cairo, width / naturalWidth, height / naturalHeight);
    RsvgRectangle viewport{0.0, 0.0, naturalWidth, naturalHeight};
    GError* error = nullptr;
    const bool drawn = rsvg_handle_render_document(handle, cairo, &viewport, &error);
    std::string message = error ? error->message : "";
    if (error) g_error_free(error);
    Bitmap image;
    // Pixels must be copied before the surface is destroyed below. A failed drawing throws only
    // after both Cairo objects are released.
    if (drawn) image = FromCairoSurface(surface);
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    if (!drawn) throw GraphicsError(fmt::format("{}: cannot draw the SVG: {}", what, message));
    return image;
}

} // namespace

// A zero or negative side gives no pixels, the state that the other methods test for with
// pixels.empty().
Bitmap::Bitmap(int width, int height, Color32 fill)
    : width(width), height(height), pixels(size_t(std::max(width, 0)) * size_t(std::max(height, 0)), fill) {}

// Blends the four texels around the point, treating the picture as a repeating tile.
Color Bitmap::SampleBilinear(float u, float v) const {
    // Also keeps the wrapping below from taking a remainder by zero.
    if (pixels.empty()) return Color::Clear();
    // Texel centres sit at (i + 0.5) / size, so the blend runs between the two nearest centres.
    const float x = Wrap01(u) * float(width) - 0.5f;
    const float y = Wrap01(v) * float(height) - 0.5f;
    const float x0 = std::floor(x);
    const float y0 = std::floor(y);
    const float fx = x - x0;
    const float fy = y - y0;
    // The second remainder handles negative indices. At u = 0 and width 4, x is -0.5, so the left
    // index -1 wraps to 3, the right one is 0, and fx is 0.5: an even mix of the last and first
    // columns.
    auto wrapX = [this](int i) { return ((i % width) + width) % width; };
    auto wrapY = [this](int i) { return ((i % height) + height) % height; };
    const int left = wrapX(int(x0));
    const int right = wrapX(int(x0) + 1);
    const int bottom = wrapY(int(y0));
    const int top = wrapY(int(y0) + 1);
    const Vec4 lower = glm::mix(ToUnit(Pixel(left, bottom)), ToUnit(Pixel(right, bottom)), fx);
    const Vec4 upper = glm::mix(ToUnit(Pixel(left, top)), ToUnit(Pixel(right, top)), fx);
    return ToColor(glm::mix(lower, upper, fy));
}

// Each side is halved rounding down but stays at least 1, so 5 by 1 becomes 2 by 1.
Bitmap Bitmap::HalfSize() const {
    Bitmap half(std::max(1, width / 2), std::max(1, height / 2));
    if (pixels.empty()) return half;
    // Where each texel of the half picture samples along one axis: the two source texels about its centre and the
    // share of the second in 256ths, as a GL texture unit weighs 8-bit texels.
    struct Tap {
        int Low;
        int High;
        int Share;
    };
    auto taps = [](int from, int to) {
        std::vector<Tap> list(static_cast<size_t>(to));
        for (int i = 0; i < to; ++i) {
            // Maps the centre of texel i back to source coordinates. From 4 to 2, texel 0 lands at
            // 0.5: texels 0 and 1 with share 128. From 5 to 2, it lands at 0.75, with share 192.
            const float centre = (float(i) + 0.5f) * float(from) / float(to) - 0.5f;
            const float low = std::floor(centre);
            // Clamping matters when a side is 1 texel long: the second tap would be texel 1, which
            // does not exist, and becomes 0.
            list[size_t(i)] = {std::clamp(int(low), 0, from - 1), std::clamp(int(low) + 1, 0, from - 1),
                               int(std::lround((centre - low) * 256.0f))};
        }
        return list;
    };
    // Each blend rounds to the nearest step, halves up; the rows are blended first.
    auto blend = [](int low, int high, int share) { return low + (((high - low) * share + 128) >> 8); };
    auto blendTexel = [&](Color32 low, Color32 high, int share) {
        return Color32(uint8_t(blend(low.R, high.R, share)), uint8_t(blend(low.G, high.G, share)),
                       uint8_t(blend(low.B, high.B, share)), uint8_t(blend(low.A, high.A, share)));
    };
    // Taps depend on one axis only, so they are worked out once and reused for each row and
    // column.
    const std::vector<Tap> columns = taps(width, half.width);
    const std::vector<Tap> rows = taps(height, half.height);
    for (int y = 0; y < half.height; ++y) {
        const Tap row = rows[size_t(y)];
        for (int x = 0; x < half.width; ++x) {
            const Tap column = columns[size_t(x)];
            // Rounding happens at every blend and affects the result. For a channel with 0 and 1
            // in the lower row and 0 and 0 in the upper, the rows give 1 and 0 and the final blend
            // 1, while a single average of 0.25 would round to 0.
            const Color32 lower = blendTexel(Pixel(column.Low, row.Low), Pixel(column.High, row.Low), column.Share);
            const Color32 upper = blendTexel(Pixel(column.Low, row.High), Pixel(column.High, row.High), column.Share);
            half.SetPixel(x, y, blendTexel(lower, upper, row.Share));
        }
    }
    return half;
}

Bitmap Bitmap::LoadPng(const std::filesystem::path& path) {
    // Outside the try block because its error already carries the path.
    const std::vector<uint8_t> bytes = ReadFile(path);
    try {
        return DecodePng(bytes);
    } catch (const GraphicsError& error) {
        // DecodePng knows nothing of the file, so its error is thrown again with the path in
        // front.
        throw GraphicsError(fmt::format("{}: {}", path.string(), error.what()));
    }
}

namespace {

// The libpng calls live in functions whose only locals are plain pointers: a longjmp back into them must not
// skip destructors, and everything they fill belongs to the caller.
bool DecodePngInto(std::span<const uint8_t> bytes, PngErrorState* errors, int* width, int* height,
                   std::vector<Color32>* pixels, std::vector<png_bytep>* rows) {
    // The errors pointer comes back to OnPngError through png_get_error_ptr.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, errors, OnPngError, OnPngWarning);
    png_infop info = png_create_info_struct(png);
    ByteReader reader{bytes};
    // Returns 0 when armed; a later libpng error lands here again with 1. It must come before the
    // reading calls, which can fail.
    if (setjmp(errors->jump)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, ReadPngBytes);
    png_read_info(png, info);
    // Every input form becomes 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // Opaque alpha is added only where the picture has none; transparency that png_set_expand
    // turned into alpha is kept.
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the conversions to the row layout, so it must follow them and precede the reading of
    // rows into four-byte pixels.
    png_read_update_info(png, info);
    *width = int(png_get_image_width(png, info));
    *height = int(png_get_image_height(png, info));
    pixels->assign(size_t(*width) * size_t(*height), Color32(0, 0, 0, 0));
    rows->resize(size_t(*height));
    // Points file rows at storage in reverse, which flips the picture without a second copy: at
    // height 3, file row 0 fills stored row 2. The pixel vector must not be resized after this, or
    // the pointers would dangle.
    for (int row = 0; row < *height; ++row) {
        (*rows)[size_t(row)] = reinterpret_cast<png_bytep>(&(*pixels)[size_t(*height - 1 - row) * size_t(*width)]);
    }
    png_read_image(png, rows->data());
    // Reads on to the closing chunk, so data cut off after the last pixel row is also reported.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Counterpart of DecodePngInto: false means that errors holds the message, and out may then
// contain a partial stream.
bool EncodePngInto(const Color32* pixels, int width, int height, PngErrorState* errors, std::vector<uint8_t>* out,
                   std::vector<png_const_bytep>* rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, errors, OnPngError, OnPngWarning);
    png_infop info = png_create_info_struct(png);
    if (setjmp(errors->jump)) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, WritePngBytes, FlushPng);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    rows->resize(size_t(height));
    // Lists the stored rows from last to first, because PNG wants the top row first.
    for (int row = 0; row < height; ++row) {
        (*rows)[size_t(row)] = reinterpret_cast<png_const_bytep>(&pixels[size_t(height - 1 - row) * size_t(width)]);
    }
    png_write_image(png, const_cast<png_bytepp>(rows->data()));
    // Writes the closing chunk, without which the stream is incomplete.
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

Bitmap Bitmap::DecodePng(std::span<const uint8_t> bytes) {
    // The length is tested first so that the signature check does not read past a short or empty
    // input.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) throw GraphicsError("not a PNG picture");
    PngErrorState errors;
    Bitmap image;
    std::vector<png_bytep> rows;
    // Fills the bitmap's own fields directly. On failure they may be half filled, but the local
    // image is dropped by the throw.
    if (!DecodePngInto(bytes, &errors, &image.width, &image.height, &image.pixels, &rows)) {
        throw GraphicsError(fmt::format("broken PNG: {}", errors.message));
    }
    return image;
}

void Bitmap::SavePng(const std::filesystem::path& path) const {
    // Encoding comes before opening: the open empties an existing file, so an empty picture or a
    // failed encoding throws while the old file is still intact.
    const std::vector<uint8_t> bytes = EncodePng();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Catches a failed open as well as a failed write, since writing to a stream that did not open
    // leaves it failed.
    if (!file) throw GraphicsError(fmt::format("{}: cannot write the picture", path.string()));
}

std::vector<uint8_t> Bitmap::EncodePng() const {
    // PNG does not allow a zero width or height.
    if (pixels.empty()) throw GraphicsError("cannot write an empty picture as PNG");
    PngErrorState errors;
    std::vector<uint8_t> out;
    std::vector<png_const_bytep> rows;
    if (!EncodePngInto(pixels.data(), width, height, &errors, &out, &rows)) {
        throw GraphicsError(fmt::format("cannot encode PNG: {}", errors.message));
    }
    return out;
}

Bitmap Bitmap::RasteriseSvg(const std::filesystem::path& path, int width, int height) {
    // GLib expects the error pointer to be null before the call.
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
    // Takes ownership at once, so the handle is released even if the drawing throws.
    const SvgDocument document = TakeSvg(handle, error, path.string());
    return RasteriseSvgHandle(document.get(), width, height, path.string());
}

Vec2 Bitmap::SvgSize(const std::filesystem::path& path) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
    const SvgDocument document = TakeSvg(handle, error, path.string());
    gdouble width = 0.0;
    gdouble height = 0.0;
    // Unlike the drawing path, this does not fall back to the view box: a document without a size
    // in pixels is an error.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(document.get(), &width, &height))
        throw GraphicsError(fmt::format("{}: the SVG declares no size", path.string()));
    return {float(width), float(height)};
}

Bitmap Bitmap::RasteriseSvgText(std::string_view svg, int width, int height) {
    constexpr const char* What = "SVG text";
    GError* error = nullptr;
    // The length is passed along, so the text needs no terminating zero.
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    const SvgDocument document = TakeSvg(handle, error, What);
    return RasteriseSvgHandle(document.get(), width, height, What);
}

} // namespace engine
