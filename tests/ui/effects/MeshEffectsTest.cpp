/*
 * Checks the vertices that mesh images and mesh effects produce. Each test places widgets of known
 * size on the fixture's canvas, calls Rebuild and compares positions, colours and texture
 * coordinates with values worked out by hand. MeshImage is tested for its colours, fitting and
 * sliced borders; the effects are tested by what they make of a plain Graphic's quad. Effects that
 * follow another object, such as a mask or a parent highlight, also need frames to be stepped
 * between the change and the check.
 */
#include "engine/canvas/UiFixture.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Image.h"
#include "engine/graphics/Mesh.h"
#include "ui/ColorSet.h"
#include "ui/effects/FlipEffect.h"
#include "ui/effects/MaskedColorEffect.h"
#include "ui/effects/MeshImage.h"
#include "ui/effects/UIHighlightable.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {

Asset<SimpleColor> SharedColour(Color colour) {
    auto made = std::make_shared<SimpleColor>();
    made->color = colour;
    return Asset<SimpleColor>("colour", made);
}

// The order of the colours matters, as a vertex picks its entry by position in this list.
Asset<SimpleColorSet> Palette(std::vector<Color> colours) {
    auto made = std::make_shared<SimpleColorSet>();
    made->Colors = std::move(colours);
    return Asset<SimpleColorSet>("palette", made);
}

/// A mesh of one quad, triangles (0, 1, 2) and (2, 3, 0).
Asset<Mesh> QuadMesh(std::vector<glm::vec3> corners, std::vector<glm::vec2> uv0 = {}, std::vector<glm::vec2> uv1 = {}) {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetPositions(std::move(corners));
    // An empty list leaves the channel unset instead of storing an empty one.
    if (!uv0.empty()) mesh->SetUv0(std::move(uv0));
    if (!uv1.empty()) mesh->SetUv1(std::move(uv1));
    mesh->SetIndices({0, 1, 2, 2, 3, 0});
    return Asset<Mesh>("quad", mesh);
}

// Returns 1e9 for a mesh without vertices, so a comparison with a real edge fails instead of
// passing by chance.
float MinX(const VertexList& mesh) {
    float low = 1e9f;
    for (const UiVertex& vertex : mesh.Vertices)
        low = std::min(low, vertex.Position.x);
    return low;
}

using MeshImages = testsupport::UiFixture;

TEST_F(MeshImages, WithoutAMeshItDrawsOneQuadInItsBaseColour) {
    auto* image = Widget<MeshImage>("Fill", root, {10, 10}, {100, 20});
    image->Color = {1.0f, 0.0f, 0.0f, 1.0f};
    image->Rebuild();
    ASSERT_EQ(image->Mesh().Vertices.size(), 4u);
    EXPECT_EQ(image->Mesh().Vertices[0].Color, glm::u8vec4(255, 0, 0, 255)) << "the widget's colour";
    // Positions are relative to the widget: its place at (10, 10) does not appear, only its size.
    EXPECT_EQ(image->Mesh().Vertices[2].Position, glm::vec3(100, 20, 0));

    image->SetSColor(SharedColour({0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(image->Dirty());
    image->Rebuild();
    EXPECT_EQ(image->Mesh().Vertices[0].Color, glm::u8vec4(0, 0, 255, 255)) << "the shared colour wins";
}

TEST_F(MeshImages, EachVertexTakesThePaletteEntryItsUPicksAndUOfOneTakesTheLast) {
    auto* image = Widget<MeshImage>("Fill", root, {0, 0}, {100, 100});
    // With two entries, u below 0.5 picks the first and the rest picks the second. A u of 1 would
    // land just past the end, at index 2, and has to be held at 1.
    const std::pair<float, int> picks[] = {{0.0f, 0}, {0.49f, 0}, {0.5f, 1}, {1.0f, 1}};
    std::vector<glm::vec2> uv;
    for (const auto& pick : picks)
        uv.emplace_back(pick.first, 0.0f);
    image->SetMesh(QuadMesh({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, uv));
    image->SetUvMappedColors(Palette({{1, 0, 0, 1}, {0, 1, 0, 1}}));
    // White at half alpha leaves the palette's hues alone and scales only their opacity: 0.5 of
    // 255 rounds to 128.
    image->SetSColor(SharedColour({1.0f, 1.0f, 1.0f, 0.5f}));
    image->Rebuild();
    const glm::u8vec4 entries[] = {{255, 0, 0, 128}, {0, 255, 0, 128}};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(image->Mesh().Vertices[i].Color, entries[picks[i].second]) << "u " << picks[i].first;
}

TEST_F(MeshImages, AFittedMeshFillsItsRectangleOrKeepsItsShapeCentred) {
    auto* image = Widget<MeshImage>("Shape", root, {0, 0}, {200, 100});
    // A 10 by 10 square centred on the origin, so fitting has to both move and scale it.
    image->SetMesh(QuadMesh({{-5, -5, 0}, {-5, 5, 0}, {5, 5, 0}, {5, -5, 0}}));
    image->Rebuild();
    EXPECT_EQ(image->Mesh().Vertices[0].Position, glm::vec3(0, 0, 0));
    EXPECT_EQ(image->Mesh().Vertices[2].Position, glm::vec3(200, 100, 0));
    // The smaller scale wins: 100 / 10 = 10 rather than 200 / 10 = 20. The square becomes 100
    // wide, and the 100 left over is split into 50 on either side.
    image->PreserveAspect = true;
    image->Rebuild();
    EXPECT_EQ(image->Mesh().Vertices[0].Position, glm::vec3(50, 0, 0)) << "height-limited and centred";
    EXPECT_EQ(image->Mesh().Vertices[2].Position, glm::vec3(150, 100, 0));
}

TEST_F(MeshImages, SlicedBordersKeepTheirWidthWhileTheMiddleStretches) {
    // A bar from -50 to 50 whose ends, 10 wide, are tagged left and right.
    auto mesh = std::make_shared<Mesh>();
    // Vertices 0 to 3 form the lower edge from left to right, and 4 to 7 the upper edge in the
    // same order.
    mesh->SetPositions({{-50, -10, 0},
                        {-40, -10, 0},
                        {40, -10, 0},
                        {50, -10, 0},
                        {-50, 10, 0},
                        {-40, 10, 0},
                        {40, 10, 0},
                        {50, 10, 0}});
    // An x of -1 ties a vertex to the left border and 2 to the right one. The 0.5 in y ties it to
    // neither top nor bottom, so the height simply stretches from 20 to 40.
    const std::vector<glm::vec2> tags = {{-1, 0.5f}, {-1, 0.5f}, {2, 0.5f}, {2, 0.5f},
                                         {-1, 0.5f}, {-1, 0.5f}, {2, 0.5f}, {2, 0.5f}};
    mesh->SetIndices({0, 1, 5, 5, 4, 0, 1, 2, 6, 6, 5, 1, 2, 3, 7, 7, 6, 2});
    auto* image = Widget<MeshImage>("Bar", root, {0, 0}, {300, 40});
    image->Type = ImageType::Sliced;
    image->SetBordersLTRB({12, 0, 12, 0});
    image->SetMesh(Asset<Mesh>("bar", mesh));
    image->Rebuild();
    EXPECT_FLOAT_EQ(MinX(image->Mesh()), 0.0f) << "untagged, without second coordinates: fitted";
    // Fitted, the bar is scaled by 300 / 100 = 3, which turns the end's width of 10 into 30
    // instead of the requested 12.
    EXPECT_FLOAT_EQ(image->Mesh().Vertices[1].Position.x, 30.0f);

    // The mesh is changed in place while the image holds it; the next Rebuild picks up the tags
    // without another SetMesh.
    mesh->SetUv1(tags);
    image->Rebuild();
    // Left end from 0 to 12, right end from 300 - 12 = 288 to 300; the middle takes all the
    // remaining width.
    const float expected[] = {0, 12, 288, 300};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(image->Mesh().Vertices[i].Position.x, expected[i], 1e-3f) << "vertex " << i;
    EXPECT_NEAR(image->Mesh().Vertices[4].Position.y, 40.0f, 1e-3f);
}

TEST_F(MeshImages, ANewMeshShowsOnlyFromTheNextRebuild) {
    auto* image = Widget<MeshImage>("Shape", root, {0, 0}, {100, 100});
    // Clears the dirty flag first, so the check below sees the effect of SetMesh alone.
    image->Rebuild();
    image->SetMesh(QuadMesh({{0, 0, 0}, {0, 2, 0}, {1, 2, 0}, {1, 0, 0}}));
    // Unlike SetSColor, SetMesh does not ask for a redraw. Code that swaps the mesh has to rebuild
    // or mark the image itself.
    EXPECT_FALSE(image->Dirty());
    EXPECT_EQ(image->Mesh().Vertices.size(), 4u);
}

/// A 100x20 label over a mask from x 30 to 60 of the same canvas.
class MaskedColours : public testsupport::UiFixture {
protected:
    void SetUp() override {
        label = Widget<Graphic>("Label", root, {0, 0}, {100, 20});
        label->Color = {1, 1, 1, 1};
        mask = Box("Fill", root, {30, 0}, {30, 20});
        fill = mask->GetObject().AddComponent<Image>();
        effect = label->GetObject().AddComponent<MaskedColorEffect>();
        effect->mask = Ref<RectTransform>(mask);
        // At scale 1 the coloured band is as wide as the mask, from 30 to 60.
        effect->maskScale = {1, 1};
        effect->maskedColor = SharedColour({0, 0, 0, 1});
        // Runs a frame with the effect fully set up before a test rebuilds the label.
        Step();
    }
    Graphic* label = nullptr;
    RectTransform* mask = nullptr;
    Image* fill = nullptr;
    MaskedColorEffect* effect = nullptr;
};

TEST_F(MaskedColours, TheLabelShowsTheMaskedColourOverTheMaskAndItsOwnBeyondIt) {
    label->Rebuild();
    const std::vector<UiVertex> triangles = label->Mesh().TriangleList();
    ASSERT_EQ(triangles.size(), 12u) << "the graphic's six corners and their masked copies";
    for (size_t i = 0; i < 12; ++i) {
        const UiVertex& corner = triangles[i];
        // The label's own triangles come first and the masked copies after them. The own part
        // starts where the band ends, so nothing is left to the left of 60.
        if (i < 6) {
            EXPECT_GE(corner.Position.x, 60.0f);
            EXPECT_EQ(corner.Color, glm::u8vec4(255));
        } else {
            EXPECT_GE(corner.Position.x, 30.0f);
            EXPECT_LE(corner.Position.x, 60.0f);
            EXPECT_EQ(corner.Color, glm::u8vec4(0, 0, 0, 255));
        }
    }
    // The own part is cropped, not squeezed: its left edge shows the texture from 0.6 on.
    EXPECT_NEAR(triangles[0].Uv0.x, 0.6f, 1e-5f);
}

TEST_F(MaskedColours, AnEmptyFillCollapsesTheMaskedCopyOntoTheBandsLeftEdge) {
    effect->FillSourceMask = Ref<Image>(fill);
    // The fill amount scales the band's width: 30 + 30 * 0 = 30, so the copy has no area and the
    // label's own part may begin at 30 instead of 60.
    fill->SetFillAmount(0.0f);
    label->Rebuild();
    const std::vector<UiVertex> triangles = label->Mesh().TriangleList();
    for (size_t i = 6; i < 12; ++i)
        EXPECT_FLOAT_EQ(triangles[i].Position.x, 30.0f);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_GE(triangles[i].Position.x, 30.0f);
}

TEST_F(MaskedColours, AWatchingLabelRedrawsWhenItsMaskMoves) {
    effect->UpdateWhenMaskMoved = true;
    label->Rebuild();
    // Lets the effect take note of where the mask is before the count is read; otherwise the first
    // frame could pass for a move.
    Step();
    const int built = label->RebuildCount();
    Step();
    EXPECT_EQ(label->RebuildCount(), built) << "a still mask costs nothing";
    mask->SetAnchoredPosition({40, 0});
    Step(2);
    EXPECT_GT(label->RebuildCount(), built);
}

class Highlights : public testsupport::UiFixture {
protected:
    void SetUp() override {
        // The settings are global to the game, so TearDown resets them.
        Game::SetSettings(std::make_shared<GameSettings>());
        button = Widget<Graphic>("Button", root, {0, 0}, {200, 100});
        parent = button->GetObject().AddComponent<UIHighlightable>();
        // The child's parent is set in data, before its creation registers it.
        RectTransform* place = Box("Icon", &button->GetObject(), {50, 20}, {20, 20});
        place->GetObject().SetActive(false);
        icon = place->GetObject().AddComponent<Graphic>();
        child = place->GetObject().AddComponent<UIHighlightable>();
        child->ParentHightlight = Ref<UIHighlightable>(parent);
        place->GetObject().SetActive(true);
        Step();
    }
    void TearDown() override { Game::ResetSettings(); }
    Graphic* button = nullptr;
    Graphic* icon = nullptr;
    UIHighlightable* parent = nullptr;
    UIHighlightable* child = nullptr;
};

TEST_F(Highlights, ChildrenFollowTheirParentOffAndOnAgain) {
    ASSERT_EQ(parent->Children().size(), 1u);
    // Only the parent is switched; the child has to follow through its registration with the
    // parent.
    parent->SetEnabled(false);
    EXPECT_FALSE(child->Enabled());
    parent->SetEnabled(true);
    EXPECT_TRUE(child->Enabled());
}

TEST_F(Highlights, SecondCoordinatesPlaceEveryVertexInTheParentsSpace) {
    // Both axes are divided by the longer side, 200: 70 / 200 = 0.35 and 40 / 200 = 0.2. The
    // vertical type swaps the two.
    const std::pair<UIHighlightable::HightlightType, glm::vec2> cases[] = {
        {UIHighlightable::HightlightType::CURRENCYHORIZONTAL, {0.35f, 0.2f}},
        {UIHighlightable::HightlightType::CURRENCYVERTICAL, {0.2f, 0.35f}}};
    for (const auto& [type, expected] : cases) {
        child->Type = type;
        icon->Rebuild();
        // The icon's top right corner (20, 20) sits at (70, 40) on a button whose longer side is 200.
        EXPECT_NEAR(icon->Mesh().Vertices[2].Uv1.x, expected.x, 1e-5f);
        EXPECT_NEAR(icon->Mesh().Vertices[2].Uv1.y, expected.y, 1e-5f);
    }
    child->SetEnabled(false);
    // The vertices are built anew with the effect off, so the coordinates written by the earlier
    // pass must be gone.
    icon->Rebuild();
    EXPECT_EQ(icon->Mesh().Vertices[2].Uv1, glm::vec2(0.0f)) << "switched off, the vertices stay as built";
}

TEST_F(MeshImages, AFlipMirrorsTheGraphicAboutItsPivot) {
    auto* arrow = Widget<Graphic>("Arrow", root, {0, 0}, {40, 20});
    // A centred pivot puts the 40 by 20 graphic between -20 and 20 in x and -10 and 10 in y.
    // Mirroring the corner (-20, -10) across x = 0 gives (20, -10).
    arrow->GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
    Step();
    auto* flip = arrow->GetObject().AddComponent<FlipEffect>();
    flip->Horizontal = true;
    arrow->Rebuild();
    const std::vector<UiVertex> triangles = arrow->Mesh().TriangleList();
    EXPECT_EQ(triangles[0].Position, glm::vec3(20, -10, 0)) << "the bottom left corner, mirrored across";
}

} // namespace
