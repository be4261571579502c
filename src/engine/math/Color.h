#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

struct Color32;

/// A colour with float channels, normally in [0, 1] (brighter values are allowed for lighting).
struct Color {
    float R = 0.0f;
    float G = 0.0f;
    float B = 0.0f;
    float A = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1.0f) : R(r), G(g), B(b), A(a) {}

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }

    /// Channels of 0..255 mapped to 0..1.
    static Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
    /// Parses "#RRGGBB" or "#RRGGBBAA" (the "#" is optional); anything else gives false.
    static bool TryParseHex(std::string_view text, Color& result);
    /// Hue, saturation and value each in [0, 1] (hue wraps) to an opaque colour.
    static Color FromHsv(float hue, float saturation, float value);
    /// Hue, saturation and value of the colour, each in [0, 1]; value is the largest channel.
    void ToHsv(float& hue, float& saturation, float& value) const;
    float Value() const;

    Color WithAlpha(float alpha) const { return {R, G, B, alpha}; }

    constexpr bool operator==(const Color&) const = default;
};

constexpr Color operator*(Color a, Color b) {
    return {a.R * b.R, a.G * b.G, a.B * b.B, a.A * b.A};
}
constexpr Color operator*(Color c, float f) {
    return {c.R * f, c.G * f, c.B * f, c.A * f};
}
constexpr Color operator+(Color a, Color b) {
    return {a.R + b.R, a.G + b.G, a.B + b.B, a.A + b.A};
}
constexpr Color operator-(Color a, Color b) {
    return {a.R - b.R, a.G - b.G, a.B - b.B, a.A - b.A};
}

/// Channel-wise blend, t clamped to [0, 1].
Color Lerp(Color a, Color b, float t);
Color LerpUnclamped(Color a, Color b, float t);

/// A colour with 8-bit channels, as vertices and pictures store it.
struct Color32 {
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;
    uint8_t A = 255;

    constexpr Color32() = default;
    constexpr Color32(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) : R(r), G(g), B(b), A(a) {}
    /// Each channel clamped to [0, 1], scaled to 255 and rounded to nearest.
    explicit Color32(Color color);

    Color ToColor() const { return Color::FromBytes(R, G, B, A); }

    constexpr bool operator==(const Color32&) const = default;
};

} // namespace engine
