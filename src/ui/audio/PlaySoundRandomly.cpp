#include "ui/audio/PlaySoundRandomly.h"

#include "engine/audio/AudioSource.h"
#include "engine/math/Random.h"
#include "engine/reflect/Reflect.h"

COMPONENT(PlaySoundRandomly, FIELDS(MinPause, MaxPause, MinPitch, MaxPitch));

void PlaySoundRandomly::OnActivate() {
    StopAllRoutines();
    StartRoutine(Play());
}

engine::Routine PlaySoundRandomly::Play() {
    while (true) {
        // A pause of 0 still lasts one frame, so both pauses 0 play once a frame.
        co_await engine::Seconds(engine::Random::Global().Range(MinPause, MaxPause));
        auto* source = GetComponent<engine::AudioSource>();
        if (!source) continue;
        source->Pitch = engine::Random::Global().Range(MinPitch, MaxPitch);
        source->PlayOneShot(source->Clip);
    }
}
