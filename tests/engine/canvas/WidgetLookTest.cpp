/*
 * Builds a screen of real widget templates, renders it on the CPU and checks a few colours and the
 * press animation. The fixture registers assets and text system, the helpers place templates and
 * icons around the panel's centre, and frames are stepped with the pointer held on one button. The
 * batches of the last frame then go to the preview, whose picture is saved as a PNG and sampled.
 */
#include "UiFixture.h"
#include "UiPreview.h"

#include "engine/assets/Templates.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextSystem.h"

using namespace engine;
using testsupport::UiFixture;

namespace {

class WidgetLook : public UiFixture {
protected:
    WidgetLook() {
        // The assets are a member of the fixture, so the shared pointer gets a deleter that does
        // nothing; the default one would delete an object that wasn't made with new.
        world.Set(std::shared_ptr<Assets>(&assets, [](Assets*) {}));
        world.Set(std::make_shared<TextSystem>(FontLibrary::FromAssets(assets)));
    }
    // A label may be passed just for templates that have a child "Label" with a Text, as neither
    // lookup is checked.
    Object* Place(const char* name, Object* parent, glm::vec2 position, const char* label = nullptr) {
        Object* object = templates.Spawn(name, parent);
        object->GetComponent<RectTransform>()->SetAnchoredPosition(position);
        if (label) object->Find("Label")->GetComponent<Text>()->Content = label;
        return object;
    }
    // Box anchors to the parent's bottom-left corner, so anchors and pivot are moved to the middle
    // and the position counts from the parent's centre, as for the templates. The 1x1 size is a
    // placeholder that SetNativeSize replaces, which is why the sprite is assigned first.
    Image* Icon(const char* sprite, Object* parent, glm::vec2 position) {
        RectTransform* rect = Box(sprite, parent, {0, 0}, {1, 1});
        rect->SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
        rect->SetPivot(glm::vec2(0.5f));
        rect->SetAnchoredPosition(position);
        auto* image = rect->GetObject().AddComponent<Image>();
        image->Sprite = Asset<Sprite>(sprite, assets.Load<Sprite>(sprite));
        image->SetNativeSize();
        return image;
    }
    // Picture rows run from the bottom, so the row is flipped: with a height of 960, 0 from the
    // top reads row 959.
    glm::u8vec4 PixelAtTop(glm::vec2 fromTopLeft, const Picture& picture) {
        int x = int(fromTopLeft.x);
        int y = picture.Height - 1 - int(fromTopLeft.y);
        const uint8_t* pixel = &picture.Pixels[(size_t(y) * size_t(picture.Width) + size_t(x)) * 4];
        return {pixel[0], pixel[1], pixel[2], pixel[3]};
    }
    // Declared before the templates, which are constructed with it; members are initialised in
    // this order.
    Assets assets{{SKARVOLE_SOURCE_ASSETS}};
    Templates templates{world, assets};
};

// Draws the widget set on a phone-sized screen and writes it out to be looked at; checks the main colours land.
TEST_F(WidgetLook, WidgetsDrawInTheNightDrivePalette) {
    input->SetScreen({540, 960});
    root->AddComponent<CanvasScaler>();
    Object* panel = Place("widgets/Panel", root, {0, 0});
    panel->GetComponent<RectTransform>()->SetSizeDelta({656, 1000});
    Place("widgets/AmberButton", panel, {0, 320}, "RACE");
    Place("widgets/GreenButton", panel, {-160, 160}, "BUY 250");
    Place("widgets/Button", panel, {160, 160}, "GARAGE");
    Object* pressed = Place("widgets/Button", panel, {0, 20}, "PRESSED");
    Object* toggle = Place("widgets/Toggle", panel, {-200, -140});
    toggle->GetComponent<Toggle>()->SetIsOn(true);
    Place("widgets/Toggle", panel, {-80, -140});
    Place("widgets/Slider", panel, {0, -280});
    Icon("ui/coin", panel, {-160, -420});
    Icon("ui/gem", panel, {-60, -420});
    Icon("ui/badge", panel, {40, -420})->Color = glm::vec4(1.0f, 0.353f, 0.373f, 1.0f);
    Step();
    // Hold the pointer on one button to show the squash.
    Rect pressedRect = pressed->GetComponent<RectTransform>()->ScreenRect();
    Pointer(pressedRect.Center(), true);
    // Extra frames with the pointer still down give the squash time to play before the batches are
    // drawn.
    Step(10);

    testsupport::UiPreview preview(assets, 540, 960, {0x14, 0x16, 0x2B, 255});
    preview.Draw(ui->Batches());
    std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "ui-widgets.png";
    SavePng(preview.Result(), file);
    std::printf("widget preview: %s\n", file.c_str());

    Rect amber = panel->Find("AmberButton")->GetComponent<RectTransform>()->ScreenRect();
    // Beside the label, on the face.
    glm::u8vec4 face = PixelAtTop({amber.X + amber.Width * 0.12f, 960 - amber.Center().y}, preview.Result());
    // Amber over the face's light gradient (white to 90 % grey).
    EXPECT_NEAR(face.r, 0xFF * 0.95f, 14);
    // 0xB8 is 184, so the target is 174.8 and values from 161 to 188 pass.
    EXPECT_NEAR(face.g, 0xB8 * 0.95f, 14);
    EXPECT_NEAR(face.b, 0x1F * 0.95f, 8);
    // The held button shrinks by its press feedback (a control of this size to about 0.96).
    EXPECT_LT(pressed->LocalScale().y, 0.97f);
}

} // namespace
