#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <vector>

class LoopMovement;

/// Keeps the movers below it switched on only near the camera: within the shadow distance, widened by an offset.
class ShadowDistanceEnabler : public engine::Component {
public:
    float ShadowDistanceOffset = 0.0f; ///< Metres.

    std::vector<engine::Ref<LoopMovement>> movs;

    void OnActivate() override;
    void OnFrame() override;
};
