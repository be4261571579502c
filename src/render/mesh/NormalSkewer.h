#pragma once

#include "engine/scene/Component.h"

/// Bends each triangle's normals toward its centre, so that smooth-shaded meshes read as cut facets.
class NormalSkewer : public engine::Component {
public:
    float amount = 0.1f; ///< Blend from each normal toward the offset to its triangle's centre; not clamped.

    void OnCreate() override;
};
