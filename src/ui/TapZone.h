#pragma once

#include "engine/canvas/Graphic.h"

/// An invisible touch area behind a control: it keeps full size while the control shrinks under the finger, so a
/// press near the edge does not slip off.
class TapZone : public engine::Graphic {
public:
    /// Stretches the zone over its parent and puts it behind the parent's other children.
    void SetUpRectTransform();
    /// Grows the zone by 1 / scaleRatio while pressed, so that its size on screen stays the same.
    void SetPressed(bool pressed, float scaleRatio);

protected:
    void OnBuildMesh(engine::VertexList& mesh) override { mesh.Clear(); }
};
