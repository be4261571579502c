/*
 * Answers ray casts, swept sphere and capsule casts, and overlap tests against a Bullet collision
 * world. A cast first goes through MakeCourse, which checks the input and cuts the length; a
 * collector built on a Bullet callback then receives the candidates. Collectors filter twice:
 * coarsely per object in needsCollision, then per collider in addSingleResult. Capsule sweeps walk
 * scaled triangle meshes themselves, from inside that first filter, and leave other shapes to
 * Bullet. Texture coordinates are filled in after the search, only on hits that are returned, and
 * lists are sorted so that their order does not depend on pointer values.
 */
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsNative.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <set>

namespace engine {
namespace {

// Rays and casts are cut where they leave the world, so that unlimited queries keep their precision.
constexpr float ReachMargin = 1.0f;
// Cast shapes that overlap a collider by more than this where they start skip it.
constexpr float StartOverlap = -1e-4f;

bool IsFinite(glm::vec3 value) {
    return std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z);
}

/// A query's direction and length once checked; empty when it can find nothing.
struct Course {
    // Unit length once MakeCourse has filled it, so multiplying by a distance gives an offset in
    // world units.
    glm::vec3 Direction{0.0f};
    float Length = 0;
};

// The exact test, for one collider. Layers are bit positions: layer 3 passes when the mask
// contains 1 << 3 = 8, so a layer must stay below 32.
bool Accepts(const PhysicsCollider& collider, const QueryFilter& filter) {
    return collider.IsActive() && (filter.LayerMask & (1u << collider.Layer())) != 0 &&
           (filter.HitTriggers || !collider.IsTrigger());
}

// The coarse test, made before any shape is looked at. It works on the whole object's layer mask,
// so an object that passes may still hold colliders the filter refuses, and Accepts has to run on
// each result. Objects without an owner are never hit.
bool ObjectMayPass(const btBroadphaseProxy* proxy, const QueryFilter& filter) {
    const NativeOwner* owner = OwnerOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return owner && (owner->Layers & filter.LayerMask) != 0 && (filter.HitTriggers || !owner->Trigger);
}

// Turns the cast shape's own y axis toward `direction`.
glm::quat TurnYToward(glm::vec3 direction) {
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const float cosine = glm::dot(up, direction);
    // Opposite vectors have a zero cross product and would divide by almost zero below. Any half
    // turn about an axis square to y serves, so x is used.
    if (cosine < -0.999999f) return glm::angleAxis(glm::pi<float>(), glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::vec3 axis = glm::cross(up, direction);
    // This is 2cos(a/2) for the angle a between the vectors, so half of it is the quaternion's w
    // and the cross product divided by it has length sin(a/2). For a direction of +x: cosine 0,
    // root 1.414, w 0.707 and axis part (0, 0, -0.707), a quarter turn that takes y to x.
    const float twiceHalfCosine = std::sqrt((1.0f + cosine) * 2.0f);
    return glm::normalize(glm::quat(twiceHalfCosine * 0.5f, axis / twiceHalfCosine));
}

// Gives a unit normal that points against the query, so a surface met from behind reports the side
// that was met. A zero normal has no side to choose, and the reversed direction stands in for it.
glm::vec3 FacingQuery(glm::vec3 normal, glm::vec3 direction) {
    const float length = glm::length(normal);
    if (length <= 0.0f) return -direction;
    normal /= length;
    return glm::dot(normal, direction) > 0.0f ? -normal : normal;
}

void FillTexCoord(RayHit& hit) {
    const auto* mesh = std::get_if<MeshShape>(&hit.Collider->Shape());
    if (!mesh || hit.Triangle < 0) return;
    const CollisionMesh& data = *mesh->Mesh;
    // Three indices make a triangle, so triangle 4 uses indices 12, 13 and 14. Hits without a
    // triangle and meshes without coordinates leave TexCoord as it was.
    const size_t first = static_cast<size_t>(hit.Triangle) * 3;
    if (data.TexCoords.empty() || first + 2 >= data.Indices.size()) return;
    const uint32_t i0 = data.Indices[first];
    const uint32_t i1 = data.Indices[first + 1];
    const uint32_t i2 = data.Indices[first + 2];
    // Weights are unchanged by scale, so the hit point is taken back into the mesh's own space.
    const glm::vec3 scale = hit.Collider->Scale();
    // Components of scale that are exactly zero are replaced by 1, which keeps the division below
    // from producing infinities or NaN on a flattened mesh.
    const glm::vec3 safeScale = glm::mix(scale, glm::vec3(1.0f), glm::equal(scale, glm::vec3(0.0f)));
    // The pose is undone before the scale, the reverse of how a vertex is taken to the world in
    // CastShape::Overlaps.
    const glm::vec3 local = hit.Collider->WorldPose().ApplyInverse(hit.Point) / safeScale;
    const glm::vec3 weights = BarycentricWeights(local, data.Vertices[i0], data.Vertices[i1], data.Vertices[i2]);
    hit.TexCoord = data.TexCoords[i0] * weights.x + data.TexCoords[i1] * weights.y + data.TexCoords[i2] * weights.z;
}

/// Collects ray hits that pass the filter, leaving out colliders that contain the origin.
struct RayCollector : btCollisionWorld::RayResultCallback {
    RayCollector(glm::vec3 origin, const Course& course, const QueryFilter& filter, bool all)
        : origin(origin), course(course), filter(filter), all(all) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return ObjectMayPass(proxy, filter); }

    // Serves both modes. The value returned is the fraction beyond which Bullet may stop looking,
    // so a refused hit returns the old limit and the search goes on behind it.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // Bullet passes the mesh triangle or the compound's child in the same index field.
        // ResolveCollider needs it because one collision object can stand for several colliders.
        const int part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        PhysicsCollider* collider = ResolveCollider(result.m_collisionObject, part);
        if (!collider || !Accepts(*collider, filter) || ContainsOrigin(*collider)) return m_closestHitFraction;

        btVector3 normal = result.m_hitNormalLocal;
        if (!normalInWorldSpace) normal = result.m_collisionObject->getWorldTransform().getBasis() * normal;
        RayHit hit;
        // The fraction runs over the shortened course, not over the caller's maximum distance:
        // 0.25 of a 40 m course is 10 m.
        hit.Distance = result.m_hitFraction * course.Length;
        hit.Point = origin + course.Direction * hit.Distance;
        hit.Normal = FacingQuery(FromNative(normal), course.Direction);
        hit.Collider = collider;
        // For other colliders the index is no triangle, so it is kept out of the hit and
        // FillTexCoord skips them.
        if (collider->IsMesh()) hit.Triangle = part;
        if (all) {
            // A collider can report more than one hit, for instance from several triangles. One
            // entry per collider is kept and replaced only by a nearer hit.
            auto found =
                std::find_if(hits.begin(), hits.end(), [&](const RayHit& kept) { return kept.Collider == collider; });
            if (found == hits.end()) {
                hits.push_back(hit);
            } else if (hit.Distance < found->Distance) {
                *found = hit;
            }
            // The limit is left untouched here. Lowering it would make Bullet drop colliders
            // behind this one, which the caller asked for as well.
            return m_closestHitFraction;
        }
        // No comparison with the previous hit is needed, because Bullet passes on only hits nearer
        // than m_closestHitFraction, which is lowered just below.
        closest = hit;
        m_collisionObject = result.m_collisionObject;
        m_closestHitFraction = result.m_hitFraction;
        return result.m_hitFraction;
    }

    // A mesh counts as a surface without an inside, so a ray that starts within a closed mesh
    // still hits its triangles. For solids, the origin is inside when it is its own closest point
    // on one of the primitives.
    bool ContainsOrigin(const PhysicsCollider& collider) {
        if (collider.IsMesh()) return false;
        return collider.AnyWorldPrimitive(
            [&](const SolidPrimitive& primitive) { return ClosestPointOn(primitive, origin) == origin; });
    }

    glm::vec3 origin;
    Course course;
    QueryFilter filter;
    bool all;
    std::vector<RayHit> hits;      ///< Every collider's nearest hit, when all are collected.
    std::optional<RayHit> closest; ///< Otherwise the nearest hit: no allocation for the common query.
};

/// Colliders that a shape placed in the world overlaps.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    // `deepest` is the largest signed distance that still counts as an overlap. Distances are
    // negative for penetration, so 0 accepts touching shapes and refuses separated ones.
    OverlapCollector(const btCollisionObject& probe, const QueryFilter& filter, float deepest)
        : probe(probe), filter(filter) {
        m_closestDistanceThreshold = deepest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override { return ObjectMayPass(proxy, filter); }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int index0,
                             const btCollisionObjectWrapper* wrapper1, int, int index1) override {
        // Bullet may hand over the pair in either order, so the probe is recognised by address and
        // the shape and index are taken from the other side.
        const bool firstIsProbe = wrapper0->getCollisionObject() == &probe;
        const btCollisionObjectWrapper* other = firstIsProbe ? wrapper1 : wrapper0;
        const int index = firstIsProbe ? index1 : index0;
        if (point.getDistance() > m_closestDistanceThreshold) return 0;
        // A shape that carries its collider answers directly; otherwise the collider is looked up
        // from the object and the index of the part that was touched.
        auto* collider = static_cast<PhysicsCollider*>(other->getCollisionShape()->getUserPointer());
        if (!collider) collider = ResolveCollider(other->getCollisionObject(), index);
        // One pair can yield several contact points, and the set folds them into one entry.
        if (collider && Accepts(*collider, filter)) found.insert(collider);
        return 0;
    }

    // Held by reference, so the probe has to outlive the collector.
    const btCollisionObject& probe;
    QueryFilter filter;
    std::set<PhysicsCollider*> found;
};

/// A capsule (or ball) where a cast starts: the segment between its cap centres and its radius.
struct CastShape {
    glm::vec3 Start{0.0f};
    glm::vec3 End{0.0f};
    float Radius = 0;

    bool Overlaps(const PhysicsCollider& collider, int triangle) const {
        // StartOverlap is negative and shortens the reach: a radius of 0.5 gives 0.4999. A shape
        // that merely touches a collider at 0.5 therefore does not start inside it and can still
        // hit it.
        const float reach = Radius + StartOverlap;
        if (const auto* mesh = std::get_if<MeshShape>(&collider.Shape())) {
            // Only the triangle that was hit: a cast resting on a road still finds the bump ahead.
            const CollisionMesh& data = *mesh->Mesh;
            const size_t first = static_cast<size_t>(triangle) * 3;
            if (triangle < 0 || first + 2 >= data.Indices.size()) return false;
            const PhysicsPose pose = collider.WorldPose();
            const auto corner = [&](size_t index) {
                return pose.Apply(collider.Scale() * data.Vertices[data.Indices[index]]);
            };
            return SegmentTriangleDistance(Start, End, corner(first), corner(first + 1), corner(first + 2)) < reach;
        }
        return collider.AnyWorldPrimitive(
            [&](const SolidPrimitive& primitive) { return SegmentDistance(primitive, Start, End) < reach; });
    }
};

/// A box holding everything a capsule sweeps, padded: a triangle outside it cannot be met by the sweep.
struct SweptBox {
    btVector3 Center;
    btVector3 Axes[3];
    btScalar Half[3];

    // Builds the box around the axis segment and its path. The first axis follows the sweep, the
    // second takes what the segment has square to it, and the third is square to both. The pad
    // must include the capsule's radius, since only the segment is measured here.
    SweptBox(const CastShape& shape, const Course& course, float pad) {
        const glm::vec3 along = course.Direction;
        const glm::vec3 segment = shape.End - shape.Start;
        glm::vec3 across = segment - along * glm::dot(segment, along);
        // A ball, or a capsule swept along its own axis, has no sideways part to normalize. Any
        // perpendicular will do then, and the helper is switched when the sweep is nearly
        // vertical, so that the cross product does not vanish.
        if (glm::dot(across, across) < 1e-8f) {
            const glm::vec3 helper =
                std::abs(along.y) < 0.9f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
            across = glm::cross(along, helper);
        }
        across = glm::normalize(across);
        const glm::vec3 third = glm::cross(along, across);
        Center = ToNative((shape.Start + shape.End) * 0.5f + along * (course.Length * 0.5f));
        Axes[0] = ToNative(along);
        Axes[1] = ToNative(across);
        Axes[2] = ToNative(third);
        // For a ball with pad 0.35 swept over 10 m, the half sizes are 5.35, 0.35 and 0.35, with
        // the centre 5 m along the course.
        Half[0] = std::abs(glm::dot(segment, along)) * 0.5f + course.Length * 0.5f + pad;
        Half[1] = std::abs(glm::dot(segment, across)) * 0.5f + pad;
        // The segment lies wholly in the plane of the first two axes, so the third needs nothing
        // beyond the pad.
        Half[2] = pad;
    }

    /// The same box in the frame that `toWorld` takes to the world.
    SweptBox In(const btTransform& toWorld) const {
        // A btTransform is taken as rigid here: centre and axes are moved while the half sizes are
        // copied unchanged, so a transform holding scale would make them wrong.
        SweptBox local = *this;
        const btTransform toLocal = toWorld.inverse();
        local.Center = toLocal * Center;
        for (int axis = 0; axis < 3; ++axis)
            local.Axes[axis] = toLocal.getBasis() * Axes[axis];
        return local;
    }

    /// False only when an axis of the box or the triangle's normal separates the two.
    /// `cut` metres are taken off the far end along the sweep: a hit is already known that near.
    bool MayMeet(const btVector3* triangle, btScalar cut) const {
        const btVector3 corners[3] = {triangle[0] - Center, triangle[1] - Center, triangle[2] - Center};
        for (int axis = 0; axis < 3; ++axis) {
            const btScalar p0 = corners[0].dot(Axes[axis]);
            const btScalar p1 = corners[1].dot(Axes[axis]);
            const btScalar p2 = corners[2].dot(Axes[axis]);
            // Only the far side moves in. With a half size of 5.35 and a hit at 4 m of 10, the cut
            // is 6 and the limit -0.65 from the centre, which is 4.35 m along the course: the
            // known hit plus the pad.
            const btScalar far = axis == 0 ? Half[axis] - cut : Half[axis];
            if (std::min({p0, p1, p2}) > far || std::max({p0, p1, p2}) < -Half[axis]) return false;
        }
        const btVector3 normal = (triangle[1] - triangle[0]).cross(triangle[2] - triangle[0]);
        // A triangle with almost no area has no usable normal, so it is kept and left to the real
        // cast.
        if (normal.length2() < 1e-12f) return true;
        // The normal is not normalized: offset and reach both carry its length, so their
        // comparison is unaffected. The full box is used here without the cut, which can only keep
        // more triangles. Axes from pairs of edges are not tried either, so a true result means
        // the triangle may meet the box, not that it does.
        const btScalar offset = std::abs(corners[0].dot(normal));
        btScalar reach = 0;
        for (int axis = 0; axis < 3; ++axis)
            reach += Half[axis] * std::abs(normal.dot(Axes[axis]));
        return offset <= reach;
    }
};

// Added to the cast's radius where triangles are passed over: far more than the cast's own tolerances.
constexpr float SweptBoxSlack = 0.05f;

/// The nearest hit of a swept shape that passes the filter, leaving out colliders it starts in.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
    SweepCollector(const Course& course, const QueryFilter& filter, const CastShape& start)
        : course(course), filter(filter), start(start) {}

    /// Meshes are swept here, the way the physics library does it, except that triangles the swept shape cannot
    /// reach are passed over before the costly time-of-impact search: the same hits in the same order.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ObjectMayPass(proxy, filter)) return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!castShape || object->getCollisionShape()->getShapeType() != SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE)
            return true;
        // Bullet declares this callback const, yet sweeping records hits, hence the cast. Hits
        // lower m_closestHitFraction at once, which shortens the search in whatever is visited
        // later. The false returned next keeps Bullet from sweeping the same mesh a second time.
        const_cast<SweepCollector*>(this)->SweepMesh(*object);
        return false;
    }

    /// What the sweep needs to go through meshes itself: set before the sweep starts.
    void Sweeping(const btConvexShape& shape, const btTransform& from, const btTransform& to) {
        castShape = &shape;
        castFrom = from;
        castTo = to;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const int part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        PhysicsCollider* collider = ResolveCollider(result.m_hitCollisionObject, part);
        // A refused collider leaves the limit as it was, so what the shape starts in does not hide
        // what lies ahead.
        if (!collider || !Accepts(*collider, filter) || StartsInside(*collider, part)) return m_closestHitFraction;
        btVector3 normal = result.m_hitNormalLocal;
        if (!normalInWorldSpace) normal = result.m_hitCollisionObject->getWorldTransform().getBasis() * normal;
        RayHit found;
        found.Distance = result.m_hitFraction * course.Length;
        // Despite its name this point is taken as a world position and is not transformed; only
        // the normal may need turning.
        found.Point = FromNative(result.m_hitPointLocal);
        found.Normal = FacingQuery(FromNative(normal), course.Direction);
        found.Collider = collider;
        if (collider->IsMesh()) found.Triangle = part;
        hit = found;
        m_closestHitFraction = result.m_hitFraction;
        return result.m_hitFraction;
    }

    // Mesh answers depend on the triangle and are worked out anew each time. Other colliders have
    // one answer for the whole sweep, since the start never changes, and it is remembered by
    // address.
    bool StartsInside(const PhysicsCollider& collider, int part) {
        if (collider.IsMesh()) return start.Overlaps(collider, part);
        for (size_t entry = 0; entry < knownCount; ++entry)
            if (startInside[entry].first == &collider) return startInside[entry].second;
        const bool inside = start.Overlaps(collider, part);
        // Answers past the first few are worked out again when asked: the same answer, no allocation.
        if (knownCount < startInside.size()) startInside[knownCount++] = {&collider, inside};
        return inside;
    }

    // Runs the triangles under the sweep's bounds through TriangleCast, which rejects cheaply with
    // the box and hands the rest to Bullet's own triangle cast. Accepted hits end in
    // addSingleResult, as they do for other shapes.
    void SweepMesh(const btCollisionObject& object) {
        const auto& mesh = *static_cast<const btConcaveShape*>(object.getCollisionShape());
        const btTransform& meshToWorld = object.getWorldTransform();
        // The box is moved into the mesh's frame once, at construction, because triangles arrive
        // in that frame.
        struct TriangleCast : btTriangleConvexcastCallback {
            TriangleCast(SweepCollector& collector, const btCollisionObject& object, const btConcaveShape& mesh,
                         const btTransform& meshToWorld)
                : btTriangleConvexcastCallback(collector.castShape, collector.castFrom, collector.castTo, meshToWorld,
                                               mesh.getMargin()),
                  collector(collector), object(object),
                  box(SweptBox(collector.start, collector.course,
                               collector.start.Radius + mesh.getMargin() + SweptBoxSlack)
                          .In(meshToWorld)) {}

            void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
                // A triangle the sweep reaches only beyond the nearest hit so far cannot give a nearer one.
                const btScalar cut = collector.course.Length * (1 - collector.m_closestHitFraction);
                if (box.MayMeet(triangle, cut))
                    btTriangleConvexcastCallback::processTriangle(triangle, partId, triangleIndex);
            }

            btScalar reportHit(const btVector3& normal, const btVector3& point, btScalar fraction, int partId,
                               int triangleIndex) override {
                // Measured against the collector's running limit, which shrinks as hits are
                // accepted during this very walk. An equal fraction still goes through, so on a
                // tie the later triangle wins.
                if (fraction > collector.m_closestHitFraction) return fraction;
                btCollisionWorld::LocalShapeInfo info;
                info.m_shapePart = partId;
                info.m_triangleIndex = triangleIndex;
                btCollisionWorld::LocalConvexResult result(&object, &info, normal, point, fraction);
                return collector.addSingleResult(result, true);
            }

            SweepCollector& collector;
            const btCollisionObject& object;
            SweptBox box;
        };
        TriangleCast cast(*this, object, mesh, meshToWorld);
        cast.m_hitFraction = m_closestHitFraction;
        cast.m_allowedPenetration = 0;
        // The triangles asked for are those under the whole sweep's bounds in the mesh's frame, as the library asks.
        const btTransform worldToMesh = meshToWorld.inverse();
        const btVector3 fromLocal = worldToMesh * castFrom.getOrigin();
        const btVector3 toLocal = worldToMesh * castTo.getOrigin();
        // The rotation alone is passed on, so the bounds come out relative to the shape's centre.
        // The end's rotation serves for the whole path because CastCapsule changes only the
        // position between start and end.
        const btTransform rotation(worldToMesh.getBasis() * castTo.getBasis());
        btVector3 boxMin, boxMax;
        castShape->getAabb(rotation, boxMin, boxMax);
        // The bounds cover both end positions, widened by the shape: a path from x = 2 to 12 with
        // a shape reaching 0.5 each way asks for 1.5 to 12.5.
        btVector3 low = fromLocal;
        low.setMin(toLocal);
        btVector3 high = fromLocal;
        high.setMax(toLocal);
        low += boxMin;
        high += boxMax;
        mesh.processAllTriangles(&cast, low, high);
    }

    Course course;
    QueryFilter filter;
    CastShape start;
    const btConvexShape* castShape = nullptr;
    btTransform castFrom;
    btTransform castTo;
    std::array<std::pair<const PhysicsCollider*, bool>, 8> startInside{};
    size_t knownCount = 0;
    std::optional<RayHit> hit;
};

// The set is ordered by address, which can differ between runs; sorting by id gives callers a
// repeatable order.
std::vector<PhysicsCollider*> SortedById(const std::set<PhysicsCollider*>& found) {
    std::vector<PhysicsCollider*> list(found.begin(), found.end());
    std::sort(list.begin(), list.end(),
              [](const PhysicsCollider* a, const PhysicsCollider* b) { return a->Id() < b->Id(); });
    return list;
}

// The probe is a temporary object that is never added to the world, so the test leaves no trace
// there. The shape is only borrowed and must outlive the call.
std::set<PhysicsCollider*> Overlapping(btCollisionWorld& world, const btCollisionShape& shape, const PhysicsPose& pose,
                                       const QueryFilter& filter, float deepest) {
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    probe.setWorldTransform(ToNative(pose));
    OverlapCollector collector(probe, filter, deepest);
    world.contactTest(&probe, collector);
    // The set is a member of the collector, not a local variable, so without the explicit move it
    // would be copied.
    return std::move(collector.found);
}

/// How far a query from `origin` can usefully go: to the far side of everything in the world.
float Reach(btBroadphaseInterface& broadphase, glm::vec3 origin, float extra) {
    btVector3 low, high;
    broadphase.getBroadphaseAabb(low, high);
    // Takes the farther side on each axis, so the length reaches the most distant corner. From the
    // middle of a world spanning -10 to 10 on each axis that is 17.3, to which the shape's extent
    // and the margin are added.
    const glm::vec3 far = glm::max(glm::abs(FromNative(low) - origin), glm::abs(FromNative(high) - origin));
    return glm::length(far) + extra + ReachMargin;
}

std::optional<Course> MakeCourse(btBroadphaseInterface& broadphase, glm::vec3 origin, glm::vec3 direction,
                                 float maxDistance, float extra) {
    // Written as a negated comparison so that NaN is refused along with zero and negative
    // distances. An infinite distance is allowed, and Reach then sets the length.
    if (!IsFinite(origin) || !IsFinite(direction) || !(maxDistance > 0.0f)) return std::nullopt;
    const float length = glm::length(direction);
    // Finite components can still overflow or vanish when squared, so the length is checked again
    // before dividing by it.
    if (!(length > 0.0f) || !std::isfinite(length)) return std::nullopt;
    return Course{direction / length, std::min(maxDistance, Reach(broadphase, origin, extra))};
}

} // namespace

std::optional<RayHit> PhysicsWorld::CastRay(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                            const QueryFilter& filter) const {
    const std::optional<Course> course = MakeCourse(*impl->Broadphase, origin, direction, maxDistance, 0.0f);
    if (!course) return std::nullopt;
    RayCollector collector(origin, *course, filter, false);
    impl->World->rayTest(ToNative(origin), ToNative(origin + course->Direction * course->Length), collector);
    if (!collector.closest) return std::nullopt;
    // Done once, on the winner, rather than on each candidate that was later replaced.
    FillTexCoord(*collector.closest);
    return collector.closest;
}

// Returns at most one hit per collider, its nearest, so a mesh crossed twice by the ray appears
// once.
std::vector<RayHit> PhysicsWorld::CastRayAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                             const QueryFilter& filter) const {
    const std::optional<Course> course = MakeCourse(*impl->Broadphase, origin, direction, maxDistance, 0.0f);
    if (!course) return {};
    RayCollector collector(origin, *course, filter, true);
    impl->World->rayTest(ToNative(origin), ToNative(origin + course->Direction * course->Length), collector);
    // Equal distances fall back to the id, which keeps the order independent of the order Bullet
    // visits objects in.
    std::sort(collector.hits.begin(), collector.hits.end(), [](const RayHit& a, const RayHit& b) {
        if (a.Distance != b.Distance) return a.Distance < b.Distance;
        return a.Collider->Id() < b.Collider->Id();
    });
    for (RayHit& hit : collector.hits)
        FillTexCoord(hit);
    return std::move(collector.hits);
}

std::optional<RayHit> PhysicsWorld::CastSphere(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                                               const QueryFilter& filter) const {
    // A zero, negative or NaN radius turns the query into a plain ray, which also means that the
    // ray's rules for starting inside a collider apply.
    if (!(radius > 0.0f)) return CastRay(origin, direction, maxDistance, filter);
    return CastCapsule(origin, origin, radius, direction, maxDistance, filter);
}

// The reported distance is how far the capsule travels, while the point is where it touches the
// surface.
std::optional<RayHit> PhysicsWorld::CastCapsule(glm::vec3 point1, glm::vec3 point2, float radius, glm::vec3 direction,
                                                float maxDistance, const QueryFilter& filter) const {
    if (!IsFinite(point1) || !IsFinite(point2) || !std::isfinite(radius)) return std::nullopt;
    // Zero and negative radii are raised to a tiny positive one, so Bullet gets a shape with some
    // thickness.
    radius = std::max(radius, 1e-4f);
    const glm::vec3 center = (point1 + point2) * 0.5f;
    const glm::vec3 axis = point2 - point1;
    const float length = glm::length(axis);
    const std::optional<Course> course =
        MakeCourse(*impl->Broadphase, center, direction, maxDistance, radius + length * 0.5f);
    if (!course) return std::nullopt;

    // Either order of the two points gives the same capsule; coinciding points give a ball. Both shapes live on
    // the stack: a car casts several times in every physics step.
    std::optional<btCapsuleShape> capsule;
    std::optional<btSphereShape> ball;
    // Points into whichever optional is filled below, so both must stay alive until the sweep has
    // returned.
    const btConvexShape* shape = nullptr;
    PhysicsPose start{center, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
    if (length > 1e-6f) {
        // Bullet's capsule height is the distance between the cap centres: points 1 m apart with
        // radius 0.25 give height 1 and a total length of 1.5. The shape stands along its own y
        // axis, so it is turned onto the segment.
        shape = &capsule.emplace(radius, length);
        start.Rotation = TurnYToward(axis / length);
    } else {
        shape = &ball.emplace(radius);
    }
    SweepCollector collector(*course, filter, CastShape{point1, point2, radius});
    PhysicsPose end = start;
    end.Position += course->Direction * course->Length;
    const btTransform from = ToNative(start);
    const btTransform to = ToNative(end);
    // Has to come before convexSweepTest, whose first calls to needsCollision already need the
    // shape.
    collector.Sweeping(*shape, from, to);
    impl->World->convexSweepTest(shape, from, to, collector);
    if (!collector.hit) return std::nullopt;
    FillTexCoord(*collector.hit);
    return collector.hit;
}

std::vector<PhysicsCollider*> PhysicsWorld::OverlapSphere(glm::vec3 center, float radius,
                                                          const QueryFilter& filter) const {
    // A radius of 0 is accepted and becomes a tiny ball; negative, infinite and NaN radii find
    // nothing.
    if (!IsFinite(center) || !(radius >= 0.0f) || !std::isfinite(radius)) return {};
    btSphereShape shape(std::max(radius, 1e-4f));
    return SortedById(Overlapping(*impl->World, shape, {center, glm::quat(1, 0, 0, 0)}, filter, 0.0f));
}

std::vector<PhysicsCollider*> PhysicsWorld::OverlapBox(glm::vec3 center, glm::vec3 halfExtents, glm::quat rotation,
                                                       const QueryFilter& filter) const {
    if (!IsFinite(center) || !IsFinite(halfExtents)) return {};
    SolidPrimitive box;
    // Signs are dropped, so extents taken from a mirrored scale still describe the same box.
    box.HalfExtents = glm::abs(halfExtents);
    const std::unique_ptr<btCollisionShape> shape = MakeNativeShape(box);
    return SortedById(Overlapping(*impl->World, *shape, {center, glm::normalize(rotation)}, filter, 0.0f));
}

} // namespace engine
