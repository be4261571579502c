#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "model/MetaGame.h"

#include <cstdint>
#include <string>

class CoreDrivingUI;
class CoreVSUI;

/// The race screens' showcase scene: the HUD of a league race in full swing over a road, and, one press of Space
/// after another, the versus screen sliding in, searching, finding the opponent, the finish with both times and the
/// coins and gems collected, the same with rings and spin tokens instead, and the HUD of a style challenge and of a
/// bowling challenge. For looking at the screens without driving a race.
class RaceScreensShowcase : public engine::Component {
public:
    engine::Ref<CoreDrivingUI> Hud;
    engine::Ref<CoreVSUI> Versus;
    schema::MetaGame::ECard PlayerCar = schema::MetaGame::ROOKIE;
    std::string PlayerSkin; ///< The player's look of `PlayerCar`; a look that carries the overdrive shows its button.
    int32_t PlayerLevel = 4;
    int32_t PlayerWear = 2; ///< Durability points the player's car has lost.
    schema::MetaGame::ECard OpponentCar = schema::MetaGame::ROOKIE;
    int32_t OpponentLevel = 5;
    std::string OpponentName;
    std::string OpponentPlate;

    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void ShowStep();
    /// The racing HUD as a race of that kind shows it.
    void ShowRacing(bool styleChallenge, bool bowlingChallenge);
    int step = 0;
};
