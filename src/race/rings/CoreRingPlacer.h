#pragma once

#include "core/MainCameraChangable.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine {
class VisibilityGroup;
struct BoundingSphere;
struct VisibilityEvent;
} // namespace engine
class CoreRing;
class Track;

/// Lays the collectibles of a race out once, in small groups along a ring path that runs beside the drive track,
/// shows each only while it is in the main camera's view, and tells the HUD which counter to show. The group
/// sizes and places come from the race's seed, so every player meets the same groups; whether an item is a coin,
/// a gem or the spin token is drawn from the hub's own generator and may differ between runs.
class CoreRingPlacer : public engine::Component, public MainCameraChangable {
public:
    engine::Ref<CoreRing> CashTemplate;
    engine::Ref<CoreRing> GemTemplate;
    engine::Ref<CoreRing> SpintokenTemplate;
    std::vector<engine::Ref<Track>> RingPaths; ///< One per track of the race controller's `Tracks`, same order.
    std::vector<engine::Ref<Track>> Segments;  ///< One per segment of the race controller's `Segments`.
    int32_t AverageGroupSize = 5;
    int32_t DeviationGroupSize = 2;
    float RingOffset = 3;          ///< Metres between the collectibles of a group.
    float RingRotationOffset = 15; ///< Degrees of spin phase from one collectible to the next.
    float CountModifier = 1;       ///< Factor on the requested count.
    /// Metres past the race section's start of the coins a tutorial race lays on the middle of its ring path,
    /// where the driving line runs: it draws none of its own, and pays only what its scene places.
    std::vector<float> SceneCoins;

    std::vector<engine::Ref<CoreRing>> Rings; ///< The placed collectibles, in placement order.

    CoreRingPlacer();
    ~CoreRingPlacer() override;

    /// Lays out `count` collectibles on the ring path of track `trackNum` (or, when it is negative, on the ring
    /// path joined from `segments`) over the race section of `driveTrack`.
    void Generate(int32_t trackNum, const engine::Ref<Track>& driveTrack, int32_t count,
                  const std::optional<std::vector<int32_t>>& segments = std::nullopt);
    void MainCameraChanged(engine::Camera* camera) override;
    void StateChangedMethod(const engine::VisibilityEvent& event);

    void OnLateFrame() override;
    void OnRemoved() override;

    /// Sizes of the groups for `count` collectibles, drawn from the engine's generator.
    std::vector<int32_t> DrawGroupSizes(int32_t count) const {
        return DrawGroupSizes(count, AverageGroupSize, DeviationGroupSize);
    }
    static std::vector<int32_t> DrawGroupSizes(int32_t count, int32_t average, int32_t deviation);

private:
    void Clear();
    Track* RingPathFor(int32_t trackNum, const std::optional<std::vector<int32_t>>& segments);
    engine::BoundingSphere Place(CoreRing& prototype, engine::Vec3 position, float phase);
    void LaySceneCoins(int32_t trackNum, const engine::Ref<Track>& driveTrack,
                       const std::optional<std::vector<int32_t>>& segments);
    /// Shows the placed collectibles only while the main camera sees them.
    void StartCulling();
    void FinishCulling(std::vector<engine::BoundingSphere> spheres);
    /// The replay viewer's show layouts put plain coins round each placed one; they are never culled.
    void PlaceShowCoins(engine::Vec3 around);
    void PlaceShowCoin(engine::Vec3 position);
    int32_t coinMode = 0; ///< The replay viewer's layout for this race; 0 outside the viewer.

    std::unique_ptr<engine::VisibilityGroup> cull;
    std::vector<engine::Ref<engine::Object>> showCoins; ///< The replay viewer's extra coins.
    engine::Ref<Track> joinedPath; ///< The ring path joined from segments for this race; the next one replaces it.
    bool listening = false;
};
