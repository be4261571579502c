/*
 * Turns a car's speed, slide and boost into the pitch and volume of its audio sources. `OnCreate`
 * has to run before the setters, as it reads the authored levels they scale; `OnFirstFrame` then
 * enables the sources unless the profile has sound off. `SetEngine` stores the speed from which
 * `SetDrifitng` derives the screech's pitch, so the order of the two calls decides whether the
 * screech follows this frame's speed or the last one's. Each smoothed value keeps its own velocity
 * member between calls.
 */
#include "race/audio/CarAudio.h"

#include "core/Game.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/math/Smoothing.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "race/car/Car.h"
#include "ui/WidgetLinks.h"

#include <algorithm>
#include <cmath>

COMPONENT(CarAudio,
          FIELDS(OPTIONAL(SilentEngine), Engine, Drifting, CarImpact, Passive, OPTIONAL(SpecialSound), BoostStart,
                 BoostLoop, OPTIONAL(SpecialSoundEmoji), OPTIONAL(EnginePitchScale), OPTIONAL(PassivePitchScale),
                 OPTIONAL(DriftingPitchScale), OPTIONAL(GearCount), OPTIONAL(GearShiftTime)));

namespace {

constexpr float MinGearShiftTime = 0.05f;
constexpr float UpshiftAbove = 1.5f; ///< In-gear speed past the top of the gear's band that shifts up.
constexpr float DropBelow = 0.2f;    ///< In-gear speed near the bottom of the band that drops to first.
constexpr float EnginePitchSmoothing = 0.3f;
constexpr float EngineVolumeSmoothing = 0.2f;
constexpr float DriftSmoothing = 0.2f;
constexpr float BoostSmoothing = 0.2f;
constexpr float BoostLoopPitchGain = 0.5f;
constexpr float ImpactPitchSpread = 0.1f;
/// The spring only ever nears its target: below this the fading boost loop counts as silent and stops.
constexpr float SilentVolume = 0.001f;
/// Screech volumes at which the tyres are heard to start and to stop: the start matches the slide at which the
/// smoke rises, and the gap between the two keeps a slide that hovers there from starting it over and over.
constexpr float ScreechHeard = 0.16f;
constexpr float ScreechGone = 0.08f;
constexpr const char* LogCategory = "sound";

// Skips sources that are not set; `SpecialSound` is not among the six, so the caller handles it.
template <typename Fn>
void ForEachFixedSource(CarAudio& audio, Fn&& fn) {
    for (auto* source :
         {&audio.Engine, &audio.Drifting, &audio.CarImpact, &audio.Passive, &audio.BoostStart, &audio.BoostLoop})
        if (*source) fn(**source);
}

} // namespace

void CarAudio::OnCreate() {
    if (Passive) {
        passiveBasePitch = Passive->Pitch;
        // Read before the volume is zeroed below; the other way round the base would be 0 and the
        // source would stay silent.
        passiveBaseVolume = Passive->Volume;
        Passive->Volume = 0;
    }
    if (Engine) {
        engineBasePitch = Engine->Pitch;
        engineBaseVolume = Engine->Volume;
        Engine->Volume = 0;
    }
    if (Drifting) {
        driftingBasePitch = Drifting->Pitch;
        // The authored volume is not kept: `SetDrifitng` uses the slide amount itself as the
        // volume.
        Drifting->Volume = 0;
    }
    if (BoostLoop) BoostLoop->Volume = 0;
    if (BoostStart) BoostStart->Pitch = 1;
    // Five gears give bands of 0.2; a count of 0 is treated as one gear, which avoids a division
    // by zero.
    gearStep = 1.0f / float(std::max(GearCount, 1));
    halfEnginePitch = 0.25f * EnginePitchScale;
    currentGear = 0;
    // `RunGearbox` divides by this time, so it must stay above zero.
    GearShiftTime = std::max(GearShiftTime, MinGearShiftTime);
}

void CarAudio::OnFirstFrame() {
    // Without a profile the sound counts as on.
    if (ui::widgetlinks::ProfileExists() && !ui::widgetlinks::ProfileSoundOn()) {
        if (CarImpact) CarImpact->SetEnabled(false);
        return;
    }
    ForEachFixedSource(*this, [](engine::AudioSource& source) { source.SetEnabled(true); });
    if (SpecialSound) SpecialSound->SetEnabled(true);
}

float CarAudio::RunGearbox(float speed, float& volume) {
    const float now = engine::Time::GameTime();
    // 0 at the bottom of the gear's band, 1 at its top. With a step of 0.2, speed 0.52 in gear
    // index 1 gives 0.32 / 0.2 = 1.6.
    const float inGear = (speed - gearStep * float(currentGear)) / gearStep;
    volume = engineBaseVolume;
    if (now - lastShiftTime > GearShiftTime) {
        // The thresholds overlap so that a shift does not undo itself: with five gears the first
        // upshift comes above speed 0.3, where the next gear reads 0.5, and the drop back waits
        // until speed falls below 0.24.
        if (inGear > UpshiftAbove && currentGear < GearCount - 1) {
            ++currentGear;
            lastShiftTime = now;
            LogShift();
        } else if (inGear < DropBelow && currentGear != 0) {
            // Straight back to first, not one gear down: braking hard sounds like a rev from the bottom.
            currentGear = 0;
            lastShiftTime = now;
            LogShift();
        }
    }
    const float sinceShift = now - lastShiftTime;
    // The target falls to half at the shift and climbs back linearly: with a shift time of 0.5 s
    // it is at three quarters after 0.25 s.
    if (sinceShift <= GearShiftTime)
        volume = 0.5f * engineBaseVolume + 0.5f * engineBaseVolume * sinceShift / GearShiftTime;
    // Still measured in the gear held on entry; a shift made above shows in the result from the
    // next call.
    return inGear;
}

void CarAudio::SetEngine(float normalizeSpeed, bool gears) {
    const float delta = engine::Time::DeltaTime();
    if (Passive) {
        // The root brings the noise in early: a quarter of top speed already gives half the
        // volume. Negative speed is cut to 0, since its root would be NaN.
        Passive->Volume = std::sqrt(std::max(normalizeSpeed, 0.0f)) * passiveBaseVolume;
        Passive->Pitch = passiveBasePitch + PassivePitchScale * normalizeSpeed;
    }
    // Stands as the target only without gears; `RunGearbox` overwrites it.
    float volume = normalizeSpeed;
    const float inGear = gears ? RunGearbox(normalizeSpeed, volume) : normalizeSpeed;
    // The top gear has no upshift to bring the value down: at speed 1.2 in the last of five gears
    // it would be 2, and the cap holds it at 1.5.
    const float sawTooth = std::clamp(inGear, 0.0f, 1.5f);
    if (Engine) {
        if (SilentEngine) {
            Engine->Volume = 0;
        } else {
            // With base 0.5, scale 1 and speed 0.52, an in-gear value capped at 1.5 gives 0.5 +
            // 0.375 + 0.39 = 1.265; after the upshift it is 0.6 and the target falls to 1.04, the
            // drop heard as a gear change.
            const float pitch =
                engineBasePitch + sawTooth * halfEnginePitch + (EnginePitchScale - halfEnginePitch) * normalizeSpeed;
            Engine->Pitch = engine::SmoothDamp(Engine->Pitch, pitch, enginePitchVelocity, EnginePitchSmoothing, delta);
            Engine->Volume =
                engine::SmoothDamp(Engine->Volume, volume, engineVolumeVelocity, EngineVolumeSmoothing, delta);
        }
    }
    normalizedSpeed = normalizeSpeed;
}

void CarAudio::SetDrifitng(float normalizedDrifting) {
    if (!Drifting) return;
    const float delta = engine::Time::DeltaTime();
    Drifting->Volume =
        engine::SmoothDamp(Drifting->Volume, normalizedDrifting, driftVolumeVelocity, DriftSmoothing, delta);
    Drifting->Pitch = engine::SmoothDamp(Drifting->Pitch, driftingBasePitch + normalizedSpeed * DriftingPitchScale,
                                         driftPitchVelocity, DriftSmoothing, delta);
    LogScreech();
}

int32_t CarAudio::CarSlot() const {
    const Car* car = GetObject().GetComponentInParent<Car>();
    return car ? car->idx : -1;
}

void CarAudio::LogShift() const {
    if (!Engine || SilentEngine || !Engine->IsActiveAndEnabled()) return;
    engine::Log::Info(LogCategory, "engine of car {} in gear {} of {}", CarSlot(), currentGear + 1, GearCount);
}

void CarAudio::LogScreech() {
    // `Drifting` is used unchecked, so call this only once it is known to be set, and after its
    // volume is updated.
    const bool heard = Drifting->IsActiveAndEnabled() && Drifting->Volume >= (screeching ? ScreechGone : ScreechHeard);
    if (heard == screeching) return;
    screeching = heard;
    if (heard)
        engine::Log::Info(LogCategory, "tyres of car {} screech", CarSlot());
    else
        engine::Log::Info(LogCategory, "tyres of car {} stop screeching", CarSlot());
}

void CarAudio::PlayBoost(float amount) {
    // Fires on the rise from 0 only: amounts 0, 0.4, 0.8, 0 play the start clip once.
    if (amount > 0 && prevBoostAmount <= 0 && BoostStart) BoostStart->Play();
    if (BoostLoop) {
        if (amount > 0 && !BoostLoop->IsPlaying()) BoostLoop->Play();
        BoostLoop->Volume = engine::SmoothDamp(BoostLoop->Volume, amount, boostVolumeVelocity, BoostSmoothing,
                                               engine::Time::DeltaTime());
        BoostLoop->Pitch = 1 + BoostLoopPitchGain * amount;
        // The fade needs further calls with an amount of 0; the loop stops only in the call that
        // finds it silent.
        if (amount <= 0 && BoostLoop->Volume <= SilentVolume) {
            BoostLoop->Volume = 0;
            // Cleared so that the next boost does not begin with speed left over from this fade.
            boostVolumeVelocity = 0;
            if (BoostLoop->IsPlaying()) BoostLoop->Stop();
        }
    }
    // Updated even without a loop source, because the start clip's trigger depends on it.
    prevBoostAmount = amount;
}

void CarAudio::PlayCarImpact() {
    if (!CarImpact) return;
    CarImpact->Pitch = Game::RandomRange(1 - ImpactPitchSpread, 1 + ImpactPitchSpread);
    CarImpact->Play();
}

void CarAudio::PlaySpecialSound(Emotion emotion) {
    if (!SpecialSound) return;
    if (std::find(SpecialSoundEmoji.begin(), SpecialSoundEmoji.end(), emotion) == SpecialSoundEmoji.end()) return;
    const float now = engine::Time::GameTime();
    // `timeforSpecial` holds the time the clip ends: a 2 s clip started at 10 blocks further
    // requests up to and including 12.
    if (now <= timeforSpecial) return;
    SpecialSound->Play();
    timeforSpecial = now + SpecialSound->ClipLength();
}
