#pragma once

#include "core/LoadingUI.h"
#include "engine/scene/Component.h"

#include <memory>
#include <vector>

class RaceDefinition;

/// The prescribed races of a race scene, in the order the modes count them.
class ZoneRacePool : public engine::Component {
public:
    std::vector<std::shared_ptr<RaceDefinition>> Definitions;

    /// The id-th (from 0) prescribed race of the mode; none when the pool holds fewer.
    const RaceDefinition* GetDefinition(LoadingUI::GameMode mode, int id) const;
};
