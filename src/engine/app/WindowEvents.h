#pragma once

#include "engine/math/Vector.h"

namespace engine {

class Input;
class Window;
class World;

/// Reads the desktop's events into the game: the mouse is the finger, the keys are the phone's keys, Escape is
/// back; minimising pauses and restoring resumes; losing and regaining focus reach the focus hooks. The input's
/// screen is the window's drawable, so the interface is laid out in the pixels it is drawn in.
class WindowEvents {
public:
    WindowEvents(World& world, Input& input, Window& window);

    /// Handles everything that arrived since the last call. Returns false once the window was closed.
    bool Pump();
    bool Minimised() const { return minimised; }

    /// A mouse position in the window's points (from the top left) as a position in its drawable's pixels: on a
    /// HiDPI desktop the drawable has more pixels than the window has points.
    static glm::vec2 PointsToPixels(glm::vec2 point, Vec2i windowPoints, Vec2i drawablePixels);

private:
    /// Reads the window's size again after a resize or a move to a display with another scale.
    void UpdateScreen();
    void FeedMouse(int x, int y);
    void SetBackground(bool background);

    World& world;
    Input& input;
    Window& window;
    Vec2i windowPoints{1, 1};
    Vec2i drawablePixels{1, 1};
    bool minimised = false;
    bool mouseHeld = false;
};

} // namespace engine
