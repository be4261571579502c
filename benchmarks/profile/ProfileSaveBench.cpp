// What one save of a late-game profile costs on the main thread: every change notice saves.
#include "core/Game.h"
#include "engine/assets/Assets.h"
#include "engine/scene/World.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/KeyValueStore.h"
#include "host/Host.h"
#include "model/CarSkinAsignment.h"
#include "model/Card.h"
#include "model/ChallengeData.h"
#include "model/Chest.h"
#include "model/DailyChallengeData.h"
#include "model/FriendData.h"
#include "model/LuckyWheelState.h"
#include "model/PartInstance.h"
#include "profile/GamePlayer.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>

namespace {

/// Everything a player has after months of play: every car owned and upgraded, a garage of parts, most cosmetics,
/// running challenges with full boards, friends and a long history of seasons and milestones.
std::shared_ptr<GamePlayer> LateGameProfile() {
    auto player = std::make_shared<GamePlayer>();
    // The profile carries the version string of the running code, so it stands for one that this
    // build has already dealt with.
    player->ProcessedVersion = std::string(GamePlayer::Version);
    player->Name = "Night Driver";
    player->FillInEmptyChests();
    player->SoftCurrency = 4'800'000;
    player->HardCurrency = 12'000;
    player->Trophies = 6100;
    player->ActionCounter = 250'000;
    // The enum value COMINGSOON is the exclusive end: every car before it gets a card and a look,
    // tied together by the same car value.
    for (int car = 0; car < schema::MetaGame::COMINGSOON; ++car) {
        auto card = std::make_shared<Card>();
        card->type = schema::MetaGame::ECard(car);
        // Levels cycle through 9 to 12, so neighbouring cars differ: car 5 has level 10 and count
        // 125.
        card->level = 9 + car % 4;
        card->count = 120 + car;
        card->durability = 14;
        card->lastUse = 638'000'000'000'000'000 + car;
        card->seen = true;
        player->OwnedCards.push_back(card);
        auto look = std::make_shared<CarSkinAsignment>();
        look->car = card->type;
        look->skin = fmt::format("CAR{}_sk2", car);
        look->smoke = "Smoke_Violet";
        look->emoji = "Emoji_Cheeky";
        player->SkinAssignments.push_back(look);
    }
    for (int part = 0; part < 120; ++part) {
        auto instance = std::make_shared<PartInstance>();
        // As 4 divides 24, the number fixes the tier: part 29 and part 53 are both "Part05_T1".
        // The 120 instances therefore share 24 definitions, five instances each.
        instance->DefID = fmt::format("Part{:02}_T{}", part % 24, part % 4);
        // The two mods lie three apart in a ring of six, so a part never carries the same one
        // twice: part 4 has Mod4 and Mod1.
        instance->ModIDs = {fmt::format("Mod{}", part % 6), fmt::format("Mod{}", (part + 3) % 6)};
        instance->Car = schema::MetaGame::ECard(part % 45);
        // The first 90 parts go round the 45 cars exactly twice, and 45 % 4 is 1, so a car's two
        // parts land in different slots: car 0 gets part 0 in slot 0 and part 45 in slot 1. The
        // last 30 parts hold -1 instead of a slot. Changing 90 or 45 alone can put two parts of a
        // car into one slot.
        instance->Slot = part < 90 ? part % 4 : -1;
        player->Parts.push_back(instance);
    }
    for (int slot = 0; slot < GamePlayer::ChestCount; ++slot) {
        auto chest = std::make_shared<Chest>();
        chest->type = schema::MetaGame::EChest(2 + slot);
        chest->slot = slot;
        chest->owned = true;
        player->NormalChests.push_back(chest);
    }
    for (int item = 0; item < 90; ++item) {
        player->UnlockedPlates.push_back(fmt::format("{:02}_Plate", item));
        // The integer division gives the first 45 items _sk1 and the rest _sk2, so all 90 names
        // are distinct: item 50 is "CAR5_sk2". The seen list repeats the same names.
        player->Skins.push_back(fmt::format("CAR{}_sk{}", item % 45, 1 + item / 45));
        player->SeenCustoms.push_back(fmt::format("CAR{}_sk{}", item % 45, 1 + item / 45));
    }
    for (int item = 0; item < 20; ++item) {
        player->Smokes.push_back(fmt::format("Smoke_{}", item));
        player->Emojis.push_back(fmt::format("Emoji_{}", item));
        player->CollectedMilestones.push_back(item * 250);
        player->ReportedEvents.push_back(item);
    }
    for (uint32_t season = 0; season < 40; ++season)
        player->ClaimedSeasons.push_back(202'500 + season);
    for (int kind = 0; kind < 3; ++kind) {
        auto challenge = std::make_shared<ChallengeData>();
        challenge->ID = fmt::format("challenge-{}", kind);
        challenge->Name = "StyleDuel";
        for (int entry = 0; entry < 10; ++entry) {
            auto duel = std::make_shared<ChallengeDuelData>();
            duel->ID = fmt::format("user-{}", entry);
            duel->Name = fmt::format("Racer {}", entry);
            duel->Plate = "07_Chrome";
            duel->Result = 61.25f + float(entry);
            // Nothing here allocates uad; the line relies on a new duel already having one.
            duel->uad->parts = {"Part01_T3", "Part07_T2"};
            // Both lists share one object, so a later change to a duel through either list shows
            // in the other.
            challenge->DuelsNew.push_back(duel);
            challenge->Duels.push_back(duel);
        }
        player->CurrentChallenge.push_back(challenge);
    }
    auto daily = std::make_shared<DailyChallengeData>();
    for (int row = 0; row < 50; ++row) {
        auto record = std::make_shared<DailyChallengeRecord>();
        record->userID = fmt::format("user-{}", row);
        record->name = fmt::format("Racer {}", row);
        record->score = 40.0f + float(row) * 0.37f;
        daily->records.push_back(record);
    }
    player->CurrentDailyChallenges.push_back(daily);
    for (int friendIndex = 0; friendIndex < 30; ++friendIndex) {
        auto pal = std::make_shared<FriendData>();
        pal->userID = fmt::format("friend-{}", friendIndex);
        pal->name = fmt::format("Friend {}", friendIndex);
        pal->leagueScore = 3000 + friendIndex;
        player->FriendList.push_back(pal);
    }
    for (int segment = 0; segment < 8; ++segment) {
        auto state = std::make_shared<LuckyWheelState>();
        state->Tier = segment % 3;
        // Reward, too, must exist from construction; the coins run from 0 to 3,500.
        state->Reward->Coins = 500 * segment;
        player->LuckyWheel.push_back(state);
    }
    // Nineteen entries of value 7, not seven of 19.
    player->Races.assign(19, 7);
    player->LastResults = {true, true, false, true, false, true, true, true, false, true};
    return player;
}

void save(benchmark::State& state) {
    // A writable array, as mkdtemp replaces the X's in place; from then on it holds the folder's
    // real path, which the clean-up below uses again.
    char pattern[] = "/tmp/skarvole-bench-XXXXXX";
    if (!::mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    {
        // The inner block ends the lives of the world, the host and the store before their folder
        // is removed.
        const engine::DataFolder data = engine::DataFolder::Open(pattern);
        engine::World world;
        world.Set(std::make_shared<engine::Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}));
        world.Set(std::make_shared<host::Host>(data, host::HostOptions{}));
        world.Set(std::make_shared<engine::KeyValueStore>(data));
        // Built after the host is in the world, because a new profile reads the app version from
        // it.
        Game::gamePlayer = LateGameProfile();
        // A first save outside the timed loop keeps the cost of starting from an empty folder out
        // of the figure.
        Game::gamePlayer->Save(true);
        // Measured once before the loop, so serialising for the counter isn't timed.
        state.counters["profile_bytes"] = double(Game::gamePlayer->ToJson().size());
        for ([[maybe_unused]] auto _ : state) {
            // Both changes make every iteration save a state that differs from the previous one.
            Game::gamePlayer->SoftCurrency += 25;
            Game::gamePlayer->AddActionCounter(1);
            Game::gamePlayer->Save(false);
        }
        // The profile is global and would outlive this function; it is released while the world
        // and store still exist, and nothing of it stays for the next benchmark in the process.
        Game::gamePlayer.reset();
        Game::ResetSettings();
    }
    std::filesystem::remove_all(pattern);
}
BENCHMARK(save)->Unit(benchmark::kMillisecond);

} // namespace
