/*
 * Keeps a SoundSource on the mixer in step with the component's fields, and registers the loader
 * that turns sound descriptions into clips. The sound is made in OnCreate, and only if the world
 * has an audio system; the other methods check for it, so the component stays inert without one.
 * Fields reach the sound through Sync, which runs each late frame and before each play.
 */
#include "engine/audio/AudioSource.h"

#include "engine/assets/Assets.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundDescription.h"
#include "engine/audio/SoundSource.h"
#include "engine/audio/Synth.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"

#include <system_error>

namespace engine {
namespace {

constexpr std::string_view DescriptionExtension = ".yaml";

/// Clip fields name a description ("sounds/clips/Engine"). One in the audio system's own folder comes from its
/// library, so a clip played by name and by a source is made once.
std::shared_ptr<AudioClip> LoadClip(Assets& assets, std::string_view name) {
    const std::optional<std::filesystem::path> path = assets.Locate(name, {DescriptionExtension});
    if (!path) return nullptr;
    World* world = World::TryCurrent();
    if (AudioSystem* audio = world ? world->Get<AudioSystem>() : nullptr) {
        std::error_code error;
        // Given an error code, equivalent returns false on failure instead of throwing, so a
        // folder that cannot be compared falls through to synthesis below.
        if (std::filesystem::equivalent(path->parent_path(), audio->Library().Folder(), error)) {
            return audio->Library().Get(path->stem().string());
        }
    }
    SoundDescription description = ParseSoundDescription(assets.ReadText(name, DescriptionExtension), path->string());
    description.Name = path->stem().string();
    std::shared_ptr<AudioClip> clip = Synthesize(description);
    clip->Pack();
    return clip;
}

const bool clipLoaderRegistered = [] {
    Assets::RegisterLoader<AudioClip>(LoadClip);
    return true;
}();

} // namespace

COMPONENT(AudioSource,
          FIELDS(OPTIONAL(Clip), Volume, Pitch, Loop, Mute, PlayOnActivate, Spatial, MinDistance, MaxDistance),
          HANDLERS(Play, Stop));

AudioSource::~AudioSource() = default;

void AudioSource::OnCreate() {
    AudioSystem* audio = World::Current().Get<AudioSystem>();
    if (audio) sound = std::make_unique<SoundSource>(audio->GetMixer(), audio->SourcesBus());
}

void AudioSource::OnActivate() {
    if (!sound) return;
    sound->SetEnabled(true);
    if (PlayOnActivate) Play();
}

void AudioSource::OnDeactivate() {
    if (sound) sound->SetEnabled(false);
}

void AudioSource::OnLateFrame() {
    Sync();
}

void AudioSource::OnRemoved() {
    // Let go of the mixer now: the world's services may be gone by the time the component itself is freed.
    sound.reset();
}

void AudioSource::Sync() {
    if (!sound) return;
    if (sound->Volume() != Volume) sound->SetVolume(Volume);
    if (sound->Pitch() != Pitch) sound->SetPitch(Pitch);
    if (sound->IsMuted() != Mute) sound->SetMute(Mute);
    sound->Spatial = Spatial;
    sound->MinDistance = MinDistance;
    sound->MaxDistance = MaxDistance;
    // With Spatial off the position is left as it was; the first Sync after it is switched on
    // brings it up to date.
    if (Spatial) {
        const glm::vec3 position = GetObject().WorldPosition();
        if (sound->Position() != position) sound->SetPosition(position);
    }
}

void AudioSource::Play() {
    if (!sound || !IsActiveAndEnabled()) return;
    // Without this the sound would start with the volume, pitch and position of the last late
    // frame. Clip and Loop are not part of Sync: they are copied only here, so a change to either
    // reaches the sound at the next Play.
    Sync();
    sound->Clip = Clip.Shared();
    sound->Loop = Loop;
    sound->Play();
}

void AudioSource::PlayOneShot(const Asset<AudioClip>& clip, float volumeScale) {
    if (!sound || !IsActiveAndEnabled()) return;
    Sync();
    sound->PlayOneShot(clip.Shared(), volumeScale);
}

void AudioSource::Stop() {
    if (sound) sound->Stop();
}

bool AudioSource::IsPlaying() const {
    return sound && sound->IsPlaying();
}

} // namespace engine
