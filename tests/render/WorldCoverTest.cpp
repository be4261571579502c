/*
 * Checks how many cameras a frame draws when a full-screen image marked as cover lies over the
 * world's view. The fixture sets up a world camera and a preview camera, and a listener writes
 * down each camera's name. Ground() builds the cover, and Drawn() runs one step, compares the
 * names heard and returns the renderer's camera count. The test changes one property of the cover
 * at a time and expects the world camera back whenever the cover is no longer whole.
 */
#include "engine/canvas/UiFixture.h"
#include "engine/graphics/GraphicsTestSupport.h"

#include "engine/assets/Assets.h"
#include "engine/canvas/Image.h"
#include "engine/graphics/ForwardRenderer.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/RenderWorld.h"
#include "render/targets/MainRenderTexture.h"
#include "render/targets/WorldCover.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

/// A 400 x 200 screen with the world's camera drawing into the main render texture and a preview camera drawing
/// into a picture of its own, as in car selection.
class WorldCoverTest : public testsupport::UiFixture {
protected:
    WorldCoverTest() {
        world.Set(std::make_shared<Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}));
        renderer = &RenderWorld::Install(world, graphicstest::SharedGraphicsPointer({400, 200}));
        Object* view = world.CreateObject("WorldView");
        // The object stays inactive until width and cameras are set, so the component first
        // becomes active with both in place.
        view->SetActive(false);
        auto* target = view->AddComponent<MainRenderTexture>();
        target->width = 64;
        target->cameras = {Ref<Camera>(world.CreateObject("WorldCamera")->AddComponent<Camera>())};
        view->SetActive(true);
        Camera* preview = world.CreateObject("PreviewCamera")->AddComponent<Camera>();
        preview->TargetTexture = std::make_shared<RenderTarget>(32, 16);
        // The callback captures this, so the destructor has to remove it by the id kept here;
        // otherwise it could run on a destroyed fixture.
        listener = renderer->GetGraphics().Renderer().AddAfterCamera(
            [this](const RenderCamera& camera) { heard.push_back(camera.Name); });
    }
    ~WorldCoverTest() override {
        renderer->GetGraphics().Renderer().RemoveListener(listener);
        // The texture is a static member and would otherwise outlive this test's world.
        MainRenderTexture::Texture.reset();
    }

    /// An opaque ground over the whole screen, marked as the world's cover.
    Image* Ground() {
        auto* image = Widget<Image>("Ground", root, {0, 0}, {400, 200});
        auto sprite = std::make_shared<Sprite>();
        sprite->Texture = "art/ui/backdrop";
        sprite->TextureSize = {16, 16};
        sprite->Area = Rect(0, 0, 16, 16);
        image->Sprite = Asset<Sprite>("ui/backdrop", sprite);
        image->GetObject().AddComponent<WorldCover>();
        return image;
    }

    /// How many cameras the next frame draws. Every camera's listeners hear of it, drawn or covered: what they
    /// set and put back per camera (a preview's own light) must come and go as when all draw.
    int Drawn() {
        // Cleared first so that the comparison below sees the names of this one step only.
        heard.clear();
        Step();
        // The order counts as well as the names. EXPECT is used because ASSERT cannot stand in a
        // function that returns a value.
        EXPECT_EQ(heard, std::vector<std::string>({"WorldCamera", "PreviewCamera"}));
        return renderer->GetGraphics().Renderer().Stats().Cameras;
    }

    RenderWorld* renderer = nullptr;
    int listener = 0;
    std::vector<std::string> heard;
};

constexpr int Both = 2;
constexpr int PreviewOnly = 1;

TEST_F(WorldCoverTest, AWholeCoverLeavesTheWorldUndrawnAndAnyGapDrawsItAgainAtOnce) {
    ASSERT_EQ(Drawn(), Both);
    struct Case {
        const char* What;
        std::function<void(Image&)> Change;
        int Expected;
    };
    // The near misses are deliberately small: alpha 0.99 instead of 1, and a height of 199 on a
    // screen of 200.
    const Case cases[] = {
        {"shown whole", [](Image&) {}, PreviewOnly},
        {"colour not quite opaque", [](Image& image) { image.SetColor({1, 1, 1, 0.99f}); }, Both},
        {"fading with its group", [](Image& image) { image.GetObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f); },
         Both},
        {"kept in its proportions", [](Image& image) { image.PreserveAspect = true; }, Both},
        {"filled part way",
         [](Image& image) {
             image.Type = ImageType::Filled;
             image.SetFillAmount(0.5f);
         },
         Both},
        {"one row short of the top", [](Image& image) { image.GetRectTransform()->SizeDelta = {400, 199}; }, Both},
        {"image switched off", [](Image& image) { image.SetEnabled(false); }, Both},
        {"object hidden", [](Image& image) { image.GetObject().SetActive(false); }, Both},
        {"canvas closed", [this](Image&) { canvas->SetEnabled(false); }, Both},
    };
    for (const Case& entry : cases) {
        Image* ground = Ground();
        entry.Change(*ground);
        EXPECT_EQ(Drawn(), entry.Expected) << entry.What;
        world.Destroy(ground->GetObject());
        // The canvas is shared by all cases and one of them switches it off, so it is switched on
        // again before the next count.
        canvas->SetEnabled(true);
        EXPECT_EQ(Drawn(), Both) << entry.What << ": a cover that went hides nothing";
    }
}

} // namespace
