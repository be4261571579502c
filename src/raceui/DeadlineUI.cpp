/*
 * Draws the choice of cars for a Deadline run and records the player's pick. Assign makes sure the
 * profile has a run, draws repeatably from its seed, fills the tiles and the player's row, and
 * then puts the shared random state back. Select stores the car and raises IsReady.
 */
#include "raceui/DeadlineUI.h"

#include "core/GameNeighbours.h"
#include "core/LoadingUI.h"
#include "engine/math/Random.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "model/Card.h"
#include "model/DeadlineState.h"
#include "profile/GamePlayer.h"
#include "race/replay/CarRecordSave.h"
#include "raceui/CarSelectionItem.h"
#include "raceui/DeadlinePlayerUI.h"

#include <algorithm>

COMPONENT(DeadlineUI, BASE(ui::MPBehaviour<>),
          FIELDS(CarChoices, OPTIONAL(ReplayGroup), OPTIONAL(ProcessingGroup), OPTIONAL(CarsGroup),
                 OPTIONAL(PlayersGroup), OPTIONAL(players)),
          HANDLERS(Back));

namespace {

// Returns true only when it added a run, which is what makes Assign notify of a change.
bool EnsureRun(GamePlayer& profile) {
    if (!profile.Deadlines.empty()) return false;
    profile.Deadlines.push_back(std::make_shared<DeadlineState>(DeadlineState::Generate()));
    return true;
}

/// The owned cars not yet driven in `run`, thinned at random to the lineup's size.
std::vector<std::shared_ptr<Card>> DrawOffer(const GamePlayer& profile, const DeadlineState& run) {
    std::vector<std::shared_ptr<Card>> candidates;
    for (const std::shared_ptr<Card>& card : profile.OwnedCards) {
        if (!card) continue;
        if (std::find(run.UsedCards.begin(), run.UsedCards.end(), card->type) == run.UsedCards.end())
            candidates.push_back(card);
    }
    // Five candidates take two draws, the first from 0 to 4. Three or fewer take none. The result
    // depends on the order of OwnedCards as well as on the seed.
    while (candidates.size() > DeadlineUI::OfferedCars) {
        const int32_t drop = engine::Random::Range(0, int32_t(candidates.size()));
        candidates.erase(candidates.begin() + drop);
    }
    return candidates;
}

} // namespace

void DeadlineUI::OnCreate() {
    MPBehaviour::OnCreate();
    GetObject().SetActive(false);
    IsReady = false;
}

void DeadlineUI::Assign(std::shared_ptr<GamePlayer> profile) {
    MPBehaviour<GamePlayer>::Assign(profile);
    if (!profile) return;
    const bool changed = EnsureRun(*profile);
    const std::shared_ptr<DeadlineState> run = profile->Deadlines.front();
    if (!run) return;

    // The offer is drawn from the run's own seed, so it stays the same on every redraw and after a restart of the
    // game; the shared sequence the rest of the game draws from is left where it was.
    const engine::RandomState::State outside = engine::Random::GetState();
    // Keeps the low 32 bits of the ID: 4294967301 gives the seed 5.
    engine::Random::Seed(int32_t(uint32_t(uint64_t(run->ID) & 0xFFFFFFFFu)));
    // One draw is discarded per stage, so each stage starts at a different place in the run's
    // sequence.
    for (int32_t stage = 0; stage < run->Stage; ++stage)
        engine::Random::Range(0.0f, 1.0f);
    const std::vector<std::shared_ptr<Card>> offer = DrawOffer(*profile, *run);

    for (size_t i = 0; i < CarChoices.size(); ++i) {
        CarSelectionItem* tile = CarChoices[i].Get();
        if (!tile) continue;
        // With two cars on offer a third tile is hidden.
        tile->GetObject().SetActive(i < offer.size());
        if (i < offer.size()) tile->Assign(offer[i]);
    }
    auto me = std::make_shared<CarRecordSave>();
    me->plate = profile->Plate;
    me->playerName = profile->Name;
    AssignSubArray<CarRecordSave, DeadlinePlayerUI>({ui::Bound<CarRecordSave>(me)}, players, 0);

    // There is no return between saving the state and this line; an early exit added there would
    // have to restore it too.
    engine::Random::SetState(outside);
    if (engine::Object* replays = ReplayGroup.Get()) replays->SetActive(false);
    // Comes last, so listeners find the lineup filled and the shared random sequence restored.
    if (changed) NotifyChange(profile);
}

void DeadlineUI::Select(std::shared_ptr<Card> card) {
    // Stored before IsReady is raised, so whoever waits on the flag finds the new car.
    SelectedCar = std::move(card);
    IsReady = true;
}

void DeadlineUI::Back() {
    neighbours::StopAllAnimationChains();
    LoadingUI::LoadLevel(LoadingUI::MetaScene);
}
