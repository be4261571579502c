#pragma once

#include "engine/base/Format.h"
#include "engine/storage/DataFolder.h"
#include "host/WallClock.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace host {

/// How phones of a language and region write numbers: the decimal mark and the mark between groups of three digits
/// ("1.234,5" in Germany, "1 234,5" in Russia, "1’234.5" in Switzerland). Arabic keeps the Western digits the game
/// shows, and with them the Western marks.
engine::NumberSeparators NumberSeparatorsOf(std::string_view language, std::string_view country);

/// Facts about the phone and the small things it does for the game: haptics, the share sheet, the review prompt.
class Device {
public:
    virtual ~Device() = default;

    /// The game's version as the store shows it.
    virtual std::string VersionText() const = 0;
    /// Upper-case country code of the phone's locale ("DE").
    virtual std::string Country() const = 0;
    /// Lower-case language code of the phone's locale ("de").
    virtual std::string Language() const = 0;
    /// A stable identifier of this installation.
    virtual std::string DeviceId() const = 0;
    /// The phone's model name as the maker gives it.
    virtual std::string Model() const = 0;
    virtual int MemoryMb() const = 0;
    virtual bool IsLowEnd() const = 0;
    virtual bool IsTablet() const = 0;
    virtual bool IsPowerSaving() const = 0;
    /// Whether the phone has a network; only loopback counts too, so that a server on this machine is tried.
    virtual bool IsInternetReachable() const = 0;
    /// Unix seconds moved from UTC to the phone's time zone, and back.
    virtual std::int64_t ToLocalSeconds(std::int64_t utcSeconds) const = 0;
    virtual std::int64_t ToUtcSeconds(std::int64_t localSeconds) const = 0;

    /// One short haptic pulse of a kind (0 is the plain vibration).
    virtual void Vibrate(int kind) = 0;
    virtual void ShareText(std::string_view description, std::string_view text) = 0;
    virtual void ShareImage(const std::filesystem::path& file) = 0;
    virtual void RequestReview() = 0;
    /// Opens the game's page of the system settings.
    virtual void OpenSettings() = 0;
};

/// This machine standing in for the phone. The locale comes from the command line (language_COUNTRY, as "de_DE") or
/// the environment; memory from the system. Every fact can be overridden so that both sides of a branch can run here.
/// Haptics, reviews and settings are counted and logged; shared texts and images are written into the data folder's
/// share/ folder.
class LocalDevice final : public Device {
public:
    /// An empty locale takes LANG, and en_US when that names none.
    LocalDevice(engine::DataFolder folder, std::string_view locale, WallClock clock);

    std::string VersionText() const override;
    std::string Country() const override { return country; }
    std::string Language() const override { return language; }
    std::string DeviceId() const override { return deviceId; }
    std::string Model() const override { return model; }
    int MemoryMb() const override;
    /// At most LowEndMemoryMb of memory, unless overridden.
    bool IsLowEnd() const override;
    bool IsTablet() const override { return tablet; }
    bool IsPowerSaving() const override { return powerSaving; }
    bool IsInternetReachable() const override;
    std::int64_t ToLocalSeconds(std::int64_t utcSeconds) const override;
    std::int64_t ToUtcSeconds(std::int64_t localSeconds) const override;

    void Vibrate(int kind) override;
    void ShareText(std::string_view description, std::string_view text) override;
    void ShareImage(const std::filesystem::path& file) override;
    void RequestReview() override;
    void OpenSettings() override;

    static constexpr int LowEndMemoryMb = 1024;

    void SetMemoryMb(std::optional<int> memoryMb) { memoryOverride = memoryMb; }
    void SetLowEnd(std::optional<bool> lowEnd) { lowEndOverride = lowEnd; }
    void SetTablet(bool isTablet) { tablet = isTablet; }
    void SetPowerSaving(bool saving) { powerSaving = saving; }
    void SetReachable(std::optional<bool> reachable) { reachableOverride = reachable; }

    int Vibrations() const { return vibrations; }
    int ReviewRequests() const { return reviewRequests; }
    int SettingsOpened() const { return settingsOpened; }

private:
    std::string NextShareName(std::string_view extension);

    engine::DataFolder folder;
    WallClock clock;
    std::string language;
    std::string country;
    std::string deviceId;
    std::string model = "Desktop";
    std::optional<int> memoryOverride;
    std::optional<bool> lowEndOverride;
    std::optional<bool> reachableOverride;
    bool tablet = false;
    bool powerSaving = false;
    int vibrations = 0;
    int reviewRequests = 0;
    int settingsOpened = 0;
    int shares = 0;
};

} // namespace host
