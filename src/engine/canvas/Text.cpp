#include "engine/canvas/Text.h"

#include "engine/canvas/RectTransform.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"
#include "engine/text/TextSystem.h"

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
    if (Content == text) return;
    Content = std::string(text);
    SetDirty();
}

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
    RectTransform* rect = GetRectTransform();
    float width = rect ? rect->Size().x : 0.0f;
    return typesetter->PreferredHeight(Content, Settings(), width);
}

std::string Text::BuildKey() const {
    // Everything the layout depends on besides the colour, which the graphic checks itself.
    return fmt::format("{}|{}|{}|{}{}|{}{}{}{}|{}|{}{}{}|{}{}|{}|{},{},{},{}|{}", Content, Font, Size, Bold, Italic,
                       int(AlignHorizontal), int(AlignVertical), int(OverflowHorizontal), int(OverflowVertical),
                       LineSpacing, BestFit, BestFitMinSize, BestFitMaxSize, Markup, VisualOrder, OutlineWidth,
                       OutlineColour.r, OutlineColour.g, OutlineColour.b, OutlineColour.a, MaxVisibleCharacters);
}

void Text::OnLateFrame() {
    // Fields written directly (data, animation, the game) still reach the mesh.
    if (BuildKey() != builtKey) SetDirty();
}

void Text::OnBuildMesh(VertexList& mesh) {
    builtKey = BuildKey();
    layout = TextLayout();
    TextSystem* typesetter = Typesetter();
    RectTransform* rect = GetRectTransform();
    if (!typesetter || !rect || Content.empty()) return;
    Rect box = DrawingRect();
    layout = typesetter->Layout(Content, Settings(), box.Size());
    glm::vec4 tint = Color * Tint();
    for (const TextQuad& quad : layout.Quads) {
        glm::vec4 quadColour(quad.Colour.R, quad.Colour.G, quad.Colour.B, quad.Colour.A);
        glm::u8vec4 colour = ToColour32(quadColour / 255.0f * tint);
        glm::vec2 page(float(quad.Page), 0.0f);
        auto corner = [&](glm::vec2 position, glm::vec2 uv) {
            UiVertex vertex;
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
