#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundDescription.h"

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

/// The game's sounds by name, each synthesised from its description (`<Name>.yaml` in the clips folder) the first
/// time it is asked for and then kept in memory, packed to 16-bit samples. Nothing generated is ever written to disk.
/// `Prepare` synthesises a list of sounds on a worker thread, so that starting the game never waits for them.
class SoundLibrary {
public:
    explicit SoundLibrary(std::filesystem::path folder);
    SoundLibrary(const SoundLibrary&) = delete;
    SoundLibrary& operator=(const SoundLibrary&) = delete;
    /// Waits for the sound the worker is making, if any, and drops the rest of its list.
    ~SoundLibrary();

    /// The clip of that name, shared by everything that plays it (so never to be changed); throws `DataError`
    /// when there is no such description or it is faulty. A clip not made yet is made now on the calling thread,
    /// or awaited when the worker is making it.
    std::shared_ptr<AudioClip> Get(std::string_view name);
    /// The clip when it is made already, else null; never waits.
    std::shared_ptr<AudioClip> Find(std::string_view name) const;
    bool Has(std::string_view name) const;
    /// Every description in the folder, sorted.
    std::vector<std::string> Names() const;
    /// Reads the description now, so that a faulty one throws `DataError` here rather than when it is played.
    void Check(std::string_view name);
    /// Synthesises the named sounds in this order on a worker thread; call once.
    void Prepare(std::vector<std::string> names);
    /// Waits until the worker has made everything it was given.
    void WaitUntilPrepared();

    const std::filesystem::path& Folder() const { return folder; }

private:
    struct Entry {
        std::shared_ptr<SoundDescription> Description;
        std::shared_ptr<AudioClip> Clip;
        bool Making = false; ///< The worker is synthesising it.
    };

    Entry& Describe(std::string_view name, std::unique_lock<std::mutex>& lock);
    void Work(const std::stop_token& stop, const std::vector<std::string>& names);

    std::filesystem::path folder;
    mutable std::mutex mutex;
    std::condition_variable made;
    std::map<std::string, Entry, std::less<>> entries;
    bool preparing = false;
    std::jthread worker; ///< Last, so that it stops before the rest goes.
};

} // namespace engine
