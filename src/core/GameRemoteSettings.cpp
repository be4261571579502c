// The remote knobs: tuning values that change without a new build. `RemoteSettingsUpdated` is their only writer.
#include "core/Game.h"
#include "engine/base/Log.h"
#include "engine/reflect/Records.h"
#include "engine/scene/World.h"
#include "host/Host.h"
#include "model/GemSale.h"
#include "social/SocialPageUI.h"
#include "ui/StringLists.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

// Initial values, in force until a configuration exists. Two differ from their reader defaults below
// (`ShowCheatingNotice`, `WildcardReplacementMinutes`); both are kept as the servers' settings expect.
bool Game::AdsAllowed = true;
bool Game::MustBeOnlineToRace = false;
float Game::TimeToInterruptRace = -1;
bool Game::ShowCheatingNotice = false;
float Game::CloudSavingWait = 10;
float Game::CloudLoadingWait = 0;
float Game::CloudRaceUploadChance = 1;
int32_t Game::CloudRacePreload = 1;
int32_t Game::CloudRacePreloadAge = 0;
int32_t Game::CloudRacePreloadMinCount = 0;
// These six texts start empty, and an update whose configuration lacks the key makes them empty
// again.
std::string Game::ForcedUpdateVersion, Game::SuggestedUpdateVersion;
std::string Game::ForcedUpdateVersionCN, Game::SuggestedUpdateVersionCN;
std::string Game::ForcedUpdateVersionGP, Game::SuggestedUpdateVersionGP;
bool Game::ReliableLeagueRaceRequest = true;
int32_t Game::NetworkFallbackCount = 2;
float Game::NetworkUPDTimeout = 2;
std::string Game::ShareFriendUrl = "skarvole://";
bool Game::ReplayDifficutlyControl = true;
int32_t Game::WildcardReplacementMinutes = 15;
float Game::ReplayCatchUp = 0.1f;
bool Game::SkipReportingTFIAPs = false;
bool Game::MapChallengeEnabled = true;
bool Game::AdShortenUnlock = true;
bool Game::AdRefreshShop = true;
bool Game::AdRetrySoloChallenge = true;
bool Game::AdDoubleUpRewards = true;
int32_t Game::AdPartnerPercent = 100;
bool Game::ABTestOff = false;
float Game::ReplayVerifyDistance = 50;
bool Game::AlwaysWeekendChallenge = false;
int32_t Game::RacePairLeague = 11;
int32_t Game::RacePairDelayMinutes = 30;
int32_t Game::RacePairMinOvertakes = 1;
float Game::VideoSkipChance = 0.1f;
bool Game::ReplayUploadProtection = true;
std::shared_ptr<GemSale> Game::GemSale;
bool Game::WelcomeBack = true;
std::vector<std::string> Game::HideSpecialDeals;
// Each update that finds a configuration replaces this list and its neighbours as a whole and
// merges nothing, so a key missing from that configuration leaves its list empty.
std::vector<int32_t> Game::LeagueGainDiffs;
std::vector<int32_t> Game::CommonCardsDiffs;
std::vector<int32_t> Game::RareCardsDiffs;
std::vector<std::string> Game::T2Countries;
// These three records are null until an update finds a non-empty text that parses, and a later
// update can make them null again, so readers have to check before use.
std::shared_ptr<ui::StringList> Game::AdditionalLeaderboards;
std::shared_ptr<ui::StringList> Game::AdditionalProfanities;
std::shared_ptr<ui::StringIntList> Game::ProfileRequests;
bool Game::SpecialDeals = true;
std::vector<std::string> Game::Tweets;
// Unlike the values above, this link is a constant: no `Read` call touches it, so changing it
// takes a new build.
const std::string Game::ShareFriendUrlCn = "https://skarvole.example/share?";

namespace {

constexpr const char* LogCategory = "remote";
/// News entries are numbered "Tweet0" to "Tweet99".
constexpr int MaxTweets = 100;

/// A whole number as a lenient integer parser reads it: blanks around it and a sign are allowed.
std::optional<int32_t> ParseInt32(std::string_view piece) {
    // The cast is needed because `std::isspace` is undefined for negative values other than EOF,
    // and a byte of a non-ASCII character is negative where `char` is signed.
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    // Both ends are trimmed by shrinking the view, so no text is copied. A piece made of blanks
    // alone ends up empty and yields no number.
    while (!piece.empty() && blank(piece.front()))
        piece.remove_prefix(1);
    while (!piece.empty() && blank(piece.back()))
        piece.remove_suffix(1);
    // `std::from_chars` accepts a leading minus but not a plus, so the plus is taken off by hand:
    // " +7 " is parsed as "7".
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // The parse must use up the whole piece: "12x" stops at the x and is refused rather than read
    // as 12. A number beyond 32 bits, such as 3000000000, is reported as an error and refused too,
    // not clamped.
    if (error != std::errc() || end != piece.data() + piece.size() || piece.empty()) return std::nullopt;
    return value;
}

/// The non-empty pieces between commas, unchanged.
std::vector<std::string> SplitAtCommas(const std::string& text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    // The bound is inclusive and the last piece needs no code of its own: with no comma left,
    // `comma` becomes the size and `start` moves one past it, which ends the loop.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        // Two commas in a row, or one at either end, give an empty range that is skipped: "a,,b"
        // yields "a" and "b". Blanks stay part of a piece, so "a, b" yields "a" and " b".
        if (comma > start) pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return pieces;
}

// The list is overwritten whatever the key holds; there is no type check and no keeping of the old
// value as in the `Read` overloads. The raw text is logged before it is split, so the log shows
// blanks and empty pieces as served.
void ReadTextList(const host::RemoteSettings& remote, std::string_view key, std::string_view logLabel,
                  std::vector<std::string>& list) {
    const std::string text = remote.GetString(key, "");
    engine::Log::Info(LogCategory, "{}{}", logLabel, text);
    list = SplitAtCommas(text);
}

void ReadIntList(const host::RemoteSettings& remote, std::string_view key, std::string_view logLabel,
                 std::vector<int32_t>& list) {
    const std::string text = remote.GetString(key, "");
    engine::Log::Info(LogCategory, "{}{}", logLabel, text);
    list.clear();
    // A piece that is no number is dropped without a warning and the later ones move up: "1,x,3"
    // gives 1 and 3. Code that reads the list by position sees that shift.
    for (const std::string& piece : SplitAtCommas(text))
        if (std::optional<int32_t> number = ParseInt32(piece)) list.push_back(*number);
}

/// A record parsed from a JSON text, or none when the text is empty or does not parse.
template <class Record>
std::shared_ptr<Record> ParseRecord(const std::string& text, std::string_view key) {
    // An empty text is the normal case of an unset key, so it gives null without a warning.
    if (text.empty()) return nullptr;
    try {
        auto record = std::make_shared<Record>();
        // The record is filled before anyone else can see it. If parsing throws halfway, the
        // partly filled object is dropped and the caller gets null.
        engine::FromJson(text, *record);
        return record;
    } catch (const std::exception& error) {
        engine::Log::Warning(LogCategory, "the remote setting {} is no valid record: {}", key, error.what());
        return nullptr;
    }
}

/// A key that holds a value of another type than its knob's is a fault of the served document: it is logged and the
/// knob keeps its value. A missing key takes the reader default.
void WarnMalformed(std::string_view key) {
    engine::Log::Warning(LogCategory, "the remote setting {} has the wrong type; the knob keeps its value", key);
}

// The type check relies on the getter handing back its default when the stored value is no bool:
// asked with true and then false, it gives two different answers, while a stored bool gives the
// same one twice. The other overloads probe with their own pairs of defaults.
void Read(const host::RemoteSettings& remote, std::string_view key, bool& knob, bool readerDefault) {
    if (!remote.Has(key)) {
        knob = readerDefault;
    } else if (remote.GetBool(key, true) != remote.GetBool(key, false)) {
        WarnMalformed(key);
    } else {
        knob = remote.GetBool(key, readerDefault);
    }
}

void Read(const host::RemoteSettings& remote, std::string_view key, int32_t& knob, int32_t readerDefault) {
    if (!remote.Has(key)) {
        knob = readerDefault;
        return;
    }
    const int64_t value = remote.GetInt(key, 0);
    // A stored 7 comes back as 7 both times and passes; a value that is no integer comes back as 0
    // and then as 1, which differ.
    const bool whole = value == remote.GetInt(key, 1);
    // The value is read in 64 bits so that one too large for the knob is noticed here. 3000000000
    // is refused and the knob keeps its value, instead of being cut down to a wrong number.
    const bool fits = value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
    if (!whole || !fits) {
        WarnMalformed(key);
        return;
    }
    knob = int32_t(value);
}

void Read(const host::RemoteSettings& remote, std::string_view key, float& knob, float readerDefault) {
    if (!remote.Has(key)) {
        knob = readerDefault;
        return;
    }
    const double value = remote.GetDouble(key, 0);
    // Besides the two-default probe, this keeps infinities and NaN out of the knobs, where they
    // would spread through later arithmetic and make comparisons fail.
    if (value != remote.GetDouble(key, 1) || !std::isfinite(value)) {
        WarnMalformed(key);
        return;
    }
    knob = float(value);
}

void Read(const host::RemoteSettings& remote, std::string_view key, std::string& knob, std::string_view readerDefault) {
    if (!remote.Has(key)) {
        knob = readerDefault;
        return;
    }
    std::string value = remote.GetString(key, "");
    // An empty text is a legal value, so emptiness alone proves nothing. A stored "" is empty for
    // both defaults and is accepted; a wrong type gives "" and then "-", and is refused.
    if (value.empty() && !remote.GetString(key, "-").empty()) {
        WarnMalformed(key);
        return;
    }
    knob = std::move(value);
}

// The type of the knob selects the `Read` overload, since a non-const reference binds only to its
// own type; a default such as -1 for a float knob is converted. A key removed on the server puts
// its knob back to the default given here, not to the value of the previous update.
void ReadPlainKnobs(const host::RemoteSettings& remote) {
    Read(remote, "AdsAllowed", Game::AdsAllowed, true);
    Read(remote, "MustBeOnlineToRace", Game::MustBeOnlineToRace, false);
    Read(remote, "TimeToInterruptRace", Game::TimeToInterruptRace, -1);
    Read(remote, "ShowCheatingNotice", Game::ShowCheatingNotice, true);
    Read(remote, "CloudSavingWait", Game::CloudSavingWait, 10);
    Read(remote, "CloudLoadingWait", Game::CloudLoadingWait, 0);
    Read(remote, "CloudRaceUploadChance", Game::CloudRaceUploadChance, 1);
    Read(remote, "CloudRacePreload", Game::CloudRacePreload, 1);
    Read(remote, "CloudRacePreloadAge", Game::CloudRacePreloadAge, 0);
    Read(remote, "CloudRacePreloadMinCount", Game::CloudRacePreloadMinCount, 0);
    Read(remote, "ForcedUpdateVersion", Game::ForcedUpdateVersion, "");
    Read(remote, "SuggestedUpdateVersion", Game::SuggestedUpdateVersion, "");
    Read(remote, "ForcedUpdateVersionCN", Game::ForcedUpdateVersionCN, "");
    Read(remote, "SuggestedUpdateVersionCN", Game::SuggestedUpdateVersionCN, "");
    Read(remote, "ForcedUpdateVersionGP", Game::ForcedUpdateVersionGP, "");
    Read(remote, "SuggestedUpdateVersionGP", Game::SuggestedUpdateVersionGP, "");
    Read(remote, "ReliableLeagueRaceRequest", Game::ReliableLeagueRaceRequest, true);
    Read(remote, "NetworkFallbackCount", Game::NetworkFallbackCount, 2);
    Read(remote, "NetworkUPDTimeout", Game::NetworkUPDTimeout, 2);
    Read(remote, "ShareFriendUrl", Game::ShareFriendUrl, "skarvole://");
    Read(remote, "ReplayDifficutlyControl", Game::ReplayDifficutlyControl, true);
    // The knob is 15 until a configuration exists; a configuration without this key then makes it
    // 30.
    Read(remote, "WildcardReplacementMinutes", Game::WildcardReplacementMinutes, 30);
    Read(remote, "ReplayCatchUp", Game::ReplayCatchUp, 0.1f);
    Read(remote, "SkipReportingTFIAPs", Game::SkipReportingTFIAPs, false);
    Read(remote, "MapChallengeEnabled", Game::MapChallengeEnabled, true);
    Read(remote, "AdShortenUnlock", Game::AdShortenUnlock, true);
    Read(remote, "AdRefreshShop", Game::AdRefreshShop, true);
    Read(remote, "AdRetrySoloChallenge", Game::AdRetrySoloChallenge, true);
    Read(remote, "AdDoubleUpRewards", Game::AdDoubleUpRewards, true);
    Read(remote, "AdPartnerPercent", Game::AdPartnerPercent, 100);
    Read(remote, "ABTestOff", Game::ABTestOff, false);
    Read(remote, "ReplayVerifyDistance", Game::ReplayVerifyDistance, 50);
    Read(remote, "AlwaysWeekendChallenge", Game::AlwaysWeekendChallenge, false);
    Read(remote, "RacePairLeague", Game::RacePairLeague, 11);
    Read(remote, "RacePairDelayMinutes", Game::RacePairDelayMinutes, 30);
    Read(remote, "RacePairMinOvertakes", Game::RacePairMinOvertakes, 1);
    Read(remote, "VideoSkipChance", Game::VideoSkipChance, 0.1f);
    Read(remote, "ReplayUploadProtection", Game::ReplayUploadProtection, true);
}

void ReadTweets(const host::RemoteSettings& remote) {
    Game::Tweets.clear();
    for (int index = 0; index < MaxTweets; ++index) {
        const std::string key = "Tweet" + std::to_string(index);
        // The first gap ends the list: with "Tweet0", "Tweet1" and "Tweet3" served, only two
        // entries are read. Numbering therefore has to be contiguous from 0.
        if (!remote.Has(key)) break;
        Game::Tweets.push_back(remote.GetString(key, ""));
    }
}

/// The remote settings service keeps the values of debug builds apart from those that players get.
constexpr const char* RemoteEnvironmentDebug = "development";
constexpr const char* RemoteEnvironmentRelease = "production";

const char* OriginLine(Game::ConfigOrigin origin) {
    switch (origin) {
    case Game::ConfigOrigin::Remote:
        return "New settings loaded this session; update values accordingly.";
    case Game::ConfigOrigin::Cached:
        return "No settings loaded this session; using cached values from a previous session.";
    case Game::ConfigOrigin::Default:
        // Leaving the switch instead of returning here lets the last line also answer for a value
        // outside the enumeration, so every path returns a text.
        break;
    }
    return "No settings loaded this session; using default values.";
}

} // namespace

const host::FetchAttributes Game::userAttributes;
const host::FetchAttributes Game::appAttributes;

void Game::FetchRemoteSettings() {
    host::Host* phone = engine::World::Current().Get<host::Host>();
    if (!phone) return;
    // The user id and the environment are set before `Fetch`, so that the request is made for this
    // device and this kind of build.
    phone->RemoteSettings.SetCustomUserId(phone->Device.DeviceId());
    phone->RemoteSettings.SetEnvironmentId(isDebugBuild() ? RemoteEnvironmentDebug : RemoteEnvironmentRelease);
    // A hub that is gone by the time the answer comes (a refused second hub) no longer listens.
    phone->RemoteSettings.Fetch(userAttributes, appAttributes, [hub = engine::Ref<Game>(this)](bool success) {
        // A failed fetch still runs the update, because a configuration cached by an earlier
        // session may be there to apply.
        if (hub) RemoteSettingsUpdated(success ? ConfigOrigin::Remote : ConfigOrigin::Cached);
    });
}

void Game::RemoteSettingsUpdated(ConfigOrigin origin) {
    // The origin only chooses this log line. Whether anything is applied depends on the
    // configuration check below, not on how the call came about.
    engine::Log::Info(LogCategory, "{}", OriginLine(origin));
    engine::World* world = engine::World::TryCurrent();
    const host::Host* phone = world ? world->Get<host::Host>() : nullptr;
    // With no world, no host or no configuration, every knob keeps the value it has. At a first
    // start without a connection these are the initial values at the top, not the reader defaults.
    if (!phone || !phone->RemoteSettings.HasConfiguration()) return;
    const host::RemoteSettings& remote = phone->RemoteSettings;

    ReadPlainKnobs(remote);

    // The leading `::` is needed: inside this method plain `GemSale` means the static member,
    // which hides the class of the same name.
    const std::string gemSaleText = remote.GetString(::GemSale::RemoteKey, "");
    Read(remote, "WelcomeBack", WelcomeBack, true);
    GemSale = ::GemSale::FromRemote(gemSaleText);

    ReadTextList(remote, "HideSpecialDeals", "Remote hide sd: ", HideSpecialDeals);
    ReadIntList(remote, "LeagueGainDiffs", "Remote lgains: ", LeagueGainDiffs);
    ReadIntList(remote, "CommonCardsDiffs", "Remote ccd: ", CommonCardsDiffs);
    ReadIntList(remote, "RareCardsDiffs", "Remote rcd: ", RareCardsDiffs);
    ReadTextList(remote, "T2Countries", "T2Countries: ", T2Countries);

    // The result is assigned even when it is null, so an emptied or unreadable setting removes the
    // record of the previous update.
    AdditionalLeaderboards =
        ParseRecord<ui::StringList>(remote.GetString("AdditionalLeaderboards", ""), "AdditionalLeaderboards");
    AdditionalProfanities =
        ParseRecord<ui::StringList>(remote.GetString("AdditionalProfanities", ""), "AdditionalProfanities");
    ProfileRequests = ParseRecord<ui::StringIntList>(remote.GetString("ProfileRequests", ""), "ProfileRequests");

    Read(remote, "SpecialDeals", SpecialDeals, true);
    ReadTweets(remote);
    // The refresh comes after `ReadTweets`, so the page does not work from the old news.
    SocialPageUI::Refresh();

    // The new versions may ask for an update.
    ui::Singleton<Game>::DoIfNotNull([](Game& hub) { hub.StartRoutine(hub.HandleAppUpdate("")); });
}
