/*
 * Gathers mouse, finger, key, wheel and text events as they arrive and turns them into one state
 * per frame. The Feed methods record changes as pending flags and sums; `BeginFrame`, run in the
 * world's input phase, publishes these and clears them, so a tap shorter than a frame is still
 * seen. The mouse and the fingers share one list of contacts, and the first active contact drives
 * the pointer.
 */
#include "engine/input/Input.h"

#include "engine/reflect/FieldTraits.h"
#include "engine/scene/World.h"

#include <algorithm>

namespace engine {
namespace {

// The mouse stands in for a finger: while its button is held it is this touch.
constexpr int MouseTouchId = 0;

// In the order of `Key`, since `KeyByName` casts an index here straight to a key.
constexpr std::array<std::string_view, size_t(Key::Count)> KeyNames = {
    "Tab",         "Return",       "Space",     "Backspace",  "Escape", "Left", "Right", "Up", "Down",
    "LeftControl", "RightControl", "LeftShift", "RightShift", "C",      "G",    "V",     "P"};

} // namespace

Input::Input(World& world) : world(world) {
    systemId = world.AddSystem(Phase::Input, "input", [this] { BeginFrame(); });
}

Input::~Input() {
    world.RemoveSystem(systemId);
}

Input& Input::Of(World& world) {
    if (Input* existing = world.Get<Input>()) return *existing;
    return world.Set(std::make_shared<Input>(world));
}

void Input::FeedMouse(glm::vec2 position, bool held) {
    mousePosition = position;
    Contact& mouse = ContactFor(MouseTouchId);
    mouse.Position = position;
    if (held && !mouse.Down) mouse.WentDown = true;
    if (!held && mouse.Down) mouse.WentUp = true;
    mouse.Down = held;
}

// Turns a y counted from the top into one counted from the bottom: on a screen 720 high, 100
// becomes 620. `SetScreen` must have given the size first.
void Input::FeedMouseFromTop(glm::vec2 position, bool held) {
    FeedMouse({position.x, screenSize.y - position.y}, held);
}

void Input::FeedTouch(int id, glm::vec2 position, bool down) {
    Contact& contact = ContactFor(id);
    contact.Position = position;
    if (down && !contact.Down) contact.WentDown = true;
    if (!down && contact.Down) contact.WentUp = true;
    contact.Down = down;
}

void Input::FeedKey(Key key, bool down) {
    KeyState& state = keys[size_t(key)];
    // Only a change counts, so a key that repeats while held gives a single press.
    if (down && !state.Fed) state.PressedSinceFrame = true;
    if (!down && state.Fed) state.ReleasedSinceFrame = true;
    state.Fed = down;
}

void Input::FeedWheel(float notches) {
    wheelFed += notches;
}

void Input::FeedText(std::string_view text) {
    typedFed += text;
}

void Input::SetScreen(glm::vec2 size, std::optional<glm::vec4> safe) {
    screenSize = size;
    safeArea = safe.value_or(glm::vec4(0.0f, 0.0f, size.x, size.y));
}

// Adding a contact may move the others, so the reference is for use at once, not for keeping.
Input::Contact& Input::ContactFor(int id) {
    for (Contact& contact : contacts)
        if (contact.Id == id) return contact;
    Contact& added = contacts.emplace_back();
    added.Id = id;
    return added;
}

void Input::BeginFrame() {
    for (KeyState& state : keys) {
        // A key tapped between two frames has `Down` and `Up` both set and `Held` false.
        state.Down = state.PressedSinceFrame;
        state.Up = state.ReleasedSinceFrame;
        state.Held = state.Fed;
        state.PressedSinceFrame = false;
        state.ReleasedSinceFrame = false;
    }
    wheel = wheelFed;
    wheelFed = 0;
    typed = std::move(typedFed);
    // A moved-from string has unspecified contents, so it is emptied explicitly.
    typedFed.clear();
    UpdateTouches();
}

void Input::UpdateTouches() {
    std::vector<Touch> current;
    pointerDown = false;
    pointerUp = false;
    for (const Contact& contact : contacts) {
        // Passes over a mouse that only hovers.
        if (!contact.Down && !contact.WentDown && !contact.WentUp) continue;
        Touch touch;
        touch.Id = contact.Id;
        touch.Position = contact.Position;
        touch.Lifted = contact.WentUp;
        auto last = std::find(lastTouchIds.begin(), lastTouchIds.end(), contact.Id);
        // A finger lifted and put down again between frames starts afresh, with no jump from its
        // old place.
        bool known = last != lastTouchIds.end() && !contact.WentDown;
        if (known) touch.Delta = contact.Position - lastTouchPositions[size_t(last - lastTouchIds.begin())];
        // Began wins over Ended: a touch that came and went within one frame is reported once, as
        // Began with `Lifted` set, and gets no Ended later.
        if (contact.WentDown)
            touch.Phase = TouchPhase::Began;
        else if (!contact.Down)
            touch.Phase = TouchPhase::Ended;
        else
            touch.Phase = touch.Delta == glm::vec2(0.0f) ? TouchPhase::Stationary : TouchPhase::Moved;
        // When the first of two fingers lifts, the pointer goes up this frame; on the next the
        // other finger holds it, without a new `pointerDown`.
        if (current.empty()) {
            pointerDown = contact.WentDown;
            pointerUp = contact.WentUp;
        }
        current.push_back(touch);
    }
    // Must come before lifted contacts are erased, or `ContactFor` would add an empty one back.
    pointerHeld = !current.empty() && ContactFor(current.front().Id).Down;
    pointerPosition = current.empty() ? mousePosition : current.front().Position;

    lastTouchIds.clear();
    lastTouchPositions.clear();
    for (const Touch& touch : current) {
        lastTouchIds.push_back(touch.Id);
        lastTouchPositions.push_back(touch.Position);
    }
    std::erase_if(contacts, [](const Contact& contact) { return !contact.Down; });
    for (Contact& contact : contacts) {
        contact.WentDown = false;
        contact.WentUp = false;
    }
    touches = std::move(current);
}

std::optional<Key> Input::KeyByName(std::string_view name) {
    for (size_t i = 0; i < KeyNames.size(); ++i)
        if (EqualsIgnoringCase(KeyNames[i], name)) return Key(i);
    // Everyday names without a side mean the left key; an unknown name gives nothing.
    if (EqualsIgnoringCase(name, "Enter")) return Key::Return;
    if (EqualsIgnoringCase(name, "Control") || EqualsIgnoringCase(name, "Ctrl")) return Key::LeftControl;
    if (EqualsIgnoringCase(name, "Shift")) return Key::LeftShift;
    return std::nullopt;
}

} // namespace engine
