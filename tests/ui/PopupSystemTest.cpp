/*
 * Checks the rules by which the popup system opens and closes popups that share one root canvas
 * and one overlay. SetUp creates two dialogs and lets the first fade run out, so a test begins
 * with everything closed. The tests show popups through their capability, close them through the
 * root or the back key, and watch canvases, overlay tint, close handlers and the camera. Tests
 * that check a fade step through it in fractions of a second; the others read most results right
 * after the call.
 */
#include "ui/PopupFixture.h"

#include "engine/graphics/components/Camera.h"
#include "engine/reflect/Reflect.h"
#include "ui/CoverableCanvas.h"
#include "ui/widgets/AssignUICamera.h"

using namespace engine;
using testsupport::PopupFixture;

namespace {

/// A plain dialog: counts the closes it learns of.
class DialogPopup : public ui::MPBehaviour<int> {
public:
    PopupCapability<DialogPopup> popup{*this};
    int closes = 0;

    bool CreateWhileInactive() const override { return true; }
    void Arm() {
        // The handler holds a Ref rather than a bare `this` and tests it before counting, so it
        // does nothing if the view is gone by the time it runs.
        Ref<DialogPopup> self(this);
        popup.HideDelegate = [self] {
            if (self) ++self->closes;
        };
    }
};
COMPONENT(DialogPopup, BASE(ui::MPBehaviour<>));

class Popups : public PopupFixture {
protected:
    DialogPopup* dialog = nullptr;
    DialogPopup* other = nullptr;

    void SetUp() override {
        MakeRoot();
        dialog = AddPopup<DialogPopup>("Dialog");
        other = AddPopup<DialogPopup>("Other");
        OpenRoot();
        StepSeconds(1.5f); // the fade-out of the creation ends
    }

    bool Open(DialogPopup* popup) const { return popup->popup.canvas->Enabled(); }
};

TEST_F(Popups, EveryPopupStartsClosedAndTheRootSwitchesOffOnceTheOverlayHasFaded) {
    EXPECT_FALSE(Open(dialog));
    EXPECT_FALSE(rootCanvas->Enabled());
    EXPECT_FALSE(PopupSystem::ShowingPopup());
}

// The back key is refused while the dialog is open, but HideAllPopups still closes it. Its
// noEscape flag stays set afterwards, so the second half shows that the flag of a closed popup
// does not block the key for another one.
TEST_F(Popups, EscapeClosesUnlessANoEscapePopupIsOpenAndWorksAgainAfterItsButtonClosedIt) {
    dialog->popup.noEscape = true;
    dialog->popup.Show();
    TapKey(Key::Escape);
    EXPECT_TRUE(Open(dialog)) << "the back key must not close a no-escape popup";

    root->HideAllPopups(); // its own button
    other->popup.Show();
    TapKey(Key::Escape);
    EXPECT_FALSE(Open(other));
}

// The handler is armed once. Two shows must not queue it twice, and the close of the other popup
// must not run it again, so the count stays at 1.
TEST_F(Popups, TwoShowsBeforeACloseRunTheCloseHandlerOnceAndTheNextCloseNotAtAll) {
    dialog->Arm();
    dialog->popup.Show();
    dialog->popup.Show();
    root->HideAllPopups();
    EXPECT_EQ(dialog->closes, 1);
    other->popup.Show();
    root->HideAllPopups();
    EXPECT_EQ(dialog->closes, 1) << "a popup learns only of the closes that follow one of its shows";
}

// The flag holds back both ways of closing, the direct call and the back key.
TEST_F(Popups, PreventClosingIgnoresEveryClose) {
    dialog->popup.Show();
    root->PreventClosing = true;
    root->HideAllPopups();
    TapKey(Key::Escape);
    EXPECT_TRUE(Open(dialog));
}

TEST_F(Popups, ThePopupSlidesInAlongItsCurveSampledAtElapsedOverLength) {
    dialog->popup.Show();
    auto* rect = dialog->GetObject().GetComponent<RectTransform>();
    // The appear curve runs from -400 to 0 over keys 0..0.5 and has length 0.5: after 0.125 s it reads its value at
    // 0.25, half way (within the one frame by which the placement trails the clock; read at the elapsed time
    // itself it would still stand near -300).
    StepSeconds(0.125f);
    // The curve rises 400 over half a unit, 800 per unit. One frame is 1/60 s, or 1/30 of the
    // length 0.5, and so moves the popup by about 26.7, which the tolerance of 27 just covers.
    EXPECT_NEAR(rect->AnchoredPosition.y, -200.0f, 27.0f);
    EXPECT_TRUE(dialog->popup.IsAnimating());
    // The fade-in curve is 0..1 over one second.
    EXPECT_NEAR(overlay->Tint().a, 0.125f, 0.02f);
    // Brings the time to 1.125 s, past both the slide and the one-second fade, so the end values
    // must be met exactly.
    StepSeconds(1.0f);
    EXPECT_EQ(rect->AnchoredPosition.y, 0.0f);
    EXPECT_EQ(overlay->Tint().a, 1.0f);
    EXPECT_FALSE(dialog->popup.IsAnimating());
}

TEST_F(Popups, ANormalCloseFadesTheOverlayWhileShowingPopupHoldsAndAShowMeanwhileFadesItInAfresh) {
    dialog->popup.Show();
    // Slightly more than the one-second fade-in, so the fade-out starts from a fully opaque
    // overlay and is at half after 0.5 s.
    StepSeconds(1.1f);
    root->HideAllPopups();
    EXPECT_FALSE(Open(dialog));
    StepSeconds(0.5f);
    EXPECT_TRUE(rootCanvas->Enabled()) << "the overlay still fades out";
    EXPECT_TRUE(PopupSystem::ShowingPopup());
    EXPECT_NEAR(overlay->Tint().a, 0.5f, 0.03f);

    // Shown in the middle of the fade-out, with the tint near 0.5. The new fade restarts at 0, so
    // 0.1 s later the tint is near 0.1 and not 0.6.
    other->popup.Show();
    StepSeconds(0.1f);
    EXPECT_NEAR(overlay->Tint().a, 0.1f, 0.03f) << "the fade-in starts from its own beginning";
    StepSeconds(1.0f);
    EXPECT_EQ(overlay->Tint().a, 1.0f) << "the stopped fade-out must not dim it again";
    EXPECT_TRUE(rootCanvas->Enabled());
}

// No frame is stepped between the show and the last check: with a full-screen popup the root goes
// off inside HideAllPopups, without waiting for the overlay's fade.
TEST_F(Popups, AFullScreenPopupClosesTheRootAtOnce) {
    dialog->popup.isFullScreen = true;
    dialog->popup.Show();
    EXPECT_TRUE(Open(dialog));
    root->HideAllPopups();
    EXPECT_FALSE(rootCanvas->Enabled());
    EXPECT_FALSE(PopupSystem::ShowingPopup());
}

TEST_F(Popups, ACoveringPopupHidesTheFullScreenCanvasesUntilAnyClose) {
    Object* page = Panel("Page", screen);
    page->AddComponent<Canvas>();
    auto* coverable = page->AddComponent<CoverableCanvas>();
    dialog->popup.coversFullScreen = true;
    dialog->popup.Show();
    EXPECT_FALSE(coverable->canvas->Enabled());
    // Whether the page is covered is not worked out anew at each show: the second popup covers
    // nothing, yet the page stays hidden.
    other->popup.Show(); // not covering: the page stays hidden until a close
    EXPECT_FALSE(coverable->canvas->Enabled());
    root->HideAllPopups();
    EXPECT_TRUE(coverable->canvas->Enabled());
}

TEST_F(Popups, APopupShownByACloseHandlerStaysOpenAndHearsOfTheNextClose) {
    Ref<DialogPopup> next(other);
    // The handler runs inside HideAllPopups and opens a popup in the middle of the close. That
    // popup must neither be closed by the same call nor have its own handler run, which is why its
    // count is still 0 before the second close.
    dialog->popup.HideDelegate = [next] { next->popup.Show(); };
    other->Arm();
    dialog->popup.Show();
    root->HideAllPopups();
    EXPECT_TRUE(Open(other));
    EXPECT_EQ(other->closes, 0);
    root->HideAllPopups();
    EXPECT_EQ(other->closes, 1);
}

TEST_F(Popups, ClosingForgetsTheViewsOfClosedPopupsWhichALanguageChangePassesOver) {
    dialog->Assign(7);
    dialog->popup.Show();
    EXPECT_FALSE(PopupSystem::InClosedPopup(dialog->GetObject()));
    root->HideAllPopups();
    // The close removes the view from those bound to 7, so a later lookup by that value does not
    // reach a popup nobody sees. InClosedPopup is false for an object outside any popup, here the
    // screen.
    EXPECT_TRUE(ui::MPBehaviour<>::ViewsBoundTo(ui::Bindable(7)).empty());
    EXPECT_TRUE(PopupSystem::InClosedPopup(dialog->GetObject()));
    EXPECT_FALSE(PopupSystem::InClosedPopup(*screen));
}

} // namespace

TEST_F(Popups, APopupWithItsOwnCameraBorrowsTheRootCanvasUntilAPopupWithoutOneGivesTheFirstCameraBack) {
    engine::Object* menuView = world.CreateObject("MenuCamera");
    auto* menu = menuView->AddComponent<engine::Camera>();
    engine::Object* closeUpView = world.CreateObject("CloseUpCamera");
    auto* closeUp = closeUpView->AddComponent<engine::Camera>();
    // The menu camera is both the one bound to the root at first and the system's default, so it
    // is the one to return to when a popup names no camera of its own.
    AssignUICamera::Bind(*rootObject, menu);
    root->DefaultCamera = Ref<engine::Camera>(menu);

    dialog->popup.ReplacementCamera = Ref<engine::Camera>(closeUp);
    dialog->popup.Show();
    const auto* binder = rootObject->GetComponent<AssignUICamera>();
    EXPECT_EQ(binder->Current(), closeUp);

    root->HideAllPopups();
    // This popup has no replacement camera, so showing it puts the menu camera back.
    other->popup.Show();
    EXPECT_EQ(binder->Current(), menu);

    // The frame after the destruction lets the camera go for good. The default reference then
    // leads nowhere, and the next popup without a camera keeps the close-up bound instead of
    // binding nothing.
    world.Destroy(*menuView);
    Step();
    root->HideAllPopups();
    dialog->popup.Show();
    root->HideAllPopups();
    other->popup.Show();
    EXPECT_EQ(binder->Current(), closeUp) << "a camera that is gone is not given back";
}
