#pragma once

#include <memory>
#include <string>

namespace engine {

class Mixer;

/// Where the mixer's output goes: the sound card, or nowhere when there is none. Either way sounds start, run
/// and end on time, so a game without an audio device plays the same, only silently.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    /// Opens the system's default output at 48 kHz float stereo, pulling from `mixer` on its own thread. Without
    /// a usable device it logs one line saying why and returns the silent device instead.
    static std::unique_ptr<AudioDevice> OpenSystem(Mixer& mixer);
    /// A device that plays nothing and mixes as time passes, on the mixer's own thread as a sound card's callback
    /// would, for tests, scripted runs and machines without sound.
    static std::unique_ptr<AudioDevice> OpenSilent(Mixer& mixer);

    /// True when nothing is heard.
    virtual bool IsSilent() const = 0;
    /// Main thread, once a frame: the silent device hands `deltaSeconds` of output to the mixer's thread, which mixes
    /// it while the frame goes on and throws it away.
    virtual void Advance(float deltaSeconds) = 0;
    /// What the device is, for the log.
    virtual std::string Describe() const = 0;
};

} // namespace engine
