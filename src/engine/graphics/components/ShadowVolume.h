#pragma once

#include "engine/graphics/RenderCamera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

/// How the sun's shadow map is fitted to the view of the camera on the same object (see `ShadowFit`). Another
/// volume set as `ReplacementVolume` is used in its place, so a camera that shows a borrowed pose for a while (a
/// preview) can borrow that pose's shadow fit too.
class ShadowVolume : public Component {
public:
    Ref<ShadowVolume> ReplacementVolume; ///< Optional: used instead of this one.
    float DistanceOffset = 0.0f;
    float FovModifier = 1.0f;
    float NearBottom = 0.0f;
    float FarTop = 0.0f;
    int Resolution = 0;
    Vec2 Oblique{0.0f};

    /// This volume's fit, or its replacement's (one step: a replacement's own replacement is not followed).
    ShadowFit Fit() const;
};

} // namespace engine
