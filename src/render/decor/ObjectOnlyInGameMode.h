#pragma once

#include "core/LoadingUI.h"
#include "engine/scene/Component.h"

/// Keeps its object only in races of one game mode (and, for challenges, one kind of challenge): a bowling lane's
/// pins in bowling challenges, a league banner in league races.
class ObjectOnlyInGameMode : public engine::Component {
public:
    LoadingUI::GameMode Mode = LoadingUI::GameMode::NORMAL;
    LoadingUI::GameSubmode SubMode = LoadingUI::GameSubmode::VSCHALLENGE; ///< Read in challenge races only.

    /// Whether the object belongs to the race being loaded.
    bool Belongs() const;

    void OnCreate() override;
};
