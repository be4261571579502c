/*
 * Drives one main voice and a list of one-shot voices in the mixer as if they were a single
 * emitter. `Start` gives a new voice the current gain, pitch, bus and placement, and the setters
 * pass later changes on to the voices still playing. One-shots that have ended are dropped
 * whenever the list is next used by a setter or by `PlayOneShot`, so it does not grow with every
 * sound played.
 */
#include "engine/audio/SoundSource.h"

#include <algorithm>

namespace engine {

SoundSource::SoundSource(Mixer& mixer, BusId bus) : mixer(mixer), bus(bus) {}

SoundSource::~SoundSource() {
    Stop();
}

void SoundSource::SetVolume(float value) {
    // A one-shot keeps its own scale: at volume 0.5, one started with scale 2 plays at gain 1.
    volume = std::clamp(value, 0.0f, MaxVoiceVolume);
    mixer.SetVolume(main, Gain(1.0f));
    ForgetEndedOneShots();
    for (const OneShot& shot : oneShots)
        mixer.SetVolume(shot.Voice, Gain(shot.Scale));
}

void SoundSource::SetPitch(float value) {
    pitch = value;
    mixer.SetPitch(main, pitch);
    ForgetEndedOneShots();
    for (const OneShot& shot : oneShots)
        mixer.SetPitch(shot.Voice, pitch);
}

void SoundSource::SetMute(bool value) {
    if (muted == value) return;
    muted = value;
    // `volume` itself is unchanged; `Gain` now gives 0 or the real level, and this call sends it
    // to the voices.
    SetVolume(volume);
}

void SoundSource::SetPosition(glm::vec3 value) {
    position = value;
    // The position is stored even so, and is used by voices started after `Spatial` is set.
    if (!Spatial) return;
    mixer.SetPosition(main, position);
    ForgetEndedOneShots();
    for (const OneShot& shot : oneShots)
        mixer.SetPosition(shot.Voice, position);
}

void SoundSource::SetEnabled(bool value) {
    enabled = value;
    if (!enabled) Stop();
}

VoiceId SoundSource::Start(std::shared_ptr<const AudioClip> clip, float gain, bool loop) {
    VoiceSettings settings;
    settings.Volume = gain;
    settings.Pitch = pitch;
    settings.Loop = loop;
    settings.Bus = bus;
    if (Spatial) settings.Placement = VoicePlacement{position, MinDistance, MaxDistance, Curve};
    return mixer.Play(std::move(clip), settings);
}

void SoundSource::Play() {
    if (!enabled || !Clip) return;
    mixer.Stop(main);
    main = Start(Clip, Gain(1.0f), Loop);
}

void SoundSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!enabled || !clip) return;
    ForgetEndedOneShots();
    const float scale = std::max(0.0f, volumeScale);
    // A voice id of 0 means nothing started, so there is nothing to keep track of.
    if (const VoiceId voice = Start(std::move(clip), Gain(scale), false)) oneShots.push_back({voice, scale});
}

void SoundSource::Stop() {
    mixer.Stop(main);
    main = 0;
    for (const OneShot& shot : oneShots)
        mixer.Stop(shot.Voice);
    oneShots.clear();
}

bool SoundSource::IsPlaying() const {
    return mixer.IsPlaying(main);
}

void SoundSource::ForgetEndedOneShots() {
    std::erase_if(oneShots, [this](const OneShot& shot) { return !mixer.IsPlaying(shot.Voice); });
}

} // namespace engine
