/*
 * Turns sound names into clips, reading each description from its file and keeping both in
 * `entries`. `Describe` loads and parses a description, `Get` synthesises on the calling thread,
 * and `Work` does the same on the worker for sounds that were checked beforehand. One mutex guards
 * the entries and the `Making` and `preparing` flags, and it is released during the slow steps:
 * file reading, parsing and synthesis. The condition variable `made` wakes those who wait for a
 * clip or for the end of the list.
 */
#include "engine/audio/SoundLibrary.h"

#include "engine/audio/Synth.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

constexpr std::string_view DescriptionExtension = ".yaml";

} // namespace

SoundLibrary::SoundLibrary(std::filesystem::path folder) : folder(std::move(folder)) {}

SoundLibrary::~SoundLibrary() {
    if (worker.joinable()) {
        worker.request_stop();
        worker.join();
    }
}

// The error code keeps a missing folder or file from throwing: it simply counts as absent.
bool SoundLibrary::Has(std::string_view name) const {
    std::error_code error;
    return !name.empty() &&
           std::filesystem::is_regular_file(folder / fmt::format("{}{}", name, DescriptionExtension), error);
}

std::vector<std::string> SoundLibrary::Names() const {
    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be opened gives an empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file() && entry.path().extension() == DescriptionExtension) {
            names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Expects the lock held and returns with it held, but lets go of it while reading and parsing, so
// whatever the caller learnt under the lock before the call may be out of date afterwards. Both
// failure branches take the lock back before they throw.
SoundLibrary::Entry& SoundLibrary::Describe(std::string_view name, std::unique_lock<std::mutex>& lock) {
    if (auto found = entries.find(name); found != entries.end() && found->second.Description) return found->second;
    lock.unlock();
    const std::filesystem::path path = folder / fmt::format("{}{}", name, DescriptionExtension);
    std::ifstream file(path, std::ios::binary);
    if (name.empty() || !file) {
        lock.lock();
        throw DataError(fmt::format("there is no sound \"{}\" in {}", name, folder.string()));
    }
    std::ostringstream text;
    text << file.rdbuf();
    std::shared_ptr<SoundDescription> description;
    try {
        description = std::make_shared<SoundDescription>(ParseSoundDescription(text.str(), path.string()));
    } catch (...) {
        lock.lock();
        throw;
    }
    description->Name = std::string(name);
    lock.lock();
    Entry& entry = entries[std::string(name)];
    // Another thread may have described the same sound during the unlocked stretch; the first
    // description stays.
    if (!entry.Description) entry.Description = std::move(description);
    return entry;
}

void SoundLibrary::Check(std::string_view name) {
    std::unique_lock lock(mutex);
    Describe(name, lock);
}

std::shared_ptr<AudioClip> SoundLibrary::Find(std::string_view name) const {
    std::lock_guard lock(mutex);
    auto found = entries.find(name);
    return found == entries.end() ? nullptr : found->second.Clip;
}

std::shared_ptr<AudioClip> SoundLibrary::Get(std::string_view name) {
    std::unique_lock lock(mutex);
    Entry* entry = &Describe(name, lock);
    // The wait ends whether the worker succeeded or not. With no clip after it, the sound is made
    // here.
    made.wait(lock, [entry] { return !entry->Making; });
    if (entry->Clip) return entry->Clip;
    const std::shared_ptr<const SoundDescription> description = entry->Description;
    lock.unlock();
    std::shared_ptr<AudioClip> clip = Synthesize(*description);
    clip->Pack();
    lock.lock();
    // Entries never move or go, so the reference outlives the unlocked stretch.
    if (!entry->Clip) entry->Clip = std::move(clip);
    return entry->Clip;
}

void SoundLibrary::Prepare(std::vector<std::string> names) {
    std::lock_guard lock(mutex);
    // A second list is ignored, as `worker` stays joinable until it is joined.
    if (worker.joinable()) return;
    preparing = true;
    worker =
        std::jthread([this](const std::stop_token& stop, const std::vector<std::string>& list) { Work(stop, list); },
                     std::move(names));
}

void SoundLibrary::Work(const std::stop_token& stop, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        // The stop request is looked at only between sounds; one already begun is finished.
        if (stop.stop_requested()) break;
        std::shared_ptr<const SoundDescription> description;
        {
            std::lock_guard lock(mutex);
            auto found = entries.find(name);
            // Only checked sounds are made here: reading a faulty description is the game thread's to report.
            if (found == entries.end() || !found->second.Description || found->second.Clip) continue;
            found->second.Making = true;
            description = found->second.Description;
        }
        std::shared_ptr<AudioClip> clip;
        try {
            clip = Synthesize(*description);
            clip->Pack();
        } catch (...) {
            // Left unmade, not half made (a clip that failed to pack): `Get` makes it again on its own thread and
            // reports the fault there.
            clip.reset();
        }
        {
            std::lock_guard lock(mutex);
            Entry& entry = entries.find(name)->second;
            // Cleared after a failure too, or a `Get` waiting on this sound would never wake.
            entry.Making = false;
            if (!entry.Clip) entry.Clip = std::move(clip);
        }
        made.notify_all();
    }
    {
        std::lock_guard lock(mutex);
        // Also reached when a stop request cuts the list short, so `WaitUntilPrepared` returns
        // then as well.
        preparing = false;
    }
    made.notify_all();
}

void SoundLibrary::WaitUntilPrepared() {
    std::unique_lock lock(mutex);
    made.wait(lock, [this] { return !preparing; });
}

} // namespace engine
