#pragma once

#include "engine/scene/Component.h"

/// Marks the scenery below it as never moving, when it is created: every active object, itself included, except
/// those with a rigid body, which the physics moves.
class SetToStatic : public engine::Component {
public:
    void OnCreate() override;

    /// Marks them now; returns how many were marked.
    int Mark();
};
