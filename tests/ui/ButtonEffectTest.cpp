/*
 * Tests the feedback a control gives when pressed: it shrinks, its graphics light up, and its
 * touch area keeps its size. Control builds a widget in the middle of the screen, Press feeds the
 * mouse there and runs a frame, and the tests then read scale, flicker state and material.
 * Creation and input both take effect through Step, so values are read only after one.
 */
#include "ui/PopupFixture.h"

#include "engine/canvas/Button.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Shader.h"
#include "ui/ButtonEffect.h"
#include "ui/FlickerEffect.h"
#include "ui/TapZone.h"

#include <filesystem>

using namespace engine;
using testsupport::PopupFixture;

namespace {

class PressFeedback : public PopupFixture {
protected:
    /// A control of `size` at the screen's centre: an image with a button and the press feedback.
    ButtonEffect* Control(glm::vec2 size, bool withButton = true) {
        Object* object = world.CreateObject("Control", screen);
        // Activation waits until every component is attached, so the effect starts with the
        // rectangle, image and any button already there.
        object->SetActive(false);
        auto* rect = object->AddComponent<RectTransform>();
        rect->SizeDelta = size;
        object->AddComponent<Image>();
        if (withButton) button = object->AddComponent<Button>();
        auto* effect = object->AddComponent<ButtonEffect>();
        object->SetActive(true);
        Step();
        return effect;
    }
    std::shared_ptr<Material> UiMaterial(const std::string& name) const {
        // Every material made here uses the same UI shader, so the name passed in is the only
        // thing that sets one apart from another.
        const std::filesystem::path shaders = std::filesystem::path(SKARVOLE_SOURCE_ASSETS) / "shaders";
        const std::filesystem::path includes[] = {shaders};
        return std::make_shared<Material>(Shader::Load(shaders, "UI", includes), name);
    }
    void Press(bool down) {
        // Press and lift use the same point, so the lift also happens over the control.
        input->FeedMouse({375.0f, 667.0f}, down);
        Step();
    }
    Button* button = nullptr;
};

TEST_F(PressFeedback, SmallSquareControlsShrinkMostAndLargeOrLongOnesHardlyAtAll) {
    struct Case {
        glm::vec2 size;
        float ratio;
    };
    // Width alone does not decide the ratio: 70 by 70 shrinks by 0.1, but 70 by 14, a fifth as
    // high, by only 0.055.
    for (const Case& c : {Case{{70, 70}, 0.9f}, Case{{300, 300}, 0.99f}, Case{{70, 14}, 0.945f},
                          Case{{150, 0}, 0.945f}}) { // no height: the width is the aspect
        ButtonEffect* effect = Control(c.size, false);
        EXPECT_NEAR(effect->ScaleRatio(), c.ratio, 0.002f) << c.size.x << " by " << c.size.y;
        // The old control is removed and a frame run before the next one is created in the same
        // place.
        world.Destroy(effect->GetObject());
        Step();
    }
}

TEST_F(PressFeedback, APressShrinksAndLightsTheControlAndTheLiftRestoresItWhileTheTouchAreaKeepsItsSize) {
    ButtonEffect* effect = Control({120, 120});
    auto* flicker = effect->GetComponent<FlickerEffect>();
    ASSERT_NE(flicker, nullptr) << "every graphic of a control gets the light";
    ASSERT_NE(effect->Zone(), nullptr);
    Press(true);
    const float ratio = effect->ScaleRatio();
    EXPECT_NEAR(effect->GetObject().LocalScale().x, ratio, 1e-5f);
    // The zone's scale is the inverse of the control's, so the two multiply to 1 and the touch
    // area does not shrink away from under the finger.
    EXPECT_NEAR(effect->Zone()->GetObject().LocalScale().x * ratio, 1.0f, 1e-5f);
    EXPECT_TRUE(flicker->flickering);
    Press(false);
    EXPECT_EQ(effect->GetObject().LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(effect->Zone()->GetObject().LocalScale(), glm::vec3(1.0f));
    EXPECT_FALSE(flicker->flickering);
}

TEST_F(PressFeedback, ADisabledButtonGivesNoFeedback) {
    ButtonEffect* effect = Control({120, 120});
    // The button is disabled after the effect was set up, so its state has to be read at the time
    // of the press.
    button->Interactable = false;
    Press(true);
    EXPECT_EQ(effect->GetObject().LocalScale(), glm::vec3(1.0f));
    EXPECT_FALSE(effect->GetComponent<FlickerEffect>()->flickering);
    Press(false);
}

TEST_F(PressFeedback, AlphaScaledGraphicsSwapToTheirPressedCopyAndBack) {
    Object* object = world.CreateObject("Glow", screen);
    object->SetActive(false);
    object->AddComponent<RectTransform>()->SizeDelta = {120, 120};
    auto* image = object->AddComponent<Image>();
    std::shared_ptr<Material> source = UiMaterial("ui/GlowAlphaScale");
    image->SetMaterialObject(source);
    object->AddComponent<Button>();
    object->AddComponent<ButtonEffect>();
    object->SetActive(true);
    Step();
    Press(true);
    // The pressed look must live on a separate copy: a material can be shared, and raising
    // _AlphaScale on the source would brighten every graphic that uses it.
    ASSERT_NE(image->MaterialObject(), source);
    EXPECT_EQ(image->MaterialObject()->GetFloat("_AlphaScale"), 1.5f);
    Press(false);
    EXPECT_EQ(image->MaterialObject(), source);
    EXPECT_EQ(source->GetFloat("_AlphaScale"), 1.0f);
}

TEST_F(PressFeedback, AFlashFadesOnPlainGraphicsAndLeavesSpecialMaterialsAlone) {
    ButtonEffect* plain = Control({120, 120}, false);
    auto* flicker = plain->GetComponent<FlickerEffect>();
    flicker->Flicker();
    EXPECT_TRUE(flicker->flickering);
    StepSeconds(0.6f);
    EXPECT_FALSE(flicker->flickering);

    auto* image = plain->GetComponent<Image>();
    image->SetMaterialObject(UiMaterial("ui/Special"));
    // The earlier flash was seen to end above, so a false here can only mean that this one never
    // started on the special material.
    flicker->Flicker();
    EXPECT_FALSE(flicker->flickering);
}

} // namespace
