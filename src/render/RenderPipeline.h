#pragma once

#include <string>

/// A set of render settings the game switches to as a whole: the low-end devices' cheaper drawing. A settings asset
/// under `assets/settings/`.
class RenderPipeline {
public:
    std::string Name;
    bool Shadows = true;
    int ShadowMapSize = 1024;  ///< Pixels a side.
    int SampleCount = 1;       ///< 1, or 4 for smooth edges.
    float RenderScale = 1.0f;  ///< Fraction of the screen's resolution the 3D cameras draw at.
    float ShadowDistance = 60; ///< Metres.

    /// Makes this the pipeline in use: the renderer draws with its settings from the next frame.
    void Apply() const;
    /// The name of the pipeline in use; "Default" until one is applied.
    static std::string InUseName();
};
