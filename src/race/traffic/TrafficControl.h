#pragma once

#include "engine/math/Curve.h"
#include "engine/math/Vector.h"
#include "engine/scene/Ref.h"
#include "race/traffic/TrafficCar.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <cstdint>
#include <vector>

namespace engine {
class Camera;
}
class Track;

/// The traffic of a race: laid out once from the race's seed as a list of places per lane, then moved along the
/// main path at each lane's constant speed as a pure function of the traffic clock. Only the cars near the camera's
/// view are shown, each by an instance from a small pool per car type. The same seed therefore always gives the
/// same traffic, and a replay drives the clock (`startTime`, `CollisionTime`) so that the traffic follows its run.
///
/// Distances and speeds are in metres and metres per second here and turned into path parameter by dividing by
/// the drive track's `PathLength`; they hold in metres only where the waypoints are evenly spaced.
class TrafficControl : public ui::MPBehaviour<> {
public:
    /// One laid-out car.
    class TrafficInfo {
    public:
        float position = 0;   ///< Main-path parameter at traffic time 0.
        int32_t poolIdx = -1; ///< Pool instance showing it; -1 when none.
        int32_t poolType = 0; ///< Index into `TrafficTemplates`.

        TrafficInfo(float position, int32_t poolType, int32_t poolIdx)
            : position(position), poolIdx(poolIdx), poolType(poolType) {}
    };

    ui::Singleton<TrafficControl> Singleton{*this};

    // ---- Set in the zone scene ----

    std::vector<TrafficTemplateColliderType> TrafficTemplates; ///< The car types, each with its variants.
    int32_t PoolCount = 30;                                    ///< Pool instances per car type.
    int32_t lanes = 4;                                         ///< Lane 0 is the leftmost.
    float laneOffset = 9;                                      ///< Metres between lane centres.
    float minLaneSpeed = 10;                                   ///< m/s, before the side bonus.
    float maxLaneSpeed = 12;                                   ///< m/s, before the side bonus.
    float sideLanesSpeedDiff = 2;                              ///< m/s more per lane of distance from the middle.
    float trafficDistanceAtStart = 30;                         ///< Metres after the section start before the first car.
    float minSameLenghtDistance = 35;    ///< Least metres between two cars of one lane. Stored spelling.
    float minNextCarOffset = 15;         ///< Least metres from one car to the next, any lane.
    float maxNextCarOffset = 60;         ///< Most metres from one car to the next.
    engine::Curve LaneSpeedupPerLeague;  ///< Lane speed factor by league index (league races only).
    engine::Curve NextCarOffsetModifier; ///< Gap factor by league index (league races only).

    // ---- Run time ----

    bool Inited = false;
    std::vector<std::vector<engine::Ref<TrafficCar>>> TrafficPool; ///< Per car type, `PoolCount` instances.
    std::vector<std::vector<bool>> TrafficPoolFree;                ///< Per car type and pool index.
    std::vector<std::vector<TrafficInfo>> Traffic;                 ///< Per lane, in placement order.
    std::vector<float> laneSpeed;                                  ///< Per lane: path parameter per second.
    engine::Ref<Track> track;
    engine::Ref<engine::Camera> cam;
    float startTime = 0;     ///< Engine time at which the traffic started moving.
    float CollisionTime = 0; ///< Seconds the traffic clock is held back; the replay playback writes it.
    /// Frames of this race in which a car in view had no free pool instance; the warning is written on the first.
    int32_t OutOfPoolFrames = 0;

    /// Lays the traffic out on `currentTrack`. The race controller seeds the engine's generator first.
    void Init(engine::Ref<Track> currentTrack);
    void OnLateFrame() override;

    /// The main-path parameter of a laid-out car at traffic time `seconds`; on a circuit it comes round again.
    float PositionAt(int32_t lane, const TrafficInfo& car, float seconds) const;

private:
    void BuildPool();
    void LayOut(float speedup, float gapFactor);
    bool InView(engine::Vec3 point) const;
    /// The way a car at main-path parameter `t` faces: along the path, and past its end along its last metre.
    engine::Vec3 DirectionAt(float t) const;
    /// Where a car of `lane` that has driven past a plain course's end, to parameter `t` > 1, is shown.
    engine::Vec3 PlaceBeyondEnd(int32_t lane, float t) const;
    void Show(TrafficCar& car, int32_t lane, float t);
};
