#pragma once

#include "model/UserAdditionalData.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {
class Animator;
class Object;
class Text;
} // namespace engine

class Card;

/// The versus screen: the two drivers face each other before the countdown of a league race, and the winner's and
/// the loser's panels show their times after the finish. The race controller and the finish line drive it; it
/// drives nothing of the race.
class CoreVSUI : public ui::MPBehaviour<> {
public:
    ui::Singleton<CoreVSUI> Singleton{*this};

    /// States "Initing", "Start", "Searching", "Found", "Finished"; the HUD's gates read them.
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Text> TitleText;            ///< Optional: the zone's name, then the race's outcome.
    engine::Ref<engine::Object> Car1EndPlateParent; ///< Optional: where the winner's name plate goes at the end.
    engine::Ref<engine::Object> Car2EndPlateParent; ///< Optional: the loser's.

    /// What one panel shows: the car's card (none clears the panel), its look and its race time.
    struct Panel {
        std::shared_ptr<Card> card;
        std::optional<UserAdditionalData> appearance;
        std::string time;
    };
    Panel Car1; ///< Left: the player before the race, the winner after it.
    Panel Car2; ///< Right: the opponent before the race, the loser after it.
    /// The outcome the end view shows; none before the player's car has finished.
    std::optional<bool> PlayerWon;

    /// Starts the search for an opponent, once the player has confirmed the car.
    void StartVSAnimation();
    /// The opponent and both name plates are loaded.
    void SetFound();
    void Bind1Car(std::shared_ptr<Card> card, std::optional<UserAdditionalData> appearance, std::string time);
    void Bind2Car(std::shared_ptr<Card> card, std::optional<UserAdditionalData> appearance, std::string time);
    /// Shows the end view when the player's car has finished.
    void StartEndAnimation(bool win);
};
