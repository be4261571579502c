#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Track;

/// A point of a `Track`'s course, on a child object of the track at road-centre height. A waypoint below another
/// waypoint belongs to a branch of the course (see `IsSplit`); all others make up the main path. The camera values
/// are carried along the course by the track's camera paths.
class TrackWaypoint : public engine::Component {
public:
    bool InvalidStartingPoint = false; ///< The race must not start or end near this waypoint.
    float CameraDistanceOffset = 0;    ///< Camera distance offset here.
    /// Optional: the centre `AutoRotation` measures from instead of the track's own position.
    engine::Ref<engine::Object> CameraAngleCenterReplacement;
    float CameraAngleOffset = 0; ///< Degrees; wrapped into -180..180 by `Track::LoadWaypoints`.
    /// On the last waypoint of a branch: the main-path waypoint where the branch rejoins.
    engine::Ref<TrackWaypoint> JoinsTo;

    engine::Ref<Track> track; ///< The owning track, set by `Track::LoadWaypoints`; not stored.

    /// Below another waypoint (at any depth, an inactive one counting too): part of a branch.
    bool IsSplit() const;

    /// Designer tool: drops the waypoint onto the "Ground" below it (a ray from 10 m above, 1000 m long).
    void AttachToGround();
    /// Designer tool: the camera angle that faces this waypoint from the track's centre, in degrees.
    float AutoRotation();
};
