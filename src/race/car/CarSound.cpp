// The car's voice before and at the start: the engine idles until the countdown may begin, then revs at a level and
// pace of its own (so the two cars on the line never rev in step), and the tyres screech as the car leaves.

#include "race/car/Car.h"

#include "engine/math/Random.h"
#include "engine/math/Scalar.h"
#include "engine/scene/Time.h"
#include "race/audio/CarAudio.h"
#include "raceui/CoreDrivingUI.h"

namespace {
constexpr float LaunchScreechSeconds = 2.0f;
constexpr float LaunchScreechLevel = 3.0f;
} // namespace

engine::Routine Car::EngineScreaming() {
    while (!CoreDrivingUI::Instance() || !CoreDrivingUI::Instance()->IsReadyToCountDown()) {
        if (CarAudio* sound = Audio.Get()) sound->SetEngine(0, true);
        co_await engine::NextFrame();
    }
    co_await engine::Seconds(engine::Random::Range(0.0f, 1.0f));
    const float revTime = engine::Random::Range(0.5f, 2.0f);
    const float revLevel = engine::Random::Range(0.9f, 1.5f);
    const float revStart = engine::Time::GameTime();
    while (!started) {
        if (CarAudio* sound = Audio.Get())
            sound->SetEngine(engine::Lerp(0.0f, revLevel, (engine::Time::GameTime() - revStart) / revTime), false);
        co_await engine::NextFrame();
    }
    const float launch = engine::Time::GameTime();
    for (float elapsed = 0; elapsed < LaunchScreechSeconds; elapsed = engine::Time::GameTime() - launch) {
        if (CarAudio* sound = Audio.Get())
            sound->SetDrifitng(LaunchScreechLevel - elapsed / LaunchScreechSeconds * LaunchScreechLevel);
        co_await engine::NextFrame();
    }
}
