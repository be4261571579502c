/*
 * Translates between the game's objects and the byte layouts of the wire namespace, in both
 * directions. A request function fills a layout from its arguments, the profile and the settings,
 * then passes it to Fill, or to FillSigned when a checksum salted with the access token must
 * follow. A reply function decodes the datagram into a layout and copies it into plain structures,
 * converting seconds to date values and absent cars on the way. The weak id drawn at construction
 * goes into the header and lets IsMyResponse pair a reply with its request. A message signed
 * without a token is marked, and ReCRC rewrites its checksum once a token is there.
 */
#include "net/GameMessage.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Date.h"
#include "engine/base/Log.h"
#include "engine/reflect/Records.h"
#include "engine/scene/World.h"
#include "host/Host.h"
#include "host/Platform.h"
#include "model/AuctionState.h"
#include "model/Card.h"
#include "model/ChallengeConfig.h"
#include "model/ChallengeData.h"
#include "model/IDVer.h"
#include "model/UserAdditionalData.h"
#include "net/GameNetwork.h"
#include "net/wire/Fields.h"
#include "net/wire/ServerMessages.h"
#include "net/wire/SplitMessage.h"
#include "net/wire/Utf.h"
#include "net/wire/WireLog.h"
#include "profile/Compression.h"
#include "profile/GamePlayer.h"
#include "profile/LowImportantData.h"
#include "race/replay/CarRecordSave.h"
#include "ui/LHelp.h"

#include <algorithm>
#include <utility>

namespace {

constexpr const char* LogCategory = "network";

/// The layouts report through the game's log.
const bool wireReportsToLog = [] {
    // Runs during static initialisation; the constant exists only to give the call a place and its
    // value is not read. The message is passed as an argument, not as the format, so braces inside
    // it do no harm.
    wire::SetErrorSink([](std::string_view message) { engine::Log::Error(LogCategory, "{}", message); });
    return true;
}();

// The first id is 1, the 255th is 255 and the next wraps to 0, so messages 256 apart share an id.
// That is why IsMyResponse compares the type as well.
uint8_t NextWeakId() {
    static uint8_t counter = 0;
    return ++counter;
}

// Null while no profile is loaded, which callers have to test. The pointer is borrowed from Game
// and is not meant to be kept.
const GamePlayer* Player() {
    return Game::gamePlayer.get();
}

std::string PlayerId() {
    return Player() ? Player()->CloudKitID : std::string();
}

// Without a profile the token is empty, which makes FillSigned mark the message for a later ReCRC.
std::string AccessToken() {
    return Player() ? Player()->AccessToken : std::string();
}

std::string AppearanceText(const std::shared_ptr<UserAdditionalData>& appearance) {
    return appearance ? appearance->ToJsonText() : std::string();
}

// The exception stops here so that an unreadable appearance costs only itself: the rest of the
// reply is still used, with a null appearance.
std::shared_ptr<UserAdditionalData> ReadAppearance(const std::string& text) {
    try {
        return UserAdditionalData::FromJsonText(text);
    } catch (const std::exception& error) {
        engine::Log::Error(LogCategory, "An appearance that does not read is left out: {}", error.what());
        return nullptr;
    }
}

/// Whole seconds since 1970 (UTC) as the game's date value.
int64_t DateFromSeconds(int64_t seconds) {
    return LHelp::FromTimestamp(seconds * 1000, false).ToBinary();
}

/// A car value as the replies carry it: none from `wire::NoCar` on.
std::optional<schema::MetaGame::ECard> CarOrNone(uint16_t value) {
    if (value >= wire::NoCar) return std::nullopt;
    return schema::MetaGame::ECard(value);
}

/// The device's country, or in the Chinese edition the region the servers gave the profile ("?" before that).
std::string Country(const GamePlayer& player) {
    if (Game::settings().CNVersion) return player.Region.empty() ? std::string("?") : player.Region;
    // Either the world or its host can be absent, and then the country is sent as "?".
    engine::World* world = engine::World::TryCurrent();
    host::Host* phone = world ? world->Get<host::Host>() : nullptr;
    return phone ? phone->Device.Country() : std::string("?");
}

uint8_t NotificationFlags(const GamePlayer& player) {
    using Flags = wire::FriendDataUpdate;
    // Each preference has a bit of its own, so they combine freely; 0 means that all four are off.
    return uint8_t((player.APNLostLead ? Flags::LostLead : 0) |
                   (player.APNFriendChallenge ? Flags::FriendChallenge : 0) | (player.APNMatch ? Flags::Match : 0) |
                   (player.APNChallengeEnd ? Flags::ChallengeEnd : 0));
}

// Only the first identity is sent. Having none, or one that cannot be written, gives an empty
// text, so the friend update still goes out.
std::string IdentityRecord(const GamePlayer& player) {
    if (player.IDVers.empty() || !player.IDVers.front()) return "";
    try {
        return engine::ToJson(*player.IDVers.front());
    } catch (const std::exception& error) {
        engine::Log::Error(LogCategory, "The identity record could not be written: {}", error.what());
        return "";
    }
}

// Null asks for everything and travels as an empty list. A list that is given but empty therefore
// reads the same on the wire, so a caller with nothing missing should not ask at all.
std::vector<uint16_t> PartsOrAll(const std::vector<uint16_t>* missingParts) {
    return missingParts ? *missingParts : std::vector<uint16_t>();
}

/// The run every race layout carries: the car, its driver and the replay.
template <class Layout>
void WriteRun(const CarRecordSave& record, Layout& layout) {
    layout.car = uint16_t(record.car);
    layout.carLevel = uint8_t(record.carLevel);
    layout.plate = record.plate;
    layout.playerName = record.playerName;
    layout.recordTime = record.recordTime;
    layout.time = record.time;
    layout.appearance = AppearanceText(record.uad);
    layout.replay = record.data;
}

// The reverse of WriteRun: a field added to one has to be added to the other, or it is lost
// between sending and receiving.
template <class Layout>
void ReadRun(const Layout& layout, CarRecordSave& record) {
    record.car = schema::MetaGame::ECard(layout.car);
    record.carLevel = layout.carLevel;
    record.plate = layout.plate;
    record.playerName = layout.playerName;
    record.recordTime = layout.recordTime;
    record.time = layout.time;
    record.uad = ReadAppearance(layout.appearance);
    record.data = layout.replay;
}

// The replay format is that of this build, while the version is the one stored with the record.
// The reply side reads the version back but not the format.
wire::LeagueRace LeagueRaceLayout(const CarRecordSave& record) {
    wire::LeagueRace layout;
    layout.league = uint8_t(record.league);
    layout.race = uint16_t(record.race);
    layout.side = uint8_t(record.side);
    layout.slot = uint8_t(record.slot);
    layout.replayFormat = uint8_t(GamePlayer::ReplayVersionSlot);
    layout.version = record.version;
    layout.userId = record.userID;
    WriteRun(record, layout);
    return layout;
}

wire::RacePairRun RunLayout(const CarRecordSave& record) {
    wire::RacePairRun run;
    WriteRun(record, run);
    return run;
}

/// Walks a layout's fields as the writer would and notes each as a value of the size estimate.
class FieldSizer {
public:
    // Asked by layouts whose fields differ between reading and writing; no request sized here is such a layout
    // yet, and a release build would otherwise warn of it.
    [[maybe_unused]] static constexpr bool Reading = false;

    // For numbers only the width counts, so the parameters stay unnamed and their values are not
    // looked at.
    void U8(const uint8_t&) { values.emplace_back(1); }
    void I8(const int8_t&) { values.emplace_back(1); }
    void U16(const uint16_t&) { values.emplace_back(2); }
    void I32(const int32_t&) { values.emplace_back(4); }
    void U32(const uint32_t&) { values.emplace_back(4); }
    void F32(const float&) { values.emplace_back(4); }
    void Flag(const bool&) { values.emplace_back(1); }
    void Short(const std::string& text) { values.emplace_back(text); }
    // The wrapper picks the count of two bytes per UTF-16 unit; a plain string, as in Short, is
    // counted as text.
    void Unicode(const std::string& text) { values.emplace_back(GameMessage::ucstring{text}); }
    void Bytes(const std::vector<uint8_t>& block) { values.emplace_back(block); }
    void Shorts(const std::vector<uint16_t>& list) { values.emplace_back(list); }
    // Counted as the text of its digits: 1234 is sized as the four characters "1234", not as eight
    // bytes.
    void Decimal(const int64_t& value) { Short(std::to_string(value)); }
    void DecimalOrZero(const int64_t& value) { Decimal(value); }
    void Zero8() { values.emplace_back(1); }
    void Zero16() { values.emplace_back(2); }
    template <class Item, class Each>
    void List8(const std::vector<Item>& items, Each each) {
        // One byte for the count, then at most 255 items, the most such a byte can tell: of 300
        // items the first 255 are sized.
        values.emplace_back(1);
        for (size_t at = 0; at < items.size() && at < 255; ++at)
            each(items[at]);
    }
    template <class Item, class Each>
    void Fixed(const std::vector<Item>& items, size_t count, Each each) {
        // Borrows the writer's own walk, so that the estimate visits the same items as the
        // encoding does.
        wire::FieldWriter::EachOfFixed(items, count, each);
    }

    std::vector<GameMessage::SizeValue> values;
};

/// Type, weak id and platform byte.
constexpr int HeaderEstimate = 3;

} // namespace

// Units are not characters: a character outside the basic plane, such as an emoji, counts as two.
size_t GameMessage::SizeValue::Units(std::string_view text) {
    return wire::ToUtf16(text).size();
}

// The span points into the initializer list, which lives until the call returns.
size_t GameMessage::MessageSize(std::initializer_list<SizeValue> values) {
    return MessageSize(std::span<const SizeValue>(values.begin(), values.size()));
}

// Adds up an estimate by kind. A text of 5 gives 7, a Unicode text of 5 units gives 12, an array
// of 3 gives 14 and a byte block of 10 gives 10. A missing value is logged and adds nothing, and
// the sum goes on.
size_t GameMessage::MessageSize(std::span<const SizeValue> values) {
    size_t size = 0;
    size_t counted = 0;
    for (const SizeValue& value : values) {
        switch (value.kind) {
        case SizeValue::Kind::Missing:
            engine::Log::Error(LogCategory, "Parameter {} is NULL which is unsupported", counted);
            continue;
        case SizeValue::Kind::Unicode:
            size += 2 * value.length + 2;
            break;
        case SizeValue::Kind::Text:
            size += value.length + 2;
            break;
        case SizeValue::Kind::Array:
            size += 4 * value.length + 2;
            break;
        case SizeValue::Kind::Bytes:
            size += value.length;
            break;
        }
        ++counted;
    }
    return size;
}

// Sizes the layout, then encodes it into Body, replacing what was there. The estimate is driven by
// the layout's own Fields function, so a field added to a layout is counted without a change here.
template <class Layout>
void GameMessage::Fill(const Layout& body) {
    FieldSizer sizer;
    // Room for the checksum is counted for unsigned messages too, because Fill does not know
    // whether FillSigned called it.
    sizer.values.emplace_back(HeaderEstimate + int(wire::ChecksumBytes));
    Layout::Fields(sizer, body);
    Body = wire::Encode(body, MessageWeakId, wire::Platform(PlatformByte()), MessageSize(sizer.values));
}

// The checksum has to come last, as it is worked out over the encoded Body. Anything that fills
// the message again afterwards drops it.
template <class Layout>
void GameMessage::FillSigned(const Layout& body, const std::string& accessToken) {
    Fill(body);
    // Without a token the checksum is appended all the same: it holds the place that ReCRC
    // rewrites later.
    if (accessToken.empty()) NeedToReCRC = true;
    wire::AppendChecksum(Body, accessToken);
    IsCRCed = true;
}

// The weak id is drawn once, here, and Fill writes it into the header, so filling the same message
// again keeps its id.
GameMessage::GameMessage(Type responseType, MessageHandler handler, bool reliable, TransportMode transport)
    : ResponseType(responseType), Handler(std::move(handler)), Reliable(reliable), Transport(transport),
      MessageWeakId(NextWeakId()) {}

void GameMessage::Cancel() {
    // Without a network client there is no queue to leave. The removal comes last, and nothing of
    // the message is touched after it.
    if (engine::Ref<GameNetwork> network = GameNetwork::Instance()) network->Messages.Remove(*this);
}

bool GameMessage::ShouldUseBackupMethod() const {
    // Applies from the moment SentCount reaches 2; in the editor the backup is never used.
    return !host::Platform::IsEditor() && SentCount >= 2;
}

bool GameMessage::IsMyResponse(std::span<const uint8_t> datagram) const {
    // The length is tested first, so bytes 0 and 1 are read only from a datagram with a whole
    // header. Type and weak id must both match, which tells apart two pending requests of the same
    // type.
    return datagram.size() >= wire::HeaderBytes && datagram[0] == uint8_t(ResponseType) && datagram[1] == MessageWeakId;
}

bool GameMessage::Receive(const std::vector<uint8_t>& reply) {
    // Set before the handler runs, so a handler that looks at the message sees it as answered.
    // Without a handler the reply counts as accepted.
    HasResponse = true;
    return Handler ? Handler(reply) : true;
}

int8_t GameMessage::PlatformByte() {
    // A debug build reports itself as such on every device; only other builds tell Android from
    // the rest.
    if (Game::isDebugBuild()) return int8_t(wire::Platform::Debug);
    return int8_t(host::Platform::IsAndroid() ? wire::Platform::Android : wire::Platform::Other);
}

uint32_t GameMessage::GetSaltedCRC(const std::vector<uint8_t>& buffer, size_t length, const std::string& accessToken) {
    // An empty token gives 0 as a placeholder and marks the message for ReCRC.
    if (accessToken.empty()) {
        NeedToReCRC = true;
        return 0;
    }
    // The length is cut to the buffer: asked for 50 bytes of a buffer of 40, it covers the 40.
    return wire::SaltedChecksum(std::span(buffer).first(std::min(length, buffer.size())), accessToken);
}

// Expects a Body that FillSigned has finished, since it rewrites the checksum already there
// instead of appending one.
void GameMessage::ReCRC(const std::string& accessToken) {
    NeedToReCRC = false;
    wire::RewriteChecksum(Body, accessToken);
}

void GameMessage::SplitMessage(GameMessage& part, uint16_t partId, uint16_t partCount, int32_t identifier,
                               std::span<const uint8_t> payload) {
    // The payload is copied, so the part does not depend on the buffer it was cut from. The part
    // is a message of its own and carries its own weak id, not that of the whole.
    part.Fill(wire::SplitMessage{partId, partCount, identifier, std::vector<uint8_t>(payload.begin(), payload.end())});
}

// ---- Discovery, league races, race pairs and support tickets ----

void GameMessage::Discovery(GameMessage& message) {
    message.Fill(wire::Discovery{});
}

GameMessage::DiscoveryReply GameMessage::DiscoveryResponse(const std::vector<uint8_t>& reply) {
    const wire::DiscoveryResponse layout = wire::Decode<wire::DiscoveryResponse>(reply).body;
    DiscoveryReply servers;
    // The three lists run in parallel: the same index in each belongs to one server, so they must
    // be filled together.
    for (const wire::WorkServer& server : layout.servers) {
        servers.addresses.push_back(server.address);
        servers.ports.push_back(server.port);
        servers.slots.push_back(server.slot);
    }
    // The time is optional in the reply; when it is absent, serverTime keeps its initial value.
    if (layout.serverSeconds) servers.serverTime = DateFromSeconds(*layout.serverSeconds);
    return servers;
}

void GameMessage::LeagueRace(GameMessage& message, const CarRecordSave& record) {
    message.Fill(LeagueRaceLayout(record));
}

void GameMessage::LeagueRace(const std::vector<uint8_t>& reply, CarRecordSave& record) {
    const wire::LeagueRace layout = wire::Decode<wire::LeagueRace>(reply).body;
    record.league = schema::MetaGame::League(layout.league);
    record.race = layout.race;
    record.side = layout.side;
    record.slot = layout.slot;
    record.version = layout.version;
    record.userID = layout.userId;
    ReadRun(layout, record);
}

void GameMessage::GetLeagueRaces(GameMessage& message, schema::MetaGame::League league, int race) {
    wire::GetLeagueRaces layout;
    layout.league = uint8_t(league);
    layout.race = uint16_t(race);
    layout.replayFormat = uint8_t(GamePlayer::ReplayVersionSlot);
    layout.version = std::string(GamePlayer::Version);
    message.Fill(layout);
}

void GameMessage::RacePair(GameMessage& message, const CarRecordSave& own, const CarRecordSave& other,
                           const std::vector<uint8_t>& steering) {
    wire::RacePair layout;
    // League, race, version and side are taken from the own run alone; the other run contributes
    // only its car, driver and replay.
    layout.league = uint8_t(own.league);
    layout.race = uint16_t(own.race);
    layout.version = own.version;
    layout.side = int8_t(own.side);
    layout.first = RunLayout(own);
    layout.second = RunLayout(other);
    layout.controls = steering;
    message.Fill(layout);
}

void GameMessage::RacePair(const std::vector<uint8_t>& reply, CarRecordSave& first, CarRecordSave& second) {
    const wire::RacePair layout = wire::Decode<wire::RacePair>(reply).body;
    first.league = schema::MetaGame::League(layout.league);
    first.race = layout.race;
    first.version = layout.version;
    first.side = layout.side;
    ReadRun(layout.first, first);
    ReadRun(layout.second, second);
    // The reply carries one side, and the second run gets the opposite: 0 gives 1, anything else
    // gives 0. League, race and version are set on the first record only.
    second.side = first.side == 0 ? 1 : 0;
    // A reply without controls leaves those already in the first record untouched.
    if (!layout.controls.empty()) first.controlsData = layout.controls;
}

void GameMessage::GetRacePairs(GameMessage& message, schema::MetaGame::League league, int race) {
    wire::GetRacePairs layout;
    layout.league = uint8_t(league);
    layout.race = uint16_t(race);
    layout.version = std::string(GamePlayer::Version);
    message.Fill(layout);
}

void GameMessage::CreateSupportTicket(GameMessage& message, const std::string& text, const std::string& context) {
    wire::CreateSupportTicket layout;
    layout.message = text;
    layout.context = context;
    // Profile and statistics are sent compressed. When either is not loaded its block stays empty
    // and the ticket can still be sent.
    if (Player()) layout.profile = Compression::Compress(Player()->ToJson());
    if (Game::lowImportantData) layout.statistics = Compression::Compress(engine::ToJson(*Game::lowImportantData));
    message.Fill(layout);
}

void GameMessage::SupportTicket(GameMessage& message, const std::string& ticketId) {
    message.Fill(wire::SupportTicketRequest{ticketId});
}

void GameMessage::SupportTicket(const std::vector<uint8_t>& reply, SupportTicketResult& result) {
    const wire::SupportTicketReply layout = wire::Decode<wire::SupportTicketReply>(reply).body;
    result.Id = layout.id;
    result.Resolved = layout.resolved;
    result.Message = layout.message;
    result.Plate = layout.plate;
    result.Gems = layout.gems;
    result.ForceTrophiesCount = layout.trophies;
    // Only a positive count forces trophies: 250 sets the flag, 0 leaves it off, so a reply cannot
    // force the count to zero.
    result.ForceTrophies = layout.trophies > 0;
    // The account action has to equal one particular value, whereas for the flags below any value
    // but 0 counts as set.
    result.ResetAccount = layout.accountAction == wire::SupportTicketReply::ResetAccountAction;
    result.ResetChallenges = layout.resetChallenges != 0;
    result.ResetCheating = layout.resetCheating != 0;
    result.ResetSeason = layout.resetSeason != 0;
    result.ResetSpecialDeals = layout.resetSpecialDeals != 0;
    result.ResetTrophyHunt = layout.resetTrophyHunt != 0;
}

// ---- Challenges, the daily challenge, seasons and the map challenge ----

void GameMessage::ChallengeJoin(GameMessage& message, const std::string& challengeName, const std::string& userId,
                                const std::string& name, const std::string& plate,
                                const std::vector<std::shared_ptr<Card>>& cards, const std::string& challengeId) {
    wire::ChallengeJoin layout;
    layout.version = std::string(GamePlayer::Version);
    layout.challengeName = challengeName;
    layout.userId = userId;
    layout.name = name;
    layout.plate = plate;
    // Null cards are passed over, so the list sent can be shorter than the one given and its
    // positions need not agree.
    for (const auto& card : cards)
        if (card) layout.cars.push_back(uint16_t(card->type));
    layout.challengeId = challengeId;
    message.FillSigned(layout, AccessToken());
}

void GameMessage::ChallengeRace(GameMessage& message, const std::string& challengeId, const std::string& type,
                                uint8_t status, int64_t timestamp, ChallengeDuelData& entry,
                                const std::shared_ptr<UserAdditionalData>& appearance, float replayTime,
                                const std::vector<uint8_t>& replay) {
    // The identity comes from the entry, not from the current profile, so this form can describe
    // any driver's entry. It is sent without a checksum.
    wire::ChallengeRace layout;
    layout.challengeId = challengeId;
    layout.userId = entry.ID;
    layout.challengeType = type;
    layout.status = status;
    layout.timestamp = timestamp;
    layout.slot = uint8_t(entry.Slot);
    layout.side = int8_t(entry.Side);
    layout.name = entry.Name;
    layout.plate = entry.Plate;
    layout.car = uint16_t(entry.Car);
    layout.appearance = AppearanceText(appearance);
    layout.raceTime = entry.Result;
    layout.replayTime = replayTime;
    layout.replay = replay;
    message.Fill(layout);
}

void GameMessage::ChallengeRace(GameMessage& message, const std::string& challengeId, const std::string& type,
                                uint8_t status, int64_t timestamp, const std::string& name, const std::string& plate,
                                const std::shared_ptr<UserAdditionalData>& appearance, float raceTime, float replayTime,
                                schema::MetaGame::ECard car, const std::vector<uint8_t>& replay) {
    // This form speaks for the current player: the user id comes from the profile and the message
    // is signed with that profile's token. Slot and side are not given and keep the layout's
    // defaults.
    wire::ChallengeRace layout;
    layout.challengeId = challengeId;
    layout.userId = PlayerId();
    layout.challengeType = type;
    layout.status = status;
    layout.timestamp = timestamp;
    layout.name = name;
    layout.plate = plate;
    layout.car = uint16_t(car);
    layout.appearance = AppearanceText(appearance);
    layout.raceTime = raceTime;
    layout.replayTime = replayTime;
    layout.replay = replay;
    message.FillSigned(layout, AccessToken());
}

GameMessage::ChallengeRaceRecord GameMessage::ChallengeRace(const std::vector<uint8_t>& reply) {
    const wire::ChallengeRace layout = wire::Decode<wire::ChallengeRace>(reply).body;
    ChallengeRaceRecord record;
    record.challengeId = layout.challengeId;
    record.userId = layout.userId;
    record.type = layout.challengeType;
    record.status = layout.status;
    record.timestamp = layout.timestamp;
    record.slot = layout.slot;
    record.side = layout.side;
    record.name = layout.name;
    record.plate = layout.plate;
    // An absent car becomes an empty optional, which the handler of these records tests before it
    // fills an entry or stores a ghost.
    record.car = CarOrNone(layout.car);
    record.appearance = ReadAppearance(layout.appearance);
    record.raceTime = layout.raceTime;
    record.replayTime = layout.replayTime;
    record.replay = layout.replay;
    return record;
}

std::pair<int32_t, int32_t> GameMessage::ChallengeRaceSlot(const std::vector<uint8_t>& reply) {
    // Slot comes first and side second; as both are plain integers, the compiler would not notice
    // a swap.
    const auto [slot, side] = wire::ReadChallengeRaceSlot(reply);
    return {slot, side};
}

void GameMessage::GetDailyChallenge(GameMessage& message, const std::vector<uint16_t>* missingParts) {
    wire::GetDailyChallenge layout;
    layout.userId = PlayerId();
    const auto& daily = Game::settings().DailyChallenge;
    // The settings can lack a daily challenge; the request then goes out with an empty name.
    layout.dailyName = daily ? daily->Name : std::string();
    layout.version = std::string(GamePlayer::Version);
    layout.missingParts = PartsOrAll(missingParts);
    message.FillSigned(layout, AccessToken());
}

wire::MultiResponseWrapper GameMessage::MultiResponseWrapper(const std::vector<uint8_t>& reply) {
    return wire::Decode<wire::MultiResponseWrapper>(reply).body;
}

void GameMessage::SeasonInfo(GameMessage& message, const GamePlayer& player, uint32_t seasonId, int64_t endTime,
                             int32_t trophies) {
    wire::SeasonInfo layout;
    // Id and token both come from the player passed in, not from the current one, so that the
    // checksum belongs to the id in the body.
    layout.userId = player.CloudKitID;
    layout.seasonId = seasonId;
    layout.endTime = endTime;
    layout.trophies = trophies;
    message.FillSigned(layout, player.AccessToken);
}

GameMessage::SeasonInfoReply GameMessage::SeasonInfo(const std::vector<uint8_t>& reply) {
    const wire::SeasonInfo layout = wire::Decode<wire::SeasonInfo>(reply).body;
    // The reply uses the same layout as the request, but only the season's id and end are taken
    // from it.
    return {layout.seasonId, layout.endTime};
}

void GameMessage::MapAction(GameMessage& message, wire::MapAction::Action action, const std::string& mapId,
                            const std::vector<uint8_t>& parameter) {
    wire::MapAction layout;
    layout.version = std::string(GamePlayer::Version);
    layout.action = action;
    layout.mapId = mapId;
    layout.parameter = parameter;
    layout.userId = PlayerId();
    // Without a profile, name and plate stay empty, as do the user id and the token.
    if (Player()) {
        layout.name = Player()->Name;
        layout.plate = Player()->Plate;
    }
    message.FillSigned(layout, AccessToken());
}

std::vector<uint8_t> GameMessage::MapReplay(const CarRecordSave& record) {
    wire::MapReplay block;
    block.slot = uint8_t(record.slot);
    // The race has a single byte in this block, so it holds 0 to 255; the league layouts give it
    // two.
    block.race = uint8_t(record.race);
    block.car = uint16_t(record.car);
    block.carLevel = uint8_t(record.carLevel);
    block.appearance = AppearanceText(record.uad);
    block.time = record.time;
    block.recordTime = record.recordTime;
    block.replay = record.data;
    // Writes the bare fields without header or checksum, unlike Fill, so the result is a block to
    // be placed inside a message and not a message itself.
    BinaryWriter out;
    wire::FieldWriter io(out);
    wire::MapReplay::Fields(io, std::as_const(block));
    return out.Take();
}

GameMessage::MapStateReply GameMessage::MapState(const std::vector<uint8_t>& reply, const wire::MapShape& shape) {
    wire::MapState layout;
    // The shape has to be in the layout before decoding, because Decode starts from the layout
    // handed to it.
    layout.shape = shape;
    layout = wire::Decode<wire::MapState>(reply, std::move(layout)).body;
    MapStateReply state;
    // On an error only the flag is set: the rest of the state keeps its initial values and must
    // not be read as a map.
    if (layout.error != 0) {
        engine::Log::Error(LogCategory, "The map challenge reports error {}", int(layout.error));
        state.error = true;
        return state;
    }
    // Converted in place: from here on endSeconds holds a date value, not seconds, so it must not
    // be converted a second time.
    for (wire::MapMovement& movement : layout.movements)
        movement.endSeconds = DateFromSeconds(movement.endSeconds);
    for (wire::MapChest& chest : layout.chests)
        chest.endSeconds = DateFromSeconds(chest.endSeconds);
    // An absent car becomes 0 in nodes and attackers alike, so later code sees no value from NoCar
    // upwards.
    for (auto* nodes : {&layout.nodes, &layout.attackers})
        for (wire::MapNode& node : *nodes)
            if (node.car >= wire::NoCar) node.car = 0;
    // Result and replay are taken out before the layout itself is moved; the other way round they
    // would be read from an object already emptied.
    state.result = layout.result;
    state.replay = std::move(layout.replay);
    state.state = std::move(layout);
    return state;
}

wire::MapInfo GameMessage::MapInfo(const std::vector<uint8_t>& reply,
                                   std::function<std::optional<wire::MapShape>(uint8_t)> shapeOf) {
    wire::MapInfo layout;
    // The caller's lookup travels inside the layout, so that decoding can ask for a shape by a
    // byte that is not known before the reply is read.
    layout.shapeOf = std::move(shapeOf);
    layout = wire::Decode<wire::MapInfo>(reply, std::move(layout)).body;
    // Without a map the layout goes back as decoded, with its end still in seconds and its cars
    // unchecked.
    if (layout.mapType == wire::MapInfo::NoMap) return layout;
    layout.endSeconds = DateFromSeconds(layout.endSeconds);
    for (uint16_t& car : layout.cars)
        if (car >= wire::NoCar) car = 0;
    return layout;
}

// ---- Chat, leaderboards, friends, geolocation and auctions ----

void GameMessage::SendChatMessage(GameMessage& message, const std::string& text, const std::string& room,
                                  const std::string& recordId) {
    wire::SendChatMessage layout;
    layout.room = room;
    layout.recordId = recordId;
    // The limit counts UTF-16 units, so the text is converted, cut and converted back. It is
    // resized only when too long, since resizing a shorter text would pad it with zero units.
    std::u16string units = wire::ToUtf16(text);
    if (units.size() > MaxChatUnits) units.resize(MaxChatUnits);
    layout.text = wire::ToUtf8(units);
    message.Fill(layout);
}

void GameMessage::RecentMessages(GameMessage& message, const std::string& room,
                                 const std::vector<uint16_t>* missingLines) {
    // Filled by position: the values must follow the order of the layout's members, and two
    // neighbouring texts could be swapped without an error.
    message.Fill(wire::RecentMessages{room, PlayerId(), PartsOrAll(missingLines)});
}

wire::NewChatMessage GameMessage::NewChatMessage(const std::vector<uint8_t>& reply) {
    return wire::Decode<wire::NewChatMessage>(reply).body;
}

void GameMessage::GetLeaderboardNew(GameMessage& message, const std::vector<uint16_t>* missingParts) {
    message.Fill(wire::GetLeaderboardNew{PartsOrAll(missingParts), PlatformByte()});
}

void GameMessage::GetLeaderboardSpecial(GameMessage& message, const std::string& board, const std::string& parameter,
                                        const std::vector<uint16_t>* missingParts) {
    message.Fill(wire::GetLeaderboardSpecial{PartsOrAll(missingParts), PlatformByte(), board, parameter, PlayerId()});
}

GameMessage::LeaderboardRow GameMessage::LeaderboardResultNew(const std::vector<uint8_t>& reply) {
    const wire::LeaderboardResultNew layout = wire::Decode<wire::LeaderboardResultNew>(reply).body;
    LeaderboardRow row;
    row.position = layout.position;
    row.name = layout.name;
    row.plate = layout.plate;
    // A car this build does not know is shown as COMINGSOON. The limit is CarCount, not NoCar, so
    // a number equal to CarCount is already replaced.
    row.car =
        layout.car < schema::MetaGame::CarCount ? schema::MetaGame::ECard(layout.car) : schema::MetaGame::COMINGSOON;
    row.level = layout.level;
    row.score = layout.score;
    row.rowCount = layout.rowCount;
    row.appearance = ReadAppearance(layout.appearance);
    return row;
}

void GameMessage::FriendDataUpdate(GameMessage& message, const GamePlayer& player,
                                   const FriendDataArguments& arguments) {
    wire::FriendDataUpdate layout;
    layout.action = arguments.action;
    layout.ownId = player.CloudKitID;
    layout.otherId = arguments.otherUserId;
    layout.name = arguments.name;
    layout.plate = arguments.plate;
    layout.leagueScore = arguments.leagueScore;
    layout.notificationToken = arguments.notificationToken;
    layout.language = uint8_t(player.Language);
    layout.notifications = NotificationFlags(player);
    layout.country = Country(player);
    // The sense is reversed: InControl true is sent as 0 and false as 1.
    layout.flagged = player.InControl ? 0 : 1;
    // Two tokens are in play: the one from the arguments travels in the body, while the player's
    // own salts the checksum.
    layout.accessToken = arguments.accessToken;
    layout.tokenConfirmed = arguments.tokenConfirmed ? 1 : 0;
    layout.newName = arguments.newName ? 1 : 0;
    layout.car = arguments.car;
    layout.level = arguments.level;
    layout.appearance = arguments.appearance;
    layout.version = std::string(GamePlayer::Version);
    // Held at the largest value two bytes can carry: 70000 friends are sent as 65535, where a
    // plain cast would wrap to 4464.
    layout.friendCount = uint16_t(std::min<size_t>(player.FriendList.size(), 65535));
    layout.trophyHuntWeek = arguments.trophyHuntWeek;
    layout.trophyHuntScore = arguments.trophyHuntScore;
    layout.gemValue = arguments.gemValue;
    layout.identity = IdentityRecord(player);
    message.FillSigned(layout, player.AccessToken);
}

GameMessage::FriendDataReply GameMessage::FriendDataUpdate(const std::vector<uint8_t>& reply) {
    const wire::FriendRow layout = wire::Decode<wire::FriendRow>(reply).body;
    // Filled by position, so the order has to follow the members of FriendDataReply.
    return {layout.partId, layout.partCount, layout.firstId,     layout.secondId,
            layout.name,   layout.plate,     layout.leagueScore, layout.activeSeconds};
}

void GameMessage::GetFriends(GameMessage& message, const std::vector<uint16_t>* missingParts) {
    message.Fill(wire::GetFriends{PlayerId(), PartsOrAll(missingParts)});
}

uint8_t GameMessage::SimpleStatus(const std::vector<uint8_t>& reply) {
    return wire::Decode<wire::SimpleStatus>(reply).body.status;
}

void GameMessage::GetFriendChallenges(GameMessage& message, const std::string& kind,
                                      const std::vector<uint16_t>* missingParts) {
    message.Fill(
        wire::GetFriendChallenges{PlayerId(), kind, std::string(GamePlayer::Version), PartsOrAll(missingParts)});
}

wire::FriendChallenge GameMessage::FriendChallenge(const std::vector<uint8_t>& reply) {
    return wire::Decode<wire::FriendChallenge>(reply).body;
}

void GameMessage::GeoLocation(GameMessage& message) {
    message.Fill(wire::GeoLocationRequest{});
}

std::string GameMessage::GeoLocation(const std::vector<uint8_t>& reply) {
    return wire::Decode<wire::GeoLocationReply>(reply).body.region;
}

void GameMessage::GetAuctionState(GameMessage& message, schema::MetaGame::League league,
                                  const std::vector<std::string>& leftVotes,
                                  const std::vector<std::string>& rightVotes) {
    message.Fill(wire::AuctionStateRequest{GamePlayer::AppVersion(), uint8_t(league), leftVotes, rightVotes});
}

void GameMessage::AuctionState(const std::vector<uint8_t>& reply, std::vector<std::shared_ptr<::AuctionState>>& states,
                               std::vector<std::shared_ptr<AuctionPrevBuyer>>& buyers) {
    // Both lists are emptied before decoding, so entries of an earlier reply never mix with the
    // new ones.
    states.clear();
    buyers.clear();
    const wire::AuctionStateReply layout = wire::Decode<wire::AuctionStateReply>(reply).body;
    for (const wire::AuctionEntry& entry : layout.auctions) {
        // The leading colons are needed: inside this class the plain name means the member
        // function, not the model type.
        auto state = std::make_shared<::AuctionState>();
        state->id = entry.id;
        state->rewardID = entry.rewardId;
        state->startTime = DateFromSeconds(entry.startSeconds);
        state->cooldown = entry.cooldown;
        state->votesLeft = entry.votesLeft;
        state->votesRight = entry.votesRight;
        // The order is left, then right, in line with the two vote counts above.
        state->nextRewards = {entry.nextLeft, entry.nextRight};
        states.push_back(std::move(state));
    }
    for (const wire::AuctionBuyer& entry : layout.buyers) {
        auto buyer = std::make_shared<AuctionPrevBuyer>();
        buyer->buyTime = DateFromSeconds(entry.buySeconds);
        buyer->rewardID = entry.rewardId;
        buyer->lastName = entry.name;
        buyer->lastPlate = entry.plate;
        buyer->uad = ReadAppearance(entry.appearance);
        buyers.push_back(std::move(buyer));
    }
}

void GameMessage::AuctionPurchase(GameMessage& message, const std::string& name, const std::string& plate,
                                  const std::shared_ptr<UserAdditionalData>& appearance, const std::string& auctionId,
                                  uint32_t price, uint8_t payer) {
    wire::AuctionPurchase layout;
    layout.appVersion = GamePlayer::AppVersion();
    // The user id comes from the profile whose token signs the purchase, while name, plate and
    // appearance are whatever the caller passes.
    layout.userId = PlayerId();
    layout.name = name;
    layout.plate = plate;
    layout.appearance = AppearanceText(appearance);
    layout.auctionId = auctionId;
    layout.price = price;
    layout.payer = payer;
    message.FillSigned(layout, AccessToken());
}
