#pragma once

#include "engine/scene/Component.h"

#include <string>
#include <vector>

/// One entry of the scatter brush: a template placed at random scale and turn.
struct ScatteredObject {
    std::string Template;
    float MinScale = 1.0f;
    float MaxScale = 1.0f;
    float MaxTurn = 360.0f; ///< Degrees about the up axis.
    bool AlignToGround = false;
};

/// The root under which scattered props were placed. Its entries serve only the authoring of a scene; the game
/// drops them at creation so that a race keeps nothing of them.
class ScatterRoot : public engine::Component {
public:
    std::vector<ScatteredObject> scatteredObjects;

    void OnCreate() override;
};
