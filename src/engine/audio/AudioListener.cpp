/*
 * Hands the object's world position, forward and up vectors to the world's audio system on
 * activation and every late frame; without an audio system it does nothing.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"

namespace engine {

COMPONENT(AudioListener);

void AudioListener::OnActivate() {
    Place();
}

void AudioListener::OnLateFrame() {
    Place();
}

void AudioListener::Place() {
    if (AudioSystem* audio = World::Current().Get<AudioSystem>()) {
        const Object& object = GetObject();
        audio->SetListener(object.WorldPosition(), object.Forward(), object.Up());
    }
}

} // namespace engine
