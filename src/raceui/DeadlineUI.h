#pragma once

#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <memory>

class Card;

/// The Deadline lineup: before each car of a Deadline run the player picks the next car from it. The race
/// controller shows it, waits for `IsReady` and races `SelectedCar`. It starts hidden.
class DeadlineUI : public ui::MPBehaviour<GamePlayer> {
public:
    ui::Singleton<DeadlineUI> Singleton{*this, false, true};

    /// A car has been picked; the controller clears it each time it shows the lineup again.
    bool IsReady = false;
    std::shared_ptr<Card> SelectedCar; ///< The car picked last.

    void OnCreate() override;
    /// Picks the car to race next.
    void Select(std::shared_ptr<Card> card);
};
