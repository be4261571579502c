/*
 * Animates a clock icon with one routine that poses the hand and the scale from the time since the
 * start. StartCounting picks the component that hosts the routine, and clearing Counting ends it.
 */
#include "ui/TimeIconController.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"

#include <cmath>

COMPONENT(TimeIconController, FIELDS(Hand));

namespace {

constexpr float QuarterTurn = 90.0f;

/// The z angle in (-180, 180]: an icon laid out at -60 degrees counts from -60, not 300.
float SignedZAngle(const engine::Object& hand) {
    const float angle = hand.LocalEulerAngles().z;
    return angle > 180.0f ? angle - 360.0f : angle;
}

} // namespace

void TimeIconController::OnCreate() {
    if (engine::Object* hand = Hand.Get()) originalOffset = SignedZAngle(*hand);
}

void TimeIconController::StartCounting(engine::Component* owner) {
    engine::Component* host = owner && owner->GetObject().ActiveInHierarchy() ? owner : this;
    host->StartRoutine(StartCountingCo(engine::Ref<TimeIconController>(this)));
}

// Static and given a Ref because the host may be another component that outlives the icon; the Ref
// is looked up again each frame.
engine::Routine TimeIconController::StartCountingCo(engine::Ref<TimeIconController> icon) {
    if (!icon) co_return;
    icon->Counting = true;
    const float start = engine::Time::GameTime();
    while (TimeIconController* alive = icon.Get()) {
        const float elapsed = engine::Time::GameTime() - start;
        const float wholeSeconds = std::floor(elapsed);
        const float fraction = elapsed - wholeSeconds;
        const GameSettings& settings = Game::settings();
        const float click = settings.TimIconClickCurve.Evaluate(fraction);
        const float scale = settings.TimIconScaleCurve.Evaluate(fraction);
        // At 2.5 seconds, with an offset of -60 and a click curve value of 0.4, the angle is -60 -
        // 180 - 36 = -276 degrees.
        if (engine::Object* hand = alive->Hand.Get())
            hand->SetLocalEulerAngles(
                {0.0f, 0.0f, alive->originalOffset - QuarterTurn * wholeSeconds - QuarterTurn * click});
        alive->GetObject().SetLocalScale(glm::vec3(scale));
        // Tested after posing, so the frame that notices the stop is still drawn.
        if (!alive->Counting) co_return;
        co_await engine::NextFrame();
    }
}
