/*
 * Moves an object every frame, either straight along its own axes or round a track's path,
 * depending on whether a track is set. The first frame records the object's offset from its path
 * point and the pose of the path's object, and FollowPath measures later movement of that object
 * against them.
 */
#include "render/scenery/LoopMovement.h"

#include "engine/animation/Animator.h"
#include "engine/math/Random.h"
#include "engine/math/Rotation.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Time.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

COMPONENT(LoopMovement, FIELDS(speed, time, OPTIONAL(movementTrack)));

void LoopMovement::OnFirstFrame() {
    if (!movementTrack) {
        anim = engine::Ref<engine::Animator>(GetObject().GetComponentInChildren<engine::Animator>());
        return;
    }
    Track& path = *movementTrack;
    path.GenerateSimple();
    zpp = path.EstimatePoint(GetObject().WorldPosition());
    offset = GetObject().WorldPosition() - path.GetPathPoint(zpp, 0.0f);
    startingPos = path.GetObject().WorldPosition();
    startingRot = path.GetObject().Forward();
}

void LoopMovement::OnFrame() {
    if (movementTrack) {
        FollowPath();
        return;
    }
    engine::Object& object = GetObject();
    object.SetLocalPosition(object.LocalPosition() + object.LocalRotation() * speed * engine::Time::DeltaTime());
    if (anim) anim->SetFloat("Random", engine::Random::Value());
}

void LoopMovement::FollowPath() {
    Track& path = *movementTrack;
    // Wraps at the end of the path: 0.995 plus 0.5 a second over 0.02 seconds gives 1.005, which
    // becomes 0.005.
    zpp.t = std::fmod(zpp.t + time * engine::Time::DeltaTime(), 1.0f);
    const engine::Object& carrier = path.GetObject();
    // The path's object may have moved or turned since the start: its movers go with it.
    const glm::quat carried = engine::FromToRotation(startingRot, carrier.Forward());
    const glm::vec3 point = path.GetPathPoint(zpp, 0.0f);
    // The look-ahead becomes a share of the path: 3 metres on a path of 300 is 0.01. A path
    // without length gives 0, hence no heading.
    const float ahead = path.PathLength > 0.0f ? LookAhead / path.PathLength : 0.0f;
    const glm::vec3 heading = carried * (path.GetPathPoint(zpp, ahead) - point);
    engine::Object& object = GetObject();
    // The start position is taken off before the turn, so the mover swings about the path's
    // object. While that object stays as it was, the result is simply point plus offset.
    object.SetWorldPosition(carried * (point + offset - startingPos) + carrier.WorldPosition());
    // A zero heading has no direction to look in, so the last rotation stays.
    if (glm::length(heading) > 0.0f) object.SetWorldRotation(engine::LookRotation(heading));
}
