/*
 * Answers the game's questions about the phone from this machine. The constructor fixes the locale
 * and the device id for the whole run, while memory and network are asked of the system at each
 * call unless an override is set. Shared texts and images become files under share/, named by
 * NextShareName. The time zone conversions rest on OffsetAt, which takes a UTC instant.
 */
#include "host/Device.h"

#include "engine/base/Log.h"
#include "engine/base/Text.h"

#include <openssl/rand.h>

#include <ifaddrs.h>
#include <net/if.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <fmt/format.h>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <tuple>

namespace host {
namespace {

// The version the game reports to its servers and shows in the settings; it never names the editor.
// Profiles compare version texts byte by byte, so every release must sort after the one before, and at or after
// "1.2.52(52)": older texts still get the one-time cosmetic grants at every load.
constexpr std::string_view GameVersion = "2.0.00(100)";
constexpr const char* DeviceIdFileName = "device-id";
constexpr std::string_view FallbackLocale = "en_US";

/// Splits "de_DE.UTF-8@euro" into "de" and "DE"; nothing for "C", "POSIX" and anything without a country.
std::optional<std::pair<std::string, std::string>> SplitLocale(std::string_view locale) {
    // Drops the encoding and the modifier; without either, find_first_of gives npos and the whole
    // text stays.
    locale = locale.substr(0, locale.find_first_of(".@"));
    const std::size_t separator = locale.find_first_of("_-");
    // Both sides must be present: "C" has no separator, "_DE" has it first and "de_" has it last,
    // and all three give nothing.
    if (separator == 0 || separator == std::string_view::npos || separator + 1 >= locale.size()) return std::nullopt;
    return std::pair{engine::ToLower(locale.substr(0, separator)), engine::ToUpper(locale.substr(separator + 1))};
}

// An empty file counts as no id. A new id is 16 random bytes written as 32 hex digits, and is
// stored before it is returned so that the next run finds the same one.
std::string StoredDeviceId(const engine::DataFolder& folder) {
    if (std::optional<std::string> stored = folder.Read(DeviceIdFileName)) {
        if (!stored->empty()) return *stored;
    }
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("the system gave no random bytes");
    std::string id;
    for (unsigned char byte : bytes)
        id += fmt::format("{:02x}", byte);
    folder.Replace(DeviceIdFileName, id);
    return id;
}

/// Seconds east of UTC of the local time zone at that instant.
std::int64_t OffsetAt(std::int64_t utcSeconds) {
    const std::time_t instant = std::time_t(utcSeconds);
    std::tm local{};
    localtime_r(&instant, &local);
    // Includes summer time, so the same zone can give 3600 in January and 7200 in July.
    return local.tm_gmtoff;
}

} // namespace

// The decimal mark comes first in each pair, the group mark second. Country exceptions must stay
// above the language lists, because "de", "it" and "es" are in those too: de_CH would otherwise
// get the marks of de_DE.
engine::NumberSeparators NumberSeparatorsOf(std::string_view language, std::string_view country) {
    const auto among = [](std::initializer_list<std::string_view> list, std::string_view code) {
        return std::find(list.begin(), list.end(), code) != list.end();
    };
    // A no-break space keeps a number such as 1 234,5 from being split at a line end.
    constexpr std::string_view NoBreakSpace = "\u00A0";
    if ((language == "de" || language == "it") && among({"CH", "LI"}, country)) return {".", "\u2019"};
    if (language == "de" && country == "AT") return {",", std::string(NoBreakSpace)};
    // Most of Spanish-speaking America writes numbers as the United States does.
    if (language == "es" && among({"MX", "US", "PR", "GT", "HN", "NI", "PA", "SV", "DO", "PE", "CU"}, country))
        return engine::NumberSeparators::Invariant();
    if (among({"de", "es", "it", "nl", "pt", "tr", "id", "da", "el", "ro", "hr", "sl", "sr", "vi"}, language))
        return {",", "."};
    if (among({"ru", "uk", "be", "fr", "sk", "cs", "pl", "sv", "fi", "nb", "no", "hu", "bg", "et", "lt", "lv"},
              language))
        return {",", std::string(NoBreakSpace)};
    // Reached by languages in neither list, English among them.
    return engine::NumberSeparators::Invariant();
}

// The first source that names both language and country wins whole; parts are not mixed. With "de"
// as the locale and LANG set to "fr_FR.UTF-8", the result is fr and FR.
LocalDevice::LocalDevice(engine::DataFolder folder, std::string_view locale, WallClock clock)
    : folder(std::move(folder)), clock(std::move(clock)) {
    const char* environment = std::getenv("LANG");
    auto parts = SplitLocale(locale);
    if (!parts && environment) parts = SplitLocale(environment);
    if (!parts) parts = SplitLocale(FallbackLocale);
    std::tie(language, country) = parts.value_or(std::pair<std::string, std::string>("en", "US"));
    // Needs this->folder: the parameter of the same name has been moved from.
    deviceId = StoredDeviceId(this->folder);
}

std::string LocalDevice::VersionText() const {
    return std::string(GameVersion);
}

int LocalDevice::MemoryMb() const {
    if (memoryOverride) return *memoryOverride;
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf gives -1 for a value it cannot tell. The resulting 0 also makes IsLowEnd true unless
    // that is overridden.
    if (pages <= 0 || pageSize <= 0) return 0;
    // Multiplied in 64 bits, since the byte count can exceed a 32-bit long: 2097152 pages of 4096
    // bytes are 8192 MB.
    return int(std::int64_t(pages) * std::int64_t(pageSize) / (std::int64_t{1024} * 1024));
}

bool LocalDevice::IsLowEnd() const {
    // Without its own override this follows the memory override as well: 1024 MB is low-end, 1025
    // is not.
    return lowEndOverride ? *lowEndOverride : MemoryMb() <= LowEndMemoryMb;
}

// Looks only at the local network interfaces and contacts no server, so true does not promise that
// one answers. A failed query counts as no network.
bool LocalDevice::IsInternetReachable() const {
    if (reachableOverride) return *reachableOverride;
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0) return false;
    bool reachable = false;
    for (const ifaddrs* entry = interfaces; entry && !reachable; entry = entry->ifa_next) {
        const bool up = (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING);
        // The list can hold entries with a null address and entries of other families; only IPv4
        // and IPv6 count.
        const bool addressed =
            entry->ifa_addr && (entry->ifa_addr->sa_family == AF_INET || entry->ifa_addr->sa_family == AF_INET6);
        reachable = up && addressed;
    }
    ::freeifaddrs(interfaces);
    return reachable;
}

std::int64_t LocalDevice::ToLocalSeconds(std::int64_t utcSeconds) const {
    return utcSeconds + OffsetAt(utcSeconds);
}

std::int64_t LocalDevice::ToUtcSeconds(std::int64_t localSeconds) const {
    // The offset belongs to the UTC instant, which is unknown yet: guess it with the offset at the local value, then
    // correct once, which settles every zone whose changes are further apart than their size.
    const std::int64_t guess = localSeconds - OffsetAt(localSeconds);
    // Suppose the offset goes from 3600 to 7200 at UTC 100000, and the local value is 103000. The
    // first lookup gives 7200 and a guess of 95800; the offset there is 3600, so the result is
    // 99400, which ToLocalSeconds turns back into 103000.
    return localSeconds - OffsetAt(guess);
}

void LocalDevice::Vibrate(int kind) {
    ++vibrations;
    engine::Log::Info("host", "Haptic pulse of kind {}", kind);
}

// The counter keeps names apart within one millisecond, the time keeps them apart between runs:
// "shared-5000-1.txt", then "shared-5000-2.txt". Each call uses up a number, so callers keep the
// name for both the write and the log.
std::string LocalDevice::NextShareName(std::string_view extension) {
    return fmt::format("shared-{}-{}.{}", UnixMilliseconds(clock()), ++shares, extension);
}

void LocalDevice::ShareText(std::string_view description, std::string_view text) {
    const engine::DataFolder share = folder.Sub("share");
    const std::string name = NextShareName("txt");
    share.Replace(name, fmt::format("{}\n{}\n", description, text));
    engine::Log::Info("host", "Shared \"{}\" into {}", description, share.FilePath(name).string());
}

void LocalDevice::ShareImage(const std::filesystem::path& file) {
    std::ifstream source(file, std::ios::binary);
    if (!source) {
        engine::Log::Warning("host", "Cannot share {}: it cannot be read", file.string());
        return;
    }
    const std::string contents{std::istreambuf_iterator<char>(source), std::istreambuf_iterator<char>()};
    std::string extension = file.extension().string();
    // The extension goes into a new file name, so only a dot followed by letters and digits is
    // kept; anything else becomes "png" while the contents are copied unchanged. The cast matters
    // because isalnum is undefined for negative values.
    const bool plain = extension.size() > 1 && std::all_of(extension.begin() + 1, extension.end(), [](char c) {
                           return std::isalnum(static_cast<unsigned char>(c)) != 0;
                       });
    extension = plain ? extension.substr(1) : "png";
    const engine::DataFolder share = folder.Sub("share");
    const std::string name = NextShareName(extension);
    share.Replace(name, contents);
    engine::Log::Info("host", "Shared the image {} into {}", file.string(), share.FilePath(name).string());
}

void LocalDevice::RequestReview() {
    ++reviewRequests;
    engine::Log::Info("host", "The review prompt would show now");
}

void LocalDevice::OpenSettings() {
    ++settingsOpened;
    engine::Log::Info("host", "The game's page of the system settings would open now");
}

} // namespace host
