#pragma once

#include "engine/scene/Component.h"

/// Marks a car whose meshes may be drawn together. The renderer batches by material on its own, so the mark only
/// switches itself off; the garage preview and the decorative cars remove it.
class CarBatching : public engine::Component {
public:
    void OnCreate() override;
    /// Called by the car's set-up; the renderer's batching needs nothing from it.
    void Apply();
};
