#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "model/MetaGame.h"
#include "model/UserAdditionalData.h"

#include <cstdint>

class SkyboxSetter;

/// The tutorial race's cars and light, on the race controller's object of the tutorial scene: the player drives a
/// given car against a computer driver in a given car, before any card is owned.
class TutorialSettings : public engine::Component {
public:
    schema::MetaGame::ECard PlayerCar = schema::MetaGame::ROOKIE;
    int32_t PlayerCarLevel = 1;
    UserAdditionalData PlayerUAD;
    schema::MetaGame::ECard OpponentCar = schema::MetaGame::ROOKIE;
    int32_t OpponentCarLevel = 1;
    UserAdditionalData OpponentUAD;
    engine::Ref<SkyboxSetter> Lighting; ///< Optional: the light of the tutorial; unset, it is drawn as in any race.
};
