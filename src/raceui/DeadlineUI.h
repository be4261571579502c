#pragma once

#include "engine/scene/Ref.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <memory>
#include <vector>

namespace engine {
class Object;
} // namespace engine

class Card;
class CarSelectionItem;
class DeadlinePlayerUI;

/// The Deadline lineup: before each car of a Deadline run the player picks the next car from at most three owned
/// cars not yet driven in the run, drawn from the run's seed so that the offer never changes under the player. The
/// race controller shows it, waits for `IsReady` and races `SelectedCar`. It starts hidden.
class DeadlineUI : public ui::MPBehaviour<GamePlayer> {
public:
    ui::Singleton<DeadlineUI> Singleton{*this, false, true};

    std::vector<engine::Ref<CarSelectionItem>> CarChoices; ///< The offered cars; tiles beyond the offer hide.
    engine::Ref<engine::Object> ReplayGroup;               ///< Hidden on every assignment. Optional.
    engine::Ref<engine::Object> ProcessingGroup;           ///< Optional.
    engine::Ref<engine::Object> CarsGroup;                 ///< Optional.
    engine::Ref<engine::Object> PlayersGroup;              ///< Optional.
    std::vector<engine::Ref<DeadlinePlayerUI>> players;    ///< The player rows.

    /// A car has been picked; the controller clears it each time it shows the lineup again.
    bool IsReady = false;
    std::shared_ptr<Card> SelectedCar; ///< The car picked last.

    void OnCreate() override;
    /// Draws the lineup of the profile's first Deadline run, giving the profile a run when it has none.
    void Assign(std::shared_ptr<GamePlayer> profile) override;
    /// Picks the car to race next.
    void Select(std::shared_ptr<Card> card);
    /// Leaves the run for the main screen.
    void Back();

    /// At most this many cars are offered.
    static constexpr size_t OfferedCars = 3;
};
