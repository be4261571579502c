/*
 * Gives the text tests one shared font library and a way to save pictures through libpng.
 */
#include "engine/text/TextTestSupport.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace texttest {

engine::FontLibrary& Fonts() {
    // Loaded on the first call and kept until the program ends, so the returned reference stays
    // valid for all tests. If loading throws, the next call tries again.
    static std::unique_ptr<engine::FontLibrary> fonts =
        engine::FontLibrary::Load(std::string(SKARVOLE_SOURCE_ASSETS) + "/texts/Fonts.yaml");
    return *fonts;
}

// A minimal PNG writer for test pictures only.
std::string WritePng(const std::string& name, const engine::TextPixels& pixels) {
    const std::filesystem::path folder = SKARVOLE_TEST_PICTURES;
    std::filesystem::create_directories(folder);
    const std::string path = (folder / name).string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, which skips the rest of the function. The PNG
    // structures and the file are therefore released before throwing.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        throw std::runtime_error("libpng failed on " + path);
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, pixels.Width, pixels.Height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = 0; row < pixels.Height; ++row) {
        // Rows follow each other without padding, so row r starts at r * Width * 4 bytes.
        png_write_row(png, pixels.Rgba.data() + static_cast<size_t>(row) * pixels.Width * 4);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return path;
}

} // namespace texttest
