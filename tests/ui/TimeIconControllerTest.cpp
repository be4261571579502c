/*
 * Turns a clock hand in simulated time and checks its angle, the icon's pulse and the ways
 * counting ends. The fixture builds the clock while it is inactive and switches it on once the
 * hand is assigned, so activation meets a complete component. The tests then start counting, step
 * time and read the transforms back.
 */
#include "ui/PopupFixture.h"

#include "ui/TimeIconController.h"

using namespace engine;
using testsupport::PopupFixture;

namespace {

class TimeIcon : public PopupFixture {
protected:
    TimeIconController* icon = nullptr;
    Object* hand = nullptr;

    void SetUp() override {
        Object* clock = Panel("Clock", screen);
        clock->SetActive(false);
        hand = Panel("Hand", clock);
        // A start other than zero shows that the turns are relative: 30, then -60, then -150.
        hand->SetLocalEulerAngles({0.0f, 0.0f, 30.0f});
        icon = clock->AddComponent<TimeIconController>();
        icon->Hand = Ref<Object>(hand);
        clock->SetActive(true);
    }
    float HandAngle() const {
        // Folds readings above 180 into negative angles, so that 300 comes back as -60 and
        // compares directly with the expected values.
        const float angle = hand->LocalEulerAngles().z;
        return angle > 180.0f ? angle - 360.0f : angle;
    }
};

TEST_F(TimeIcon, TheHandClicksOnAQuarterTurnEverySecondFromWhereItStarted) {
    icon->StartCounting();
    EXPECT_NEAR(HandAngle(), 30.0f, 0.01f);
    StepSeconds(1.0f);
    EXPECT_NEAR(HandAngle(), -60.0f, 0.5f);
    StepSeconds(1.0f);
    EXPECT_NEAR(HandAngle(), -150.0f, 0.5f);
    StepSeconds(0.5f);
    EXPECT_NEAR(icon->GetObject().LocalScale().x, 1.2f, 0.01f) << "the pulse peaks half way through each second";
}

TEST_F(TimeIcon, AfterStoppingTheHandAndScaleKeepTheirLastValues) {
    icon->StartCounting();
    StepSeconds(1.3f);
    icon->StopCounting();
    // One frame passes before sampling, so a last change made in the frame of the stop does not
    // count as later movement.
    Step();
    const float angle = HandAngle();
    const float scale = icon->GetObject().LocalScale().x;
    StepSeconds(2.0f);
    EXPECT_EQ(HandAngle(), angle);
    EXPECT_EQ(icon->GetObject().LocalScale().x, scale);
    EXPECT_FALSE(icon->Counting);
}

TEST_F(TimeIcon, CountingOnAnOwnerEndsWithTheOwner) {
    Object* screenObject = Panel("ChestDetails", screen);
    auto* owner = screenObject->GetComponent<RectTransform>();
    icon->StartCounting(owner);
    StepSeconds(1.0f);
    screenObject->SetActive(false);
    const float angle = HandAngle();
    StepSeconds(1.0f);
    EXPECT_EQ(HandAngle(), angle);
}

} // namespace
