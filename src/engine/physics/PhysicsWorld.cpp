#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsNative.h"

#include <cmath>
#include <stdexcept>

namespace engine {
namespace {

/// Contact pairs (and their collision algorithms) kept ready in Bullet's pools.
constexpr int PooledContactPairs = 512;
/// Pairs the event pass expects to meet in one step; its lists start with room for them.
constexpr size_t EventRoom = 128;

enum class Motion { Static, Kinematic, Moving };

Motion MotionOf(const NativeOwner& owner) {
    if (!owner.Body) return Motion::Static;
    return owner.Body->IsKinematic() ? Motion::Kinematic : Motion::Moving;
}

/// Decides which pairs of native objects the solver looks at: only pairs that can give a contact or a trigger event.
struct PairFilter : btOverlapFilterCallback {
    explicit PairFilter(const PhysicsLayers& layers) : layers(layers) {}

    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
        const NativeOwner* a = OwnerOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
        const NativeOwner* b = OwnerOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
        if (!a || !b) return true; // the solver's own query objects
        if (a->Body && a->Body == b->Body) return false;
        if (a->Trigger && b->Trigger) return false;
        const Motion motionA = MotionOf(*a);
        const Motion motionB = MotionOf(*b);
        if (motionA == Motion::Static && motionB == Motion::Static) return false;
        if (!a->Trigger && !b->Trigger && motionA != Motion::Moving && motionB != Motion::Moving) return false;
        return (layers.CollisionMaskOfAny(a->Layers) & b->Layers) != 0;
    }

    const PhysicsLayers& layers;
};

const PhysicsCollider* LeafCollider(const btCollisionObjectWrapper* wrapper, int index) {
    if (const void* collider = wrapper->getCollisionShape()->getUserPointer())
        return static_cast<const PhysicsCollider*>(collider);
    return ResolveCollider(wrapper->getCollisionObject(), index);
}

// The solver calls these for every pair of pieces inside compounds; a body's colliders may sit on different layers.
bool PiecesMayCollide(const btCollisionShape* shape0, const btCollisionShape* shape1) {
    const auto* a = static_cast<const PhysicsCollider*>(shape0->getUserPointer());
    const auto* b = static_cast<const PhysicsCollider*>(shape1->getUserPointer());
    if (!a || !b) return true;
    return a->World().Layers().Collides(a->Layer(), b->Layer());
}

// Called for each new contact point: the two colliders' materials meet halfway.
bool CombineMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int index0,
                      const btCollisionObjectWrapper* wrapper1, int, int index1) {
    const PhysicsCollider* a = LeafCollider(wrapper0, index0);
    const PhysicsCollider* b = LeafCollider(wrapper1, index1);
    if (a && b) {
        point.m_combinedFriction = 0.5f * (a->Material().Friction + b->Material().Friction);
        point.m_combinedRestitution = 0.5f * (a->Material().Bounciness + b->Material().Bounciness);
    }
    return true;
}

/// Finds where a fast body's swept ball first runs into something solid that its layers meet, moving into it.
struct ImpactFinder : btCollisionWorld::ConvexResultCallback {
    ImpactFinder(const PhysicsBody& body, const PhysicsLayers& layers, uint32_t bodyLayers, const btVector3& motion)
        : body(body), layers(layers), reachable(layers.CollisionMaskOfAny(bodyLayers)), motion(motion) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const NativeOwner* owner = OwnerOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return owner && !owner->Trigger && owner->Body != &body && (reachable & owner->Layers) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        btVector3 normal = result.m_hitNormalLocal;
        if (!normalInWorldSpace) normal = result.m_hitCollisionObject->getWorldTransform().getBasis() * normal;
        // Sliding along a surface or leaving it is no impact.
        if (normal.dot(motion) >= 0.0f) return m_closestHitFraction;
        const int part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        const PhysicsCollider* collider = ResolveCollider(result.m_hitCollisionObject, part);
        if (collider && (reachable & (1u << collider->Layer())) == 0) return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        return result.m_hitFraction;
    }

    const PhysicsBody& body;
    const PhysicsLayers& layers;
    uint32_t reachable;
    btVector3 motion;
};

} // namespace

PhysicsWorld::PhysicsWorld() : impl(std::make_unique<Impl>()) {
    gCompoundChildShapePairCallback = PiecesMayCollide;
    gCompoundCompoundChildShapePairCallback = PiecesMayCollide;
    gContactAddedCallback = CombineMaterials;

    // A race touches a few hundred pairs at most; Bullet's default pools hold 4096 of each (about 4 MB) and fall
    // back on the heap when full, so smaller pools change nothing but the memory they keep.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = PooledContactPairs;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = PooledContactPairs;
    impl->Configuration = std::make_unique<btDefaultCollisionConfiguration>(pools);
    impl->Dispatcher = std::make_unique<btCollisionDispatcher>(impl->Configuration.get());
    impl->Broadphase = std::make_unique<btDbvtBroadphase>();
    impl->Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    impl->World = std::make_unique<btDiscreteDynamicsWorld>(impl->Dispatcher.get(), impl->Broadphase.get(),
                                                            impl->Solver.get(), impl->Configuration.get());
    impl->Filter = std::make_unique<PairFilter>(layers);
    impl->World->getPairCache()->setOverlapFilterCallback(impl->Filter.get());
    // Static objects are placed by hand, which refreshes their boxes; only moving objects need it every step.
    impl->World->setForceUpdateAllAabbs(false);
    impl->World->setGravity(ToNative(gravity));
    // Push overlapping bodies apart without leaving that push in their velocity, however shallow the overlap:
    // otherwise a car that touches a wall drifts away from it for ever.
    impl->World->getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
    impl->EmptyShape = std::make_unique<btEmptyShape>();
    // The event pass's working lists keep their room from step to step; starting them at what a busy race
    // touches keeps a step's first crowded moment (two cars side by side against a wall) from growing them.
    Impl::EventScratch& scratch = impl->Scratch;
    scratch.Found.reserve(EventRoom * 4);
    scratch.Ids.reserve(EventRoom);
    for (std::vector<ColliderPair>* pairs : {&scratch.Contacts, &scratch.Triggers, &impl->Contacts, &impl->Triggers})
        pairs->reserve(EventRoom);
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& [id, collider] : colliders)
        RemoveOwnObject(*collider);
    for (auto& [id, body] : bodies)
        if (body->native->InWorld) impl->World->removeRigidBody(body->native->Rigid.get());
    colliders.clear();
    bodies.clear();
}

void PhysicsWorld::SetStepLength(float seconds) {
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) throw std::invalid_argument("step length must be above 0");
    stepLength = seconds;
}

void PhysicsWorld::SetSimulating(bool on) {
    simulating = on;
}

void PhysicsWorld::SetGravity(glm::vec3 value) {
    gravity = value;
    impl->World->setGravity(ToNative(value));
    for (auto& [id, body] : bodies)
        ApplyMotionSettings(*body);
}

void PhysicsWorld::SetLayerName(int layer, std::string name) {
    layers.SetName(layer, std::move(name));
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
    if (layers.Collides(a, b) == collide) return;
    layers.SetCollides(a, b, collide);
    Refilter();
}

PhysicsBody& PhysicsWorld::CreateBody(glm::vec3 position, glm::quat rotation) {
    const uint32_t id = NextId();
    std::unique_ptr<PhysicsBody> body(new PhysicsBody(*this, id, {position, glm::normalize(rotation)}));
    PhysicsBody& created = *body;
    bodies.emplace(id, std::move(body));
    RebuildBody(created);
    return created;
}

void PhysicsWorld::DestroyBody(PhysicsBody& body) {
    const std::vector<PhysicsCollider*> attached = body.colliders;
    for (PhysicsCollider* collider : attached) {
        const PhysicsPose pose = collider->WorldPose();
        collider->AttachTo(nullptr);
        collider->SetLocalPose(pose.Position, pose.Rotation);
    }
    if (body.native->InWorld) impl->World->removeRigidBody(body.native->Rigid.get());
    body.native->InWorld = false;
    bodies.erase(body.id);
}

PhysicsCollider& PhysicsWorld::CreateCollider(ColliderShape shape, PhysicsBody* body) {
    CheckMeshShape(shape, body);
    const uint32_t id = NextId();
    std::unique_ptr<PhysicsCollider> collider(new PhysicsCollider(*this, id, std::move(shape)));
    PhysicsCollider& created = *collider;
    colliders.emplace(id, std::move(collider));
    created.body = body;
    if (body) body->colliders.push_back(&created);
    RebuildCollider(created, false);
    return created;
}

void PhysicsWorld::DestroyCollider(PhysicsCollider& collider) {
    ForgetTouches(collider.id);
    RemoveOwnObject(collider);
    if (PhysicsBody* body = collider.body) {
        std::erase(body->colliders, &collider);
        collider.body = nullptr;
        if (collider.native->InBody) {
            collider.native->InBody = false;
            RebuildBody(*body);
        }
    }
    colliders.erase(collider.id);
}

std::vector<PhysicsBody*> PhysicsWorld::Bodies() const {
    std::vector<PhysicsBody*> list;
    list.reserve(bodies.size());
    for (const auto& [id, body] : bodies)
        list.push_back(body.get());
    return list;
}

void PhysicsWorld::SetContactHandler(std::function<void(const ContactEvent&)> handler) {
    contactHandler = std::move(handler);
}

void PhysicsWorld::SetSolvedHandler(std::function<void()> handler) {
    solvedHandler = std::move(handler);
}

void PhysicsWorld::SetTriggerHandler(std::function<void(const TriggerEvent&)> handler) {
    triggerHandler = std::move(handler);
}

void PhysicsWorld::Step() {
    StepOnce();
}

int PhysicsWorld::Advance(float seconds, const std::function<void()>& beforeEachStep) {
    if (!simulating) return 0;
    if (seconds > 0.0f && std::isfinite(seconds)) owed += seconds;
    int steps = 0;
    while (owed >= stepLength && steps < MaxStepsPerAdvance) {
        if (beforeEachStep) beforeEachStep();
        StepOnce();
        owed -= stepLength;
        ++steps;
    }
    if (owed >= stepLength) owed = std::fmod(owed, static_cast<double>(stepLength));
    return steps;
}

void PhysicsWorld::StepOnce() {
    PrepareStep();
    impl->World->stepSimulation(stepLength, 0, stepLength);
    FinishStep();
    ++stepCount;
    if (solvedHandler) solvedHandler();
    SendEvents();
}

void PhysicsWorld::PrepareStep() {
    for (auto& [id, entry] : bodies) {
        PhysicsBody& body = *entry;
        if (!body.enabled) continue;
        btRigidBody& rigid = *body.native->Rigid;
        body.previousPose = body.Pose();
        if (body.pendingPosition || body.pendingRotation) {
            const PhysicsPose target{body.pendingPosition.value_or(body.previousPose.Position),
                                     body.pendingRotation.value_or(body.previousPose.Rotation)};
            body.pendingPosition.reset();
            body.pendingRotation.reset();
            // A kinematic body keeps its last pose as the start of the move, so the solver sees its velocity.
            PlaceBody(body, target, !body.kinematic);
        }
        body.native->StepStart = FromNative(rigid.getWorldTransform().getOrigin());
        if (body.kinematic) continue;
        const float linear = 1.0f / (1.0f + body.drag * stepLength);
        const float angular = 1.0f / (1.0f + body.angularDrag * stepLength);
        rigid.setLinearVelocity(rigid.getLinearVelocity() * linear * rigid.getLinearFactor());
        rigid.setAngularVelocity(rigid.getAngularVelocity() * angular * rigid.getAngularFactor());
    }
}

void PhysicsWorld::FinishStep() {
    for (auto& [id, body] : bodies) {
        if (!body->enabled) continue;
        if (body->continuous && !body->kinematic) StopAtImpact(*body);
        if (body->native->InWorld) impl->World->updateSingleAabb(body->native->Rigid.get());
        PlaceFollowers(*body);
    }
}

void PhysicsWorld::StopAtImpact(PhysicsBody& body) {
    BodyNative& native = *body.native;
    if (!native.InWorld) return;
    btRigidBody& rigid = *native.Rigid;
    const btVector3 start = ToNative(native.StepStart);
    const btVector3 motion = rigid.getWorldTransform().getOrigin() - start;
    if (motion.length() <= native.SweptRadius) return;
    // A ball inside the body, swept along the step's path: it finds the thin walls that the step jumped over.
    btSphereShape ball(native.SweptRadius);
    const btTransform from(btQuaternion::getIdentity(), start);
    const btTransform to(btQuaternion::getIdentity(), start + motion);
    ImpactFinder finder(body, layers, native.Owner.Layers, motion);
    impl->World->convexSweepTest(&ball, from, to, finder);
    if (!finder.hasHit()) return;
    // Stop at the moment of impact and keep the velocity: the next step finds the contact and takes it away.
    btTransform stopped = rigid.getWorldTransform();
    stopped.setOrigin(start + motion * finder.m_closestHitFraction);
    rigid.setWorldTransform(stopped);
    rigid.setInterpolationWorldTransform(stopped);
}

} // namespace engine
