/*
 * Checks how graphics become meshes and how the UI pass joins those meshes into batches. Step runs
 * a frame in which changed graphics rebuild and the batches are brought up to date; the tests then
 * read them in drawing order. Tests of mesh shape call Rebuild directly and need no frame.
 * Graphics join a batch when texture, material, clip and stencil agree and no overlap would change
 * the picture. Hit tests follow rules of their own: a graphic can take hits without being drawn.
 */
#include "UiFixture.h"

#include "engine/canvas/Image.h"
#include "engine/canvas/Mask.h"
#include "engine/reflect/Reflect.h"

using namespace engine;
using testsupport::UiFixture;

namespace {

/// Moves every triangle 5 units right, through the triangle-list form.
class ShiftEffect : public Component, public MeshEffect {
public:
    // Works on a separate list of triangles, so the moved ones have to be handed back with
    // SetTriangleList. One quad still has 6 indices afterwards.
    void OnMeshRebuild(VertexList& mesh) override {
        std::vector<UiVertex> triangles = mesh.TriangleList();
        for (UiVertex& vertex : triangles)
            vertex.Position.x += 5;
        mesh.SetTriangleList(triangles);
    }
};
COMPONENT(ShiftEffect);

std::shared_ptr<Sprite> FramedSprite() {
    auto sprite = std::make_shared<Sprite>();
    sprite->Texture = "art/ui/frame";
    sprite->TextureSize = {64, 64};
    sprite->Area = Rect(0, 0, 64, 64);
    // Borders run left, bottom, right, top. The unequal 8 and 24 reveal a swap of bottom and top,
    // and 16 of 64 pixels puts the side cuts at a quarter and three quarters of the texture.
    sprite->Border = {16, 8, 16, 24};
    return sprite;
}

class Graphics : public UiFixture {
protected:
    /// Graphics in this frame's batches, masks' ends included.
    int DrawnGraphics() const {
        int graphics = 0;
        for (const UiBatch& batch : ui->Batches())
            graphics += batch.GraphicCount;
        return graphics;
    }
    static std::vector<float> Sorted(std::vector<float> values) {
        // std::unique only drops equal neighbours, so the sort has to come first.
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
        return values;
    }
};

TEST_F(Graphics, ChangesInAFrameCostOneRebuildAfterTheLateFrameAndEffectsRunOnIt) {
    auto* graphic = Widget<Graphic>("Panel", root, {10, 10}, {100, 50});
    graphic->GetObject().AddComponent<ShiftEffect>();
    Step();
    // The first frame may already have built the mesh, so later counts are taken relative to this
    // one.
    int built = graphic->RebuildCount();
    graphic->SetColor({1, 0, 0, 1});
    graphic->Color = {0, 1, 0, 1}; // Written directly, as an animation would.
    // Both changes wait for the same pass: they cost one rebuild, and the mesh takes the colour
    // held by then, green.
    graphic->SetDirty();
    EXPECT_EQ(graphic->RebuildCount(), built) << "nothing is rebuilt before the UI pass";
    Step();
    EXPECT_EQ(graphic->RebuildCount(), built + 1);
    Step();
    EXPECT_EQ(graphic->RebuildCount(), built + 1) << "clean graphics are not rebuilt";
    const VertexList& mesh = graphic->Mesh();
    ASSERT_EQ(mesh.Indices.size(), 6u);
    EXPECT_EQ(mesh.Vertices[0].Color, glm::u8vec4(0, 255, 0, 255));
    EXPECT_FLOAT_EQ(mesh.Vertices[0].Position.x, 5) << "the quad starts at local 0, moved by the effect";
}

TEST_F(Graphics, SlicedImagesKeepTheirCornersAndShrinkThemTogetherWhenSmall) {
    auto* image = Widget<Image>("Panel", root, {0, 0}, {200, 100});
    image->Sprite = Asset<Sprite>("ui/frame", FramedSprite());
    image->Type = ImageType::Sliced;
    image->Rebuild();
    std::vector<float> xs;
    std::vector<float> ys;
    std::vector<float> us;
    for (const UiVertex& vertex : image->Mesh().Vertices) {
        xs.push_back(vertex.Position.x);
        ys.push_back(vertex.Position.y);
        us.push_back(vertex.Uv0.x);
    }
    EXPECT_EQ(image->Mesh().Indices.size(), 9u * 6u);
    EXPECT_EQ(Sorted(xs), (std::vector<float>{0, 16, 184, 200}));
    // 8 is the bottom border, and 100 - 24 = 76 is where the top one starts.
    EXPECT_EQ(Sorted(ys), (std::vector<float>{0, 8, 76, 100}));
    EXPECT_EQ(Sorted(us), (std::vector<float>{0, 0.25f, 0.75f, 1}));

    // The borders need 16 + 16 = 32 but have 16, so both shrink by half to 8 and meet in the
    // middle.
    image->GetRectTransform()->SetSizeDelta({16, 100}); // Narrower than both side borders.
    image->FillCenter = false;
    image->Rebuild();
    xs.clear();
    for (const UiVertex& vertex : image->Mesh().Vertices)
        xs.push_back(vertex.Position.x);
    EXPECT_EQ(Sorted(xs), (std::vector<float>{0, 8, 16}));
}

TEST_F(Graphics, FilledAndAspectKeptImages) {
    auto* image = Widget<Image>("Bar", root, {0, 0}, {200, 100});
    image->Type = ImageType::Filled;
    // Fills along the width by default: 0.25 * 200 = 50.
    image->FillAmount = 0.25f;
    image->Rebuild();
    float right = 0;
    for (const UiVertex& vertex : image->Mesh().Vertices)
        right = std::max(right, vertex.Position.x);
    EXPECT_FLOAT_EQ(right, 50);

    // A quarter sweep from the top, clockwise: the top-right quarter of the rectangle, centre included.
    image->Fill = FillMethod::Radial;
    image->Rebuild();
    for (const UiVertex& vertex : image->Mesh().Vertices) {
        // The centre at 100, 50 bounds the quarter; the small tolerance absorbs rounding of the
        // corner points.
        EXPECT_GE(vertex.Position.x, 100 - 1e-3f);
        EXPECT_GE(vertex.Position.y, 50 - 1e-3f);
    }
    // Bounds alone would also pass for a mesh with gaps, so the triangle areas are summed: a
    // quarter of 200 * 100 is 5,000. The absolute value makes the winding irrelevant.
    float area = 0;
    const VertexList& mesh = image->Mesh();
    for (size_t i = 0; i < mesh.Indices.size(); i += 3) {
        glm::vec2 a(mesh.Vertices[mesh.Indices[i]].Position);
        glm::vec2 b(mesh.Vertices[mesh.Indices[i + 1]].Position);
        glm::vec2 c(mesh.Vertices[mesh.Indices[i + 2]].Position);
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    EXPECT_NEAR(area, 200 * 100 / 4.0f, 0.01f);

    image->Type = ImageType::Simple;
    image->PreserveAspect = true;
    image->Sprite = Asset<Sprite>("ui/frame", FramedSprite()); // Square.
    image->Rebuild();
    // The square fits the height of 100, so x runs from 0 to 100 instead of 200.
    for (const UiVertex& vertex : image->Mesh().Vertices)
        EXPECT_TRUE(vertex.Position.x == 0 || vertex.Position.x == 100) << "a square kept at the pivot's (left) side";
}

TEST_F(Graphics, CoveringImagesFillTheirRectangleAndCutThePictureEvenly) {
    // A 3:2 picture from the right half of its texture, as an atlas would hold it.
    auto sprite = std::make_shared<Sprite>();
    sprite->Texture = "art/zone";
    sprite->TextureSize = {600, 200};
    // The picture's u range is therefore 0.5 to 1, and side cuts are measured within that half.
    sprite->Area = Rect(300, 0, 300, 200);
    auto* image = Widget<Image>("Zone", root, {0, 0}, {400, 100});
    image->Sprite = Asset<Sprite>("zones/Zone", sprite);
    image->Cover = true;
    struct Case {
        glm::vec2 size;
        glm::vec4 uv; // Lowest and highest texture coordinates drawn.
    };
    // At 400 by 100 the picture scales by 4/3 to a height of 266.7; 100 of that is 0.375, which
    // centred runs from 0.3125 to 0.6875. At 100 by 100 it is 150 wide and loses 25 on each side,
    // a sixth of the u range of 0.5.
    for (const Case& shape :
         {Case{{400, 100}, {0.5f, 0.3125f, 1.0f, 0.6875f}},                 // wider: top and bottom cut
          Case{{100, 100}, {0.5f + 0.5f / 6, 0.0f, 1.0f - 0.5f / 6, 1.0f}}, // square: a sixth off each side
          Case{{300, 200}, {0.5f, 0.0f, 1.0f, 1.0f}}}) {                    // its own shape: all of it
        image->GetRectTransform()->SetSizeDelta(shape.size);
        image->Rebuild();
        // Start values beyond the coordinates drawn, so the first vertex replaces them all.
        glm::vec2 low(1e9f), high(-1e9f), lowUv(1e9f), highUv(-1e9f);
        for (const UiVertex& vertex : image->Mesh().Vertices) {
            low = glm::min(low, glm::vec2(vertex.Position));
            high = glm::max(high, glm::vec2(vertex.Position));
            lowUv = glm::min(lowUv, vertex.Uv0);
            highUv = glm::max(highUv, vertex.Uv0);
        }
        EXPECT_EQ(high - low, shape.size) << "the whole rectangle is covered";
        EXPECT_NEAR(lowUv.x, shape.uv.x, 1e-5f) << shape.size.x << "x" << shape.size.y;
        EXPECT_NEAR(lowUv.y, shape.uv.y, 1e-5f) << shape.size.x << "x" << shape.size.y;
        EXPECT_NEAR(highUv.x, shape.uv.z, 1e-5f) << shape.size.x << "x" << shape.size.y;
        EXPECT_NEAR(highUv.y, shape.uv.w, 1e-5f) << shape.size.x << "x" << shape.size.y;
    }
}

TEST_F(Graphics, NeighboursWithOneMaterialShareABatchAndAMaskSplitsWhatItMeets) {
    Widget<Image>("A", root, {0, 0}, {50, 50});
    auto* middle = Widget<Image>("M", root, {60, 0}, {50, 50});
    Widget<Image>("B", &middle->GetObject(), {0, 0}, {20, 20});
    Widget<Image>("C", root, {120, 0}, {50, 50});
    Step();
    // Without a mask the four share texture, material and stencil state, so their quads make one
    // batch, B as a child of M included.
    ASSERT_EQ(ui->Batches().size(), 1u);
    EXPECT_EQ(ui->Batches()[0].GraphicCount, 4);
    EXPECT_EQ(ui->Batches()[0].Mesh.Indices.size(), 4u * 6u);

    middle->GetObject().AddComponent<Mask>();
    // D spans 100 to 115 and the mask 60 to 110. C, at 120, touches neither, which lets it join A
    // ahead of the mask although it comes later in the tree.
    Widget<Image>("D", root, {100, 0}, {15, 50}); // Over the mask's right edge.
    Step();
    const std::vector<UiBatch>& batches = ui->Batches();
    ASSERT_EQ(batches.size(), 5u);
    EXPECT_EQ(batches[0].GraphicCount, 2) << "A and C, which meet neither the mask nor what it holds";
    EXPECT_EQ(batches[1].Stencil, StencilOp::Increment) << "the mask writes its shape";
    EXPECT_EQ(batches[2].StencilRef, 1) << "B draws only inside it";
    EXPECT_EQ(batches[3].Stencil, StencilOp::Decrement) << "and the mask is taken away again";
    EXPECT_EQ(batches[4].GraphicCount, 1) << "D, over the mask, cannot join a batch across the mask's end";
    EXPECT_EQ(events->TopObjectAt({70, 70}), nullptr) << "B's hits are limited to the mask";
}

TEST_F(Graphics, CardsSideBySideDrawLayerByLayerAndOverlappingOnesKeepTheirOrder) {
    // Each card: a frame, a picture on it and a badge on the picture, each with a texture of its own.
    const auto card = [&](const std::string& name, glm::vec2 at) {
        auto* frame = Widget<RawImage>(name, root, at, {60, 60});
        frame->Texture = "art/frame";
        auto* picture = Widget<RawImage>(name + "Picture", root, at + glm::vec2(5, 5), {50, 50});
        picture->Texture = "art/picture";
        // Spans 40 to 55 in the card, over picture and frame alike, so it has to draw after both.
        auto* badge = Widget<RawImage>(name + "Badge", root, at + glm::vec2(40, 40), {15, 15});
        badge->Texture = "art/badge";
    };
    const auto textures = [&] {
        std::vector<std::pair<std::string, int>> drawn;
        for (const UiBatch& batch : ui->Batches())
            drawn.emplace_back(batch.Texture, batch.GraphicCount);
        return drawn;
    };
    using Drawn = std::vector<std::pair<std::string, int>>;
    // Cards 60 wide set 70 apart do not touch, so nothing forces one to finish before the next
    // starts: nine graphics take three batches.
    card("First", {0, 0});
    card("Second", {70, 0});
    card("Third", {140, 0});
    Step();
    EXPECT_EQ(textures(), (Drawn{{"art/frame", 3}, {"art/picture", 3}, {"art/badge", 3}}));

    // A fourth card over the first's badge: it draws after everything it covers, and what it covers stays below.
    card("Fourth", {45, 45});
    // Fourth spans 45 to 105 both ways and overlaps First and Second. Its frame cannot join the
    // earlier frames, since it would then draw under First's badge.
    Step();
    EXPECT_EQ(textures(), (Drawn{{"art/frame", 3},
                                 {"art/picture", 3},
                                 {"art/badge", 3},
                                 {"art/frame", 1},
                                 {"art/picture", 1},
                                 {"art/badge", 1}}));
}

TEST_F(Graphics, ACanvasThatCoversTheScreenHidesWhatWouldDrawBelowIt) {
    Widget<RawImage>("Below", root, {0, 0}, {50, 50})->Texture = "cars/preview";
    Object* overRoot = world.CreateObject("Over");
    overRoot->AddComponent<RectTransform>();
    Canvas* over = overRoot->AddComponent<Canvas>();
    // The higher SortOrder puts this canvas in front of the one Below stands on.
    over->SortOrder = 10;
    Widget<Image>("Cover", overRoot, {0, 0}, {400, 200});
    // A nested canvas of the lower one that sorts itself above the cover still shows.
    auto* popup = Widget<Image>("Popup", root, {60, 0}, {50, 50});
    Canvas* popupCanvas = popup->GetObject().AddComponent<Canvas>();
    popupCanvas->OverrideSorting = true;
    popupCanvas->SortOrder = 20;
    Step();
    EXPECT_EQ(DrawnGraphics(), 3);
    EXPECT_TRUE(ui->CoveredTextures().empty());

    // Filling the screen is not enough, as the count of 3 above shows; the canvas has to declare
    // it.
    over->CoversScreen = true;
    Step();
    EXPECT_EQ(DrawnGraphics(), 2) << "the cover and the popup above it";
    EXPECT_EQ(ui->CoveredTextures(), std::vector<std::string>{"cars/preview"})
        << "the hidden picture, to make meanwhile";

    overRoot->AddComponent<CanvasGroup>()->Alpha = 0.5f;
    Step();
    EXPECT_EQ(DrawnGraphics(), 3) << "a cover fading in or out lets what is below show through";
    EXPECT_TRUE(ui->CoveredTextures().empty());
}

TEST_F(Graphics, AnOverlayDrawsInScreenPixelsThoughACameraIsHandedToItAndACameraCanvasDrawsThroughIt) {
    auto* image = Widget<Image>("A", root, {0, 0}, {50, 50});
    CameraView view;
    view.Position = {0, 12, -20};
    // The canvas keeps the camera in overlay mode without drawing through it; the switch to camera
    // mode below picks it up with no second call.
    canvas->SetCamera(view);
    Step();
    ASSERT_EQ(ui->Batches().size(), 1u);
    EXPECT_TRUE(ui->Batches()[0].Overlay);
    EXPECT_FALSE(ui->Batches()[0].Camera) << "projected through the camera, screen pixels land off the screen";
    EXPECT_EQ(events->TopObjectAt({10, 10}), &image->GetObject()) << "and it is hit where it is drawn";

    canvas->Mode = CanvasMode::Camera;
    Step();
    ASSERT_EQ(ui->Batches().size(), 1u);
    EXPECT_FALSE(ui->Batches()[0].Overlay);
    ASSERT_TRUE(ui->Batches()[0].Camera);
    EXPECT_EQ(ui->Batches()[0].Camera->Position, glm::vec3(0, 12, -20));
}

TEST_F(Graphics, TexturesAndMaterialsSplitBatchesAndRectangleMasksClipAndCull) {
    Widget<Image>("Plain", root, {0, 0}, {50, 50});
    auto* icon = Widget<RawImage>("Icon", root, {60, 0}, {50, 50});
    icon->Texture = "cars/preview";
    auto* glow = Widget<Image>("Glow", root, {120, 0}, {50, 50});
    glow->Material = "materials/ui-glow";
    RectTransform* window = Box("Window", root, {200, 0}, {100, 100});
    window->GetObject().AddComponent<RectMask>();
    Widget<Image>("Inside", &window->GetObject(), {10, 10}, {20, 20});
    // The window is 100 wide, so a child at 150 lies wholly past its right edge.
    Widget<Image>("Outside", &window->GetObject(), {150, 10}, {20, 20});
    auto* maskOutside = Widget<Image>("MaskOutside", &window->GetObject(), {150, 50}, {20, 20});
    maskOutside->GetObject().AddComponent<Mask>();
    Widget<Image>("Held", &maskOutside->GetObject(), {0, 0}, {10, 10});
    // Leaves four batches: Plain, Icon with its texture, Glow with its material, and Inside with
    // the window's clip. Held goes along with its mask.
    Step();
    const std::vector<UiBatch>& batches = ui->Batches();
    ASSERT_EQ(batches.size(), 4u) << "a mask wholly outside the clip writes no stencil and is not drawn";
    EXPECT_EQ(batches[1].Texture, "cars/preview");
    EXPECT_EQ(batches[2].Material, "materials/ui-glow");
    ASSERT_TRUE(batches[3].Clip);
    // The clip is in the canvas's plane, whose origin is the screen's centre.
    EXPECT_EQ(*batches[3].Clip, Rect(0, -100, 100, 100));
    EXPECT_EQ(batches[3].GraphicCount, 1) << "the child wholly outside is culled";
}

TEST_F(Graphics, AGraphicCulledByAClipperIsNeitherDrawnNorHitUntilShownAgain) {
    Widget<Image>("Back", root, {0, 0}, {100, 100});
    // Same place as Back but later in the tree, so it draws on top and is hit first.
    auto* row = Widget<Image>("Row", root, {0, 0}, {100, 100});
    Step();
    ASSERT_EQ(ui->Batches().size(), 1u);
    EXPECT_EQ(ui->Batches()[0].GraphicCount, 2);
    EXPECT_EQ(events->RaycastAll({50, 50}).front().Target, static_cast<Graphic*>(row));

    const int rebuilds = row->RebuildCount();
    row->SetCanvasCulled(true);
    Step();
    EXPECT_EQ(ui->Batches()[0].GraphicCount, 1);
    // Back still lies under the point, so the list is not empty and front() can be read.
    EXPECT_NE(events->RaycastAll({50, 50}).front().Target, static_cast<Graphic*>(row));
    row->SetCanvasCulled(false);
    Step();
    EXPECT_EQ(ui->Batches()[0].GraphicCount, 2);
    EXPECT_EQ(row->RebuildCount(), rebuilds) << "culling keeps the mesh";
}

TEST_F(Graphics, GroupAlphaMultipliesDownAndIsClampedWhenDrawn) {
    auto* image = Widget<Image>("Panel", root, {0, 0}, {50, 50});
    image->Color = {1, 1, 1, 0.5f};
    root->AddComponent<CanvasGroup>()->Alpha = 0.5f;
    image->GetObject().AddComponent<CanvasGroup>()->Alpha = 3.0f;
    Step();
    // Each group's alpha is held between 0 and 1 before it multiplies, so the 3 counts as 1: 0.5 *
    // 1 * 0.5 = 0.25, and 0.25 * 255 = 63.75 rounds to 64. Clamping just the product of the
    // groups, 1.5, would give 128.
    EXPECT_EQ(ui->Batches().at(0).Mesh.Vertices.at(0).Color.a, 64);
    root->GetComponent<CanvasGroup>()->Alpha = -39;
    Step();
    EXPECT_TRUE(ui->Batches().empty()) << "clamped to nothing, it is not drawn at all";
}

TEST_F(Graphics, AWhollyTransparentGraphicTakesHitsButIsNotDrawnUnlessItMasksOrHasAMaterial) {
    Widget<Image>("Back", root, {0, 0}, {100, 100});
    auto* hitArea = Widget<Image>("HitArea", root, {0, 0}, {100, 100});
    hitArea->Color = {1, 1, 1, 0};
    auto* front = Widget<Image>("Front", root, {0, 0}, {40, 40});
    // Still 5 of 255 once turned into a byte, so it is not the same as nothing.
    front->Color = {1, 1, 1, 0.02f};
    Step();
    ASSERT_EQ(ui->Batches().size(), 1u) << "the batch runs on across the left-out graphic";
    EXPECT_EQ(DrawnGraphics(), 2) << "a faint one is still drawn";
    // The point 80, 80 is outside Front, which is 40 wide, so the unseen HitArea is the foremost
    // there.
    EXPECT_EQ(events->RaycastAll({80, 80}).front().Target, static_cast<Graphic*>(hitArea));

    hitArea->Material = "materials/ui-glow"; // Another blending may show it.
    Step();
    EXPECT_EQ(DrawnGraphics(), 3);
    // The material goes away so that the mask is the sole reason left to draw it.
    hitArea->Material.clear();
    hitArea->GetObject().AddComponent<Mask>();
    Step();
    // Back, the mask's start, its end, and Front.
    EXPECT_EQ(DrawnGraphics(), 4) << "its shape still writes the stencil and takes it away after";
    EXPECT_EQ(ui->Batches().at(1).Stencil, StencilOp::Increment);
}

} // namespace
