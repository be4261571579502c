/*
 * Keeps a text's glyph mesh in step with its fields. In the late frame the layout inputs are
 * packed into a byte key and compared with the key of the last build; a difference marks the
 * graphic dirty. The rebuild has the world's text system lay out the content and turns each quad
 * it returns into four tinted vertices. Preferred sizes ask the same text system directly, and
 * without one the text measures zero and builds no quads.
 */
#include "engine/canvas/Text.h"

#include "engine/canvas/RectTransform.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"
#include "engine/text/TextSystem.h"

#include <string>
#include <type_traits>

namespace engine {

COMPONENT(Text, BASE(Graphic),
          FIELDS(Content, Font, Size, Bold, Italic, AlignHorizontal, AlignVertical, OverflowHorizontal,
                 OverflowVertical, LineSpacing, BestFit, BestFitMinSize, BestFitMaxSize, Markup, VisualOrder,
                 OutlineWidth, OutlineColour, MaxVisibleCharacters));

namespace {

TextSystem* Typesetter() {
    World* world = World::TryCurrent();
    return world ? world->Get<TextSystem>() : nullptr;
}

Color32 ToColor32(const glm::vec4& colour) {
    glm::u8vec4 bytes = ToColour32(colour);
    return Color32{bytes.r, bytes.g, bytes.b, bytes.a};
}

} // namespace

void Text::SetText(std::string_view text) {
    // Setting the same content again costs one comparison and causes no rebuild.
    if (Content == text) return;
    Content = std::string(text);
    SetDirty();
}

// A new field that affects the layout belongs both here and in WriteLayoutKey: left out here, the
// text system does not see it; left out there, writing the field directly does not trigger a
// rebuild.
TextSettings Text::Settings() const {
    TextSettings settings;
    settings.Font = Font;
    settings.Size = Size;
    settings.Bold = Bold;
    settings.Italic = Italic;
    settings.AlignHorizontal = AlignHorizontal;
    settings.AlignVertical = AlignVertical;
    settings.OverflowHorizontal = OverflowHorizontal;
    settings.OverflowVertical = OverflowVertical;
    settings.LineSpacing = LineSpacing;
    settings.BestFit = BestFit;
    settings.BestFitMinSize = BestFitMinSize;
    settings.BestFitMaxSize = BestFitMaxSize;
    settings.Markup = Markup;
    settings.VisualOrder = VisualOrder;
    settings.OutlineWidth = OutlineWidth;
    settings.OutlineColour = ToColor32(OutlineColour);
    settings.MaxVisibleCharacters = MaxVisibleCharacters;
    return settings;
}

float Text::PreferredSize(int axis) const {
    TextSystem* typesetter = Typesetter();
    if (!typesetter || Content.empty()) return 0.0f;
    if (axis == 0) return typesetter->PreferredWidth(Content, Settings());
    // The height depends on where lines wrap, so it is asked for at the rectangle's current width,
    // which has to be settled before this call.
    RectTransform* rect = GetRectTransform();
    float width = rect ? rect->Size().x : 0.0f;
    return typesetter->PreferredHeight(Content, Settings(), width);
}

namespace {

// Appends one plain field at a time, so no padding between members enters the comparison. The
// assertion keeps out types such as std::string, whose raw bytes would hold a pointer instead of
// the characters.
template <class Field>
void AppendBytes(std::string& key, const Field& value) {
    static_assert(std::is_trivially_copyable_v<Field>);
    key.append(reinterpret_cast<const char*>(&value), sizeof(Field));
}

/// Everything the layout depends on besides the colour, which the graphic checks itself, as raw bytes: every text
/// on screen is checked each frame, and formatting the numbers each time cost more than all the rest of it.
void WriteLayoutKey(const Text& text, std::string& key) {
    key.clear();
    // Each name goes with its length, so that no two pairs of names read the same.
    AppendBytes(key, text.Content.size());
    key += text.Content;
    AppendBytes(key, text.Font.size());
    key += text.Font;
    AppendBytes(key, text.Size);
    AppendBytes(key, text.Bold);
    AppendBytes(key, text.Italic);
    AppendBytes(key, text.AlignHorizontal);
    AppendBytes(key, text.AlignVertical);
    AppendBytes(key, text.OverflowHorizontal);
    AppendBytes(key, text.OverflowVertical);
    AppendBytes(key, text.LineSpacing);
    AppendBytes(key, text.BestFit);
    AppendBytes(key, text.BestFitMinSize);
    AppendBytes(key, text.BestFitMaxSize);
    AppendBytes(key, text.Markup);
    AppendBytes(key, text.VisualOrder);
    AppendBytes(key, text.OutlineWidth);
    for (int channel = 0; channel < 4; ++channel)
        AppendBytes(key, text.OutlineColour[channel]);
    AppendBytes(key, text.MaxVisibleCharacters);
}

} // namespace

std::string Text::BuildKey() const {
    std::string key;
    WriteLayoutKey(*this, key);
    return key;
}

void Text::OnLateFrame() {
    // Fields written directly (data, animation, the game) still reach the mesh.
    thread_local std::string key;
    // The buffer is shared by the texts of a thread and refilled for each, so an unchanged text
    // normally needs no new allocation. builtKey is left alone here: it changes only when the mesh
    // is built.
    WriteLayoutKey(*this, key);
    if (key != builtKey) SetDirty();
}

void Text::OnBuildMesh(VertexList& mesh) {
    // Recorded before the early return below, so that an empty text, or one without a rectangle,
    // is not marked dirty again every frame.
    builtKey = BuildKey();
    // Cleared first, so that Layout() does not go on giving the old quads when the build stops
    // early.
    layout = TextLayout();
    TextSystem* typesetter = Typesetter();
    RectTransform* rect = GetRectTransform();
    if (!typesetter || !rect || Content.empty()) return;
    Rect box = DrawingRect();
    layout = typesetter->Layout(Content, Settings(), box.Size());
    glm::vec4 tint = Color * Tint();
    for (const TextQuad& quad : layout.Quads) {
        glm::vec4 quadColour(quad.Colour.R, quad.Colour.G, quad.Colour.B, quad.Colour.A);
        // Quad colours are in 0..255 and the tint is a factor, so they are scaled first: a channel
        // of 255 under a tint of 0.5 comes to 0.5.
        glm::u8vec4 colour = ToColour32(quadColour / 255.0f * tint);
        // All four corners carry the same page, so interpolation leaves it constant across the
        // quad.
        glm::vec2 page(float(quad.Page), 0.0f);
        auto corner = [&](glm::vec2 position, glm::vec2 uv) {
            UiVertex vertex;
            // Quad positions count from the box's low corner: with the box at -50, -20 a corner at
            // 10, 4 lands at -40, -16.
            vertex.Position = {box.Min() + position, 0.0f};
            vertex.Uv0 = uv;
            vertex.Uv1 = page;
            vertex.Color = colour;
            return vertex;
        };
        mesh.AddQuad(corner(quad.Min, quad.UvMin), corner({quad.Min.x, quad.Max.y}, {quad.UvMin.x, quad.UvMax.y}),
                     corner(quad.Max, quad.UvMax), corner({quad.Max.x, quad.Min.y}, {quad.UvMax.x, quad.UvMin.y}));
    }
}

} // namespace engine
