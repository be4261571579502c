#pragma once

#include "engine/assets/Asset.h"
#include "engine/math/Color.h"
#include "model/UserAdditionalData.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Image;
class Object;
struct Sprite;
class Text;
} // namespace engine

class Card;
class SpriteSet;

/// The versus screen, the overlay that frames a race at both ends. Before the start it shows the player's car on
/// the left and the opponent's on the right while the opponent is found and loaded, and its animation holds the
/// countdown (the HUD's gates read its states). After the finish it shows both cars again with their times and
/// plates, what the race collected, the challenge score and a win or loss title. The race controller, the finish
/// line and the result screen drive it; it drives nothing of the race.
///
/// Its animator takes the triggers "VS", "Found", "FoundLate" and "End" and passes through the states "Initing",
/// "Start", "Searching", "Found" and "Finished"; at rest it is invisible and takes no taps.
class CoreVSUI : public ui::MPBehaviour<> {
public:
    ui::Singleton<CoreVSUI> Singleton{*this};

    engine::Asset<SpriteSet> RarityVSBGs; ///< Panel backgrounds by rarity name.
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Text> TitleText;             ///< The zone's name, or the game's in a Deadline run.
    engine::Ref<engine::Text> SubTitleText;          ///< The game's name.
    engine::Ref<engine::Object> PlayerPlateParent;   ///< Where the HUD makes the player's name plate.
    engine::Ref<engine::Object> OpponentPlateParent; ///< Where the HUD makes the opponent's.

    // The left panel: the player before the race, the winner after it.
    engine::Ref<engine::Image> Car1BG;
    engine::Ref<engine::Image> Car1Icon;
    std::vector<engine::Ref<engine::Image>> Car1TypeIcon;
    std::vector<engine::Ref<engine::Text>> Car1LevelText;
    engine::Ref<engine::Object> Car1PlateParent;    ///< The plate's place while the cars face each other.
    engine::Ref<engine::Object> Car1EndPlateParent; ///< The plate's place after the finish.
    engine::Ref<engine::Text> Car1TimeText;
    engine::Ref<engine::Object> Car1Parts;
    std::vector<engine::Ref<engine::Image>> Car1PartBGs;
    std::vector<engine::Ref<engine::Image>> Car1PartIcons;

    // The right panel: the opponent before the race, the loser after it.
    engine::Ref<engine::Image> Car2BG;
    engine::Ref<engine::Image> Car2Icon;
    std::vector<engine::Ref<engine::Image>> Car2TypeIcon;
    std::vector<engine::Ref<engine::Text>> Car2LevelText;
    engine::Ref<engine::Object> Car2PlateParent;
    engine::Ref<engine::Object> Car2EndPlateParent;
    engine::Ref<engine::Text> Car2TimeText;
    engine::Ref<engine::Object> Car2Parts;
    std::vector<engine::Ref<engine::Image>> Car2PartBGs;
    std::vector<engine::Ref<engine::Image>> Car2PartIcons;
    std::vector<engine::Ref<engine::Object>> Car2ResultGroup; ///< Shown only while the right panel has a car.

    // What the race collected: at most two amounts.
    engine::Ref<engine::Object> CollectedGroup;
    std::vector<engine::Ref<engine::Object>> Collected1Item;
    engine::Ref<engine::Text> Collected1Text;
    engine::Ref<engine::Image> Collected1Icon;
    std::vector<engine::Ref<engine::Object>> Collected2Item;
    engine::Ref<engine::Text> Collected2Text;
    engine::Ref<engine::Image> Collected2Icon;
    engine::Asset<engine::Sprite> SCIcon;
    engine::Asset<engine::Sprite> HCIcon;
    engine::Asset<engine::Sprite> RingIcon;
    engine::Asset<engine::Sprite> SpintokenIcon;

    // The challenge score badge.
    engine::Ref<engine::Object> ChallengeGroup;
    engine::Ref<engine::Image> StyleBadge;
    engine::Ref<engine::Image> BowlingBadge;
    engine::Ref<engine::Text> ChallengeCurrent;
    engine::Ref<engine::Text> ChallengeRequirement;

    // The end title.
    engine::Ref<engine::Image> TitleImage;
    engine::Asset<engine::Sprite> TitleNormal;
    engine::Asset<engine::Sprite> TitleLoss;
    std::vector<engine::Ref<engine::Image>> Decorations;
    engine::Color DecorationsNormal{1, 1, 1, 1};
    engine::Color DecorationsLoss{1, 1, 1, 1};

    /// Game time in seconds at which the versus part started.
    float VSstartTime = 0;
    /// The right panel holds a car: the end shows both panels, else the player's alone in the middle.
    bool HasOpponent = false;

    /// Titles from the texts; both race times emptied.
    void OnCreate() override;

    /// Shows the overlay and starts the search for an opponent, with the player's car on the left.
    void StartVSAnimation();
    /// The opponent and both name plates are loaded: "FoundLate" once the search took longer than the settings'
    /// `VSScreenLateTime`, else "Found".
    void SetFound();
    /// Fills the left panel; no card clears it. An empty `time` keeps the time shown before.
    void Bind1Car(const std::shared_ptr<Card>& card, const std::optional<UserAdditionalData>& appearance,
                  const std::string& time);
    /// Fills the right panel, as `Bind1Car`, and shows `Car2ResultGroup` exactly when there is a card.
    void Bind2Car(const std::shared_ptr<Card>& card, const std::optional<UserAdditionalData>& appearance,
                  const std::string& time);
    /// Shows the end part with the win or loss title, from whichever state the overlay was in; without an
    /// opponent the player's panel stands alone in the middle.
    void StartEndAnimation(bool win);
    /// Shows at most two collected amounts: coins before rings, gems before spin tokens.
    void BindCollected(int sc, int hc, int rings, int spintokens);
    /// Shows the challenge's badge, target and score, or hides the badge outside scored challenges.
    void BindChallenge();
    /// Hides the overlay.
    void Hide();

    // Animation events.
    /// Moves the HUD's name plates into the two panels, each keeping its local placement.
    void MovePlatesToVS();
    /// A plain vibration when the player allows them.
    void Vibrate();

private:
    struct Side;
    Side Left();
    Side Right();
    void BindCar(const Side& side, const std::shared_ptr<Card>& card,
                 const std::optional<UserAdditionalData>& appearance, const std::string& time);
    void SetTitle(bool win);
};
