#pragma once

#include "engine/assets/Asset.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/scene/Ref.h"
#include "race/replay/CarRecordSave.h"
#include "ui/MPBehaviour.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace engine {
class Material;
class Object;
} // namespace engine

class TrackWaypoint;
class ZoneRace;
class ZoneTrackProps;

/// A point on one of a track's paths: parameter `t` from 0 (first waypoint) to 1 (last) on path `idx` of
/// `Track::allPaths` (0 is the main path). A negative `idx` means no point; (0, -1) stands for "no estimation yet".
struct ZPathPoint {
    float t;
    int32_t idx;

    constexpr ZPathPoint(float t = 0, int32_t idx = -1) : t(t), idx(idx) {}
    bool operator==(const ZPathPoint&) const = default;
};

/// One drivable course of a race scene. Its child objects carry `TrackWaypoint`s; from them the track builds a main
/// path and one path per branch, each a Catmull-Rom spline through the waypoints, plus a table of lookup points about
/// every 10 m so that any world position turns quickly into the nearest `ZPathPoint`. Everything that follows the
/// course (cars, computer driver, camera, traffic, collectibles, finish line, moving scenery) works in path
/// parameters of this class, so the parameterisation is part of the replay format: t is spread evenly over the
/// waypoint intervals, not over distance, and changing that changes every stored race.
///
/// `Generate` builds the paths for a race and chooses the race section (`StartT` to `EndT`); `GenerateSimple` only
/// builds the paths, for scenery that moves along a track.
class Track : public ui::MPBehaviour<> {
public:
    /// A path as its control points: the waypoint values with one extra point before and after (see `MakePath`).
    /// Shared and never changed once built, so that `ReverseLoopPointCache` can key on the array itself.
    using PathArray = std::shared_ptr<const std::vector<engine::Vec3>>;

    /// One entry of the lookup table: a point on a path and where it lies.
    struct LookUpPoint {
        engine::Vec3 key;
        ZPathPoint value;
    };

    // ---- Set per track in the scene ----

    bool CarFlippedControls = false;               ///< Copied into the car's flipped-controls flag at set-up.
    bool DebugGeneration = false;                  ///< Debug drawing only.
    float DebugRoadWidth = 10;                     ///< Metres; width of the debug road lines.
    float DebugDrivableWidth = 20;                 ///< Metres; width of the debug drivable-area lines.
    engine::Asset<engine::Material> DebugMaterial; ///< Debug drawing only.
    engine::Color DebugLineColor{1, 0, 1, 1};      ///< Debug drawing only.
    /// Segments that may follow this one when a course is joined from segments; empty for the last piece.
    std::vector<engine::Ref<Track>> SplitsTo;
    float SegmentChance = 1;               ///< Weight of this segment when the first segment is drawn.
    engine::Ref<Track> AITRackOverride;    ///< Optional: the course the computer driver follows instead.
    bool LimitCameraAngleAtStart = true;   ///< Walk the start back until the course heads close to world forward.
    bool Loop = false;                     ///< Closed circuit raced in laps.
    bool HasStrongCameraRotation = false;  ///< Strongly turning course: camera uses angles, props sit on the ground.
    bool StartingBoost = false;            ///< The zone's start boosts are shown.
    bool OpenRide = false;                 ///< Free-ride course: upright end prop, end trigger keeps its scale.
    float Gravity = 0;                     ///< When above 0, extra downward force of the driving model.
    int32_t LapsMin = 2;                   ///< Fewest laps drawn on a loop.
    int32_t LapsMax = 10;                  ///< Most laps drawn on a loop (inclusive).
    engine::Vec3 EndTriggerScale{1, 1, 1}; ///< Local scale of the finish trigger unless `OpenRide`.
    bool ShowLine = false;                 ///< Debug line view only.
    /// Upload hints of the league replay raced on this track; none against any other opponent. The finish picks
    /// the player's upload slot from them.
    std::shared_ptr<CarRecordSave::CarRecordUploadInfo> UploadInfo;

    // ---- Built at run time ----

    /// Every waypoint below the track in hierarchy order (parents before children, siblings in order).
    std::vector<engine::Ref<TrackWaypoint>> waypoints;
    std::vector<PathArray> allPaths;         ///< Position paths; 0 is the main path, then one per branch.
    std::vector<PathArray> allPathsSpecial;  ///< Camera paths of (distance offset, angle offset, 0), same indices.
    std::vector<float> allPathLengths;       ///< Metres, same indices as `allPaths`.
    float PathLength = 0;                    ///< Metres; the longest path (in practice the main path).
    float StartT = 0;                        ///< Start of the race section on the main path.
    float EndT = 1;                          ///< End of the race section on the main path.
    std::vector<LookUpPoint> allPathsLookUp; ///< Lookup points of all paths, path 0 first.
    float ZtoPathStepSize = 0;               ///< Parameter spacing of the last path's lookup points.
    /// For every path array ever built, the plain waypoint values it was built from. Only grows.
    std::map<PathArray, std::vector<engine::Vec3>> ReverseLoopPointCache;
    int32_t precision = 32;            ///< Refinement steps of `EstimatePoint` and of each camera search.
    ZPathPoint lastEstimation{0, -1};  ///< Result of the last `EstimatePoint`, whoever asked.
    std::vector<ZPathPoint> possible;  ///< Scratch: best lookup point per path; empty until needed.
    std::vector<float> possibleMinDif; ///< Scratch: its biased squared distance.
    int32_t possibles = 0;             ///< Entries in use in the two scratch arrays.

    Track();
    ~Track() override;

    // ---- Paths (built by `Generate` or `GenerateSimple`) ----

    /// Collects the waypoints below the track, wraps their camera angles into -180..180 and points them at this track.
    void LoadWaypoints();
    /// Builds the main path and the branch paths from `waypoints`: positions, or camera values when `specials`.
    /// When `splitAreas` is given, appends the stretches of the main path where a race may neither start nor end.
    std::vector<PathArray> GetPaths(std::vector<engine::Vec2>* splitAreas, bool specials);

    /// The nearest point on any path; kept in `lastEstimation`. Before the first build: (0, 0).
    ZPathPoint EstimatePoint(engine::Vec3 position);
    /// Forgets the last estimation (a restarting car calls it).
    void ResetEstimations();
    /// The point at `lastEstimation`; none before an estimation or without paths.
    std::optional<engine::Vec3> LastEstimatedPosition() const;
    /// Offsets are in path parameter: 5 m ahead is 5 / `PathLength`. Zero vector for a point with no path.
    engine::Vec3 GetPathPoint(ZPathPoint point, float offset = 0) const;
    engine::Vec3 GetPathTangent(ZPathPoint point, float offset = 0) const;
    /// (camera distance offset, camera angle offset in degrees, 0) at the point; the angle takes the shorter way.
    engine::Vec3 GetPathPointSpecial(ZPathPoint point, float offset = 0) const;
    /// Sideways camera offset ahead of `lastEstimation`, limited to +-`maxCameraOffset`; 0 before an estimation.
    /// `debug`, when given, is moved to the point the offset was taken from.
    float GetCameraOffset(float maxCameraOffset, bool flipped, float cameraLookAhead, float cameraSearchAhead,
                          const engine::Object& camParent, engine::Object* debug = nullptr);

    /// x^2 + z^2 + 6 y^2: a path at the position's own height wins over one passing above or below.
    static float BiasedSqrMagnitude(engine::Vec3 v);

    // ---- Race section ----

    /// Builds the paths, draws the race section from the engine's random generator (seeded by the caller) and, with
    /// a race, places the zone's start and end props. Given `startT`/`endT` replace the drawn ones.
    void Generate(ZoneRace* race = nullptr, std::optional<float> startT = std::nullopt,
                  std::optional<float> endT = std::nullopt);
    /// Builds only the paths and the lookup table: no camera paths, no section, no random draws.
    void GenerateSimple();
    /// A start in min..max that lands at the very ends more often; minDist/maxDist are length fractions.
    static float CorrectedRandom(float min, float max, float minDist, float maxDist);

    // ---- Path mathematics ----

    /// The control points of a path through `values`: one mirrored point added at each end, or, when the first and
    /// last values coincide, the neighbours across the join, so that a closed path runs smoothly through it.
    static std::vector<engine::Vec3> MakePath(const std::vector<engine::Vec3>& values);
    /// Uniform Catmull-Rom point at t (clamped) of a control-point array.
    static engine::Vec3 PointOnPath(const std::vector<engine::Vec3>& path, float t);
    /// The lines the makers' view draws: per path about ten samples per waypoint, then (with `ShowLine`) the path's
    /// own points backwards; none for a track without waypoints.
    std::optional<std::vector<std::vector<engine::Vec3>>> GetDebugLines();
    /// Metres along a control-point array, summed over 20 samples per control point.
    static float PathLengthOf(const std::vector<engine::Vec3>& path);

private:
    /// Main-path parameter, in waypoint intervals, kept clear on each side of a waypoint a race may not start at.
    static constexpr float InvalidStartMargin = 0.6f;
    /// A loop is raced from a turned path; its lookup points lie closer, about every 2.5 m.
    static constexpr int LoopLookUpPointsPerTenMetres = 4;

    PathArray RegisterPath(const std::vector<engine::Vec3>& values);
    /// Measures every path, then lays the lookup table out with `stepsPerTenMetres` points per 10 m.
    void BuildPaths();
    void BuildLookUp(int stepsPerTenMetres);
    /// Turns the main position and camera paths of a loop so that they begin at `start`.
    void TurnLoopToStart(float start);
    /// Seats the zone's start and end props on the section and sets the finish up for a loop or a sprint.
    void PlaceProps(ZoneRace& race, float start, float end);
    /// Shows the finish line's parts that fit a loop or a sprint, and sizes its trigger.
    void PrepareFinishLine(ZoneTrackProps& props);
    /// Walks a start back while the course there heads further than `maxEndCameraAngle` from world forward.
    float LimitStartHeading(float start) const;
    float RefineOnPath(int pathIndex, engine::Vec3 position, float t, float bestDistance) const;
};
