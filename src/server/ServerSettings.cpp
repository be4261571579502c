/*
 * Turns the game's own JSON data into a ServerSettings value and answers lookups in it. Load reads
 * the files of a folder and hands their texts to Parse, which walks each table and builds its rows
 * through the small readers above it. Those readers bring names and numbers to plain indexes, and
 * a field that is absent falls back to a default unless it is required. The Find methods then
 * search the filled lists from the front and return pointers into them, which hold only as long as
 * the settings object and its lists stay unchanged.
 */
#include "server/ServerSettings.h"

#include "model/MetaGame.h"

#include <boost/describe/enum_from_string.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace server {

namespace {

using Json = nlohmann::json;

/// Leagues arrive as the enumeration's name ("League3") or as its index.
int LeagueIndex(const Json& value) {
    // A number is taken as the zero-based index, whereas names count from one: "League3" gives 2.
    if (value.is_number_integer()) return value.get<int>();
    if (value.is_string()) {
        const std::string name = value.get<std::string>();
        constexpr std::string_view prefix = "League";
        if (name.starts_with(prefix) && name.size() > prefix.size()) {
            const std::string digits = name.substr(prefix.size());
            // Must come before the conversion, since std::stoi throws on text without digits. 19
            // is also what "League20" gives.
            if (digits == "MAX") return 19;
            return std::stoi(digits) - 1;
        }
    }
    throw std::runtime_error("a league is neither a league name nor a number");
}

// Reads the whole file unaltered, binary mode keeping line ends as they are. Throws when the file
// does not open.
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
    // The two leagues are required: at() throws when one is missing, while the fields read through
    // value() fall back to a default. A field that is present with the wrong type throws in either
    // case.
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
        // Items are looked up by id, so one without an id is left out.
        if (!entry.id.empty()) read.items.push_back(entry);
    }
    return read;
}

/// Rarities arrive as the enumeration's name ("Tier2") or as its index; 0 for anything else.
int RarityIndex(const Json& value) {
    // The result indexes four lists, so numbers are held within 0 to 3: 7 becomes 3 and -1 becomes
    // 0.
    if (value.is_number_integer()) return std::clamp(value.get<int>(), 0, 3);
    if (value.is_string()) {
        const std::string name = value.get<std::string>();
        // "Tier2" gives 1. The length check turns away longer names such as "Tier10", which end up
        // as 0.
        if (name.size() == 5 && name.starts_with("Tier") && name[4] >= '1' && name[4] <= '4') return name[4] - '1';
    }
    return 0;
}

/// Cars arrive as the enumeration's name or index.
int CarIndex(const Json& value) {
    if (value.is_number_integer()) return value.get<int>();
    schema::MetaGame::ECard car = schema::MetaGame::ROOKIE;
    // The conversion reports whether the name is one of the enumeration's; an unknown name falls
    // through to 0.
    if (value.is_string() && boost::describe::enum_from_string(value.get<std::string>().c_str(), car)) return car;
    return 0;
}

// Entries that are not integers are dropped, so a start list holding one comes out shorter and
// then fails the size check in ReadMap.
std::vector<int> NodeList(const Json& row, const char* field) {
    std::vector<int> nodes;
    for (const Json& node : row.value(field, Json::array()))
        if (node.is_number_integer()) nodes.push_back(node.get<int>());
    return nodes;
}

/// A layout the server cannot play by (a node off the map, a road of no time) is left out: its joins then fail.
std::optional<MapLayout> ReadMap(const Json& row) {
    MapLayout map;
    map.id = row.value("Id", 0);
    map.playerCount = row.value("PlayerCount", 1);
    map.nodeCount = row.value("NodeCount", 0);
    for (const Json& rarity : row.value("GarageSetup", Json::array()))
        map.garageRarities.push_back(RarityIndex(rarity));
    map.matchingKickSeconds = row.value("MatchingKickTime", map.matchingKickSeconds);
    map.durationSeconds = row.value("DurationSeconds", map.durationSeconds);
    map.firstPackSeconds = row.value("FirstChestTime", map.firstPackSeconds);
    map.nextPackSeconds = row.value("NextChestTime", map.nextPackSeconds);
    map.packAppearSeconds = row.value("ChestAppearTime", map.packAppearSeconds);
    map.packUpgradeSeconds = row.value("ChestUpgradeTime", map.packUpgradeSeconds);
    map.blueStarts = NodeList(row, "BlueStartingNodes");
    map.redStarts = NodeList(row, "RedStartingNodes");
    // Nodes count from 1: with a nodeCount of 5, both 0 and 6 are off the map. The count has to be
    // read before the roads are checked.
    const auto onMap = [&](int node) { return node >= 1 && node <= map.nodeCount; };
    for (const Json& road : row.value("RoadDistances", Json::array())) {
        MapLayout::Road read{road.value("SourceID", 0), road.value("DestinationID", 0), road.value("Time", 0)};
        // One bad road discards the whole layout. A time of 0 cannot be kept because RoadSeconds
        // answers 0 for two nodes without a road.
        if (!onMap(read.source) || !onMap(read.destination) || read.seconds <= 0) return std::nullopt;
        map.roads.push_back(read);
    }
    // The two arrays pair up by position. Where the second is shorter, or lacks a range, the extra
    // cards of that tier keep their initial values.
    const Json tiers = row.value("ChestTiers", Json::array());
    const Json extras = row.value("TimeTiers", Json::array());
    static constexpr const char* Counts[4] = {"CommonCount", "RareCount", "EpicCount", "LegendaryCount"};
    static constexpr const char* Ranges[4] = {"CommonRange", "RareRange", "EpicRange", "LegendaryRange"};
    for (size_t tier = 0; tier < tiers.size(); ++tier) {
        MapLayout::PackTier pack;
        for (int rarity = 0; rarity < 4; ++rarity) {
            pack.cards[rarity] = std::max(0, tiers[tier].value(Counts[rarity], 0));
            if (tier < extras.size() && extras[tier].contains(Ranges[rarity])) {
                const Json& range = extras[tier][Ranges[rarity]];
                if (range.is_array() && range.size() == 2) {
                    // Keeps 0 <= min <= max: a range of [-3, 4] becomes 0 to 4, and [5, 2] becomes
                    // 5 to 5.
                    pack.extraMin[rarity] = std::max(0, range[0].get<int>());
                    pack.extraMax[rarity] = std::max(pack.extraMin[rarity], range[1].get<int>());
                }
            }
        }
        map.packTiers.push_back(pack);
    }
    // Ids end at 254 and so do nodes, so both fit in a byte. Each side needs exactly one starting
    // node per player.
    if (map.id < 0 || map.id >= 255 || map.playerCount < 1 || map.playerCount > 8 || map.nodeCount < 1 ||
        map.nodeCount > 254 || int(map.blueStarts.size()) != map.playerCount ||
        int(map.redStarts.size()) != map.playerCount ||
        !std::all_of(map.blueStarts.begin(), map.blueStarts.end(), onMap) ||
        !std::all_of(map.redStarts.begin(), map.redStarts.end(), onMap) || map.garageRarities.empty() ||
        map.nextPackSeconds <= 0 || map.durationSeconds <= 0)
        return std::nullopt;
    return map;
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

// The first match wins when a name occurs twice; null when there is none.
const ChallengeKind* ServerSettings::FindKind(const std::string& name) const {
    for (const ChallengeKind& kind : challengeKinds)
        if (kind.name == name) return &kind;
    return nullptr;
}

const MapLayout* ServerSettings::FindMap(int id) const {
    for (const MapLayout& map : mapLayouts)
        if (map.id == id) return &map;
    return nullptr;
}

// Roads run both ways, so either order of the nodes finds the same one.
int64_t MapLayout::RoadSeconds(int one, int other) const {
    for (const Road& road : roads)
        if ((road.source == one && road.destination == other) || (road.source == other && road.destination == one))
            return road.seconds;
    return 0;
}

const AuctionItem* AuctionPool::Find(const std::string& id) const {
    for (const AuctionItem& item : items)
        if (item.id == id) return &item;
    return nullptr;
}

ServerSettings ServerSettings::Parse(const std::string& gameSettingsJson, const std::string& auctionsJson,
                                     const std::string& metaGameJson) {
    ServerSettings settings;
    const Json game = Json::parse(gameSettingsJson);
    settings.maxFriendCount = game.value("MaxFriendCount", settings.maxFriendCount);
    // The key is checked first because operator[] on a const object must not be given a missing
    // key.
    if (game.contains("DailyChallenge") && game["DailyChallenge"].contains("Name"))
        settings.dailyChallengeName = game["DailyChallenge"]["Name"].get<std::string>();
    // Archived kinds stay: players may still hold a challenge of one.
    for (const Json& row : game.value("Challenges", Json::array()))
        if (row.is_object() && !row.value("Name", "").empty()) settings.challengeKinds.push_back(ReadKind(row));
    // A layout that ReadMap turns down is skipped and the others are still kept.
    for (const Json& row : game.value("MapChallengeSettings", Json::array()))
        if (row.is_object())
            if (std::optional<MapLayout> map = ReadMap(row)) settings.mapLayouts.push_back(std::move(*map));
    if (!metaGameJson.empty()) {
        const Json table = Json::parse(metaGameJson);
        // The four lists must exist before the loop indexes them by rarity. A car's number is its
        // row's position, so three rows file cars 0 and 1; adding to the index instead of
        // subtracting from the size keeps an empty table from wrapping around.
        settings.carsByRarity.assign(4, {});
        const Json cards = table.contains("_Cards") ? table["_Cards"].value("_Card", Json::array()) : Json::array();
        // The last row is the placeholder of cars still to come.
        for (size_t car = 0; car + 1 < cards.size(); ++car)
            settings.carsByRarity[size_t(RarityIndex(cards[car].value("Rarity", Json(0))))].push_back(uint16_t(car));
    }
    // Works without the card table, since names are resolved through the enumeration.
    if (game.contains("StartingCar")) settings.startingCar = uint16_t(CarIndex(game["StartingCar"]));
    const Json pools = Json::parse(auctionsJson);
    // The member's key becomes the pool's name. Pools come in key order, not file order, as this
    // JSON type keeps its objects sorted.
    for (const auto& [name, pool] : pools.items())
        settings.auctionPools.push_back(ReadPool(name, pool));
    return settings;
}

// The card table may be absent and then counts as empty text, which Parse skips; the other two
// files are required. Only JSON errors are reworded to name the folder, while a file that cannot
// be read or a bad league passes through with its own message.
ServerSettings ServerSettings::Load(const std::filesystem::path& folder) {
    try {
        const std::filesystem::path table = folder / "metagame.json";
        return Parse(ReadFile(folder / "gamesettings.json"), ReadFile(folder / "auctions.json"),
                     std::filesystem::exists(table) ? ReadFile(table) : std::string());
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error("the game's data in " + folder.string() + " does not read: " + error.what());
    }
}

} // namespace server
