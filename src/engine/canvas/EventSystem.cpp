/*
 * Turns touches, the wheel and the Escape key into handler calls on UI objects. Each frame Process
 * raycasts the shown canvases for every touch, then drives it through press, follow and lift,
 * keeping one PointerEvent and one hover list per touch id between frames. Events go to the
 * nearest object at or above the hit that has a matching active handler. Handlers can destroy this
 * event system or the objects hit, so state that outlives a call is held in Refs and checked
 * before further use.
 */
#include "engine/canvas/EventSystem.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Selectable.h"
#include "engine/canvas/UiSystem.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <algorithm>

namespace engine {

COMPONENT(EventSystem, FIELDS(DragThreshold, Back));

namespace {

template <class Handler>
std::vector<std::pair<Component*, Handler*>> HandlersOn(Object* object) {
    // A null or inactive object yields an empty list, which is why callers can pass the result of
    // a failed search or an expired Ref straight to Send.
    std::vector<std::pair<Component*, Handler*>> found;
    if (!object || !object->ActiveInHierarchy()) return found;
    for (Component* component : object->Components())
        if (auto* handler = ComponentCast<Handler>(component); handler && component->IsActiveAndEnabled())
            found.emplace_back(component, handler);
    return found;
}

/// The nearest object at or above `from` that handles events of that kind.
template <class Handler>
Object* FindUp(Object* from) {
    // Objects whose handlers are all disabled are passed over, so the event reaches the next one
    // up.
    for (Object* at = from; at; at = at->Parent())
        if (!HandlersOn<Handler>(at).empty()) return at;
    return nullptr;
}

template <class Handler, class Call>
void Send(Object* object, const char* hook, Call call) {
    // The handler is copied into the capture by name because a structured binding cannot be
    // captured by reference before C++20. Each handler runs in its own Guard, labelled with its
    // component and the hook name.
    for (auto [component, handler] : HandlersOn<Handler>(object))
        World::Guard(*component, hook, [&, handler = handler] { call(*handler); });
}

} // namespace

EventSystem* EventSystem::Current() {
    World* world = World::TryCurrent();
    UiSystem* system = world ? world->Get<UiSystem>() : nullptr;
    return system ? system->CurrentEventSystem() : nullptr;
}

void EventSystem::OnActivate() {
    // The system activated last takes the slot.
    UiSystem::Of(World::Current()).SetEventSystem(this);
}

void EventSystem::OnDeactivate() {
    // A pointer that was down when events stopped must not leave a pressed look behind.
    for (auto& [id, pointer] : pointers) {
        Send<PointerHandler>(pointer.Pressed.Get(), "OnRelease", [&](PointerHandler& h) { h.OnRelease(pointer); });
        for (const Ref<Object>& object : hovered[id])
            Send<PointerHandler>(object.Get(), "OnLeave", [&](PointerHandler& h) { h.OnLeave(pointer); });
    }
    // With the table empty, a touch still held down is ignored until it begins again.
    pointers.clear();
    hovered.clear();
    UiSystem* system = World::Current().Get<UiSystem>();
    // The slot is given up only if this system still holds it, so one activated in the meantime
    // stays current.
    if (system && system->CurrentEventSystem() == this) system->SetEventSystem(nullptr);
}

// Collects every graphic under the point, topmost first. A graphic counts when it is a raycast
// target, is not culled, passes its own hit test, lies within all its limiting rects and is not
// under a group that lets raycasts through.
std::vector<UiHit> EventSystem::RaycastAll(glm::vec2 screen) const {
    struct Candidate {
        UiHit Hit;
        int Sequence;
    };
    std::vector<Candidate> found;
    int sequence = 0;
    UiSystem& system = UiSystem::Of(World::Current());
    for (Canvas* root : system.ShownRoots()) {
        UiSystem::Walk(*root, [&](const UiDrawEntry& entry) {
            if (entry.What == UiDrawEntry::Kind::MaskEnd) return;
            // Numbers the entries in walk order, including those that later fail a test, so the
            // gaps are harmless.
            ++sequence;
            Graphic& graphic = *entry.Item;
            if (!graphic.RaycastTarget || graphic.CanvasCulled()) return;
            RectTransform* rect = graphic.GetRectTransform();
            if (!rect) return;
            std::optional<glm::vec2> local = rect->ScreenToLocal(screen);
            if (!local || !graphic.HitTest(*local)) return;
            for (const RectTransform* limit : entry.HitLimits) {
                std::optional<glm::vec2> inLimit = limit->ScreenToLocal(screen);
                if (!inLimit || !limit->GetRect().Contains(*inLimit)) return;
            }
            if (!CanvasGroup::Of(graphic.GetObject()).BlocksRaycasts) return;
            found.push_back({{&graphic, &graphic.GetObject(), entry.SortOrder, *local}, sequence});
        });
    }
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        // Higher sort order comes first, then the later entry in the walk. Candidates (order 0,
        // sequence 5), (0, 8) and (10, 2) come out as 10, then 8, then 5. Sequences are unique, so
        // there are no ties.
        if (a.Hit.SortOrder != b.Hit.SortOrder) return a.Hit.SortOrder > b.Hit.SortOrder;
        return a.Sequence > b.Sequence;
    });
    std::vector<UiHit> hits;
    hits.reserve(found.size());
    for (const Candidate& candidate : found)
        hits.push_back(candidate.Hit);
    return hits;
}

Object* EventSystem::TopObjectAt(glm::vec2 screen) const {
    std::vector<UiHit> hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front().Where;
}

void EventSystem::SetSelected(Object* object) {
    // Selecting the same object again sends no callbacks.
    if (selected.Get() == object) return;
    Object* previous = selected.Get();
    // Stored before the callbacks run, so a control that asks during OnDeselected already sees the
    // new selection. Null clears it.
    selected = Ref<Object>(object);
    if (previous)
        for (Selectable* control : previous->GetComponents<Selectable>())
            control->OnDeselected();
    if (object)
        for (Selectable* control : object->GetComponents<Selectable>())
            control->OnSelected();
}

void EventSystem::Process() {
    Input& input = Input::Of(World::Current());
    // A handler may load another scene at once, taking this event system with the old scene's objects.
    const Ref<EventSystem> self(this);
    for (const Touch& touch : input.Touches()) {
        // A touch that began and lifted within one frame passes both flags, so it is pressed and
        // tapped in this single call.
        ProcessPointer(touch.Id, touch.Position, touch.Phase == TouchPhase::Began, touch.Lifted);
        if (!self) return;
    }
    if (input.Wheel() != 0) {
        // The wheel belongs to no touch, so it gets an event of its own that never enters the
        // pointer table.
        PointerEvent wheel;
        wheel.Position = input.PointerPosition();
        wheel.Wheel = input.Wheel();
        Send<WheelHandler>(FindUp<WheelHandler>(TopObjectAt(wheel.Position)), "OnWheel",
                           [&](WheelHandler& h) { h.OnWheel(wheel); });
    }
    if (input.KeyUp(Key::Escape)) Back.Invoke();
}

void EventSystem::ProcessPointer(int id, glm::vec2 position, bool down, bool up) {
    // Each step's handlers may load another scene at once: what follows then has nothing left to act on.
    const Ref<EventSystem> self(this);
    Object* top = TopObjectAt(position);
    const Ref<Object> under(top);
    if (down) {
        PointerEvent fresh;
        fresh.PointerId = id;
        fresh.Position = position;
        fresh.PressPosition = position;
        pointers[id] = fresh;
        // Hover comes before the press, so a handler sees OnEnter ahead of OnPress.
        UpdateHover(id, pointers[id], top);
        if (!self) return;
        Press(pointers[id], top);
    } else if (auto found = pointers.find(id); found != pointers.end()) {
        PointerEvent& pointer = found->second;
        // Must be taken before Position is overwritten: moving from x 100 to 112 gives a delta of
        // 12.
        pointer.Delta = position - pointer.Position;
        pointer.Position = position;
        UpdateHover(id, pointer, top);
        if (!self) return;
        Follow(pointer, top);
    }
    if (!up || !self) return;
    // Looked up again because the handlers above may have deactivated this system, which clears
    // the table.
    auto found = pointers.find(id);
    if (found == pointers.end()) return;
    // A copy, so the event stays valid through Lift even if a handler empties the table.
    PointerEvent pointer = found->second;
    pointer.Position = position;
    // If the object under the pointer was destroyed by an earlier handler, the lift counts as over
    // nothing: no tap and no drop.
    Lift(pointer, top && under ? top : nullptr);
    if (self) pointers.erase(id);
}

void EventSystem::Press(PointerEvent& pointer, Object* top) {
    // Selection goes to the nearest object with a Selectable; a press with none above it clears
    // the selection.
    Object* control = top;
    while (control && control->GetComponents<Selectable>().empty())
        control = control->Parent();
    SetSelected(control);
    pointer.Pressed = Ref<Object>(FindUp<PointerHandler>(top));
    Send<PointerHandler>(pointer.Pressed.Get(), "OnPress", [&](PointerHandler& h) { h.OnPress(pointer); });
    // Found separately from the pressed object: on a button inside a scrolling list, Pressed can
    // be the button and Dragged the list.
    pointer.Dragged = Ref<Object>(FindUp<DragHandler>(top));
    Send<DragHandler>(pointer.Dragged.Get(), "OnDragPrepare", [&](DragHandler& h) { h.OnDragPrepare(pointer); });
}

void EventSystem::Follow(PointerEvent& pointer, Object* top) {
    // Measured from the press position, not frame by frame, so slow drags count too. With a
    // threshold of 10, an offset of (6, 8) has length 10 and starts the drag.
    if (pointer.Dragged && !pointer.Dragging &&
        glm::length(pointer.Position - pointer.PressPosition) >= DragThreshold) {
        pointer.Dragging = true;
        Send<DragHandler>(pointer.Dragged.Get(), "OnDragStart", [&](DragHandler& h) { h.OnDragStart(pointer); });
        // A drag taken by something else (a list around a button) ends the press: no tap, no pressed look.
        if (pointer.Pressed && pointer.Pressed != pointer.Dragged) {
            Send<PointerHandler>(pointer.Pressed.Get(), "OnRelease", [&](PointerHandler& h) { h.OnRelease(pointer); });
            // Clearing Pressed also ends OnHold and keeps Lift from sending a second OnRelease.
            // When one object handles both press and drag, its press goes on.
            pointer.Pressed = Ref<Object>();
            pointer.TapAllowed = false;
        }
    }
    // Can follow OnDragStart in the same frame; a pointer at rest sends no move.
    if (pointer.Dragging && pointer.Delta != glm::vec2(0.0f))
        Send<DragHandler>(pointer.Dragged.Get(), "OnDragMove", [&](DragHandler& h) { h.OnDragMove(pointer); });
    // Goes to the pressed object even when the pointer has slid off it.
    Send<PointerHandler>(pointer.Pressed.Get(), "OnHold", [&](PointerHandler& h) { h.OnHold(pointer); });
}

void EventSystem::Lift(PointerEvent& pointer, Object* top) {
    Object* pressed = pointer.Pressed.Get();
    Send<PointerHandler>(pressed, "OnRelease", [&](PointerHandler& h) { h.OnRelease(pointer); });
    // A tap needs the lift to resolve to the object that was pressed. Lifting over its icon or
    // label counts, as long as that child has no pointer handler of its own.
    if (pressed && pointer.TapAllowed && FindUp<PointerHandler>(top) == pressed) {
        const Ref<EventSystem> self(this);
        const Ref<Object> under(top);
        Send<PointerHandler>(pressed, "OnTap", [&](PointerHandler& h) { h.OnTap(pointer); });
        // The tap may have loaded another scene: the objects under the pointer are gone with it.
        if (!self || !under) return;
    }
    if (pointer.Dragging) {
        // The drop target hears first, so it acts before the dragged object is told that the drag
        // is over.
        Send<DropHandler>(FindUp<DropHandler>(top), "OnDropReceived",
                          [&](DropHandler& h) { h.OnDropReceived(pointer); });
        Send<DragHandler>(pointer.Dragged.Get(), "OnDragEnd", [&](DragHandler& h) { h.OnDragEnd(pointer); });
    }
    // A lifted touch hovers over nothing, so everything it had entered gets OnLeave. That leaves
    // an empty list behind, which the next line removes.
    UpdateHover(pointer.PointerId, pointer, nullptr);
    hovered.erase(pointer.PointerId);
}

// Compares the chain of pointer handlers under the touch with the previous one and reports the
// differences. Going from A > B > C to A > D sends OnLeave to C, then B, and OnEnter to D; A is in
// both chains and hears nothing.
void EventSystem::UpdateHover(int id, PointerEvent& pointer, Object* top) {
    std::vector<Ref<Object>> now;
    for (Object* at = top; at; at = at->Parent())
        if (!HandlersOn<PointerHandler>(at).empty()) now.push_back(Ref<Object>(at));
    std::vector<Ref<Object>>& before = hovered[id];
    for (const Ref<Object>& object : before)
        if (std::find(now.begin(), now.end(), object) == now.end())
            Send<PointerHandler>(object.Get(), "OnLeave", [&](PointerHandler& h) { h.OnLeave(pointer); });
    // The list runs from the innermost object outwards, so walking it backwards enters parents
    // before their children.
    for (auto object = now.rbegin(); object != now.rend(); ++object)
        if (std::find(before.begin(), before.end(), *object) == before.end())
            Send<PointerHandler>(object->Get(), "OnEnter", [&](PointerHandler& h) { h.OnEnter(pointer); });
    before = std::move(now);
}

} // namespace engine
