#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

/// A coloured marker around a light probe tool: the ambient light arriving from its direction.
class LightProbeLight : public engine::Component {
public:
    engine::Color Color = engine::Color::White();
    float Intensity = 1.0f;
};
