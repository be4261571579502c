#pragma once

#include "engine/scene/Ref.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <memory>
#include <vector>

class Card;
class ZoneRace;

/// The car selection screen of a race scene, reached as the one live instance.
class CoreCarSelectionUI : public ui::MPBehaviour<> {
public:
    ui::Singleton<CoreCarSelectionUI> Singleton{*this};

    /// The player has left car selection and the race is under way.
    bool Ready = false;
    /// The cars offered, in the order shown; the first is chosen until the player picks another.
    std::vector<std::shared_ptr<Card>> cars;
    /// The scene's race controller. Optional.
    engine::Ref<ZoneRace> zoneRace;
};
