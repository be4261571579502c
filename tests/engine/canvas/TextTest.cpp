/*
 * Checks how text labels turn their fields into glyph meshes and when they rebuild them. Each test
 * puts a label under the fixture's canvas, writes its public fields directly and runs a frame, in
 * which the UI pass notices the difference and rebuilds. The rebuild counter, layout, mesh and
 * batches are then read back, so those reads depend on a Step having run after the write.
 */
#include "UiFixture.h"

#include "engine/assets/Assets.h"
#include "engine/canvas/Fitters.h"
#include "engine/canvas/Text.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextSystem.h"

#include <functional>
#include <utility>

using namespace engine;
using testsupport::UiFixture;

namespace {

class TextWidget : public UiFixture {
protected:
    // The text system goes into the world before a test body creates its label, because glyph
    // atlas and preferred widths come from it.
    TextWidget() {
        Assets assets({SKARVOLE_SOURCE_ASSETS});
        world.Set(std::make_shared<TextSystem>(FontLibrary::FromAssets(assets)));
    }
};

TEST_F(TextWidget, GlyphQuadsFillTheRectangleFromTheLayoutAndFollowTheirField) {
    auto* label = Widget<Text>("Label", root, {100, 50}, {200, 60});
    label->Content = "Drift";
    label->Size = 40;
    Step();
    const VertexList& mesh = label->Mesh();
    // A glyph quad is two triangles, hence six indices for each.
    ASSERT_EQ(mesh.Indices.size(), label->Layout().Quads.size() * 6);
    EXPECT_EQ(label->Layout().CharacterCount, 5);
    for (const UiVertex& vertex : mesh.Vertices) {
        EXPECT_GE(vertex.Position.x, -1.0f);
        EXPECT_LE(vertex.Position.y, 60.0f + 1.0f) << "top-aligned text stays inside the box";
    }
    EXPECT_EQ(ui->Batches().at(0).Texture, Text::AtlasTexture);

    // Comparing with a count taken here leaves out however many builds the first frame needed.
    int built = label->RebuildCount();
    label->Content = "Drift king"; // Written directly: the next UI pass still picks it up.
    Step();
    EXPECT_EQ(label->RebuildCount(), built + 1);
    EXPECT_EQ(label->Layout().CharacterCount, 10);
}

TEST_F(TextWidget, EveryLayoutFieldWrittenDirectlyRebuildsOnceAndAQuietFrameNothing) {
    auto* label = Widget<Text>("Label", root, {100, 50}, {200, 60});
    label->Content = "Lap 1/3";
    Step();
    // The changes pile up on one label, so an entry must differ from the value left by those
    // before it, or no rebuild would follow. Going from "Lap 2/3" to "Lap 3/3" keeps seven
    // characters, which a check of the length alone would miss.
    const std::pair<const char*, std::function<void(Text&)>> changes[] = {
        {"content", [](Text& text) { text.Content = "Lap 2/3"; }},
        {"content of the same length", [](Text& text) { text.Content = "Lap 3/3"; }},
        {"font", [](Text& text) { text.Font = "Display"; }},
        {"size", [](Text& text) { text.Size = 33.5f; }},
        {"bold", [](Text& text) { text.Bold = true; }},
        {"italic", [](Text& text) { text.Italic = true; }},
        {"alignment", [](Text& text) { text.AlignHorizontal = HorizontalAlignment::Right; }},
        {"vertical alignment", [](Text& text) { text.AlignVertical = VerticalAlignment::Bottom; }},
        {"overflow", [](Text& text) { text.OverflowHorizontal = HorizontalOverflow::Overflow; }},
        {"vertical overflow", [](Text& text) { text.OverflowVertical = VerticalOverflow::Truncate; }},
        {"line spacing", [](Text& text) { text.LineSpacing = 1.25f; }},
        {"best fit", [](Text& text) { text.BestFit = true; }},
        {"best fit floor", [](Text& text) { text.BestFitMinSize = 12; }},
        {"best fit ceiling", [](Text& text) { text.BestFitMaxSize = 38; }},
        {"markup", [](Text& text) { text.Markup = false; }},
        {"visual order", [](Text& text) { text.VisualOrder = true; }},
        {"outline", [](Text& text) { text.OutlineWidth = 2; }},
        {"outline alpha alone", [](Text& text) { text.OutlineColour.a = 0.5f; }},
        {"visible characters", [](Text& text) { text.MaxVisibleCharacters = 4; }},
    };
    for (const auto& [what, change] : changes) {
        const int built = label->RebuildCount();
        change(*label);
        Step();
        EXPECT_EQ(label->RebuildCount(), built + 1) << what;
        // The second frame has no write before it, so a rebuild here would mean that the label
        // failed to remember what it last built from.
        Step();
        EXPECT_EQ(label->RebuildCount(), built + 1) << what << ": nothing changed since";
    }
}

TEST_F(TextWidget, AFitterTakesTheTextsPreferredWidth) {
    // The box starts 10 wide, so a width above 60 has to come from the fitter and not from the
    // rectangle given here.
    auto* label = Widget<Text>("Label", root, {0, 0}, {10, 60});
    label->Content = "Garage";
    label->OverflowHorizontal = HorizontalOverflow::Overflow;
    auto* fitter = label->GetObject().AddComponent<ContentSizeFitter>();
    fitter->HorizontalFit = ContentSizeFitter::Fit::PreferredSize;
    Step();
    float width = label->GetRectTransform()->Size().x;
    EXPECT_GT(width, 60.0f);
    EXPECT_FLOAT_EQ(width, world.Get<TextSystem>()->PreferredWidth("Garage", label->Settings()));
}

} // namespace
