#include "engine/audio/AudioDevice.h"

#include "engine/audio/Mixer.h"
#include "engine/base/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <span>

namespace engine {
namespace {

/// Frames per device callback: about 11 ms at 48 kHz.
constexpr int DeviceBufferFrames = 512;
/// The silent device never mixes more than this at once, so a long stall does not pile up work.
constexpr float LongestSilentStepSeconds = 0.25f;

class SilentDevice final : public AudioDevice {
public:
    explicit SilentDevice(Mixer& mixer) : mixer(mixer) {}
    ~SilentDevice() override { mixer.Settle(); }

    bool IsSilent() const override { return true; }

    void Advance(float deltaSeconds) override {
        owedFrames += double(std::clamp(deltaSeconds, 0.0f, LongestSilentStepSeconds)) * OutputSampleRate;
        const double whole = std::floor(owedFrames);
        owedFrames -= whole;
        // Mixed on the mixer's thread, as a sound card's callback mixes on its own: the frame goes on meanwhile.
        mixer.RenderInBackground(std::size_t(whole), DeviceBufferFrames);
    }

    std::string Describe() const override { return "silent"; }

private:
    Mixer& mixer;
    double owedFrames = 0.0;
};

class SdlDevice final : public AudioDevice {
public:
    explicit SdlDevice(Mixer& mixer) : mixer(mixer) {}

    ~SdlDevice() override {
        if (device != 0) SDL_CloseAudioDevice(device);
        if (initialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    /// Returns an empty text on success, else why the device could not be opened.
    std::string Open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_GetError();
        initialised = true;
        SDL_AudioSpec wanted{};
        wanted.freq = OutputSampleRate;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 2;
        wanted.samples = DeviceBufferFrames;
        wanted.callback = &SdlDevice::Pull;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        // No changes allowed: SDL converts to whatever the hardware takes, so the mixer always writes 48 kHz float
        // stereo.
        device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (device == 0) return SDL_GetError();
        const char* driver = SDL_GetCurrentAudioDriver();
        name = driver ? driver : "audio device";
        SDL_PauseAudioDevice(device, 0);
        return {};
    }

    bool IsSilent() const override { return false; }
    void Advance(float) override {}
    std::string Describe() const override { return name; }

private:
    static void Pull(void* user, Uint8* stream, int bytes) {
        auto* self = static_cast<SdlDevice*>(user);
        self->mixer.Render(std::span<float>(reinterpret_cast<float*>(stream), std::size_t(bytes) / sizeof(float)));
    }

    Mixer& mixer;
    SDL_AudioDeviceID device = 0;
    bool initialised = false;
    std::string name;
};

} // namespace

std::unique_ptr<AudioDevice> AudioDevice::OpenSilent(Mixer& mixer) {
    return std::make_unique<SilentDevice>(mixer);
}

std::unique_ptr<AudioDevice> AudioDevice::OpenSystem(Mixer& mixer) {
    auto device = std::make_unique<SdlDevice>(mixer);
    const std::string failure = device->Open();
    if (failure.empty()) return device;
    device.reset();
    Log::Warning("audio", "no audio device ({}); the game runs silent", failure);
    return OpenSilent(mixer);
}

} // namespace engine
