#pragma once

#include "engine/canvas/Graphic.h"

#include <limits>
#include <vector>

/// Where flying icons land on a currency display: a graphic, hidden until an icon lands, that draws one scaled,
/// fading copy of itself per pending pulse.
class SinkEffect : public engine::Component, public engine::MeshEffect {
public:
    /// Seconds of one pulse: the length of the settings curve `SinkEffectScale` at the latest bump.
    float scaleTime = 1;
    /// Game time of the latest bump.
    float LastBump = std::numeric_limits<float>::lowest();
    engine::RoutineHandle Processing;
    /// Seconds left of each pending pulse, oldest first.
    std::vector<float> times;

    /// A bump during the first tenth of the newest pulse adds no pulse.
    static constexpr float SamePulseShare = 0.9f;
    static constexpr float RingVolume = 0.3f;

    /// One icon has landed.
    void Bump(bool skipSound = false);
    bool Pulsing() const { return !times.empty(); }

    void OnCreate() override;
    void OnDeactivate() override;
    void OnMeshRebuild(engine::VertexList& mesh) override;

private:
    engine::Graphic* GetGraphic() const { return GetComponent<engine::Graphic>(); }
    static engine::Routine Process(engine::Ref<SinkEffect> effect);
};
