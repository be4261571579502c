#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "raceui/Emotion.h"

#include <vector>

namespace engine {
class AudioSource;
}

/// The sounds of one car: engine, road noise, drift screech, impacts and boost, with a simple gearbox for the
/// engine. The car's effects feed it speed, drift and boost every frame; the sources are authored switched off so
/// that a player with sound off hears nothing from the car.
///
/// Normalised speed is speed over the car's `MaxSpeed`: 0 standing, 1 at top speed, above 1 while boosting.
class CarAudio : public engine::Component {
public:
    bool SilentEngine = false; ///< The engine stays silent (a car that hums by other means).
    engine::Ref<engine::AudioSource> Engine;
    engine::Ref<engine::AudioSource> Drifting;
    engine::Ref<engine::AudioSource> CarImpact;
    engine::Ref<engine::AudioSource> Passive;      ///< Road and wind noise.
    engine::Ref<engine::AudioSource> SpecialSound; ///< Optional: the car's own sound for some emoji reactions.
    engine::Ref<engine::AudioSource> BoostStart;
    engine::Ref<engine::AudioSource> BoostLoop;
    std::vector<Emotion> SpecialSoundEmoji; ///< Reactions that play `SpecialSound`.
    float EnginePitchScale = 1;             ///< Pitch the engine gains over the whole speed range.
    float PassivePitchScale = 0.5f;         ///< Pitch the road noise gains at top speed.
    float DriftingPitchScale = 1;           ///< Pitch the screech gains at top speed.
    int32_t GearCount = 5;
    float GearShiftTime = 0.5f; ///< Seconds between shifts at least, and the length of the dip after one; >= 0.05.

    // The authored pitch and volume of the sources, read at creation.
    float passiveBasePitch = 0.5f;
    float passiveBaseVolume = 1;
    float engineBasePitch = 0.5f;
    float engineBaseVolume = 1;
    float driftingBasePitch = 0.5f;

    float normalizedSpeed = 0; ///< The last speed given to `SetEngine`.
    float gearStep = 0.2f;     ///< Share of the speed range per gear.
    int32_t currentGear = 0;   ///< 0 is the lowest.
    /// A quarter of `EnginePitchScale`, despite the name: the share of the pitch that saw-tooths within a gear.
    float halfEnginePitch = 0.25f;
    float lastShiftTime = 0; ///< Game clock of the last shift.
    float timeforSpecial = 0;
    float prevBoostAmount = 0;
    bool screeching = false; ///< The screech is loud enough to hear; the log names its start and end.

    void OnCreate() override;
    void OnFirstFrame() override;

    /// `normalizeSpeed` as above; without `gears` the engine simply follows the speed (the rev at the start line).
    void SetEngine(float normalizeSpeed, bool gears);
    /// 0 no slide .. 1 full slide; more makes a louder screech.
    void SetDrifitng(float normalizedDrifting);
    /// Boost level 0..1: the start clip plays when it rises from 0, the loop follows it.
    void PlayBoost(float amount);
    void PlayCarImpact();
    /// Plays the special sound for a reaction it is authored for, unless it still plays.
    void PlaySpecialSound(Emotion emotion);

private:
    float enginePitchVelocity = 0;
    float engineVolumeVelocity = 0;
    float driftVolumeVelocity = 0;
    float driftPitchVelocity = 0;
    float boostVolumeVelocity = 0;

    /// The engine's in-gear speed for `speed` and the gear it shifts to; the volume target dips after a shift.
    float RunGearbox(float speed, float& volume);
    /// A driven run is silent, so the log says what a player hears: each gear the engine steps into, and when the
    /// tyres start and stop screeching.
    void LogShift() const;
    void LogScreech();
    /// Slot of the car these sounds belong to (-1 before the race places it).
    int32_t CarSlot() const;
};
