#pragma once

// What the game server does with bytes from the network, for the fuzz target and for the replay of its corpus by the
// tests: any datagram or HTTP body must be answered or dropped, never crash the server or break its store.
//
// Input: one byte of mode (bit 0: over HTTP; bits 1-2: which of three senders; bit 3: the clock moves a minute;
// bit 4: the HTTP path names an unknown port), then the datagram or body. A datagram that ends in four zero bytes
// gets there the checksum of the known player's token, so that signed requests reach their handlers: the player
// "fz" (token `Rig::Token`) is registered, confirmed and holds a reserved name.
#include "net/wire/Checksum.h"
#include "server/Clock.h"
#include "server/Server.h"
#include "server/Store.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace serverfuzz {

/// The state file of this process, removed at its end: on a file, requests that only read are answered on the
/// server's readers, as in the real server.
struct StateFolder {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("skarvole-server-fuzz-" + std::to_string(getpid()));
    std::filesystem::path file = folder / "state.sqlite";
    StateFolder() {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~StateFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

struct Rig {
    static constexpr const char* Token = "f0f0f0f0-0000-4000-8000-00000000fuzz";
    StateFolder state;
    server::ManualClock clock{int64_t(1'800'000'000) * 1000};
    server::Store store{state.file};
    std::unique_ptr<server::Server> game;

    Rig() {
        server::ServerSettings settings;
        settings.maxFriendCount = 3;
        server::AuctionPool pool;
        pool.name = "Pool";
        pool.lowestLeague = 0;
        pool.highestLeague = 19;
        pool.cooldownSeconds = 60;
        pool.pairs = {{"A", "B"}, {"B", "G"}};
        pool.items = {{"A", 0, 100, 1}, {"B", 0, 50, 2}, {"G", 10, 1000, 5}};
        settings.auctionPools.push_back(pool);
        for (const auto& [name, cars, friends] : {std::tuple{"Duel", 1, 0}, std::tuple{"Team", 3, 0},
                                                  std::tuple{"Versus", 1, 1}, std::tuple{"Crew", 2, 2}}) {
            server::ChallengeKind kind;
            kind.name = name;
            kind.carCount = cars;
            kind.againstFriend = friends == 1;
            kind.withFriends = friends == 2;
            settings.challengeKinds.push_back(kind);
        }
        settings.dailyGroupSize = 4;
        game = std::make_unique<server::Server>(store, settings, clock, server::Endpoints{});
        // The fuzzer sends far more than any sender may: the rate caps would stop it at the door.
        game->Limits().unproven = {1e12, 1e12};
        game->Limits().proven = {1e12, 1e12};
        // One sender is proven, as after an HTTP exchange.
        game->Limits().NoteProven("127.0.0.1", clock.UnixSeconds());
        server::User known;
        known.id = "fz";
        known.token = Token;
        known.tokenConfirmed = true;
        known.name = known.reservedName = "fz";
        known.notifications = 0x0f;
        known.notificationToken = "fzpush";
        store.SaveUser(known);
    }
};

inline Rig& TheRig() {
    static Rig rig;
    return rig;
}

inline void Process(std::span<const uint8_t> input) {
    if (input.empty()) return;
    Rig& rig = TheRig();
    const uint8_t mode = input[0];
    std::span<const uint8_t> bytes = input.subspan(1);
    const std::string ip = "127.0.0." + std::to_string(1 + ((mode >> 1) & 3));
    if (mode & 8) rig.clock.AdvanceSeconds(60);
    std::vector<uint8_t> signedCopy;
    if (bytes.size() >= 2 + wire::ChecksumBytes &&
        std::all_of(bytes.end() - wire::ChecksumBytes, bytes.end(), [](uint8_t byte) { return byte == 0; })) {
        signedCopy.assign(bytes.begin(), bytes.end());
        wire::RewriteChecksum(signedCopy, Rig::Token);
        bytes = signedCopy;
    }
    if (mode & 1) {
        const server::Endpoints endpoints = rig.game->CurrentEndpoints();
        const uint16_t port =
            (mode & 16) ? 1234 : uint16_t((mode & 32 ? endpoints.discoveryPort : endpoints.workPort) + 1);
        rig.game->OnHttp("/app/127.0.0.2/" + std::to_string(port), bytes, ip);
    } else {
        rig.game->OnDatagram(bytes, server::Address{ip, uint16_t(40000 + (mode >> 6))});
    }
    rig.game->TakeOutgoing();
    if ((mode & 0x18) == 0x18) rig.game->TakePushes("fzpush");
}

} // namespace serverfuzz
