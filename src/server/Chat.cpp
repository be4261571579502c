// Challenge chat: a room per challenge, lines numbered from 1. Each answer names the room's range of the newest
// lines, so a game that missed one asks for it; a new line goes to the room's other players where they last spoke.
#include "server/Challenges.h"

#include "net/wire/SocialMessages.h"
#include "net/wire/Utf.h"
#include "server/Features.h"
#include "server/Identity.h"
#include "server/Log.h"

#include <algorithm>

namespace server {

namespace {

/// The most lines a game keeps; older ones are not announced.
constexpr uint16_t AnnouncedLines = 50;
/// A line is cut to this many UTF-16 units, as the game cuts it before sending.
constexpr size_t MaxLineUnits = 128;

std::pair<uint16_t, uint16_t> Announced(Store& store, const std::string& room) {
    auto [first, last] = store.ChatRange(room);
    if (last >= AnnouncedLines) first = std::max<uint16_t>(first, uint16_t(last - AnnouncedLines + 1));
    return {first, last};
}

wire::NewChatMessage LineMessage(const std::string& room, const ChatLine& line, std::pair<uint16_t, uint16_t> range) {
    wire::NewChatMessage message;
    message.lineId = line.line;
    message.firstLine = range.first;
    message.lastLine = range.second;
    message.room = room;
    message.recordId = line.recordId;
    message.text = line.text;
    return message;
}

wire::NewChatMessage RangeOnly(std::pair<uint16_t, uint16_t> range) {
    wire::NewChatMessage message;
    message.firstLine = range.first;
    message.lastLine = range.second;
    return message;
}

/// The room's players; empty for a room that is no challenge.
std::vector<ChallengePlace> Members(Store& store, const std::string& room, std::string& challengeId) {
    const std::optional<Challenge> challenge = ResolveChallenge(store, room);
    if (!challenge) return {};
    challengeId = challenge->id;
    return store.Places(challenge->id);
}

/// A line from a player of the room who signed something from this address lately. The sender's game waits for
/// an answer with its weak id before it lets the player write again, so every request is answered.
void AnswerSend(Exchange& exchange) {
    const wire::SendChatMessage request = exchange.Read<wire::SendChatMessage>().body;
    Store& store = exchange.Data();
    std::string room;
    const std::vector<ChallengePlace> members = Members(store, request.room, room);
    std::u16string text = wire::ToUtf16(request.text);
    if (text.size() > MaxLineUnits) text.resize(MaxLineUnits);
    const bool member = IsSafeId(request.recordId) && PlaceOf(members, request.recordId);
    if (!member || !exchange.SpokeFor(request.recordId) || text.empty()) {
        Log(LogLevel::Debug, "a chat line from somebody who is not in the room");
        return exchange.Reply(RangeOnly(room.empty() ? std::pair<uint16_t, uint16_t>{} : Announced(store, room)));
    }
    const ChatLine line{store.AddChatLine(room, request.recordId, wire::ToUtf8(text), exchange.NowSeconds()),
                        request.recordId, wire::ToUtf8(text)};
    const auto range = Announced(store, room);
    if (line.line == 0) return exchange.Reply(RangeOnly(range));
    const wire::NewChatMessage message = LineMessage(request.room, line, range);
    exchange.Reply(message);
    for (const ChallengePlace& place : members)
        if (place.userId != request.recordId)
            exchange.Push(place.userId, wire::Encode(message, 0, wire::Platform::Other));
}

/// The room's newest lines, or the ones asked for; with none, the range alone.
void AnswerRecent(Exchange& exchange) {
    const wire::RecentMessages request = exchange.Read<wire::RecentMessages>().body;
    Store& store = exchange.Data();
    std::string room;
    const std::vector<ChallengePlace> members = Members(store, request.room, room);
    const bool member = IsSafeId(request.userId) && PlaceOf(members, request.userId);
    if (!member) return exchange.Reply(RangeOnly({}));
    // The chat asks from where the player now is: new lines are pushed there.
    if (exchange.SpokeFor(request.userId)) exchange.NoteContact(request.userId);
    const auto range = Announced(store, room);
    size_t sent = 0;
    for (const ChatLine& line : store.ChatLines(room, range.first)) {
        const auto& asked = request.missingLines;
        if (!asked.empty() && std::find(asked.begin(), asked.end(), line.line) == asked.end()) continue;
        exchange.Reply(LineMessage(request.room, line, range));
        ++sent;
    }
    if (sent == 0) exchange.Reply(RangeOnly(range));
}

} // namespace

void AddChat(Router& router) {
    router.On(wire::Type::SendChatMessage, AnswerSend);
    router.OnRead(wire::Type::RecentMessages, AnswerRecent);
}

} // namespace server
