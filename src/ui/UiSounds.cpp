/*
 * Plays and stops sound groups through the current world's audio system, doing nothing when the
 * audio or the group is missing.
 */
#include "ui/UiSounds.h"

#include "engine/audio/AudioSystem.h"
#include "engine/scene/World.h"

namespace {

// Looks the system up afresh on each call, so no pointer outlives its world.
engine::AudioSystem* AudioWith(std::string_view group) {
    engine::AudioSystem* audio = engine::World::Current().Get<engine::AudioSystem>();
    return audio && audio->HasGroup(group) ? audio : nullptr;
}

} // namespace

namespace ui::sounds {

void Play(std::string_view group, float volume) {
    engine::AudioSystem* audio = AudioWith(group);
    if (!audio) return;
    audio->PlayGroup(group, volume);
}

void Stop(std::string_view group) {
    if (engine::AudioSystem* audio = AudioWith(group)) audio->StopGroup(group);
}

} // namespace ui::sounds
