#include "server/ServerSettings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace server {

namespace {

using Json = nlohmann::json;

/// Leagues arrive as the enumeration's name ("League3") or as its index.
int LeagueIndex(const Json& value) {
    if (value.is_number_integer()) return value.get<int>();
    if (value.is_string()) {
        const std::string name = value.get<std::string>();
        constexpr std::string_view prefix = "League";
        if (name.starts_with(prefix) && name.size() > prefix.size()) {
            const std::string digits = name.substr(prefix.size());
            if (digits == "MAX") return 19;
            return std::stoi(digits) - 1;
        }
    }
    throw std::runtime_error("a league is neither a league name nor a number");
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

AuctionPool ReadPool(const std::string& name, const Json& pool) {
    AuctionPool read;
    read.name = name;
    read.lowestLeague = LeagueIndex(pool.at("LowestAvailable"));
    read.highestLeague = LeagueIndex(pool.at("HighestAvailable"));
    read.cooldownSeconds = pool.value("CooldownAfterPurchase", 0);
    for (const Json& pair : pool.value("Pairs", Json::array()))
        read.pairs.emplace_back(pair.value("Left", ""), pair.value("Right", ""));
    for (const Json& item : pool.value("Pool", Json::array())) {
        AuctionItem entry;
        entry.id = item.value("id", "");
        entry.gemReward = item.value("gemReward", 0);
        entry.price = item.value("price", 0);
        entry.priceDropPerSecond = item.value("priceDropPerSecond", 0);
        if (!entry.id.empty()) read.items.push_back(entry);
    }
    return read;
}

ChallengeKind ReadKind(const Json& row) {
    ChallengeKind kind;
    kind.name = row.value("Name", "");
    // Slots travel as a byte, and the game has no kind of more than a few cars a side.
    kind.carCount = std::clamp(row.value("CarCount", kind.carCount), 1, 32);
    kind.timeLength = row.value("TimeLength", kind.timeLength);
    kind.joinTimeBuffer = row.value("JoinTimeBuffer", kind.joinTimeBuffer);
    kind.weekendOnly = row.value("WeekendOnly", false);
    kind.againstFriend = row.value("AgainstFriend", false);
    kind.withFriends = row.value("WithFriends", false);
    kind.styleScore = row.value("StyleScore", false);
    return kind;
}

} // namespace

const ChallengeKind* ServerSettings::FindKind(const std::string& name) const {
    for (const ChallengeKind& kind : challengeKinds)
        if (kind.name == name) return &kind;
    return nullptr;
}

const AuctionItem* AuctionPool::Find(const std::string& id) const {
    for (const AuctionItem& item : items)
        if (item.id == id) return &item;
    return nullptr;
}

ServerSettings ServerSettings::Parse(const std::string& gameSettingsJson, const std::string& auctionsJson) {
    ServerSettings settings;
    const Json game = Json::parse(gameSettingsJson);
    settings.maxFriendCount = game.value("MaxFriendCount", settings.maxFriendCount);
    if (game.contains("DailyChallenge") && game["DailyChallenge"].contains("Name"))
        settings.dailyChallengeName = game["DailyChallenge"]["Name"].get<std::string>();
    // Archived kinds stay: players may still hold a challenge of one.
    for (const Json& row : game.value("Challenges", Json::array()))
        if (row.is_object() && !row.value("Name", "").empty()) settings.challengeKinds.push_back(ReadKind(row));
    const Json pools = Json::parse(auctionsJson);
    for (const auto& [name, pool] : pools.items())
        settings.auctionPools.push_back(ReadPool(name, pool));
    return settings;
}

ServerSettings ServerSettings::Load(const std::filesystem::path& folder) {
    try {
        return Parse(ReadFile(folder / "gamesettings.json"), ReadFile(folder / "auctions.json"));
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error("the game's data in " + folder.string() + " does not read: " + error.what());
    }
}

} // namespace server
