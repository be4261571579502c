#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

/// The keys the game reads. Saves and scripts name them ("Escape", "LeftShift").
enum class Key {
    Tab,
    Return,
    Space,
    Backspace,
    Escape,
    Left,
    Right,
    Up,
    Down,
    LeftControl,
    RightControl,
    LeftShift,
    RightShift,
    C,
    G,
    V,
    P,
    Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended };

/// One finger on the screen (the mouse with its button held counts as touch 0).
struct Touch {
    int Id = 0;
    glm::vec2 Position{0.0f}; ///< Screen pixels, origin bottom left, y up.
    glm::vec2 Delta{0.0f};    ///< Pixels moved since the last frame.
    TouchPhase Phase = TouchPhase::Began;
    /// Went up this frame; with a quick tap it may also have gone down this frame (phase Began).
    bool Lifted = false;
};

/// What the player does with pointer and keys, as seen by one frame: positions in screen pixels with the origin at
/// the bottom left and y up, held state with pressed and released edges, the wheel and typed text. The platform loop
/// (or the script driver) feeds events at any time; they take effect when the next frame begins, so that every hook
/// of a frame sees the same state.
class Input {
public:
    explicit Input(World& world);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    /// The world's input, made on first use.
    static Input& Of(World& world);

    // The primary pointer: the first touch while there is one, else the mouse.
    glm::vec2 PointerPosition() const { return pointerPosition; }
    bool PointerHeld() const { return pointerHeld; }
    /// Went down this frame (also when it went down and up again between two frames).
    bool PointerDown() const { return pointerDown; }
    /// Went up this frame.
    bool PointerUp() const { return pointerUp; }
    const std::vector<Touch>& Touches() const { return touches; }

    bool KeyHeld(Key key) const { return keys[size_t(key)].Held; }
    bool KeyDown(Key key) const { return keys[size_t(key)].Down; }
    bool KeyUp(Key key) const { return keys[size_t(key)].Up; }
    /// Wheel notches this frame; positive rolls away from the player (content moves down, as scrolling up).
    float Wheel() const { return wheel; }
    /// UTF-8 text typed this frame.
    const std::string& TypedText() const { return typed; }

    /// Window size in pixels and the part of it not covered by notches and rounded corners (x, y, width, height,
    /// origin bottom left).
    glm::vec2 ScreenSize() const { return screenSize; }
    glm::vec4 SafeArea() const { return safeArea; }

    // Feeding, from the platform loop or a script.
    /// The mouse, in pixels with y up; `held` is its main button.
    void FeedMouse(glm::vec2 position, bool held);
    /// Same, in pixels from the top left as windows and the script driver count them.
    void FeedMouseFromTop(glm::vec2 position, bool held);
    void FeedTouch(int id, glm::vec2 position, bool down);
    void FeedKey(Key key, bool down);
    void FeedWheel(float notches);
    void FeedText(std::string_view text);
    /// A safe area of none means the whole screen.
    void SetScreen(glm::vec2 size, std::optional<glm::vec4> safe = std::nullopt);

    /// Applies what was fed since the last frame. Called once a frame in the world's input phase.
    void BeginFrame();

    static std::optional<Key> KeyByName(std::string_view name);

private:
    struct KeyState {
        bool Held = false;
        bool Down = false;
        bool Up = false;
        bool PressedSinceFrame = false;
        bool ReleasedSinceFrame = false;
        bool Fed = false;
    };
    struct Contact {
        int Id = 0;
        glm::vec2 Position{0.0f};
        bool Down = false;
        bool WentDown = false;
        bool WentUp = false;
    };

    Contact& ContactFor(int id);
    void UpdateTouches();

    World& world;
    int systemId = 0;
    glm::vec2 screenSize{540.0f, 960.0f};
    glm::vec4 safeArea{0.0f, 0.0f, 540.0f, 960.0f};

    glm::vec2 mousePosition{0.0f};
    std::vector<Contact> contacts; ///< In the order they went down.
    std::vector<Touch> touches;
    std::vector<glm::vec2> lastTouchPositions;
    std::vector<int> lastTouchIds;
    glm::vec2 pointerPosition{0.0f};
    bool pointerHeld = false;
    bool pointerDown = false;
    bool pointerUp = false;

    std::array<KeyState, size_t(Key::Count)> keys{};
    float wheel = 0;
    float wheelFed = 0;
    std::string typed;
    std::string typedFed;
};

} // namespace engine
