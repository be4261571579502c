// The remote knobs: tuning values that change without a new build. `RemoteSettingsUpdated` is their only writer.
#include "core/Game.h"
#include "engine/base/Log.h"
#include "engine/reflect/Records.h"
#include "engine/scene/World.h"
#include "host/Host.h"
#include "model/GemSale.h"
#include "ui/StringLists.h"

#include <cctype>
#include <charconv>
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
std::vector<int32_t> Game::LeagueGainDiffs;
std::vector<int32_t> Game::CommonCardsDiffs;
std::vector<int32_t> Game::RareCardsDiffs;
std::vector<std::string> Game::T2Countries;
std::shared_ptr<ui::StringList> Game::AdditionalLeaderboards;
std::shared_ptr<ui::StringList> Game::AdditionalProfanities;
std::shared_ptr<ui::StringIntList> Game::ProfileRequests;
bool Game::SpecialDeals = true;
std::vector<std::string> Game::Tweets;
const std::string Game::ShareFriendUrlCn = "https://skarvole.example/share?";

namespace {

constexpr const char* LogCategory = "remote";
/// News entries are numbered "Tweet0" to "Tweet99".
constexpr int MaxTweets = 100;

/// A whole number as a lenient integer parser reads it: blanks around it and a sign are allowed.
std::optional<int32_t> ParseInt32(std::string_view piece) {
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!piece.empty() && blank(piece.front()))
        piece.remove_prefix(1);
    while (!piece.empty() && blank(piece.back()))
        piece.remove_suffix(1);
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (error != std::errc() || end != piece.data() + piece.size() || piece.empty()) return std::nullopt;
    return value;
}

/// The non-empty pieces between commas, unchanged.
std::vector<std::string> SplitAtCommas(const std::string& text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        if (comma > start) pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return pieces;
}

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
    for (const std::string& piece : SplitAtCommas(text))
        if (std::optional<int32_t> number = ParseInt32(piece)) list.push_back(*number);
}

/// A record parsed from a JSON text, or none when the text is empty or does not parse.
template <class Record>
std::shared_ptr<Record> ParseRecord(const std::string& text, std::string_view key) {
    if (text.empty()) return nullptr;
    try {
        auto record = std::make_shared<Record>();
        engine::FromJson(text, *record);
        return record;
    } catch (const std::exception& error) {
        engine::Log::Warning(LogCategory, "the remote setting {} is no valid record: {}", key, error.what());
        return nullptr;
    }
}

float ReadFloat(const host::RemoteSettings& remote, std::string_view key, float fallback) {
    return float(remote.GetDouble(key, fallback));
}

int32_t ReadInt(const host::RemoteSettings& remote, std::string_view key, int32_t fallback) {
    const int64_t value = remote.GetInt(key, fallback);
    const bool fits = value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
    return fits ? int32_t(value) : fallback;
}

void ReadPlainKnobs(const host::RemoteSettings& remote) {
    Game::AdsAllowed = remote.GetBool("AdsAllowed", true);
    Game::MustBeOnlineToRace = remote.GetBool("MustBeOnlineToRace", false);
    Game::TimeToInterruptRace = ReadFloat(remote, "TimeToInterruptRace", -1);
    Game::ShowCheatingNotice = remote.GetBool("ShowCheatingNotice", true);
    Game::CloudSavingWait = ReadFloat(remote, "CloudSavingWait", 10);
    Game::CloudLoadingWait = ReadFloat(remote, "CloudLoadingWait", 0);
    Game::CloudRaceUploadChance = ReadFloat(remote, "CloudRaceUploadChance", 1);
    Game::CloudRacePreload = ReadInt(remote, "CloudRacePreload", 1);
    Game::CloudRacePreloadAge = ReadInt(remote, "CloudRacePreloadAge", 0);
    Game::CloudRacePreloadMinCount = ReadInt(remote, "CloudRacePreloadMinCount", 0);
    Game::ForcedUpdateVersion = remote.GetString("ForcedUpdateVersion", "");
    Game::SuggestedUpdateVersion = remote.GetString("SuggestedUpdateVersion", "");
    Game::ForcedUpdateVersionCN = remote.GetString("ForcedUpdateVersionCN", "");
    Game::SuggestedUpdateVersionCN = remote.GetString("SuggestedUpdateVersionCN", "");
    Game::ForcedUpdateVersionGP = remote.GetString("ForcedUpdateVersionGP", "");
    Game::SuggestedUpdateVersionGP = remote.GetString("SuggestedUpdateVersionGP", "");
    Game::ReliableLeagueRaceRequest = remote.GetBool("ReliableLeagueRaceRequest", true);
    Game::NetworkFallbackCount = ReadInt(remote, "NetworkFallbackCount", 2);
    Game::NetworkUPDTimeout = ReadFloat(remote, "NetworkUPDTimeout", 2);
    Game::ShareFriendUrl = remote.GetString("ShareFriendUrl", "skarvole://");
    Game::ReplayDifficutlyControl = remote.GetBool("ReplayDifficutlyControl", true);
    Game::WildcardReplacementMinutes = ReadInt(remote, "WildcardReplacementMinutes", 30);
    Game::ReplayCatchUp = ReadFloat(remote, "ReplayCatchUp", 0.1f);
    Game::SkipReportingTFIAPs = remote.GetBool("SkipReportingTFIAPs", false);
    Game::MapChallengeEnabled = remote.GetBool("MapChallengeEnabled", true);
    Game::AdShortenUnlock = remote.GetBool("AdShortenUnlock", true);
    Game::AdRefreshShop = remote.GetBool("AdRefreshShop", true);
    Game::AdRetrySoloChallenge = remote.GetBool("AdRetrySoloChallenge", true);
    Game::AdDoubleUpRewards = remote.GetBool("AdDoubleUpRewards", true);
    Game::AdPartnerPercent = ReadInt(remote, "AdPartnerPercent", 100);
    Game::ABTestOff = remote.GetBool("ABTestOff", false);
    Game::ReplayVerifyDistance = ReadFloat(remote, "ReplayVerifyDistance", 50);
    Game::AlwaysWeekendChallenge = remote.GetBool("AlwaysWeekendChallenge", false);
    Game::RacePairLeague = ReadInt(remote, "RacePairLeague", 11);
    Game::RacePairDelayMinutes = ReadInt(remote, "RacePairDelayMinutes", 30);
    Game::RacePairMinOvertakes = ReadInt(remote, "RacePairMinOvertakes", 1);
    Game::VideoSkipChance = ReadFloat(remote, "VideoSkipChance", 0.1f);
    Game::ReplayUploadProtection = remote.GetBool("ReplayUploadProtection", true);
}

void ReadTweets(const host::RemoteSettings& remote) {
    Game::Tweets.clear();
    for (int index = 0; index < MaxTweets; ++index) {
        const std::string key = "Tweet" + std::to_string(index);
        if (!remote.Has(key)) break;
        Game::Tweets.push_back(remote.GetString(key, ""));
    }
}

const char* OriginLine(Game::ConfigOrigin origin) {
    switch (origin) {
    case Game::ConfigOrigin::Remote:
        return "New settings loaded this session; update values accordingly.";
    case Game::ConfigOrigin::Cached:
        return "No settings loaded this session; using cached values from a previous session.";
    case Game::ConfigOrigin::Default:
        break;
    }
    return "No settings loaded this session; using default values.";
}

} // namespace

void Game::FetchRemoteSettings() {
    host::Host* phone = engine::World::Current().Get<host::Host>();
    if (!phone) return;
    // A hub that is gone by the time the answer comes (a refused second hub) no longer listens.
    phone->RemoteSettings.Fetch([hub = engine::Ref<Game>(this)](bool success) {
        if (hub) RemoteSettingsUpdated(success ? ConfigOrigin::Remote : ConfigOrigin::Cached);
    });
}

void Game::RemoteSettingsUpdated(ConfigOrigin origin) {
    engine::Log::Info(LogCategory, "{}", OriginLine(origin));
    engine::World* world = engine::World::TryCurrent();
    const host::Host* phone = world ? world->Get<host::Host>() : nullptr;
    if (!phone || !phone->RemoteSettings.HasConfiguration()) return;
    const host::RemoteSettings& remote = phone->RemoteSettings;

    ReadPlainKnobs(remote);

    const std::string gemSaleText = remote.GetString("GemSale", "");
    WelcomeBack = remote.GetBool("WelcomeBack", true);
    GemSale = ParseRecord<::GemSale>(gemSaleText, "GemSale");

    ReadTextList(remote, "HideSpecialDeals", "Remote hide sd: ", HideSpecialDeals);
    ReadIntList(remote, "LeagueGainDiffs", "Remote lgains: ", LeagueGainDiffs);
    ReadIntList(remote, "CommonCardsDiffs", "Remote ccd: ", CommonCardsDiffs);
    ReadIntList(remote, "RareCardsDiffs", "Remote rcd: ", RareCardsDiffs);
    ReadTextList(remote, "T2Countries", "T2Countries: ", T2Countries);

    AdditionalLeaderboards =
        ParseRecord<ui::StringList>(remote.GetString("AdditionalLeaderboards", ""), "AdditionalLeaderboards");
    AdditionalProfanities =
        ParseRecord<ui::StringList>(remote.GetString("AdditionalProfanities", ""), "AdditionalProfanities");
    ProfileRequests = ParseRecord<ui::StringIntList>(remote.GetString("ProfileRequests", ""), "ProfileRequests");

    SpecialDeals = remote.GetBool("SpecialDeals", true);
    ReadTweets(remote);
}
