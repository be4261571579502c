#include "net/GameMessage.h"

#include "core/Game.h"
#include "engine/base/Date.h"
#include "engine/base/Log.h"
#include "host/Platform.h"
#include "model/AuctionState.h"
#include "model/UserAdditionalData.h"
#include "net/BinaryStreamExtensions.h"
#include "profile/GamePlayer.h"
#include "ui/LHelp.h"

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
