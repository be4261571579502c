#include "ui/TextsFixture.h"

#include "engine/canvas/CameraView.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Sprite.h"
#include "ui/EmojiedText.h"

using testsupport::TextsFixture;

namespace {

/// The native side as a test sees it: each rendering takes one frame, and every texture made and destroyed is
/// counted. It can also be told to render nothing.
class CountingRenderer : public NativeTextRenderer {
public:
    // Counts finished pictures only; a rendering that fails leaves it unchanged.
    int Rendered = 0;
    int Destroyed = 0;
    bool Fails = false;
    // Notes which of the three calls was used and its telling argument, so a test can check the
    // choice between them.
    std::string LastCall;

    engine::Routine GetTextTexture(std::string text, std::string font, glm::vec4) override {
        LastCall = "plain";
        return Picture(text);
    }
    engine::Routine GetTextTexture2(std::string text, std::string, int secondStart, glm::vec4, glm::vec4,
                                    float) override {
        LastCall = "two colours from " + std::to_string(secondStart);
        return Picture(text);
    }
    engine::Routine GetTextTextureBox(std::string text, std::string, float, int width, int, glm::vec4) override {
        LastCall = "box " + std::to_string(width);
        return Picture(text);
    }
    void DestroyTexture(const engine::Sprite&) override { ++Destroyed; }

private:
    // The text is taken by value because the routine pauses for a frame, and a reference could
    // outlive the caller's string by then.
    engine::Routine Picture(std::string text) {
        co_await engine::NextFrame();
        // Failing still costs the frame; the routine then ends without yielding a sprite, which is
        // how the caller learns there is none.
        if (Fails) co_return;
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->Name = sprite->Texture = "native/" + text;
        sprite->Area = engine::Rect(0, 0, 120, 30);
        ++Rendered;
        co_yield sprite;
    }
};

class PlayerNames : public TextsFixture {
protected:
    PlayerNames() {
        auto* rect = Box("Name", root, {20, 20}, {200, 40});
        view = rect->GetObject().AddComponent<EmojiedText>();
        view->image = Widget<engine::Image>("Picture", &rect->GetObject(), {0, 0}, {200, 40})
                          ->GetObject()
                          .GetComponent<engine::Image>();
        view->fallback = Widget<engine::Text>("Fallback", &rect->GetObject(), {0, 0}, {200, 40});
        Step();
    }
    // The global pointer refers to this fixture's native member, so it is cleared before that
    // member is destroyed.
    ~PlayerNames() override { NativeTextRenderer::Current = nullptr; }
    // Two steps are run because the renderer waits a frame before it yields its picture.
    void Show(const std::string& text) {
        view->StartRoutine(view->SetText(text));
        Step(2);
    }
    bool PictureShown() const { return view->image->Enabled() && view->image->Sprite; }

    EmojiedText* view = nullptr;
    CountingRenderer native;
};

TEST(EmojiedTextColours, TheSecondColourStartsAtTheLastWord) {
    // With a blank the result is the blank's own index; without one, the capital R at index 4
    // counts as the start. A name with neither gives its last index, 5 - 1 = 4, and an empty one
    // gives 0.
    EXPECT_EQ(EmojiedText::LastWordIdx("Fast Racer"), 4);
    EXPECT_EQ(EmojiedText::LastWordIdx("FastRacer"), 4);
    EXPECT_EQ(EmojiedText::LastWordIdx("racer"), 4);
    EXPECT_EQ(EmojiedText::LastWordIdx(""), 0);
}

TEST_F(PlayerNames, WithoutTheNativeLayerTheFallbackShowsTheNameAsTyped) {
    Show("<b>Vex</b> 😀");
    EXPECT_FALSE(view->image->Enabled());
    EXPECT_TRUE(view->fallback->Enabled());
    EXPECT_EQ(view->fallback->Content, "<b>Vex</b> 😀");
    // With markup off, the tags a player typed appear as plain characters instead of styling the
    // name.
    EXPECT_FALSE(view->fallback->Markup);
}

TEST_F(PlayerNames, ANameIsRenderedOnceAndItsPictureReplacedWithTheName) {
    NativeTextRenderer::Current = &native;
    Show("Vex 😀");
    EXPECT_TRUE(PictureShown());
    EXPECT_FALSE(view->fallback->Enabled());
    Show("Vex 😀");
    EXPECT_EQ(native.Rendered, 1) << "the same text, colour and font are not rendered again";
    Show("Mira");
    EXPECT_EQ(native.Rendered, 2);
    EXPECT_EQ(native.Destroyed, 1) << "the old picture's texture goes";

    view->DoubleColorMode = EmojiedText::DoubleColored::LastWord;
    Show("Fast Racer");
    EXPECT_EQ(native.LastCall, "two colours from 4");
    // The two-colour mode is still on here, so the box call shows that RectFit takes precedence.
    view->RectFit = true;
    Show("Boxed");
    EXPECT_EQ(native.LastCall, "box 300");

    // A picture is showing at this point, so the failure must also hide the old one rather than
    // leave the wrong name on screen.
    native.Fails = true;
    Show("Nobody");
    EXPECT_FALSE(view->image->Enabled());
    EXPECT_EQ(view->fallback->Content, "Nobody") << "a rendering without a picture ends with the fallback";
}

TEST_F(PlayerNames, OnAnOverlayCanvasANameWaitingToBeSeenShowsWhereItMeetsTheScreen) {
    NativeTextRenderer::Current = &native;
    view->OnlyWhenVisible = true;
    auto* rect = view->GetObject().GetComponent<engine::RectTransform>();
    rect->AnchoredPosition = {5000, 20};
    rect->Apply();
    Step();
    ASSERT_FALSE(view->IsVisible());
    // The text is given while the name is out of view; it has to be remembered, as nobody sets it
    // again before the name moves back.
    Show("Vex");
    EXPECT_FALSE(PictureShown()) << "kept for when it shows";

    rect->AnchoredPosition = {20, 20};
    rect->Apply();
    Step(3);
    ASSERT_TRUE(view->IsVisible());
    EXPECT_TRUE(PictureShown());
    EXPECT_EQ(native.Rendered, 1);
}

TEST_F(PlayerNames, OffScreenNamesFreeTheirPictureAndRenderAgainWhenBack) {
    NativeTextRenderer::Current = &native;
    canvas->Mode = engine::CanvasMode::Camera;
    engine::CameraView camera;
    camera.Position = {0, 0, -10};
    camera.ScreenSize = {400, 200};
    canvas->SetCamera(camera);
    view->OnlyWhenVisible = true;
    Step();
    ASSERT_TRUE(view->IsVisible());
    Show("Vex");
    EXPECT_TRUE(PictureShown());

    auto* rect = view->GetObject().GetComponent<engine::RectTransform>();
    rect->AnchoredPosition = {5000, 20};
    rect->Apply();
    Step();
    ASSERT_FALSE(view->IsVisible());
    // The division rounds down to whole frames, so two more are added to get past HideTime.
    Step(int(view->HideTime / Frame) + 2);
    EXPECT_FALSE(view->HasSprite());
    EXPECT_EQ(native.Destroyed, 1);

    rect->AnchoredPosition = {20, 20};
    rect->Apply();
    Step(3);
    EXPECT_TRUE(PictureShown()) << "rendered again from the text it was last given";
    // SetText is not called again, so the second rendering comes from the view itself, which had
    // given up its first picture.
    EXPECT_EQ(native.Rendered, 2);
}

} // namespace
