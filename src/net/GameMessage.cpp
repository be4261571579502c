#include "net/GameMessage.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Date.h"
#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/reflect/Records.h"
#include "engine/scene/World.h"
#include "host/Host.h"
#include "host/Platform.h"
#include "model/AuctionState.h"
#include "model/IDVer.h"
#include "model/UserAdditionalData.h"
#include "net/BinaryStreamExtensions.h"
#include "profile/GamePlayer.h"
#include "race/replay/CarRecordSave.h"
#include "ui/LHelp.h"

#include <bit>
#include <charconv>

namespace {

uint8_t NextWeakId() {
    static uint8_t counter = 0;
    return ++counter;
}

/// Whole seconds since 1970 (UTC) in decimal, as a date value; a text that is no number counts as 0.
int64_t DateFromSecondsText(const std::string& text) {
    int64_t seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc() || end != text.data() + text.size()) seconds = 0;
    return LHelp::FromTimestamp(seconds * 1000, false).ToBinary();
}

std::shared_ptr<UserAdditionalData> ReadAppearance(const std::string& text) {
    try {
        return UserAdditionalData::FromJsonText(text);
    } catch (const std::exception& error) {
        engine::Log::Warning("network", "an appearance that does not read is left out: {}", error.what());
        return nullptr;
    }
}

/// The device's country, or in the Chinese edition the region the servers gave the profile ("?" before that).
std::string Country(const GamePlayer& player) {
    if (Game::settings().CNVersion) return player.Region.empty() ? std::string("?") : player.Region;
    engine::World* world = engine::World::TryCurrent();
    host::Host* phone = world ? world->Get<host::Host>() : nullptr;
    return phone ? phone->Device.Country() : std::string("?");
}

uint8_t NotificationFlags(const GamePlayer& player) {
    return uint8_t((player.APNLostLead ? 1 : 0) | (player.APNFriendChallenge ? 2 : 0) | (player.APNMatch ? 4 : 0) |
                   (player.APNChallengeEnd ? 8 : 0));
}

std::string IdentityRecord(const GamePlayer& player) {
    if (player.IDVers.empty() || !player.IDVers.front()) return "";
    try {
        return engine::ToJson(*player.IDVers.front());
    } catch (const std::exception& error) {
        engine::Log::Error("network", "the identity record could not be written: {}", error.what());
        return "";
    }
}

void WriteVotes(BinaryWriter& writer, const std::vector<std::string>& votes) {
    const size_t count = std::min<size_t>(votes.size(), 255);
    writer.WriteByte(uint8_t(count));
    for (size_t vote = 0; vote < count; ++vote)
        BinaryStreamExtensions::WriteShortString(writer, votes[vote]);
}

} // namespace

GameMessage::GameMessage(Type responseType, MessageHandler handler, bool reliable, TransportMode transport)
    : ResponseType(responseType), Handler(std::move(handler)), Reliable(reliable), Transport(transport),
      MessageWeakId(NextWeakId()) {}

bool GameMessage::Receive(const std::vector<uint8_t>& reply) {
    const bool complete = Handler ? Handler(reply) : true;
    if (complete) HasResponse = true;
    return complete;
}

int8_t GameMessage::PlatformByte() {
    if (Game::isDebugBuild()) return 1;
    return host::Platform::IsAndroid() ? 2 : 0;
}

void GameMessage::WriteHeader(BinaryWriter& writer, Type type, uint8_t weakId) {
    writer.WriteByte(uint8_t(type));
    writer.WriteByte(weakId);
    writer.WriteSByte(PlatformByte());
}

void GameMessage::GetAuctionState(GameMessage& message, schema::MetaGame::League league,
                                  const std::vector<std::string>& leftVotes,
                                  const std::vector<std::string>& rightVotes) {
    BinaryWriter writer;
    WriteHeader(writer, Type::AuctionState, message.MessageWeakId);
    BinaryStreamExtensions::WriteShortString(writer, GamePlayer::AppVersion());
    writer.WriteByte(uint8_t(league));
    WriteVotes(writer, leftVotes);
    WriteVotes(writer, rightVotes);
    message.Body = writer.Bytes();
}

void GameMessage::AuctionState(const std::vector<uint8_t>& reply, std::vector<std::shared_ptr<::AuctionState>>& states,
                               std::vector<std::shared_ptr<AuctionPrevBuyer>>& buyers) {
    states.clear();
    buyers.clear();
    BinaryReader reader(reply);
    reader.ReadByte();
    reader.ReadByte();
    const int auctions = reader.ReadByte();
    for (int index = 0; index < auctions; ++index) {
        auto state = std::make_shared<::AuctionState>();
        state->id = BinaryStreamExtensions::ReadShortString(reader);
        state->rewardID = BinaryStreamExtensions::ReadShortString(reader);
        state->startTime = DateFromSecondsText(BinaryStreamExtensions::ReadShortString(reader));
        state->cooldown = reader.ReadByte() != 0;
        state->votesLeft = reader.ReadUInt32();
        state->votesRight = reader.ReadUInt32();
        state->nextRewards.push_back(BinaryStreamExtensions::ReadShortString(reader));
        state->nextRewards.push_back(BinaryStreamExtensions::ReadShortString(reader));
        states.push_back(std::move(state));
    }
    const int previous = reader.ReadByte();
    for (int index = 0; index < previous; ++index) {
        auto buyer = std::make_shared<AuctionPrevBuyer>();
        buyer->buyTime = DateFromSecondsText(BinaryStreamExtensions::ReadShortString(reader));
        buyer->rewardID = BinaryStreamExtensions::ReadShortString(reader);
        buyer->lastName = BinaryStreamExtensions::ReadShortStringUnicode(reader);
        buyer->lastPlate = BinaryStreamExtensions::ReadShortString(reader);
        buyer->uad = ReadAppearance(BinaryStreamExtensions::ReadShortString(reader));
        buyers.push_back(std::move(buyer));
    }
}

uint32_t GameMessage::GetSaltedCRC(const std::vector<uint8_t>& buffer, size_t length, const std::string& accessToken) {
    const std::u16string key = engine::ToUtf16(accessToken);
    if (key.empty()) {
        NeedToReCRC = true;
        return 0;
    }
    uint32_t sum = 0;
    for (size_t index = 0; index < length && index < buffer.size(); ++index)
        sum += uint32_t(buffer[index] ^ uint8_t(key[index % key.size()]));
    return sum;
}

void GameMessage::WriteCRC(BinaryWriter& writer, const std::string& accessToken) {
    writer.WriteUInt32(GetSaltedCRC(writer.Bytes(), writer.Bytes().size(), accessToken));
    IsCRCed = true;
}

void GameMessage::FriendDataUpdate(GameMessage& message, const GamePlayer& player,
                                   const FriendDataArguments& arguments) {
    BinaryWriter writer;
    WriteHeader(writer, Type::FriendDataUpdate, message.MessageWeakId);
    writer.WriteByte(arguments.action);
    writer.WriteByte(0);
    BinaryStreamExtensions::WriteShortString(writer, player.CloudKitID);
    BinaryStreamExtensions::WriteShortString(writer, arguments.otherUserId);
    BinaryStreamExtensions::WriteShortStringUnicode(writer, arguments.name);
    BinaryStreamExtensions::WriteShortString(writer, arguments.plate);
    writer.WriteInt32(arguments.leagueScore);
    BinaryStreamExtensions::WriteShortString(writer, arguments.notificationToken);
    writer.WriteByte(uint8_t(player.Language));
    writer.WriteByte(NotificationFlags(player));
    BinaryStreamExtensions::WriteShortString(writer, Country(player));
    writer.WriteSByte(player.InControl ? 0 : 1);
    BinaryStreamExtensions::WriteShortString(writer, arguments.accessToken);
    writer.WriteSByte(arguments.tokenConfirmed ? 1 : 0);
    writer.WriteSByte(arguments.newName ? 1 : 0);
    writer.WriteUInt16(arguments.car);
    writer.WriteUInt16(arguments.level);
    BinaryStreamExtensions::WriteShortString(writer, arguments.appearance);
    BinaryStreamExtensions::WriteShortString(writer, GamePlayer::Version);
    writer.WriteUInt16(uint16_t(std::min<size_t>(player.FriendList.size(), 65535)));
    writer.WriteUInt32(arguments.trophyHuntWeek);
    writer.WriteInt32(arguments.trophyHuntScore);
    writer.WriteInt32(arguments.gemValue);
    BinaryStreamExtensions::WriteShortStringUnicode(writer, IdentityRecord(player));
    message.WriteCRC(writer, player.AccessToken);
    message.Body = writer.Bytes();
}

void GameMessage::SeasonInfo(GameMessage& message, const GamePlayer& player, uint32_t seasonId, int64_t endTime,
                             int32_t trophies) {
    BinaryWriter writer;
    WriteHeader(writer, Type::SeasonInfo, message.MessageWeakId);
    BinaryStreamExtensions::WriteShortString(writer, player.CloudKitID);
    writer.WriteUInt32(seasonId);
    BinaryStreamExtensions::WriteShortString(writer, std::to_string(endTime));
    writer.WriteInt32(trophies);
    message.WriteCRC(writer, player.AccessToken);
    message.Body = writer.Bytes();
}

GameMessage::SeasonInfoReply GameMessage::SeasonInfo(const std::vector<uint8_t>& reply) {
    BinaryReader reader(reply);
    reader.ReadByte();
    reader.ReadByte();
    reader.ReadSByte();
    BinaryStreamExtensions::ReadShortString(reader);
    SeasonInfoReply season;
    season.seasonId = reader.ReadUInt32();
    season.endSeconds = BinaryStreamExtensions::ReadShortString(reader);
    reader.ReadInt32();
    return season;
}

void GameMessage::GeoLocation(GameMessage& message) {
    BinaryWriter writer;
    WriteHeader(writer, Type::GeoLocation, message.MessageWeakId);
    message.Body = writer.Bytes();
}

std::string GameMessage::GeoLocation(const std::vector<uint8_t>& reply) {
    BinaryReader reader(reply);
    reader.ReadByte();
    reader.ReadByte();
    return BinaryStreamExtensions::ReadShortString(reader);
}

GameMessage::FriendDataReply GameMessage::FriendDataUpdate(const std::vector<uint8_t>& reply) {
    BinaryReader reader(reply);
    reader.ReadByte();
    reader.ReadByte();
    reader.ReadSByte();
    FriendDataReply row;
    row.partId = reader.ReadByte();
    row.count = reader.ReadByte();
    row.firstId = BinaryStreamExtensions::ReadShortString(reader);
    row.secondId = BinaryStreamExtensions::ReadShortString(reader);
    row.name = BinaryStreamExtensions::ReadShortStringUnicode(reader);
    row.plate = BinaryStreamExtensions::ReadShortString(reader);
    row.leagueScore = reader.ReadInt32();
    const std::string active = BinaryStreamExtensions::ReadShortString(reader);
    const auto [end, error] = std::from_chars(active.data(), active.data() + active.size(), row.activeSeconds);
    if (error != std::errc() || end != active.data() + active.size()) row.activeSeconds = 0;
    return row;
}

void GameMessage::LeagueRace(GameMessage& message, const CarRecordSave& record) {
    BinaryWriter writer;
    WriteHeader(writer, Type::LeagueRace, message.MessageWeakId);
    writer.WriteByte(uint8_t(record.league));
    writer.WriteUInt16(uint16_t(record.race));
    writer.WriteByte(uint8_t(record.side));
    writer.WriteByte(uint8_t(record.slot));
    writer.WriteByte(uint8_t(GamePlayer::ReplayVersionSlot));
    BinaryStreamExtensions::WriteShortString(writer, record.version);
    BinaryStreamExtensions::WriteShortString(writer, record.userID);
    writer.WriteUInt16(uint16_t(record.car));
    writer.WriteByte(uint8_t(record.carLevel));
    BinaryStreamExtensions::WriteShortString(writer, record.plate);
    BinaryStreamExtensions::WriteShortStringUnicode(writer, record.playerName);
    writer.WriteUInt32(std::bit_cast<uint32_t>(record.recordTime));
    writer.WriteUInt32(std::bit_cast<uint32_t>(record.time));
    BinaryStreamExtensions::WriteShortString(writer, record.uad ? record.uad->ToJsonText() : std::string());
    BinaryStreamExtensions::WriteShortBytes(writer, record.data);
    message.Body = writer.Bytes();
}

void GameMessage::RacePair(GameMessage& message, const CarRecordSave& own, const CarRecordSave& other,
                           const std::vector<uint8_t>& steering) {
    BinaryWriter writer;
    WriteHeader(writer, Type::RacePair, message.MessageWeakId);
    writer.WriteByte(uint8_t(own.league));
    writer.WriteUInt16(uint16_t(own.race));
    BinaryStreamExtensions::WriteShortString(writer, own.version);
    writer.WriteByte(uint8_t(own.side));
    for (const CarRecordSave* run : {&own, &other}) {
        writer.WriteUInt16(uint16_t(run->car));
        writer.WriteByte(uint8_t(run->carLevel));
        BinaryStreamExtensions::WriteShortString(writer, run->plate);
        BinaryStreamExtensions::WriteShortStringUnicode(writer, run->playerName);
        writer.WriteUInt32(std::bit_cast<uint32_t>(run->recordTime));
        writer.WriteUInt32(std::bit_cast<uint32_t>(run->time));
        BinaryStreamExtensions::WriteShortString(writer, run->uad ? run->uad->ToJsonText() : std::string());
        BinaryStreamExtensions::WriteShortBytes(writer, run->data);
    }
    BinaryStreamExtensions::WriteShortBytes(writer, steering);
    message.Body = writer.Bytes();
}
