#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsNative.h"

#include <algorithm>
#include <tuple>

namespace engine {
namespace {

// Solid colliders closer than this count as touching, so that a body resting on the ground does not flicker
// between touching and not; triggers need a true overlap.
constexpr float ContactReach = 0.01f;
constexpr float TriggerReach = 0.0f;

/// What one step found between one pair of colliders, seen from the lower id.
struct Touch {
    PhysicsCollider* Low = nullptr;
    PhysicsCollider* High = nullptr;
    std::vector<ContactPoint> Points;
    float Impulse = 0;
};

ColliderPair KeyOf(const PhysicsCollider& a, const PhysicsCollider& b) {
    return a.Id() < b.Id() ? ColliderPair{a.Id(), b.Id()} : ColliderPair{b.Id(), a.Id()};
}

glm::vec3 VelocityAt(const PhysicsCollider& collider, glm::vec3 point) {
    return collider.Body() ? collider.Body()->VelocityAt(point) : glm::vec3(0.0f);
}

ContactPoint Flipped(ContactPoint point) {
    point.Normal = -point.Normal;
    return point;
}

bool SameBody(const PhysicsCollider& a, const PhysicsCollider& b) {
    return a.Body() && a.Body() == b.Body();
}

} // namespace

void PhysicsWorld::ForgetTouches(uint32_t colliderId) {
    const auto involves = [colliderId](const ColliderPair& pair) {
        return pair.first == colliderId || pair.second == colliderId;
    };
    std::erase_if(impl->Contacts, involves);
    std::erase_if(impl->Triggers, involves);
}

void PhysicsWorld::SendEvents() {
    std::map<ColliderPair, Touch> contacts;
    std::map<ColliderPair, Touch> triggers;
    btCollisionDispatcher& dispatcher = *impl->Dispatcher;
    for (int index = 0; index < dispatcher.getNumManifolds(); ++index) {
        const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(index);
        for (int pointIndex = 0; pointIndex < manifold.getNumContacts(); ++pointIndex) {
            const btManifoldPoint& point = manifold.getContactPoint(pointIndex);
            PhysicsCollider* first = ResolveCollider(manifold.getBody0(), point.m_index0);
            PhysicsCollider* second = ResolveCollider(manifold.getBody1(), point.m_index1);
            if (!first || !second || first == second || SameBody(*first, *second)) continue;
            const bool trigger = first->IsTrigger() || second->IsTrigger();
            if (point.getDistance() > (trigger ? TriggerReach : ContactReach)) continue;

            const ColliderPair key = KeyOf(*first, *second);
            Touch& touch = (trigger ? triggers : contacts)[key];
            const bool firstIsLow = first->Id() == key.first;
            touch.Low = firstIsLow ? first : second;
            touch.High = firstIsLow ? second : first;
            // The solver's normal points from its second object toward its first.
            const glm::vec3 towardFirst = FromNative(point.m_normalWorldOnB);
            touch.Points.push_back(
                {(FromNative(point.getPositionWorldOnA()) + FromNative(point.getPositionWorldOnB())) * 0.5f,
                 firstIsLow ? towardFirst : -towardFirst, point.getDistance()});
            touch.Impulse += point.getAppliedImpulse();
        }
    }

    std::vector<ContactEvent> contactEvents;
    for (auto& [key, touch] : contacts) {
        const ContactPhase phase = impl->Contacts.count(key) ? ContactPhase::Stay : ContactPhase::Begin;
        const glm::vec3 at = touch.Points.front().Point;
        const glm::vec3 relative = VelocityAt(*touch.Low, at) - VelocityAt(*touch.High, at);
        std::vector<ContactPoint> flipped;
        for (const ContactPoint& point : touch.Points)
            flipped.push_back(Flipped(point));
        contactEvents.push_back({phase, touch.Low, touch.High, touch.Points, relative, touch.Impulse});
        contactEvents.push_back({phase, touch.High, touch.Low, std::move(flipped), -relative, touch.Impulse});
    }
    for (const ColliderPair& key : impl->Contacts) {
        if (contacts.count(key)) continue;
        PhysicsCollider* low = colliders.at(key.first).get();
        PhysicsCollider* high = colliders.at(key.second).get();
        contactEvents.push_back({ContactPhase::End, low, high, {}, glm::vec3(0.0f), 0.0f});
        contactEvents.push_back({ContactPhase::End, high, low, {}, glm::vec3(0.0f), 0.0f});
    }

    std::vector<TriggerEvent> triggerEvents;
    for (auto& [key, touch] : triggers) {
        const TriggerPhase phase = impl->Triggers.count(key) ? TriggerPhase::Stay : TriggerPhase::Enter;
        triggerEvents.push_back({phase, touch.Low, touch.High});
        triggerEvents.push_back({phase, touch.High, touch.Low});
    }
    for (const ColliderPair& key : impl->Triggers) {
        if (triggers.count(key)) continue;
        PhysicsCollider* low = colliders.at(key.first).get();
        PhysicsCollider* high = colliders.at(key.second).get();
        triggerEvents.push_back({TriggerPhase::Exit, low, high});
        triggerEvents.push_back({TriggerPhase::Exit, high, low});
    }

    impl->Contacts.clear();
    for (const auto& [key, touch] : contacts)
        impl->Contacts.insert(key);
    impl->Triggers.clear();
    for (const auto& [key, touch] : triggers)
        impl->Triggers.insert(key);

    const auto byReceiver = [](const auto& a, const auto& b) {
        return std::tuple(a.Collider->Id(), a.Other->Id()) < std::tuple(b.Collider->Id(), b.Other->Id());
    };
    std::sort(contactEvents.begin(), contactEvents.end(), byReceiver);
    std::sort(triggerEvents.begin(), triggerEvents.end(), byReceiver);
    Dispatch(contactEvents, contactHandler, false);
    Dispatch(triggerEvents, triggerHandler, true);
}

template <class Event>
void PhysicsWorld::Dispatch(const std::vector<Event>& events, const std::function<void(const Event&)>& handler,
                            bool triggers) {
    if (!handler || events.empty()) return;
    // Handlers may destroy, disable or switch colliders, or replace the handler itself: hold on to ids and a copy,
    // and check each event against the state at its turn.
    const std::function<void(const Event&)> send = handler;
    std::vector<std::pair<uint32_t, uint32_t>> ids;
    ids.reserve(events.size());
    for (const Event& event : events)
        ids.emplace_back(event.Collider->Id(), event.Other->Id());
    const auto usable = [this](uint32_t id) {
        const auto found = colliders.find(id);
        return found != colliders.end() && found->second->IsActive();
    };
    for (size_t index = 0; index < events.size(); ++index) {
        const Event& event = events[index];
        if (!usable(ids[index].first) || !usable(ids[index].second)) continue;
        const bool involvesTrigger = event.Collider->IsTrigger() || event.Other->IsTrigger();
        if (involvesTrigger != triggers) continue;
        send(event);
    }
}

} // namespace engine
