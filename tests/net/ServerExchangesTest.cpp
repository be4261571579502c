/*
 * Plays whole exchanges between the client and a scripted peer: a call on the bridge or the friend
 * list sends a request, a handler installed with peer->On answers it, and the test checks what the
 * peer got and what the game kept. Start has to run first, because it brings up the peer, hub,
 * handlers, bridge and client and waits for discovery; profiles and handlers come after it.
 * Routines do not run by themselves here: tests step them, mostly inside a RunUntil condition that
 * is called until it holds or the time is up. The team race tests share one challenge between the
 * profile, the bridge and the peer's answers.
 */
#include "NetworkWorld.h"

#include "engine/base/Log.h"
#include "engine/scene/Object.h"
#include "model/Card.h"
#include "model/ChallengeConfig.h"
#include "model/ChallengeData.h"
#include "net/CloudKit.h"
#include "net/DefaultHandlers.h"
#include "net/wire/ChallengeMessages.h"
#include "net/wire/Fields.h"
#include "net/wire/ServerMessages.h"
#include "profile/LowImportantData.h"
#include "race/replay/CarRecordSave.h"
#include "social/ChallengePageUI.h"
#include "social/PopupFriendList.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <set>

namespace {

using testsupport::ScriptedPeer;
using Type = GameMessage::Type;
using Datagram = std::vector<uint8_t>;

/// The hub, the bridge, the default handlers and the client against a peer that plays the game's servers.
class ServerExchanges : public testsupport::NetworkWorld {
protected:
    // Null until Start has run. The fixture never deletes it.
    CloudKit* bridge = nullptr;

    /// `beforeClient` runs once the hub has set up the game's logging.
    void Start(ScriptedPeer::Line line = ScriptedPeer::Line{}, const std::function<void()>& beforeClient = nullptr) {
        // The peer is up before the client, because the wait at the end needs somebody to answer
        // the client's discovery.
        StartPeer(line);
        AddHub();
        if (beforeClient) beforeClient();
        world.CreateObject("Handlers")->AddComponent<DefaultHandlers>();
        bridge = world.CreateObject("Bridge")->AddComponent<CloudKit>();
        StartClient();
        // ASSERT_TRUE needs a function that returns void, and a failure leaves Start alone, not
        // the test that called it.
        ASSERT_TRUE(RunUntil([&] { return network->NetworkState() == GameNetwork::State::DISCOVERED; }, 10));
    }

    // Makes a new profile with nothing but its id set and passes it to Live. A test that calls
    // this twice plays two profiles in turn against the same servers. Later changes go to the
    // returned pointer.
    std::shared_ptr<GamePlayer> Player(const std::string& id) {
        auto player = std::make_shared<GamePlayer>();
        player->CloudKitID = id;
        return Live(player);
    }
};

TEST_F(ServerExchanges, ALeagueRunUploadedByOneProfileBecomesTheOpponentOfAnother) {
    Start(ScriptedPeer::Line{0.3f, 60, 5});
    // The servers keep every upload and answer a race's request with the replays of that race.
    std::mutex kept;
    // Whole datagrams, header included. Both handlers below use the list, so each takes the lock
    // first.
    std::vector<Datagram> uploads;
    peer->On(Type::LeagueRace, [&](const Datagram& upload) {
        std::lock_guard lock(kept);
        uploads.push_back(upload);
        // An acknowledgement is two bytes: the type and the weak id, which is byte 1 of the
        // request and ties the answer to it.
        return std::vector<Datagram>{{uint8_t(Type::Ok), upload[1]}};
    });
    peer->On(Type::GetLeagueRaces, [&](const Datagram& request) {
        std::lock_guard lock(kept);
        std::vector<Datagram> answers;
        for (Datagram replay : uploads) {
            // The loop copies each upload, so only the copy gets the weak id of this request and
            // the kept one stays as it came. The type byte remains LeagueRace, so the answer is
            // the very message the first profile sent.
            replay[1] = request[1];
            answers.push_back(replay);
        }
        return answers;
    });

    std::shared_ptr<GamePlayer> first = Player("first");
    CarRecordSave run(schema::MetaGame::League1, 0, 1, 4, 41.25f, 41.5f, schema::MetaGame::ROOKIE, "First", "05_Ocean",
                      3, "first", std::shared_ptr<UserAdditionalData>(), std::vector<uint8_t>(300, 7));
    bridge->RegisterCarReplay(run);
    // The upload has to be out of the client's queue before the profile changes, otherwise the
    // second profile could ask while the servers still have nothing to give.
    ASSERT_TRUE(RunUntil([&] { return !network->HasMessageOfType(Type::LeagueRace); }, 30));

    Player("second");
    CloudKit::RequestNextRaces();
    ASSERT_TRUE(RunUntil([&] { return !CarRecordSave::LoadAllLocal(schema::MetaGame::League1, 0).empty(); }, 30));
    const auto stored = CarRecordSave::LoadAllLocal(schema::MetaGame::League1, 0);
    // Asserted, not just expected, because the lines below read stored[0], which an empty list
    // does not have.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->userID, "first");
    EXPECT_EQ(stored[0]->playerName, "First");
    EXPECT_EQ(stored[0]->slot, 4);
    // Plain equality is enough: 41.25 has an exact binary form, so it only differs if the time was
    // changed on the way.
    EXPECT_EQ(stored[0]->time, 41.25f);
}

TEST_F(ServerExchanges, TheNextRacesAreAskedForAsFarAsThePreloadReachesAndAProfileOutOfControlUploadsNothing) {
    Start();
    // A set, so a race asked for twice counts once. The test is about which races are requested,
    // not how often.
    std::set<int> asked;
    peer->On(Type::GetLeagueRaces, [&](const Datagram& request) {
        asked.insert(wire::Decode<wire::GetLeagueRaces>(request).body.race);
        // An empty list means the request gets no datagram back.
        return std::vector<Datagram>{};
    });
    peer->On(Type::LeagueRace,
             [](const Datagram& upload) { return std::vector<Datagram>{{uint8_t(Type::Ok), upload[1]}}; });
    std::shared_ptr<GamePlayer> player = Player("me");
    player->SetRace(5);
    // The preload is a static of the game, so the old value is put back for the tests that run
    // after this one.
    const int32_t preload = Game::CloudRacePreload;
    // From race 5 a preload of 3 reaches 5, 6 and 7. The second call, with a preload of 0, must
    // not bring in a race outside those three.
    Game::CloudRacePreload = 3;
    CloudKit::RequestNextRaces();
    Game::CloudRacePreload = 0;
    CloudKit::RequestNextRaces();
    Game::CloudRacePreload = preload;
    ASSERT_TRUE(RunUntil([&] { return asked.size() >= 3; }, 10));
    EXPECT_EQ(asked, (std::set<int>{5, 6, 7}));

    CarRecordSave run(schema::MetaGame::League1, 5, 1, 2, 40, 40, schema::MetaGame::ROOKIE, "Me", "05_Ocean", 1, "me",
                      std::shared_ptr<UserAdditionalData>(), std::vector<uint8_t>(10, 1));
    player->InControl = false;
    bridge->RegisterCarReplay(run);
    // Looked at before the network runs again, so it shows that the bridge queued nothing, not
    // that something was queued and already sent.
    EXPECT_FALSE(network->HasMessageOfType(Type::LeagueRace)) << "the profile failed its integrity check";
    player->InControl = true;
    bridge->RegisterCarReplay(run);
    // The same run goes out once the flag is back, and the count of 1 leaves no room for the
    // refused attempt.
    EXPECT_TRUE(RunUntil([&] { return peer->Requests(Type::LeagueRace) == 1; }, 10));
}

/// A team race of three cars a side, as the servers hold it: six entries, one of them the player's.
class TeamRace : public ServerExchanges {
protected:
    std::shared_ptr<GamePlayer> player;
    // The same object is in the profile's CurrentChallenge, so what the bridge changes through the
    // profile can be read here.
    std::shared_ptr<ChallengeData> held;
    std::set<int> skipOnce; ///< Part ids the servers leave out of their first answer.
    // The status a claim is answered with, by challenge id. An id without an entry gets 0, since
    // operator[] adds it.
    std::map<std::string, uint8_t> verdicts;
    // The bodies of the pushes in the order they reached the peer.
    std::vector<wire::ChallengeRace> pushes;
    // Counts list requests only, neither pushes nor claims. Answer uses it to tell the first one
    // from the rest.
    int updates = 0;

    void SetUp() override {
        ServerExchanges::SetUp();
        // The base SetUp, Start and Player run in this order; peer->On at the end needs the peer
        // that Start made.
        Start();
        player = Player("me");
        held = std::make_shared<ChallengeData>();
        held->ID = "team-1";
        // The name doubles as the kind: Answer looks up the car count by the challenge type in the
        // request.
        held->Name = "3vs3style";
        held->OwnRecordId = "me";
        held->Version = std::string(GamePlayer::Version);
        // The end lies a day ahead, so the challenge is still running in these tests.
        held->EndTime = engine::Date::Now().AddDays(1).ToBinary();
        auto own = std::make_shared<ChallengeDuelData>();
        own->ID = "me";
        // Slot 1 on the negative side is also the place that Answer gives to "me". The two must
        // agree, or the servers' list would hold the player somewhere else.
        own->Slot = 1;
        own->Side = -1;
        own->Result = 0.9f;
        held->DuelsNew.push_back(own);
        player->CurrentChallenge.push_back(held);
        peer->On(Type::ChallengeRace, [this](const Datagram& request) { return Answer(request); });
    }

    // One message type serves three requests, told apart by the status field: a push is recorded
    // and acknowledged, a claim comes back with its verdict, and any other status is taken as a
    // request for the list. Every answer carries the weak id of its request.
    std::vector<Datagram> Answer(const Datagram& request) {
        const auto asked = wire::Decode<wire::ChallengeRace>(request);
        const wire::ChallengeRace& body = asked.body;
        if (body.status == wire::ChallengeRace::PushStatus) {
            pushes.push_back(body);
            return {{uint8_t(Type::Ok), asked.weakId}};
        }
        if (body.status == wire::ChallengeRace::ClaimStatus) {
            wire::ChallengeRace verdict = body;
            // The rest of the claim is echoed unchanged, so the verdict still names its own
            // challenge.
            verdict.status = verdicts[body.challengeId];
            return {wire::Encode(verdict, asked.weakId, wire::Platform::Other)};
        }
        ++updates;
        std::vector<Datagram> parts;
        const std::shared_ptr<ChallengeConfig> kind = ChallengeConfig::Get(body.challengeType);
        // Three cars a side make 2 * 3 = 6 entries. An unknown kind makes none, and the request
        // then gets an empty answer.
        const int entries = kind ? 2 * kind->CarCount : 0;
        for (int id = 0; id < entries; ++id) {
            // With ids 1 and 3 skipped the first answer has four of the six entries; from the
            // second on all six are sent.
            if (updates == 1 && skipOnce.contains(id)) continue;
            const auto [slot, side] = CloudKit::FromID(id);
            wire::ChallengeRace entry;
            entry.challengeId = body.challengeId;
            entry.challengeType = body.challengeType;
            entry.userId = slot == 1 && side < 0 ? "me" : "driver-" + std::to_string(id);
            entry.status = 1;
            entry.slot = uint8_t(slot);
            entry.side = int8_t(side);
            entry.name = "Driver " + std::to_string(id);
            entry.raceTime = 30.0f + float(id);
            // Each entry is a datagram of its own, all under the one weak id, so the client has to
            // gather them.
            parts.push_back(wire::Encode(entry, asked.weakId, wire::Platform::Other));
        }
        return parts;
    }
};

TEST_F(TeamRace, AnUpdateAsksAgainForTheMissingEntriesUntilAllSixHaveCome) {
    // Answer reads this when a request arrives, so it still counts although the handler was
    // installed in SetUp.
    skipOnce = {1, 3};
    engine::Routine update = bridge->ChallengeUpdateData(held, false);
    // Step returns false once the routine has ended.
    ASSERT_TRUE(RunUntil([&] { return !update.Step(); }, 30));
    EXPECT_EQ(updates, 2) << "one request for the list, one for the two it lacked";
    // The list already held the player's own duel. Six and not seven shows that the entry for "me"
    // was not added beside it.
    EXPECT_EQ(held->DuelsNew.size(), 6u);
    EXPECT_FALSE(held->IsWaitingUpdate());
    EXPECT_FALSE(held->UpdatedAfterEnd) << "it was running when the update began";
}

TEST_F(TeamRace, AnUpdateWhoseRequestWasClearedStopsWaitingSoALaterClaimIsNotHeld) {
    // From here on the peer leaves requests unanswered, which keeps the update waiting.
    peer->UdpSilent = true;
    engine::Routine update = bridge->ChallengeUpdateData(held, false);
    // The result is ignored on purpose: half a second only brings the routine to the point where
    // it waits, as the next line checks.
    RunUntil([&] { return !update.Step(); }, 0.5f);
    ASSERT_TRUE(held->IsWaitingUpdate());
    // With its request gone no answer can come any more, so the routine has to notice that itself
    // and end.
    network->ClearMessages();
    ASSERT_TRUE(RunUntil([&] { return !update.Step(); }, 2));
    EXPECT_FALSE(held->IsWaitingUpdate());
}

TEST_F(TeamRace, ParallelClaimsEachTakeTheirOwnVerdict) {
    // Of another kind: records find their challenge by kind.
    auto other = std::make_shared<ChallengeData>(*held);
    other->ID = "team-2";
    other->Name = "5vs5";
    // Copying the challenge copies only the pointers to its duels. The duel is cloned too, or both
    // challenges would change the same one.
    other->DuelsNew = {std::make_shared<ChallengeDuelData>(*held->DuelsNew[0])};
    player->CurrentChallenge.push_back(other);
    // Opposite outcomes, so a verdict that reached the wrong claim would show: 3 is expected to
    // read as true and 2 as false.
    verdicts = {{"team-1", 3}, {"team-2", 2}};

    engine::Routine first = bridge->ChallengeClaimReward(held);
    engine::Routine second = bridge->ChallengeClaimReward(other);
    std::optional<bool> firstVerdict, secondVerdict;
    RunUntil(
        [&] {
            // Value gives an optional around the routine's own optional; value_or folds "nothing
            // yielded yet" and "no verdict yet" into one empty value. It is read only while Step
            // returns true, and the first verdict found is kept. Both claims advance in the same
            // pass, so they overlap.
            if (first.Step() && !firstVerdict) firstVerdict = first.Value<std::optional<bool>>().value_or(std::nullopt);
            if (second.Step() && !secondVerdict)
                secondVerdict = second.Value<std::optional<bool>>().value_or(std::nullopt);
            return firstVerdict && secondVerdict;
        },
        30);
    EXPECT_EQ(firstVerdict, std::optional<bool>(true));
    EXPECT_EQ(secondVerdict, std::optional<bool>(false));
    EXPECT_TRUE(held->UpdateLocked);
}

TEST_F(TeamRace, APushKeepsTheBetterResultAndSendsItEvenAfterAWorseRun) {
    // With a single challenge in the profile, 0 views that one, and 5 further down views none.
    ChallengePageUI::CurrentViewID = 0;
    struct Case {
        float run;
        float kept;
    };
    // A lower result is better. The duel starts at 0.9, so 0.8 replaces it; 0.85 is then worse and
    // 0.8 stays.
    for (const Case test : {Case{0.8f, 0.8f}, Case{0.85f, 0.8f}}) {
        engine::Routine push = bridge->ChallengePushResult(test.run, 12.0f, nullptr, {1, 2, 3});
        EXPECT_FALSE(push.Step()) << "it ends in its first step";
        EXPECT_EQ(held->DuelsNew[0]->Result, test.kept);
        // Counted before the network runs, so the wait needs a new push for this run and not the
        // one from the run before.
        const size_t before = pushes.size();
        ASSERT_TRUE(RunUntil([&] { return pushes.size() > before; }, 10));
        // The second push carries 0.8 again, not the 0.85 just driven.
        EXPECT_EQ(pushes.back().raceTime, test.kept);
        EXPECT_EQ(pushes.back().replay, (std::vector<uint8_t>{1, 2, 3}));
    }
    ChallengePageUI::CurrentViewID = 5;
    engine::Routine missing = bridge->ChallengePushResult(0.5f, 12.0f, nullptr, {});
    EXPECT_FALSE(missing.Step()) << "the viewed challenge is gone: nothing to push";
    // The view id is static, so it is reset for later tests.
    ChallengePageUI::CurrentViewID = 0;
}

TEST_F(ServerExchanges, ASupportTicketIsFiledAndItsResolutionReadOverHttpOnly) {
    Start();
    Player("me");
    Game::lowImportantData = std::make_shared<LowImportantData>();
    peer->On(Type::CreateSupportTicket, [](const Datagram& request) {
        wire::SupportTicketReply answer;
        answer.id = "T-17";
        return std::vector<Datagram>{wire::Encode(answer, request[1], wire::Platform::Other)};
    });
    peer->On(Type::SupportTicket, [](const Datagram& request) {
        wire::SupportTicketReply answer;
        // The reply names the ticket that was asked about, not a fixed one.
        answer.id = wire::Decode<wire::SupportTicketRequest>(request).body.ticketId;
        answer.resolved = 1;
        answer.message = "Your coins are back";
        answer.gems = 50;
        answer.accountAction = "KEEPACCOUNT";
        return std::vector<Datagram>{wire::Encode(answer, request[1], wire::Platform::Other)};
    });

    engine::Routine filed = bridge->CreateSupportTicket("My coins are gone", "settings");
    std::string id;
    RunUntil(
        [&] {
            filed.Step();
            // An empty string stands for "not filed yet", whether the routine has yielded nothing
            // or an empty id.
            id = filed.Value<std::string>().value_or("");
            return !id.empty();
        },
        10);
    EXPECT_EQ(id, "T-17");

    engine::Routine check = bridge->CheckSupportTicket(id);
    // Made before the first check has finished, with the same id. The first is also stepped first
    // in each pass, so this is the one to be dropped.
    engine::Routine duplicate = bridge->CheckSupportTicket(id);
    std::optional<CloudKit::SupportTicketResult> result;
    RunUntil(
        [&] {
            check.Step();
            duplicate.Step();
            // Checked in every pass, because a result that appeared only for a moment would be
            // missed at the end.
            EXPECT_FALSE(duplicate.Value<std::optional<CloudKit::SupportTicketResult>>().value_or(std::nullopt))
                << "the second check was dropped as a duplicate";
            result = check.Value<std::optional<CloudKit::SupportTicketResult>>().value_or(std::nullopt);
            return result.has_value();
        },
        10);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Resolved, 1);
    EXPECT_EQ(result->Gems, 50);
    EXPECT_EQ(result->Message, "Your coins are back");
    EXPECT_FALSE(result->ResetAccount) << "only RESETACCOUNT resets the account";
    EXPECT_FALSE(result->ForceTrophies);
    // One filing and one check make 2 on both sides. A ticket sent as a UDP datagram would raise
    // only the left side.
    EXPECT_EQ(peer->Requests(Type::CreateSupportTicket) + peer->Requests(Type::SupportTicket), peer->HttpRequests())
        << "tickets travel over HTTP only";
}

TEST_F(ServerExchanges, TheOwnRecordRegistersThenConfirmsTheAccessTokenWhichNoLogLineShows) {
    // Declared before the sink that writes to it, as is previous; the sink holds references to
    // both.
    std::vector<std::string> lines;
    engine::Log::Sink previous;
    const engine::LogLevel level = engine::Log::MinimumLevel();
    Start(ScriptedPeer::Line{}, [&] {
        // Swapped in after the hub's own logging setup and before the client starts, so lines from
        // picking the server are caught too. Each line is also passed on to the earlier sink, if
        // there is one.
        previous =
            engine::Log::SetSink([&](engine::LogLevel level, std::string_view category, std::string_view message) {
                lines.emplace_back(message);
                if (previous) previous(level, category, message);
            });
        engine::Log::SetMinimumLevel(engine::LogLevel::Info);
    });
    std::vector<bool> confirmedFlags;
    peer->On(Type::FriendDataUpdate, [&](const Datagram& request) {
        // One flag for each request in order of arrival, so the list shows the steps of the
        // exchange.
        confirmedFlags.push_back(wire::Decode<wire::FriendDataUpdate>(request).body.tokenConfirmed != 0);
        return std::vector<Datagram>{{uint8_t(Type::SimpleStatus), request[1], 1}};
    });
    std::shared_ptr<GamePlayer> player = Player("me");
    auto car = std::make_shared<Card>();
    car->level = 1;
    player->OwnedCards.push_back(car);
    // A static flag, cleared before and after so that no other test's confirmation carries over.
    PopupFriendList::ConfirmingAccessToken = false;

    PopupFriendList::UpdateOwnData();
    // The token is there as soon as the call returns, before the servers have answered.
    EXPECT_EQ(player->AccessToken.size(), 36u);
    // The single call above has to lead to both requests; nothing here asks for the second one.
    ASSERT_TRUE(RunUntil([&] { return player->AccessTokenConfirmed; }, 20));
    engine::Log::SetMinimumLevel(level);
    // The earlier sink goes back before lines and previous leave scope, since the recording sink
    // refers to them.
    engine::Log::SetSink(previous);

    EXPECT_EQ(confirmedFlags, (std::vector<bool>{false, true})) << "registered, then confirmed";
    EXPECT_EQ(peer->HttpRequests(), peer->Requests(Type::FriendDataUpdate)) << "the own record travels over HTTP";
    const auto at = [&](const std::string& text) {
        // A match must be at position 0, so this finds the first line that begins with the text,
        // or the end if there is none.
        return std::find_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) == 0; });
    };
    EXPECT_LT(at("Picked server"), at("Confirmed access token"));
    // Needed beside the order check: a missing confirmation gives the end, which would also count
    // as later than "Picked server".
    EXPECT_NE(at("Confirmed access token"), lines.end());
    // Looks at every recorded line, whatever its category, and prints the one that holds the
    // token.
    for (const std::string& line : lines)
        EXPECT_EQ(line.find(player->AccessToken), std::string::npos) << line;
    PopupFriendList::ConfirmingAccessToken = false;
}

} // namespace
