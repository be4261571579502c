/*
 * Turns the solver's contact points into events, one for each side of a touching pair, and hands
 * them to the handlers. SendEvents gathers the points, sorts them so that a pair's points lie
 * together, and compares the pairs with those of the previous step, kept in impl->Contacts and
 * impl->Triggers, to tell a new touch from a lasting or ended one. Those two lists must stay
 * sorted, as they are searched by bisection. Dispatch then sends the contacts before the triggers,
 * while ForgetTouches removes a collider's pairs so that its next touch counts as new.
 */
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

// The lower id comes first, so a pair has one key whichever object the solver lists first:
// colliders 9 and 4 give {4, 9} either way.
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

// Two static colliders both have a null body, which must not count as a shared one.
bool SameBody(const PhysicsCollider& a, const PhysicsCollider& b) {
    return a.Body() && a.Body() == b.Body();
}

} // namespace

void PhysicsWorld::ForgetTouches(uint32_t colliderId) {
    const auto involves = [colliderId](const ColliderPair& pair) {
        return pair.first == colliderId || pair.second == colliderId;
    };
    // Erasing keeps the remaining pairs in order, which the binary searches in SendEvents need.
    // The forgotten pairs get no End or Exit event.
    std::erase_if(impl->Contacts, involves);
    std::erase_if(impl->Triggers, involves);
}

void PhysicsWorld::SendEvents() {
    // A handler that steps the world again (nothing in the game does) must not write into the lists being sent.
    Impl::EventScratch nested;
    Impl::EventScratch& scratch = impl->SendingEvents ? nested : impl->Scratch;
    // Only the outermost call clears the flag. If a nested call did, a second step from the same
    // handler would take the shared scratch while its events are still being sent.
    const bool outermost = !impl->SendingEvents;
    impl->SendingEvents = true;

    std::vector<Impl::FoundPoint>& found = scratch.Found;
    found.clear();
    btCollisionDispatcher& dispatcher = *impl->Dispatcher;
    for (int index = 0; index < dispatcher.getNumManifolds(); ++index) {
        const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(index);
        for (int pointIndex = 0; pointIndex < manifold.getNumContacts(); ++pointIndex) {
            const btManifoldPoint& point = manifold.getContactPoint(pointIndex);
            PhysicsCollider* first = ResolveCollider(manifold.getBody0(), point.m_index0);
            PhysicsCollider* second = ResolveCollider(manifold.getBody1(), point.m_index1);
            // Parts of one body may overlap freely, such as a trigger around the body's own solid
            // colliders, and make no events.
            if (!first || !second || first == second || SameBody(*first, *second)) continue;
            const bool trigger = first->IsTrigger() || second->IsTrigger();
            // The distance is negative where the shapes overlap. A gap of 0.005 still counts for a
            // solid pair but not for a trigger pair, whose limit is 0.
            if (point.getDistance() > (trigger ? TriggerReach : ContactReach)) continue;

            const ColliderPair key = KeyOf(*first, *second);
            const bool firstIsLow = first->Id() == key.first;
            // The solver's normal points from its second object toward its first.
            const glm::vec3 towardFirst = FromNative(point.m_normalWorldOnB);
            // The stored normal points toward the collider with the lower id, and the position is
            // halfway between the two surfaces. Flipped turns the normal for the other side, so
            // each receiver gets one that points toward itself.
            found.push_back(
                {key,
                 uint32_t(found.size()),
                 trigger,
                 firstIsLow ? first : second,
                 firstIsLow ? second : first,
                 {(FromNative(point.getPositionWorldOnA()) + FromNative(point.getPositionWorldOnB())) * 0.5f,
                  firstIsLow ? towardFirst : -towardFirst, point.getDistance()},
                 point.getAppliedImpulse()});
        }
    }
    // Pairs in id order, each pair's points in the solver's order: the order the events always had.
    std::sort(found.begin(), found.end(), [](const Impl::FoundPoint& a, const Impl::FoundPoint& b) {
        // Contacts sort before triggers, as false is below true, so both pair lists below are
        // filled in key order. Order breaks ties because std::sort may shuffle equal elements.
        return std::tie(a.Trigger, a.Key, a.Order) < std::tie(b.Trigger, b.Key, b.Order);
    });

    // Only the counts go back to 0; the lists keep their length. After a step with 6 events and
    // one with 2, slots 2 to 5 still hold old events and must not be read or sorted.
    scratch.ContactCount = 0;
    scratch.TriggerCount = 0;
    // Takes the next two slots of a list (an event for each side), reusing earlier steps' events and the room of
    // their point lists. Both slots exist before either is handed out, so growing cannot move the first.
    const auto nextContacts = [&scratch]() -> std::pair<ContactEvent&, ContactEvent&> {
        if (scratch.ContactCount + 2 > scratch.ContactEvents.size())
            scratch.ContactEvents.resize(scratch.ContactCount + 2);
        ContactEvent& first = scratch.ContactEvents[scratch.ContactCount++];
        ContactEvent& second = scratch.ContactEvents[scratch.ContactCount++];
        first.Points.clear();
        second.Points.clear();
        return {first, second};
    };
    const auto nextTriggers = [&scratch](TriggerPhase phase, PhysicsCollider* low, PhysicsCollider* high) {
        if (scratch.TriggerCount + 2 > scratch.TriggerEvents.size())
            scratch.TriggerEvents.resize(scratch.TriggerCount + 2);
        scratch.TriggerEvents[scratch.TriggerCount++] = {phase, low, high};
        scratch.TriggerEvents[scratch.TriggerCount++] = {phase, high, low};
    };
    const auto touchedBefore = [](const std::vector<ColliderPair>& pairs, const ColliderPair& key) {
        return std::binary_search(pairs.begin(), pairs.end(), key);
    };

    scratch.Contacts.clear();
    scratch.Triggers.clear();
    // Each pass takes one run of points of the same pair: keys {1, 2}, {1, 2}, {1, 4} make the
    // runs [0, 2) and [2, 3). The impulses of a run add up, so points with 2 and 1 are reported as
    // 3 to both sides.
    for (size_t begin = 0; begin < found.size();) {
        size_t end = begin + 1;
        float impulse = found[begin].Impulse;
        while (end < found.size() && found[end].Trigger == found[begin].Trigger && found[end].Key == found[begin].Key)
            impulse += found[end++].Impulse;
        const Impl::FoundPoint& first = found[begin];
        if (first.Trigger) {
            scratch.Triggers.push_back(first.Key);
            const TriggerPhase phase =
                touchedBefore(impl->Triggers, first.Key) ? TriggerPhase::Stay : TriggerPhase::Enter;
            nextTriggers(phase, first.Low, first.High);
        } else {
            scratch.Contacts.push_back(first.Key);
            const ContactPhase phase =
                touchedBefore(impl->Contacts, first.Key) ? ContactPhase::Stay : ContactPhase::Begin;
            const glm::vec3 at = first.Point.Point;
            // Velocity of the receiver as seen from the other, measured at the pair's first point.
            // If the low collider moves at (3, 0, 0) against a static one, it gets (3, 0, 0) and
            // the static one (-3, 0, 0).
            const glm::vec3 relative = VelocityAt(*first.Low, at) - VelocityAt(*first.High, at);
            auto [low, high] = nextContacts();
            low.Phase = high.Phase = phase;
            low.Collider = high.Other = first.Low;
            low.Other = high.Collider = first.High;
            low.RelativeVelocity = relative;
            high.RelativeVelocity = -relative;
            low.Impulse = high.Impulse = impulse;
            for (size_t index = begin; index < end; ++index) {
                low.Points.push_back(found[index].Point);
                high.Points.push_back(Flipped(found[index].Point));
            }
        }
        begin = end;
    }
    // Pairs of the previous step that are missing from this one have ended. The lookup by at
    // throws for an unknown id, so a collider's pairs must be forgotten by the time it leaves the
    // map.
    for (const ColliderPair& key : impl->Contacts) {
        if (touchedBefore(scratch.Contacts, key)) continue;
        PhysicsCollider* low = colliders.at(key.first).get();
        PhysicsCollider* high = colliders.at(key.second).get();
        // The point lists stay empty in an End event, since nextContacts clears them.
        auto [first, second] = nextContacts();
        first.Phase = second.Phase = ContactPhase::End;
        first.Collider = second.Other = low;
        first.Other = second.Collider = high;
        first.RelativeVelocity = second.RelativeVelocity = glm::vec3(0.0f);
        first.Impulse = second.Impulse = 0;
    }
    for (const ColliderPair& key : impl->Triggers) {
        if (touchedBefore(scratch.Triggers, key)) continue;
        PhysicsCollider* low = colliders.at(key.first).get();
        PhysicsCollider* high = colliders.at(key.second).get();
        nextTriggers(TriggerPhase::Exit, low, high);
    }
    // The new pairs must be in place before any handler runs. A handler may cause ForgetTouches to
    // edit these lists, and a later swap would bring the forgotten pairs back.
    impl->Contacts.swap(scratch.Contacts);
    impl->Triggers.swap(scratch.Triggers);

    // The two events of a pair are sorted apart: pairs {1, 3} and {2, 3} go out as 1-3, 2-3, 3-1,
    // 3-2. A receiver and its other occur together once per list, so there are no ties.
    const auto byReceiver = [](const auto& a, const auto& b) {
        return std::tuple(a.Collider->Id(), a.Other->Id()) < std::tuple(b.Collider->Id(), b.Other->Id());
    };
    // Sorting swaps whole events, so each slot's point list travels with its event and keeps its room.
    std::sort(scratch.ContactEvents.begin(), scratch.ContactEvents.begin() + ptrdiff_t(scratch.ContactCount),
              byReceiver);
    std::sort(scratch.TriggerEvents.begin(), scratch.TriggerEvents.begin() + ptrdiff_t(scratch.TriggerCount),
              byReceiver);
    Dispatch(scratch.ContactEvents, scratch.ContactCount, scratch.Ids, contactHandler, false);
    Dispatch(scratch.TriggerEvents, scratch.TriggerCount, scratch.Ids, triggerHandler, true);
    if (outermost) impl->SendingEvents = false;
}

template <class Event>
void PhysicsWorld::Dispatch(const std::vector<Event>& events, size_t count,
                            std::vector<std::pair<uint32_t, uint32_t>>& ids,
                            const std::function<void(const Event&)>& handler, bool triggers) {
    if (!handler || count == 0) return;
    // Handlers may destroy, disable or switch colliders, or replace the handler itself: hold on to ids and a copy,
    // and check each event against the state at its turn.
    const std::function<void(const Event&)> send = handler;
    ids.clear();
    for (size_t index = 0; index < count; ++index)
        ids.emplace_back(events[index].Collider->Id(), events[index].Other->Id());
    const auto usable = [this](uint32_t id) {
        const auto found = colliders.find(id);
        return found != colliders.end() && found->second->IsActive();
    };
    for (size_t index = 0; index < count; ++index) {
        const Event& event = events[index];
        // One unusable collider silences both directions of a pair: if the handler of 4-9 disables
        // 4, the event 9-4 is skipped too.
        if (!usable(ids[index].first) || !usable(ids[index].second)) continue;
        const bool involvesTrigger = event.Collider->IsTrigger() || event.Other->IsTrigger();
        // A pair switched between solid and trigger by an earlier handler no longer matches the
        // kind of event being sent.
        if (involvesTrigger != triggers) continue;
        send(event);
    }
}

} // namespace engine
