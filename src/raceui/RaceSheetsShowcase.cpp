/*
 * Fills the screens around a race with an invented garage, rival and times, so that they can be
 * viewed without driving. The first frame makes sure that a balance table and a profile exist,
 * then opens exactly one of four sheets according to the flags. The result sheet may also fill a
 * versus screen behind it, and the name plates spawned there are kept by this component as their
 * holder. The cars, cards and rows come from the helpers and constants at the top, which refer to
 * garage entries by position.
 */
#include "raceui/RaceSheetsShowcase.h"

#include "core/Game.h"
#include "engine/assets/Assets.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "model/Card.h"
#include "model/MetaGame.h"
#include "model/PartInstance.h"
#include "model/RecentResultData.h"
#include "model/UserAdditionalData.h"
#include "profile/GamePlayer.h"
#include "race/car/Car.h"
#include "race/replay/CarRecordSave.h"
#include "raceui/CoreCarSelectionUI.h"
#include "raceui/CoreResultUI.h"
#include "raceui/CoreVSUI.h"
#include "raceui/DeadlineUI.h"
#include "raceui/RaceRecordingUI.h"
#include "ui/CodeExtensions.h"
#include "ui/LHelp.h"
#include "ui/Localization.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

COMPONENT(RaceSheetsShowcase, FIELDS(ShowResult, OPTIONAL(ShowDeadline), OPTIONAL(ShowReplays), OPTIONAL(Versus)));

namespace {

using schema::MetaGame;

struct GarageCar {
    MetaGame::ECard car;
    int32_t level;
    double hoursSinceDriven; ///< Negative: never driven.
    bool wornOut;
};

// Positions matter: entry 0 becomes the profile's first card, which the result sheet shows as the
// winner's; entry 1, driven an hour ago and so the most recent, gets the parts; entry 4 gives the
// rival's car. Reordering the table changes all three.
constexpr std::array Garage = {
    GarageCar{MetaGame::ROOKIE, 4, 30, false},    GarageCar{MetaGame::ECard(3), 2, 1, false},
    GarageCar{MetaGame::ECard(11), 1, -1, false}, GarageCar{MetaGame::ECard(17), 3, 5, true},
    GarageCar{MetaGame::ECard(25), 1, 48, false},
};

std::shared_ptr<GamePlayer> ShowcaseProfile(const MetaGame& table) {
    auto profile = std::make_shared<GamePlayer>();
    profile->HardCurrency = 24;
    const engine::Date now = GamePlayer::Now(false);
    for (const GarageCar& entry : Garage) {
        auto card = std::make_shared<Card>(entry.car, table);
        card->level = entry.level;
        // A tick is 100 ns, so 3600e7 ticks make an hour: 30 hours ago is now minus 1.08e12 ticks.
        // A negative value skips this and leaves the new card's own lastUse.
        if (entry.hoursSinceDriven >= 0)
            card->lastUse = engine::Date(now.Ticks() - int64_t(entry.hoursSinceDriven * 3600e7)).ToBinary();
        if (entry.wornOut) {
            card->durability = 0;
            // 600e7 ticks are ten minutes, so the repair of the worn-out car is already under way.
            card->fixingSince = engine::Date(now.Ticks() - int64_t(600e7)).ToBinary();
        }
        profile->OwnedCards.push_back(card);
    }
    // A turbo and tyres on the car driven last, so that its part bonuses show.
    const std::array<std::pair<const char*, std::vector<std::string>>, 2> parts = {
        std::pair<const char*, std::vector<std::string>>{"TURBO_2", {"TS2", "BO1"}},
        std::pair<const char*, std::vector<std::string>>{"TIRE_1", {"HD1"}}};
    // The position in the array is also the part's slot: the turbo goes to slot 0, the tyres to
    // slot 1.
    for (size_t slot = 0; slot < parts.size(); ++slot) {
        auto part = std::make_shared<PartInstance>();
        part->DefID = parts[slot].first;
        part->ModIDs = parts[slot].second;
        part->Car = Garage[1].car;
        part->Slot = int32_t(slot);
        profile->Parts.push_back(part);
    }
    return profile;
}

/// The rival of the won race, as the opponent's plate names it.
constexpr const char* RivalName = "Mira";
// Must stay below RivalTime, because the result sheet announces a win whatever the two times say.
constexpr float PlayerTime = 41.27f;
constexpr float RivalTime = 43.9f;

// Makes a car that has already crossed the line. With the start at 0, the end time is the race
// time itself. The place is slot + 1, so slot 0 has to be the winner.
Car* FinishedCar(const char* name, int32_t slot, float raceTime) {
    Car* car = engine::World::Current().CreateObject(name)->AddComponent<Car>();
    car->idx = slot;
    car->RaceStartTime = 0;
    car->RaceEndTime = raceTime;
    car->finished = slot + 1;
    car->FinishCompleted = true;
    return car;
}

/// Seven rivals' runs of the race, fastest first, for the recent results after a tap.
std::vector<std::shared_ptr<RecentResultData>> RivalsRuns() {
    constexpr std::array<const char*, 7> Names = {"Mira", "Tomasz", "Aiko", "Lukas", "Noor", "Bea", "Oskar"};
    std::vector<std::shared_ptr<RecentResultData>> rows;
    rows.reserve(Names.size());
    // Row index 3, for example, gets rank 4, car 3 * 5 + 2 = 17, level 4 and 39.1 + 2.4 = 41.5 s.
    // Levels start again at 1 after every fourth row, while the rising times keep the rows in rank
    // order.
    for (size_t index = 0; index < Names.size(); ++index)
        rows.push_back(std::make_shared<RecentResultData>(
            int32_t(index) + 1, Names[index], "00_Default", MetaGame::ECard(int(index) * 5 + 2),
            std::make_shared<UserAdditionalData>(), int32_t(index % 4) + 1, 39.1f + 0.8f * float(index), false,
            nullptr));
    return rows;
}

} // namespace

void RaceSheetsShowcase::OnFirstFrame() {
    // A table that is already loaded is kept. Without one and without assets to load it from, the
    // scene shows nothing, since every card needs the table.
    if (!Game::metaGame)
        if (engine::Assets* assets = engine::Assets::OfCurrentWorld())
            Game::metaGame = MetaGame::LoadDefaultValues(*assets);
    if (!Game::metaGame) return;
    // An existing profile is used as it stands. The result sheet takes the front of OwnedCards, so
    // that profile must own at least one card.
    if (!Game::gamePlayer) Game::gamePlayer = ShowcaseProfile(*Game::metaGame);
    // The flags are tried in the order result, replays, deadline, and the first one set wins; with
    // none set, car selection opens.
    if (ShowResult) {
        Car* player = FinishedCar("PlayerCar", 0, PlayerTime);
        Car* opponent = FinishedCar("OpponentCar", 1, RivalTime);
        // Only the card the car shows: a car set up from it would need its model.
        player->SetAssignedTo(Game::gamePlayer->OwnedCards.front());
        if (CoreVSUI* versus = Versus.Get())
            ShowFinish(*versus, Game::gamePlayer->OwnedCards.front(), PlayerTime, RivalTime);
        ui::Singleton<CoreResultUI>::DoIfNotNull([&](CoreResultUI& screen) {
            // The cars are shown in finishing order, the winner first, and the recent results are
            // handed over once both are in.
            screen.Show(*player);
            screen.Show(*opponent);
            screen.recentResultData = RivalsRuns();
        });
        return;
    }
    if (ShowReplays) {
        ui::Singleton<RaceRecordingUI>::DoIfNotNull([](RaceRecordingUI& viewer) {
            const std::array<std::pair<MetaGame::ECard, MetaGame::ECard>, 2> pairs = {
                std::pair{MetaGame::ECard(3), MetaGame::ECard(11)}, std::pair{MetaGame::ROOKIE, MetaGame::ECard(25)}};
            float time = 41.2f;
            // Each pass adds one pair whose second run is 1.7 s slower, and the next pair starts
            // 2.4 s later: 41.2 and 42.9 s, then 43.6 and 45.3 s.
            for (const auto& [first, second] : pairs) {
                auto one = std::make_shared<CarRecordSave>();
                one->car = first;
                one->time = time;
                auto other = std::make_shared<CarRecordSave>();
                other->car = second;
                other->side = 1;
                other->time = time + 1.7f;
                viewer.records.push_back({one, other});
                time += 2.4f;
            }
            // Comes after the records are filled, because assigning the profile is what redraws
            // the viewer's tiles from them.
            viewer.Assign(Game::gamePlayer);
        });
        return;
    }
    if (ShowDeadline) {
        ui::Singleton<DeadlineUI>::DoIfNotNull([](DeadlineUI& lineup) {
            lineup.GetObject().SetActive(true);
            lineup.Assign(Game::gamePlayer);
        });
        return;
    }
    ui::Singleton<CoreCarSelectionUI>::DoIfNotNull([](CoreCarSelectionUI& screen) {
        screen.GetObject().SetActive(true);
        screen.Assign(Game::gamePlayer);
    });
}

// Needs the balance table and the profile, both of which OnFirstFrame has ensured. The rival
// drives garage entry 4 one level up, at level 2. The title and each plate are skipped when their
// place on the screen is unset, and the end animation starts only after everything is bound.
void RaceSheetsShowcase::ShowFinish(CoreVSUI& versus, const std::shared_ptr<Card>& player, float playerTime,
                                    float opponentTime) {
    auto rival = std::make_shared<Card>(Garage[4].car, *Game::metaGame);
    rival->level = Garage[4].level + 1;
    versus.Bind1Car(player, std::nullopt, LHelp::FormatRaceTime(playerTime));
    versus.Bind2Car(rival, std::nullopt, LHelp::FormatRaceTime(opponentTime));
    if (engine::Text* title = versus.TitleText.Get(); title && Game::localization)
        CodeExtensions::SetText(title, Game::localization->Get(schema::Localization::YOU_WIN));
    if (engine::Object* place = versus.Car1EndPlateParent.Get())
        NamePlate::SpawnInto(*this, *this, *place, Game::gamePlayer->Plate, Game::gamePlayer->Name, false);
    if (engine::Object* place = versus.Car2EndPlateParent.Get())
        NamePlate::SpawnInto(*this, *this, *place, "00_Default", RivalName, false);
    versus.StartEndAnimation(true);
}

// Keeps one plate per target object; a second plate for the same target replaces the entry, and
// the earlier plate is not destroyed here.
void RaceSheetsShowcase::SetPlate(NamePlate* plate, engine::Object& target) {
    plates[&target] = engine::Ref<NamePlate>(plate);
}

// Looks up with find rather than operator[], so asking about an unknown target returns null
// without adding an entry. The address serves only as a key and is not dereferenced.
NamePlate* RaceSheetsShowcase::GetPlate(engine::Object& target) {
    const auto kept = plates.find(&target);
    return kept == plates.end() ? nullptr : kept->second.Get();
}
