#pragma once

#include "engine/canvas/Graphic.h"

/// Mirrors a graphic about its pivot, across or up and down: one arrow sprite serves both directions.
class FlipEffect : public engine::Component, public engine::MeshEffect {
public:
    bool Vertical = false;
    bool Horizontal = false;

    void OnMeshRebuild(engine::VertexList& mesh) override;
};
