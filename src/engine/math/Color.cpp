/*
 * Converts colours between float channels, bytes, hex text and HSV, and blends them. Bytes enter
 * through FromBytes, which hex parsing also uses, and leave through the Color32 constructor, which
 * clamps. The HSV pair shares one layout, a hue circle cut into six sectors, so a change to one
 * direction must be matched in the other.
 */
#include "engine/math/Color.h"

#include "engine/math/Scalar.h"

namespace engine {

Color Color::FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    constexpr float byteScale = 1.0f / 255.0f;
    return {r * byteScale, g * byteScale, b * byteScale, a * byteScale};
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

bool Color::TryParseHex(std::string_view text, Color& result) {
    if (text.starts_with('#')) text.remove_prefix(1);
    const size_t length = text.size();
    if (length != 6 && length != 8) return false;
    // Alpha starts at 255, so six digits give an opaque colour.
    uint8_t channels[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < length; i += 2) {
        const int high = HexDigit(text[i]);
        // The length is 6 or 8, so i + 1 stays inside the text.
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        channels[i / 2] = uint8_t(high * 16 + low);
    }
    // Written only after every digit has passed, so a failed parse leaves result alone.
    result = FromBytes(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

Color Color::FromHsv(float hue, float saturation, float value) {
    const float sector = Repeat(hue, 1.0f) * 6.0f;
    // Guards against a sector that reaches 6. Hue 0.25 at full saturation and value gives sector
    // 1.5, index 1 and falling 0.5, so the colour is (0.5, 1, 0).
    const int index = Min(int(sector), 5);
    const float within = sector - float(index);
    const float lowest = value * (1.0f - saturation);
    const float falling = value * (1.0f - saturation * within);
    const float rising = value * (1.0f - saturation * (1.0f - within));
    switch (index) {
    case 0:
        return {value, rising, lowest};
    case 1:
        return {falling, value, lowest};
    case 2:
        return {lowest, value, rising};
    case 3:
        return {lowest, falling, value};
    case 4:
        return {rising, lowest, value};
    default:
        return {value, lowest, falling};
    }
}

void Color::ToHsv(float& hue, float& saturation, float& value) const {
    const float highest = Max(R, Max(G, B));
    const float lowest = Min(R, Min(G, B));
    const float range = highest - lowest;
    value = highest;
    saturation = highest > 0.0f ? range / highest : 0.0f;
    // Greys have no hue; this also avoids dividing by a zero range.
    if (range <= 0.0f) {
        hue = 0.0f;
        return;
    }
    float sixths;
    if (highest == R) {
        sixths = (G - B) / range;
    } else if (highest == G) {
        sixths = 2.0f + (B - R) / range;
    } else {
        sixths = 4.0f + (R - G) / range;
    }
    // With red highest and blue above green, sixths is negative: (1, 0, 0.5) gives -0.5, which
    // wraps to about 0.917.
    hue = Repeat(sixths / 6.0f, 1.0f);
}

float Color::Value() const {
    return Max(R, Max(G, B));
}

Color Lerp(Color a, Color b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

Color LerpUnclamped(Color a, Color b, float t) {
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, a.A + (b.A - a.A) * t};
}

// Clamping must precede the cast: 1.2 would scale to 306 and wrap to 50 in a byte.
Color32::Color32(Color color)
    : R(uint8_t(RoundToInt(Clamp01(color.R) * 255.0f))), G(uint8_t(RoundToInt(Clamp01(color.G) * 255.0f))),
      B(uint8_t(RoundToInt(Clamp01(color.B) * 255.0f))), A(uint8_t(RoundToInt(Clamp01(color.A) * 255.0f))) {}

} // namespace engine
