/*
 * Builds the bus tree and the sound groups from the bank, then turns play requests by name into
 * mixer voices. PlayGroup and PlayGroupAt only fill in settings; PlayInGroup finds the group,
 * makes room among its voices, picks a clip and starts it. Each group remembers the voices it
 * started, which is how its limit is kept. Update has to run before the frame's sounds are asked
 * for, because they are stamped with the frame number it stores.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/assets/Assets.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioRandom.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundDescription.h"
#include "engine/base/Log.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

constexpr std::string_view BankFile = "Bank.yaml";
constexpr std::string_view BankAsset = "sounds/Bank";
constexpr std::string_view ClipsFolder = "clips";
// Fixed, so the same sequence of plays draws the same clips and pitches in every run.
constexpr std::uint64_t VariationSeed = 0x5CA7701Eu;

SoundBank ReadBank(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw DataError(fmt::format("{}: cannot be read", path.string()));
    std::ostringstream text;
    text << file.rdbuf();
    return ParseSoundBank(text.str(), path.string());
}

} // namespace

// Members are initialised in the order the class declares them, not the order written here. The
// mixer must stay first, since the device, buses and music use it, and effectsBus must precede the
// two buses made under it.
AudioSystem::AudioSystem(const std::filesystem::path& soundsFolder, Output output)
    : device(output == Output::Device ? AudioDevice::OpenSystem(mixer) : AudioDevice::OpenSilent(mixer)),
      library(soundsFolder / ClipsFolder), effectsBus(mixer.AddBus(Mixer::MasterBus)),
      groupsBus(mixer.AddBus(effectsBus)), sourcesBus(mixer.AddBus(effectsBus)),
      musicBus(mixer.AddBus(Mixer::MasterBus)), music(std::make_unique<MusicPlayer>(mixer, musicBus, library)),
      random(std::make_unique<AudioRandom>(VariationSeed)) {
    const std::filesystem::path bankPath = soundsFolder / BankFile;
    const SoundBank bank = ReadBank(bankPath);
    // Only the descriptions are read here; the clips are made on the library's worker, effects first (they are
    // short and wanted at once), then the music, so that nothing waits for synthesis before the first screen.
    std::vector<std::string> order;
    // Stops loading at a name the library lacks, pointing at the bank's line, and queues each clip
    // once, at its first mention: groups naming a, b and then b, c give the order a, b, c.
    auto check = [&](const std::string& name, int line) {
        if (!library.Has(name)) {
            throw DataError(fmt::format("{}:{}: there is no sound \"{}\"", bankPath.string(), line, name));
        }
        library.Check(name);
        if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
    };
    for (const SoundGroupDefinition& definition : bank.Groups) {
        Group group;
        group.Definition = definition;
        for (const std::string& name : definition.Clips)
            check(name, definition.Line);
        // One null slot per name, so an index picked at play time fits both this list and the
        // definition's.
        group.Clips.resize(definition.Clips.size());
        group.Bus = mixer.AddBus(groupsBus, definition.Volume);
        groups.emplace(definition.Name, std::move(group));
    }
    for (const PlaylistDefinition& playlist : bank.Playlists) {
        for (const std::string& name : playlist.Tracks)
            check(name, playlist.Line);
        music->Add(playlist);
    }
    library.Prepare(std::move(order));
}

// Defined here because the unique_ptr members need AudioDevice and AudioRandom to be complete
// types. Members go in reverse order, so the device is gone before the mixer it pulls from.
AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::Install(World& world, const Assets& assets, Output output) {
    const std::optional<std::filesystem::path> bank = assets.Locate(BankAsset, {".yaml"});
    if (!bank) throw DataError(fmt::format("no asset folder has {}.yaml", BankAsset));
    AudioSystem& audio = world.Set(std::make_shared<AudioSystem>(bank->parent_path(), output));
    // At the start of the frame, so that sounds asked for during it carry its number.
    world.AddSystem(Phase::Input, "audio", [&audio] { audio.Update(Time::UnscaledDeltaTime(), Time::FrameCount()); });
    return audio;
}

void AudioSystem::Update(float deltaSeconds, std::int64_t frameNumber) {
    frame = frameNumber;
    device->Advance(deltaSeconds);
    mixer.Update();
    music->Update();
}

AudioSystem::Group* AudioSystem::FindGroup(std::string_view name) {
    auto found = groups.find(name);
    return found == groups.end() ? nullptr : &found->second;
}

const AudioSystem::Group* AudioSystem::FindGroup(std::string_view name) const {
    auto found = groups.find(name);
    return found == groups.end() ? nullptr : &found->second;
}

// The group's definition overrides the caller's pitch and bus and, for a placed sound, the
// distances; volume and delay pass through unchanged.
VoiceId AudioSystem::PlayInGroup(std::string_view name, VoiceSettings settings, bool placed) {
    Group* group = FindGroup(name);
    if (!group) {
        Log::Error("audio", "no sound group \"{}\"", name);
        return 0;
    }
    const SoundGroupDefinition& definition = group->Definition;
    // Finished voices go first, or they would count towards the limit and cut off a sound still
    // running.
    std::erase_if(group->Voices, [this](VoiceId voice) { return !mixer.IsPlaying(voice); });
    // Leaves room for one more: with MaxVoices 3 and three playing, the oldest starts to fade and
    // is forgotten at once, so the new voice makes three again.
    while (group->Voices.size() >= std::size_t(definition.MaxVoices)) {
        mixer.Stop(group->Voices.front(), StealFadeSeconds);
        group->Voices.pop_front();
    }
    const std::size_t pick = group->Clips.size() > 1 ? random->Next() % group->Clips.size() : 0;
    // A clip the worker has not made yet is made here: effects are short, and come first on the worker's list.
    if (!group->Clips[pick]) group->Clips[pick] = library.Get(definition.Clips[pick]);
    settings.Pitch = definition.Pitch;
    // Bipolar lies in [-1, 1), so Pitch 1 with PitchVariation 0.1 plays from 0.9 to just under
    // 1.1.
    if (definition.PitchVariation > 0.0f) settings.Pitch *= 1.0f + definition.PitchVariation * random->Bipolar();
    settings.Bus = group->Bus;
    if (placed && settings.Placement) {
        settings.Placement->MinDistance = definition.MinDistance;
        settings.Placement->MaxDistance = definition.MaxDistance;
    }
    // Set before the mixer answers, so a request that starts no voice still counts.
    latestSoundFrame = frame;
    const VoiceId voice = mixer.Play(group->Clips[pick], settings);
    if (voice != 0) group->Voices.push_back(voice);
    // A driven run is silent: the log says what would be heard, in the world as on the screens.
    Log::Info("sound", "plays \"{}\"", name);
    return voice;
}

VoiceId AudioSystem::PlayGroup(std::string_view group, float volume, float delaySeconds) {
    VoiceSettings settings;
    settings.Volume = volume;
    settings.Delay = delaySeconds;
    return PlayInGroup(group, settings, false);
}

VoiceId AudioSystem::PlayGroupAt(std::string_view group, glm::vec3 position, float volume) {
    VoiceSettings settings;
    settings.Volume = volume;
    settings.Placement = VoicePlacement{position};
    return PlayInGroup(group, settings, true);
}

void AudioSystem::StopGroup(std::string_view name) {
    Group* group = FindGroup(name);
    if (!group) {
        Log::Error("audio", "no sound group \"{}\"", name);
        return;
    }
    mixer.StopBus(group->Bus);
    group->Voices.clear();
}

void AudioSystem::StopAllSounds() {
    // Voices play on the groups' own buses, so this relies on StopBus reaching the buses below the
    // one it is given.
    mixer.StopBus(groupsBus);
    for (auto& [name, group] : groups)
        group.Voices.clear();
}

bool AudioSystem::HasGroup(std::string_view group) const {
    return FindGroup(group) != nullptr;
}

void AudioSystem::SetGroupVolume(std::string_view name, float volume) {
    if (Group* group = FindGroup(name)) mixer.SetBusVolume(group->Bus, volume);
}

// An unknown name reads as 0, like a group turned fully down; HasGroup tells the two apart.
float AudioSystem::GroupVolume(std::string_view name) const {
    const Group* group = FindGroup(name);
    return group ? mixer.BusVolume(group->Bus) : 0.0f;
}

// Acts on the effects bus, not the mixer's master bus, so the music keeps its level.
void AudioSystem::SetMasterVolume(float volume) {
    mixer.SetBusVolume(effectsBus, volume);
}

float AudioSystem::MasterVolume() const {
    return mixer.BusVolume(effectsBus);
}

bool AudioSystem::IsSilent() const {
    return device->IsSilent();
}

} // namespace engine
