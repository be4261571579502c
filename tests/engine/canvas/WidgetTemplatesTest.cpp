/*
 * Loads the shipped widget templates and sprites and checks that they work as wired up, not just
 * that they parse. The fixture registers the assets and a render world first, then tests spawn
 * templates under the canvas, step frames for layout and drive them with the pointer. Expected
 * positions and sizes are worked out from the templates' own measures on the 400x200 screen.
 */
#include "UiFixture.h"

#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/ScrollArea.h"
#include "engine/canvas/Slider.h"
#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/graphics/components/RenderWorld.h"

using namespace engine;
using testsupport::UiFixture;

namespace {

class WidgetTemplates : public UiFixture {
protected:
    WidgetTemplates() {
        // The deleter does nothing because the fixture itself owns the assets.
        world.Set(std::shared_ptr<Assets>(&assets, [](Assets*) {}));
        // Materials of the 3D templates (cars, props) are made on the graphics.
        RenderWorld::Install(world, graphicstest::SharedGraphicsPointer());
    }
    Assets assets{{SKARVOLE_SOURCE_ASSETS}};
    Templates templates{world, assets};
};

TEST_F(WidgetTemplates, EveryWidgetLoads) {
    // Comparing with an empty list, not just testing for emptiness, makes a failure print the
    // entries that CheckAll returned.
    EXPECT_EQ(templates.CheckAll(), std::vector<std::string>{});
}

TEST_F(WidgetTemplates, SpritesCarryTheirSizeAndNineSliceBorder) {
    std::shared_ptr<Sprite> button = assets.Load<Sprite>("ui/button");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->Size(), glm::vec2(96, 104));
    EXPECT_EQ(button->Border, glm::vec4(30, 34, 30, 30));
    // A picture that doesn't exist gives a null sprite.
    EXPECT_FALSE(assets.Load<Sprite>("ui/no-such-picture"));
    Picture coin = RasteriseSvg(assets.Load<Sprite>("ui/coin")->Source, 2.0f);
    ASSERT_EQ(coin.Width, 128);
    // Rows run from the bottom: the coin's middle is opaque gold, its corner clear.
    const uint8_t* middle = &coin.Pixels[(64 * 128 + 64) * 4];
    EXPECT_EQ(middle[3], 255);
    EXPECT_GT(middle[0], 200);
    // Byte 3 is the alpha of the first pixel, in the bottom-left corner.
    EXPECT_EQ(coin.Pixels[3], 0);
}

TEST_F(WidgetTemplates, AnAmberButtonTapsAndASliderFollowsThePointer) {
    Object* button = templates.Spawn("widgets/AmberButton", root);
    int taps = 0;
    button->GetComponent<Button>()->OnTap.AddListener([&] { ++taps; });
    Step();
    EXPECT_EQ(button->GetComponent<Image>()->Color, glm::vec4(1.0f, 0xB8 / 255.0f, 0x1F / 255.0f, 1.0f));
    // A tap takes a press and a release; the point is the middle of the screen, where the template
    // sits.
    Pointer({200, 100}, true);
    Pointer({200, 100}, false);
    EXPECT_EQ(taps, 1);

    // The slider is spawned in the same place, so the button is removed at once to keep it away
    // from the pointer.
    world.DestroyImmediate(*button);
    Object* slider = templates.Spawn("widgets/Slider", root);
    Step();
    // The track is 480 - 56 = 424 wide, centred on the 400 wide screen: it starts at -12.
    Pointer({-12 + 424 * 0.75f, 100}, true);
    // The pointer is at x = -12 + 318 = 306 for both press and release, so letting go doesn't
    // alter the value.
    Pointer({-12 + 424 * 0.75f, 100}, false);
    EXPECT_NEAR(slider->GetComponent<Slider>()->GetValue(), 0.75f, 1e-4f);
}

TEST_F(WidgetTemplates, AScrollListGrowsWithItsRows) {
    Object* list = templates.Spawn("widgets/ScrollList", root);
    Object* content = list->Find("Content");
    for (int i = 0; i < 10; ++i) {
        RectTransform* row = Box("Row", content, {0, 0}, {10, 10});
        // The list's layout takes its row heights from this preferred height; the 10x10 box
        // doesn't count towards the total below.
        row->GetObject().AddComponent<LayoutElement>()->PreferredHeight = 100;
    }
    Step(2);
    // 10 rows of 100, 9 gaps of 16, 24 padding above and below.
    EXPECT_FLOAT_EQ(content->GetComponent<RectTransform>()->Size().y, 1000 + 144 + 48);
    // The content has grown downwards from the top edge, so the view still shows the first row.
    EXPECT_FLOAT_EQ(list->GetComponent<ScrollArea>()->VerticalNormalizedPosition(), 1.0f);
}

} // namespace
