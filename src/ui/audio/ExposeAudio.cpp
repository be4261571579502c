/*
 * Plays the linked source's clip once at the given volume; without a source nothing happens.
 */
#include "ui/audio/ExposeAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/reflect/Reflect.h"

COMPONENT(ExposeAudio, FIELDS(OPTIONAL(Audio)), HANDLERS(PlayAudio));

void ExposeAudio::PlayAudio(float volume) {
    if (engine::AudioSource* source = Audio.Get()) source->PlayOneShot(source->Clip, volume);
}
