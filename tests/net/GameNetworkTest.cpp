/*
 * Runs the network client against a scripted peer on the same machine and follows it through
 * search, sending, the fallback to HTTP and the loss of internet access. A test starts the peer or
 * only points the client at free ports, starts the client, queues requests, and lets RunUntil run
 * frames until a condition holds or its time is up. ScriptExchanges tells the peer how to answer,
 * and QueueExchanges makes the requests that fit those answers, each with its own counter of
 * handler calls. Mode and ServerChoice belong to GameNetwork as a whole and not to one client, so
 * a test that sets ServerChoice has to clear it again.
 */
#include "NetworkWorld.h"

#include "engine/network/UdpSocket.h"
#include "engine/scene/Time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

namespace {

using testsupport::ScriptedPeer;
using Type = GameMessage::Type;
using Datagram = std::vector<uint8_t>;

/// The body of every long request and long answer: its bytes count up, so a part out of place shows.
bool CountsUp(const Datagram& bytes, size_t from) {
    // Byte n has to hold n * 7 cut to one byte: byte 2 holds 14, byte 37 holds 259 - 256 = 3. The
    // pattern repeats only after 256 bytes. An input no longer than from passes without a look, so
    // callers check the size as well.
    for (size_t byte = from; byte < bytes.size(); ++byte)
        if (bytes[byte] != uint8_t(byte * 7)) return false;
    return true;
}

Datagram LongAnswer(const Datagram& request, size_t size) {
    Datagram answer(size);
    // Type and weak id are copied from the request, or the client would not take the answer as its
    // own. Both request and size must therefore be at least two bytes long.
    answer[0] = request[0];
    answer[1] = request[1];
    for (size_t byte = 2; byte < size; ++byte)
        answer[byte] = uint8_t(byte * 7);
    return answer;
}

class Network : public testsupport::NetworkWorld {
protected:
    /// Three kinds of exchange: a short request with a short answer, a short request whose answer comes in parts,
    /// and a long request that goes in parts and is acknowledged.
    void ScriptExchanges() {
        // The answer's text is counted: length 2 in two bytes, then the letters.
        peer->On(Type::GeoLocation, [](const Datagram& request) {
            return std::vector<Datagram>{{uint8_t(Type::GeoLocation), request[1], 2, 0, 'E', 'U'}};
        });
        peer->On(Type::AuctionState,
                 [](const Datagram& request) { return std::vector<Datagram>{LongAnswer(request, 1300)}; });
        peer->On(Type::RacePair, [](const Datagram& request) {
            // A request put together wrongly gets no answer at all. It then stays open, and the
            // test fails by running out of time. The check starts at 2 because the first two bytes
            // are type and weak id.
            if (request.size() != 1200 || !CountsUp(request, 2)) return std::vector<Datagram>{};
            return std::vector<Datagram>{{uint8_t(Type::Ok), request[1]}};
        });
    }

    struct Queued {
        std::shared_ptr<GameMessage> message;
        // Shared, because the handler keeps counting in the same place after this struct has been
        // copied into the list.
        std::shared_ptr<int> calls = std::make_shared<int>(0);
    };

    std::vector<Queued> QueueExchanges(int eachKind) {
        std::vector<Queued> queued;
        for (int round = 0; round < eachKind; ++round) {
            Queued shortOne, longAnswer, longRequest;
            shortOne.message = Request(Type::GeoLocation, Type::GeoLocation, shortOne.calls);
            longAnswer.message = Request(Type::AuctionState, Type::AuctionState, longAnswer.calls);
            // Only the counter is captured. Capturing the whole struct would make the message hold
            // a handler that holds the message, and neither would be freed.
            auto answerCalls = longAnswer.calls;
            // Replaces the handler that Request installed. It returns true for a damaged answer
            // too, so the request ends but its counter stays at 0 and the test notices.
            longAnswer.message->Handler = [answerCalls](const Datagram& answer) {
                // A long answer counts only when it came back whole and in order.
                if (answer.size() == 1300 && CountsUp(answer, 2)) ++*answerCalls;
                return true;
            };
            longRequest.message = Request(Type::RacePair, Type::Ok, longRequest.calls, 1200);
            // One of each kind goes in per round, so short and long exchanges share the line at
            // the same time.
            for (Queued* each : {&shortOne, &longAnswer, &longRequest}) {
                network->SendMessage(each->message, false);
                queued.push_back(*each);
            }
        }
        return queued;
    }

    static bool AllAnswered(const std::vector<Queued>& queued) {
        // More than 0 and not exactly 1, so a request answered twice still ends the wait; the test
        // checks the exact count afterwards.
        return std::all_of(queued.begin(), queued.end(), [](const Queued& each) { return *each.calls > 0; });
    }
};

TEST_F(Network, OverALineThatSpoilsThirtyPercentOfDatagramsEveryReliableRequestCompletesOnce) {
    StartPeer(ScriptedPeer::Line{0.3f, 150, 11});
    ScriptExchanges();
    StartClient();
    // 12 rounds of three kinds make 36 requests.
    const std::vector<Queued> queued = QueueExchanges(12);

    const double started = Seconds();
    ASSERT_TRUE(RunUntil([&] { return AllAnswered(queued); }, 240)) << network->MessageListReport();
    const double took = Seconds() - started;
    // Late doubles and delayed answers of requests already answered keep arriving for a while.
    RunUntil([] { return false; }, 10);

    // Checked only after the extra wait, so a late double that reached a handler a second time
    // would be counted.
    for (const Queued& each : queued)
        EXPECT_EQ(*each.calls, 1) << "request of type " << int(each.message->RequestType());
    EXPECT_EQ(network->MessageCount(), 0u) << network->MessageListReport();
    // No parts of long requests may stay behind once their whole is acknowledged.
    EXPECT_EQ(network->SplitMessageCount(), 0u);
    const ScriptedPeer::LineCounts line = peer->Counts();
    // Makes sure the line really did interfere; without this the test could pass on a line that
    // spoiled nothing.
    EXPECT_GT(line.dropped + line.delayed + line.doubled + line.reordered, 30);
    std::cout << "lossy line: " << queued.size() << " requests answered in " << took << " s; line passed "
              << line.passed << ", dropped " << line.dropped << ", delayed " << line.delayed << ", doubled "
              << line.doubled << ", reordered " << line.reordered << "; peer saw " << peer->Requests(Type::Discovery)
              << " discoveries, " << peer->Requests(Type::GeoLocation) << "+" << peer->Requests(Type::AuctionState)
              << "+" << peer->Requests(Type::RacePair) << " requests, " << peer->HttpRequests()
              << " over HTTP; restarts since the last discovery " << network->ReconnectCount << "\n";
}

TEST_F(Network, WithDatagramsSilentTheClientComesOnlineOverHttpAfterThreeRestarts) {
    StartPeer(ScriptedPeer::Line{});
    ScriptExchanges();
    // Set before the client starts, so that not even the first discovery is answered.
    peer->UdpSilent = true;
    StartClient();
    Queued request;
    request.message = Request(Type::GeoLocation, Type::GeoLocation, request.calls);
    network->SendMessage(request.message, false);

    const double started = Seconds();
    ASSERT_TRUE(RunUntil([&] { return GameNetwork::Mode == GameNetwork::NetworkMode::HTTP; }, 30));
    // The limits of 15 and 18 s allow each of the three searches between 5 and 6 s.
    const double fellBack = Seconds() - started;
    // Four discovery sends 2 s apart, then a restart; the third restart switches to HTTP.
    EXPECT_GT(fellBack, 15.0);
    EXPECT_LT(fellBack, 18.0);
    // The request was queued while datagrams were still in use; it has to outlast the restarts and
    // go out over HTTP without being sent anew by the caller.
    ASSERT_TRUE(RunUntil([&] { return *request.calls > 0; }, 10));
    EXPECT_EQ(*request.calls, 1);
    EXPECT_EQ(network->NetworkState(), GameNetwork::State::DISCOVERED);
    EXPECT_GE(peer->Requests(Type::Discovery), 1) << "the restarts sent discovery again, over HTTP this time";
    // Everything that came over HTTP was either a discovery or this request. The sum works out
    // only because the datagrams the silent peer swallowed are not counted as requests.
    EXPECT_EQ(peer->Requests(Type::GeoLocation), peer->HttpRequests() - peer->Requests(Type::Discovery));
    std::cout << "UDP silent: HTTP after " << fellBack << " s, answered at " << Seconds() - started << " s\n";

    network->Restart(true);
    EXPECT_EQ(GameNetwork::Mode, GameNetwork::NetworkMode::UDP) << "coming back from the background tries datagrams";
}

TEST_F(Network, AServerThatComesUpAMinuteLateIsFoundWithoutARestartOfTheGame) {
    // The ports are chosen before there is a peer, so the client can be pointed at them now and
    // the peer started on the same ones later.
    const uint16_t discoveryPort = ScriptedPeer::FreeUdpPort();
    const uint16_t httpPort = ScriptedPeer::FreeTcpPort();
    PointAt(discoveryPort, "http://127.0.0.1:" + std::to_string(httpPort) + "/game");
    StartClient();
    Queued request;
    request.message = Request(Type::GeoLocation, Type::GeoLocation, request.calls);
    network->SendMessage(request.message, false);

    // The condition stays false, so the full 60 s pass. That is well beyond the three restarts, so
    // the client is already searching over HTTP when the server appears.
    RunUntil([] { return false; }, 60);
    EXPECT_EQ(*request.calls, 0);
    StartPeer({}, discoveryPort, httpPort);
    // Has to follow StartPeer, because the answers are registered with the peer itself.
    ScriptExchanges();
    const double started = Seconds();
    ASSERT_TRUE(RunUntil([&] { return *request.calls > 0; }, 30));
    std::cout << "late server: found " << Seconds() - started << " s after it came up\n";
}

TEST_F(Network, TheServersAreOutOfReachOnlyOnceASearchForThemWentUnanswered) {
    const uint16_t discoveryPort = ScriptedPeer::FreeUdpPort();
    const uint16_t httpPort = ScriptedPeer::FreeTcpPort();
    PointAt(discoveryPort, "http://127.0.0.1:" + std::to_string(httpPort) + "/game");
    StartClient();
    // One second is less than the gap between two discovery sends, so no search can have failed
    // yet.
    RunUntil([] { return false; }, 1);
    EXPECT_FALSE(network->ServerUnreachable()) << "the first search is still under way";
    const double started = Seconds();
    ASSERT_TRUE(RunUntil([&] { return network->ServerUnreachable(); }, 20));
    // Four discovery sends 2 s apart go unanswered before the next search starts.
    EXPECT_GT(Seconds() - started, 5.0);

    network->Restart(true);
    EXPECT_FALSE(network->ServerUnreachable()) << "a search started over knows nothing yet";
    ASSERT_TRUE(RunUntil([&] { return network->ServerUnreachable(); }, 20));
    // Until the client falls back to HTTP it listens on the discovery port itself, where the peer would listen.
    ASSERT_TRUE(RunUntil([&] { return GameNetwork::Mode == GameNetwork::NetworkMode::HTTP; }, 30));
    // Changing to HTTP does not wipe out what the failed searches showed; only a server found
    // does, as checked below.
    EXPECT_TRUE(network->ServerUnreachable());

    StartPeer({}, discoveryPort, httpPort);
    ASSERT_TRUE(RunUntil([&] { return network->NetworkState() == GameNetwork::State::DISCOVERED; }, 30));
    EXPECT_FALSE(network->ServerUnreachable());

    host::Host& phone = *world.Get<host::Host>();
    // False and true fix what the phone reports about its access; an empty value takes that
    // setting away again.
    phone.Device.SetReachable(false);
    // The client has already found its server at this point, so lost access has to count on its
    // own.
    EXPECT_TRUE(RunUntil([&] { return network->ServerUnreachable(); }, 3)) << "the phone has no internet access";
    phone.Device.SetReachable(std::nullopt);
    ASSERT_TRUE(RunUntil([&] { return !network->ServerUnreachable(); }, 3));

    GameNetwork::ServerChoice = "none";
    // No frame runs in between, so the answer has to come from the choice itself.
    EXPECT_TRUE(network->ServerUnreachable()) << "playing offline";
    GameNetwork::ServerChoice.clear();
}

TEST_F(Network, WithNoServerAtAllNoFrameWaitsOnTheNetwork) {
    struct Case {
        const char* what;
        std::string host;
        std::string choice; ///< The command line's server.
        GameNetwork::NetworkMode endsIn;
    };
    // Nobody on the ports; a name no lookup finds, which may hold the resolver for seconds; playing offline.
    const Case cases[] = {
        {"nobody listens", "127.0.0.1", "", GameNetwork::NetworkMode::HTTP},
        {"the name is unknown", "skarvole-game.invalid", "", GameNetwork::NetworkMode::HTTP},
        {"offline", "127.0.0.1", "none", GameNetwork::NetworkMode::UDP},
    };
    StartClient();
    for (const Case& test : cases) {
        // New ports for each case, so nothing left over from the case before can answer.
        PointAt(ScriptedPeer::FreeUdpPort(),
                "http://" + test.host + ":" + std::to_string(ScriptedPeer::FreeTcpPort()) + "/g", test.host);
        GameNetwork::ServerChoice = test.choice;
        RunUntil([] { return false; }, 1.1f);
        // Starts over with datagrams, since the case before may have ended in HTTP.
        network->Restart(true);
        Queued request;
        request.message = Request(Type::GeoLocation, Type::GeoLocation, request.calls);
        network->SendMessage(request.message, false);
        std::vector<double> frameMs;
        // 2400 frames of 1/60 s are 40 s of game time, enough for the three failed searches and
        // the HTTP attempts after them.
        for (int frame = 0; frame < 60 * 40; ++frame) {
            // Real time is measured around the frame, while the frame itself is told a fixed step.
            // A blocking lookup or connection would show here even though game time goes on
            // evenly.
            const auto before = std::chrono::steady_clock::now();
            world.Frame(1.0f / 60.0f);
            frameMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count());
        }
        // Playing offline runs no searches that could fail, so that case does not reach the
        // restarts that lead to HTTP.
        EXPECT_EQ(GameNetwork::Mode, test.endsIn) << test.what;
        EXPECT_EQ(*request.calls, 0);
        std::sort(frameMs.begin(), frameMs.end());
        // A frame of this world costs a few microseconds; the machine may take a core away for a moment now and
        // then, which the slowest frame shows and the 99th percentile does not.
        const double typical = frameMs[frameMs.size() / 2];
        // In the sorted list this is entry 2376 of 2400, so 23 slower frames are left out of the
        // judgement.
        const double percentile99 = frameMs[frameMs.size() * 99 / 100];
        EXPECT_LT(percentile99, 1.0) << test.what;
        std::cout << "no server (" << test.what << "): 2400 frames, median " << typical << " ms, 99th percentile "
                  << percentile99 << " ms, slowest " << frameMs.back() << " ms\n";
        // The request was not answered and would otherwise still be queued in the next case.
        network->ClearMessages();
    }
    GameNetwork::ServerChoice.clear();
}

TEST_F(Network, WithoutInternetAccessNothingIsSentUntilAccessReturns) {
    StartPeer(ScriptedPeer::Line{});
    ScriptExchanges();
    host::Host& phone = *world.Get<host::Host>();
    phone.Device.SetReachable(false);
    StartClient();
    Queued request;
    request.message = Request(Type::GeoLocation, Type::GeoLocation, request.calls);
    network->SendMessage(request.message, false);
    // With access reported, 20 s would be enough for all three restarts and the change to HTTP.
    RunUntil([] { return false; }, 20);
    EXPECT_FALSE(peer->LastClient().has_value()) << "not even a discovery";
    // Waiting for access must not use up restarts, or the client would fall back to HTTP without
    // having tried datagrams.
    EXPECT_EQ(network->ReconnectCount, 0);

    phone.Device.SetReachable(true);
    ASSERT_TRUE(RunUntil([&] { return *request.calls > 0; }, 5)) << "the access test runs again within a second";
    phone.Device.SetReachable(std::nullopt);
}

TEST_F(Network, OnlyTheDiscoveryServerAndTheChosenWorkServerAreHeard) {
    StartPeer(ScriptedPeer::Line{});
    ScriptExchanges();
    peer->UdpSilent = true;
    StartClient();
    // A silent peer still notes who wrote to it, which gives the address the stranger needs.
    ASSERT_TRUE(RunUntil([&] { return peer->LastClient().has_value(); }, 2));
    const auto& queued = network->Messages.Queued();
    // The discovery's weak id is copied into the stranger's reply, so that reply is right in type
    // and id and can be refused only for its sender. The iterator points into the live queue, so
    // it is used before more frames run.
    const auto discovery = std::find_if(queued.begin(), queued.end(), [](const auto& m) { return m->IsDiscovery(); });
    ASSERT_NE(discovery, queued.end());

    // A stranger answers the discovery, to the port it went out from, naming a work server of its own.
    engine::UdpSocket stranger;
    ASSERT_TRUE(stranger.Open("127.0.0.1", 0));
    // One server, slot 0, then the address length 9 in two bytes; the address and the port follow.
    Datagram forged{uint8_t(Type::DiscoveryResponse), (*discovery)->MessageWeakId, 1, 0, 9, 0};
    const std::string address = "127.0.0.1";
    forged.insert(forged.end(), address.begin(), address.end());
    // The port goes low byte first: 9340, which is 0x247C, would be 0x7C and then 0x24.
    forged.push_back(uint8_t(stranger.LocalPort()));
    forged.push_back(uint8_t(stranger.LocalPort() >> 8));
    ASSERT_TRUE(stranger.SendTo(forged, *peer->LastClient()));
    // The discovery server itself sends a scrap too short to carry a type and weak id.
    peer->SendFromDiscovery({uint8_t(Type::DiscoveryResponse)}, *peer->LastClient());
    // Half a second is enough for both datagrams to arrive but less than the 2 s between discovery
    // sends, so the state still belongs to the same search.
    RunUntil([] { return false; }, 0.5f);
    EXPECT_EQ(network->NetworkState(), GameNetwork::State::DISCOVERING);

    peer->UdpSilent = false;
    ASSERT_TRUE(RunUntil([&] { return network->NetworkState() == GameNetwork::State::DISCOVERED; }, 10));
    // The port must be the peer's own and not the stranger's, which the client was offered first.
    EXPECT_EQ(network->WorkPort, peer->WorkPort());
}

} // namespace
