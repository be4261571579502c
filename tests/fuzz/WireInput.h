#pragma once

// What the game does with bytes from the network, for the fuzz target and for the replay of its corpus by the tests:
// any input must end in values or reported errors, never a crash, and every layout that reads must write and read
// back to the same bytes.
#include "model/AuctionState.h"
#include "net/GameMessage.h"
#include "net/MessageQueue.h"
#include "net/wire/ChallengeMessages.h"
#include "net/wire/Fields.h"
#include "net/wire/ServerMessages.h"
#include "net/wire/SocialMessages.h"
#include "net/wire/SplitMessage.h"
#include "race/replay/CarRecordSave.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace wirefuzz {

using Bytes = std::vector<uint8_t>;

/// A map of two players, three nodes and two garage entries for the readers that need a shape.
inline const wire::MapShape fuzzMap{2, 3, 2};

/// Reads the datagram as `Layout`; when it reads, writing the result and reading that again must give the same bytes.
template <class Layout>
void MustRoundTrip(std::span<const uint8_t> datagram, Layout shape = {}) {
    wire::Framed<Layout> first;
    try {
        first = wire::Decode<Layout>(datagram, shape);
    } catch (const WireError&) {
        return;
    }
    const Bytes written = wire::Encode(first.body, first.weakId, wire::Platform(first.platform));
    const wire::Framed<Layout> again = wire::Decode<Layout>(written, shape);
    if (wire::Encode(again.body, again.weakId, wire::Platform(again.platform)) != written) __builtin_trap();
}

inline void EveryLayoutRoundTrips(std::span<const uint8_t> datagram) {
    MustRoundTrip<wire::DiscoveryResponse>(datagram);
    MustRoundTrip<wire::LeagueRace>(datagram);
    MustRoundTrip<wire::GetLeagueRaces>(datagram);
    MustRoundTrip<wire::RacePair>(datagram);
    MustRoundTrip<wire::GetRacePairs>(datagram);
    MustRoundTrip<wire::CreateSupportTicket>(datagram);
    MustRoundTrip<wire::SupportTicketRequest>(datagram);
    MustRoundTrip<wire::SupportTicketReply>(datagram);
    MustRoundTrip<wire::ChallengeJoin>(datagram);
    MustRoundTrip<wire::ChallengeRace>(datagram);
    MustRoundTrip<wire::GetDailyChallenge>(datagram);
    MustRoundTrip<wire::MultiResponseWrapper>(datagram);
    MustRoundTrip<wire::SeasonInfo>(datagram);
    MustRoundTrip<wire::MapAction>(datagram);
    wire::MapState state;
    state.shape = fuzzMap;
    MustRoundTrip<wire::MapState>(datagram, state);
    MustRoundTrip<wire::SendChatMessage>(datagram);
    MustRoundTrip<wire::RecentMessages>(datagram);
    MustRoundTrip<wire::NewChatMessage>(datagram);
    MustRoundTrip<wire::GetLeaderboardNew>(datagram);
    MustRoundTrip<wire::GetLeaderboardSpecial>(datagram);
    MustRoundTrip<wire::LeaderboardResultNew>(datagram);
    MustRoundTrip<wire::FriendDataUpdate>(datagram);
    MustRoundTrip<wire::FriendRow>(datagram);
    MustRoundTrip<wire::GetFriends>(datagram);
    MustRoundTrip<wire::SimpleStatus>(datagram);
    MustRoundTrip<wire::GetFriendChallenges>(datagram);
    MustRoundTrip<wire::FriendChallenge>(datagram);
    MustRoundTrip<wire::GeoLocationReply>(datagram);
    MustRoundTrip<wire::AuctionStateRequest>(datagram);
    MustRoundTrip<wire::AuctionStateReply>(datagram);
    MustRoundTrip<wire::AuctionPurchase>(datagram);
    MustRoundTrip<wire::SplitMessage>(datagram);
}

/// A queue holding a request for each reply type, whose handlers read the reply as the game does.
inline MessageQueue& GameQueue() {
    static MessageQueue* queue = [] {
        auto* made = new MessageQueue();
        auto awaiting = [made](GameMessage::Type type, GameMessage::MessageHandler handler) {
            auto request =
                std::make_shared<GameMessage>(type, std::move(handler), true, GameMessage::TransportMode::Any);
            GameMessage::GeoLocation(*request);
            made->Send(request, false);
        };
        const auto read = [](auto reader) {
            return [reader](const Bytes& reply) {
                reader(reply);
                return false; // stays queued for the next input
            };
        };
        awaiting(GameMessage::Type::DiscoveryResponse, read([](const Bytes& r) { GameMessage::DiscoveryResponse(r); }));
        awaiting(GameMessage::Type::LeagueRace, read([](const Bytes& r) {
                     CarRecordSave record;
                     GameMessage::LeagueRace(r, record);
                 }));
        awaiting(GameMessage::Type::RacePair, read([](const Bytes& r) {
                     CarRecordSave first;
                     CarRecordSave second;
                     GameMessage::RacePair(r, first, second);
                 }));
        awaiting(GameMessage::Type::SupportTicket, read([](const Bytes& r) {
                     GameMessage::SupportTicketResult result;
                     GameMessage::SupportTicket(r, result);
                 }));
        awaiting(GameMessage::Type::ChallengeRace, read([](const Bytes& r) {
                     GameMessage::ChallengeRace(r);
                     GameMessage::ChallengeRaceSlot(r);
                 }));
        awaiting(GameMessage::Type::MultiResponseWrapper, read([](const Bytes& r) {
                     const wire::MultiResponseWrapper part = GameMessage::MultiResponseWrapper(r);
                     GameMessage::ChallengeRace(part.content);
                 }));
        awaiting(GameMessage::Type::SeasonInfo, read([](const Bytes& r) { GameMessage::SeasonInfo(r); }));
        awaiting(GameMessage::Type::MapState, read([](const Bytes& r) { GameMessage::MapState(r, fuzzMap); }));
        awaiting(GameMessage::Type::MapInfo, read([](const Bytes& r) {
                     GameMessage::MapInfo(r, [](uint8_t type) -> std::optional<wire::MapShape> {
                         if (type < 4) return fuzzMap;
                         return std::nullopt;
                     });
                 }));
        awaiting(GameMessage::Type::NewChatMessage, read([](const Bytes& r) { GameMessage::NewChatMessage(r); }));
        awaiting(GameMessage::Type::LeaderboardResultNew,
                 read([](const Bytes& r) { GameMessage::LeaderboardResultNew(r); }));
        awaiting(GameMessage::Type::FriendDataUpdate, read([](const Bytes& r) { GameMessage::FriendDataUpdate(r); }));
        awaiting(GameMessage::Type::SimpleStatus, read([](const Bytes& r) { GameMessage::SimpleStatus(r); }));
        awaiting(GameMessage::Type::FriendChallenge, read([](const Bytes& r) { GameMessage::FriendChallenge(r); }));
        awaiting(GameMessage::Type::GeoLocation, read([](const Bytes& r) { GameMessage::GeoLocation(r); }));
        awaiting(GameMessage::Type::AuctionState, read([](const Bytes& r) {
                     std::vector<std::shared_ptr<AuctionState>> states;
                     std::vector<std::shared_ptr<AuctionPrevBuyer>> buyers;
                     GameMessage::AuctionState(r, states, buyers);
                 }));
        return made;
    }();
    return *queue;
}

/// One received datagram as the network client processes it: a split part goes to reassembly (a completed set is
/// processed in turn), anything else to the request it answers.
inline void ProcessDatagram(std::span<const uint8_t> datagram, wire::Reassembly& received, int depth = 0) {
    EveryLayoutRoundTrips(datagram);
    if (datagram.size() < wire::HeaderBytes) return;
    if (datagram[0] == uint8_t(wire::Type::SplitMessage)) {
        try {
            const auto whole = received.Add(wire::Decode<wire::SplitMessage>(datagram), 0.0);
            if (whole && depth < 2) ProcessDatagram(*whole, received, depth + 1);
        } catch (const WireError&) {
        }
        return;
    }
    MessageQueue& queue = GameQueue();
    for (const auto& waiting : queue.Queued())
        waiting->MessageWeakId = datagram[1];
    queue.Deliver(Bytes(datagram.begin(), datagram.end()));
}

/// The input is one HTTP answer and also a run of datagrams, each after a length byte.
inline void Process(std::span<const uint8_t> input) {
    wire::Reassembly received;
    try {
        for (const Bytes& datagram : wire::ReadHttpReplies(input))
            ProcessDatagram(datagram, received);
    } catch (const WireError&) {
    }
    while (!input.empty()) {
        const size_t length = std::min<size_t>(input[0], input.size() - 1);
        ProcessDatagram(input.subspan(1, length), received);
        input = input.subspan(1 + length);
    }
}

} // namespace wirefuzz
