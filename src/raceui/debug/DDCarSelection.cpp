/*
 * Lists cards for picking a race car and restarts the race with the one tapped. Activating the
 * picker makes sure the balance table is loaded, builds the cards from it and hands them to the
 * tiles in order. A tapped tile writes its card's type and level into the race singleton, restarts
 * the race and hides the picker. The picker, the race and the result screen find each other
 * through their singletons, so a scene may lack the race or the result screen.
 */
#include "raceui/debug/DDCarSelection.h"

#include "core/Game.h"
#include "core/GameNeighbours.h"
#include "engine/animation/Animator.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "model/MetaGame.h"
#include "race/ZoneRace.h"
#include "race/track/ZoneTrackProps.h"
#include "raceui/CoreResultUI.h"

#include <boost/describe/enum_to_string.hpp>

COMPONENT(DDCarSelection, BASE(ui::MPBehaviour<>), FIELDS(OPTIONAL(items)));
COMPONENT(DDSelectCar, BASE(ui::MPBehaviour<>), FIELDS(text), HANDLERS(OnTap));

using schema::MetaGame;

// The cards come in pairs in enum order: the car with value 3 has its level 1 card at index 6 and
// its top-level card at index 7. The table's `_Cards` is dereferenced unchecked, so the caller
// tests it first.
std::vector<std::shared_ptr<Card>> DDCarSelection::ListCards(const MetaGame& table) {
    std::vector<std::shared_ptr<Card>> cards;
    for (int32_t car = 0; car <= int32_t(MetaGame::COMINGSOON); ++car) {
        const MetaGame::ECard type = MetaGame::ECard(car);
        auto first = std::make_shared<Card>(type, table);
        first->level = 1;
        auto top = std::make_shared<Card>(type, table);
        top->level = int32_t(table._Cards->GetCardSafe(type).Levels);
        cards.push_back(first);
        cards.push_back(top);
    }
    return cards;
}

void DDCarSelection::OnFirstFrame() {
    GetObject().SetActive(false);
}

// The list is rebuilt at each activation, and without a table the tiles keep what they had.
void DDCarSelection::OnActivate() {
    if (!Game::metaGame) Game::metaGame = neighbours::LoadBalanceTable();
    if (!Game::metaGame || !Game::metaGame->_Cards) return;
    const std::vector<std::shared_ptr<Card>> cards = ListCards(*Game::metaGame);
    std::vector<ui::Bound<Card>> values(cards.begin(), cards.end());
    AssignSubArray<Card, DDSelectCar>(values, items, 0);
}

void DDSelectCar::Assign(std::shared_ptr<Card> card) {
    MPBehaviour::Assign(card);
    if (!card) return;
    if (engine::Text* label = text.Get())
        label->SetText(boost::describe::enum_to_string(card->type, "?") + std::string(" Level ") +
                       std::to_string(card->level));
}

void DDSelectCar::OnTap() {
    const std::shared_ptr<Card> card = AssignedTo();
    if (!card) return;
    ui::Singleton<CoreResultUI>::DoIfNotNull([](CoreResultUI& result) { result.GetObject().SetActive(false); });
    ZoneRace* race = ui::Singleton<ZoneRace>::Instance().Get();
    if (race) {
        // The car and its level are set before the restart, so that the restarted race can read
        // them.
        race->DebugCar = card->type;
        race->DebugCarLevel = card->level;
        race->Restart();
    }
    ui::Singleton<DDCarSelection>::DoIfNotNull([](DDCarSelection& picker) { picker.GetObject().SetActive(false); });
    if (!race) return;
    race->ShowDrivingUI(true, true);
    if (ZoneTrackProps* props = race->Props.Get())
        if (engine::Animator* countdown = props->CountDown.Get()) {
            countdown->Rebind();
            countdown->SetTrigger("Start");
        }
}
