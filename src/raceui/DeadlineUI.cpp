#include "raceui/DeadlineUI.h"

#include "engine/reflect/Reflect.h"
#include "model/Card.h"
#include "profile/GamePlayer.h"

COMPONENT(DeadlineUI, BASE(ui::MPBehaviour<>));

void DeadlineUI::OnCreate() {
    MPBehaviour::OnCreate();
    IsReady = false;
}

void DeadlineUI::Select(std::shared_ptr<Card> card) {
    SelectedCar = std::move(card);
    IsReady = true;
}
