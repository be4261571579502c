// A new player's profile, and the repairs and migrations every created, loaded or merged profile passes.
#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Contains.h"
#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/math/Random.h"
#include "model/Card.h"
#include "model/ChallengeData.h"
#include "model/Chest.h"
#include "model/RaceCollection.h"
#include "profile/GamePlayer.h"
#include "ui/MappedResourceMap.h"

#include <algorithm>
#include <cmath>

namespace {

/// Name plates are the templates "NamePlate/<design>" that the resource map lists.
constexpr const char* NamePlateClass = "NamePlate";
/// The second free chest of a new player is ready after this share of its refill time.
constexpr double SecondFreeChestWait = 0.25;

// The first two limits are compared with ProcessedVersion, the two app versions with
// LastAppVersion.
constexpr std::string_view RookieSkinVersion = "0.63";
constexpr std::string_view TrophyRescaleVersion = "0.72";
constexpr std::string_view SeenCosmeticsAppVersion = "1.2.52(52)";
constexpr std::string_view SevenSkinAppVersion = "1.2.27(27)";

/// True when a version text is set and sorts before `limit`.
bool SetAndBefore(const std::string& version, std::string_view limit) {
    // An empty text means no known version, and the migrations guarded by this are then skipped.
    return !version.empty() && engine::CompareVersionText(version, limit) < 0;
}

// Keeps the order and adds a name at most once, so repeating a repair does not pile up duplicates.
void AddMissing(std::vector<std::string>& names, const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

template <class Item, class Predicate>
void RemoveWhere(std::vector<Item>& items, Predicate predicate) {
    items.erase(std::remove_if(items.begin(), items.end(), predicate), items.end());
}

bool IsNamePlate(const std::string& name) {
    return ui::MappedResourceMap::Exists(NamePlateClass, name);
}

int64_t SecondsBefore(const engine::Date& time, double seconds) {
    return time.AddSeconds(-seconds).ToBinary();
}

// The start is a binary date; one that lies a full refill time back makes the chest ready at once.
std::shared_ptr<Chest> FreeChest(int32_t slot, int64_t openingSince) {
    auto chest = std::make_shared<Chest>();
    chest->type = schema::MetaGame::Free;
    chest->owned = true;
    chest->slot = slot;
    chest->openingSince = openingSince;
    return chest;
}

} // namespace

// The order of the steps matters: repairs first, then the missing basics, then the free chests,
// whose start times build on each other.
std::shared_ptr<GamePlayer> GamePlayer::CreateNew() {
    auto profile = std::make_shared<GamePlayer>();
    const ProfileGameData& data = gameData;
    // Adds a random bonus between 0 and the base amount; a negative base gets a range of 0, so the
    // bounds never swap.
    auto startingAmount = [](int64_t base) {
        return base + engine::Random::Range(0, int32_t(std::max<int64_t>(base, 0)));
    };
    profile->HardCurrency = startingAmount(data.StartingHC);
    profile->SoftCurrency = startingAmount(data.StartingSC);
    // The tutorial race counts as the first race, and its rewards wait for the first main screen.
    profile->SetRace(1);
    profile->RaceCollection = std::make_shared<::RaceCollection>();
    profile->RaceCollection->Reset();
    profile->RaceCollection->SC = data.TutorialCollectedCoins;
    profile->RaceCollection->Trophies = data.FirstLeagueTrophyGain;
    profile->RaceCollection->state = ::RaceCollection::Won;
    // So that the first league win earns a chest.
    profile->ChestBars = data.FirstLeagueWinsPerChest - 1;

    // Runs before FillInEmptyData, which hands out the starting car when no owned card is left;
    // the loop below needs that car to be in the list.
    profile->ConsistencyCheck();
    profile->FillInEmptyData();
    profile->SetSystemLanguage();
    // Starts from an empty list, so the two chests added below are the first ones and
    // FillInEmptyChests only tops up the rest.
    profile->FreeChests.clear();
    MergeVersions(*profile);

    const engine::Date now = Game::CorrectedNow();
    // The tutorial race was the starting car's first drive: car selection must not mark it as never driven,
    // nor the garage tag the car the player has already raced as new.
    for (const std::shared_ptr<Card>& card : profile->OwnedCards) {
        if (!card || card->type != Game::settings().StartingCar) continue;
        card->lastUse = now.ToBinary();
        card->seen = true;
    }
    const double freeRefresh = data.RefreshSeconds[schema::MetaGame::Free];
    profile->FreeChests.push_back(FreeChest(0, SecondsBefore(now, freeRefresh)));
    // Three quarters of the refill time count as already passed: with a refill of 14400 seconds
    // the start lies 10800 back and 3600 remain.
    profile->FreeChests.push_back(
        FreeChest(1, SecondsBefore(now, std::nearbyint(freeRefresh * 3.0 * SecondFreeChestWait))));

    if (!data.DefaultPlayerName.empty()) profile->Name = data.DefaultPlayerName;
    const std::vector<std::string> plates = ui::MappedResourceMap::GetInstances(NamePlateClass);
    if (plates.empty())
        engine::Log::Error("profile", "The resource map lists no name plate; a new player keeps the plate \"{}\"",
                           profile->Plate);
    else
        profile->Plate = plates.front();

    // Must follow the two chests above, because any further free chest is queued behind the latest
    // start it finds.
    profile->FillInEmptyChests();
    profile->DifficultyControlRaw = data.StartingDifficultyControl;
    profile->ProfileCreation = Game::SystemNow().ToBinary();
    profile->ControlMode = IsABGroup(GROUP_Small) ? 1 : 0;
    return profile;
}

// Migrations come first, since the race repair reads the league from the trophies and needs them
// rescaled. The version texts are only read here: a second pass with the same old ProcessedVersion
// would rescale the trophies again.
void GamePlayer::ConsistencyCheck() {
    if (SetAndBefore(ProcessedVersion, RookieSkinVersion)) AddMissing(Skins, "ROOKIE_sk1");
    if (SetAndBefore(ProcessedVersion, TrophyRescaleVersion)) RescaleTrophies();
    // Cosmetics owned at this point count as already seen; the skins first added further down do
    // not.
    if (SetAndBefore(LastAppVersion, SeenCosmeticsAppVersion)) {
        for (const std::vector<std::string>* owned : {&Skins, &Smokes, &Emojis})
            for (const std::string& name : *owned)
                AddMissing(SeenCustoms, name);
    }
    // Unlike SetAndBefore this includes the limit itself. A player without the first skin gets it,
    // one who already has it gets the second instead.
    if (!LastAppVersion.empty() && engine::CompareVersionText(LastAppVersion, SevenSkinAppVersion) <= 0) {
        if (std::find(Skins.begin(), Skins.end(), "SEVEN_sk1") == Skins.end())
            Skins.push_back("SEVEN_sk1");
        else
            AddMissing(Skins, "SEVEN_sk2");
    }
    AddMissing(Skins, "SAFARI_sk1");
    RepairRaces();

    // Other chest code, such as SortChests, dereferences the entries without a check, so null ones
    // must go here.
    RemoveWhere(NormalChests, [](const std::shared_ptr<Chest>& chest) {
        return !chest || chest->type < 0 || chest->type >= schema::MetaGame::ChestCount;
    });
    // Shared by both card lists: FindCar and the sorting also dereference every entry unchecked.
    auto unknownCar = [](const std::shared_ptr<Card>& card) {
        return !card || card->type < 0 || card->type >= schema::MetaGame::CarCount;
    };
    RemoveWhere(OwnedCards, unknownCar);
    RemoveWhere(InCollectionCards, unknownCar);
    RepairPlates();

    // One joined challenge of a kind the settings dropped empties the whole list; before the kinds are known none is
    // judged.
    const std::vector<std::string>& kinds = gameData.ChallengeNames;
    bool unknownChallenge = false;
    // A null entry counts as an unknown kind too.
    for (const std::shared_ptr<ChallengeData>& challenge : CurrentChallenge)
        unknownChallenge = unknownChallenge || !challenge || !engine::Contains(kinds, challenge->Name);
    if (unknownChallenge && !kinds.empty()) CurrentChallenge.clear();
    UpdateTrophyHunt();
}

// Moves the player to the same league on the new scale and keeps the distance above its border:
// with an old border of 1000 and a new one of 800, 1030 trophies become 830. Both border tables
// need entries 0 to 14.
void GamePlayer::RescaleTrophies() {
    const int32_t before = Trophies;
    // Stays 14 when no border lies above the trophies, which is the top league; otherwise the loop
    // picks the border just before the first one that is too high.
    int border = 14;
    for (int index = 1; index <= 14; ++index) {
        if (OldLeagueTrophyBorders[index] > Trophies) {
            border = index - 1;
            break;
        }
    }
    Trophies = Trophies - OldLeagueTrophyBorders[border] + NewLeagueTrophyBorders[border];
    engine::Log::Error("profile", "Converting trophies {} -> {}", before, Trophies);
}

void GamePlayer::RepairRaces() {
    const size_t league = size_t(GetLeague(Trophies));
    int32_t race = Race();
    if (race < 0) race = 0;
    // Race numbers start at 0, so a league of 10 races allows 9 at most. A league with no entry,
    // or with 0 races, sets no upper limit.
    if (league < gameData.RacesPerLeague.size() && gameData.RacesPerLeague[league] > 0)
        race = std::min(race, gameData.RacesPerLeague[league] - 1);
    if (race != Race()) SetRace(race);
}

void GamePlayer::RepairPlates() {
    const std::vector<std::string>& defaults = Game::settings().DefaultPlates;
    // An unknown plate is kept if the settings name no default to replace it.
    if (!IsNamePlate(Plate) && !defaults.empty()) Plate = defaults.front();
    RemoveWhere(ToUnlockPlates, [](const std::string& plate) { return !IsNamePlate(plate); });
    RemoveWhere(UnlockedPlates, [](const std::string& plate) { return !IsNamePlate(plate); });
    // Added after the removal, so the defaults are in the list whatever the resource map says.
    for (const std::string& plate : defaults)
        AddMissing(UnlockedPlates, plate);
}

// Fills only what is missing, so it leaves a profile that already has cars and plates unchanged.
void GamePlayer::FillInEmptyData() {
    if (OwnedCards.empty()) {
        const schema::MetaGame::ECard car = Game::settings().StartingCar;
        std::shared_ptr<Card> card;
        if (Game::metaGame) {
            card = std::make_shared<Card>(car, *Game::metaGame);
        } else {
            card = std::make_shared<Card>();
            card->type = car;
        }
        // Set on both paths, so the starting car is the same with or without the game table.
        card->level = 1;
        card->count = 1;
        OwnedCards.push_back(card);
    }
    for (const std::string& plate : Game::settings().DefaultPlates)
        AddMissing(UnlockedPlates, plate);
}

// Orders both lists by the car's enum value. Null cards must be gone by then, as the comparison
// dereferences them.
void GamePlayer::SortOwnedCards() {
    auto byCar = [](const std::shared_ptr<Card>& a, const std::shared_ptr<Card>& b) { return a->type < b->type; };
    std::stable_sort(OwnedCards.begin(), OwnedCards.end(), byCar);
    std::stable_sort(InCollectionCards.begin(), InCollectionCards.end(), byCar);
}

void GamePlayer::FillInEmptyChests() {
    const engine::Date now = Now(false);
    if (FreeChests.size() < size_t(FreeChestCount)) {
        const double refresh = gameData.RefreshSeconds[schema::MetaGame::Free];
        // The lowest value marks that there is no earlier chest to queue behind.
        int64_t latest = std::numeric_limits<int64_t>::min();
        int32_t slot = 1;
        for (const std::shared_ptr<Chest>& chest : FreeChests) {
            latest = std::max(latest, chest->openingSince);
            const std::optional<engine::Date> since = engine::Date::FromBinary(chest->openingSince);
            const double chestRefresh =
                gameData.RefreshSeconds[size_t(std::clamp<int>(chest->type, 0, schema::MetaGame::ChestCount - 1))];
            // Only chests still refilling push the slot on. For a new player the first chest is
            // ready and the second is not, so the next one gets slot 2.
            if (since && since->AddSeconds(chestRefresh) > now) ++slot;
        }
        // Missing chests refill one after another: each starts when the one before is ready, or
        // now if that is already past. With an empty list and a refill of 14400 seconds, the first
        // starts now and the second 14400 seconds later.
        while (FreeChests.size() < size_t(FreeChestCount)) {
            int64_t start = now.ToBinary();
            if (std::optional<engine::Date> previous = engine::Date::FromBinary(latest);
                previous && latest != std::numeric_limits<int64_t>::min() && previous->AddSeconds(refresh) > now)
                start = previous->AddSeconds(refresh).ToBinary();
            FreeChests.push_back(FreeChest(slot, start));
            // Makes the next chest queue behind this one; without it all the added chests would
            // refill at the same time.
            latest = start;
            ++slot;
        }
    }
    if (!CollectibleChest) {
        CollectibleChest = std::make_shared<Chest>();
        CollectibleChest->type = schema::MetaGame::Collectible;
        CollectibleChest->owned = true;
        // Set back by its full refill time, so a newly made collectible chest is ready at once.
        CollectibleChest->openingSince = SecondsBefore(now, gameData.RefreshSeconds[schema::MetaGame::Collectible]);
    }
}
