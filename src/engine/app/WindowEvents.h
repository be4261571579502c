#pragma once

#include <cstdint>

namespace engine {

class Input;
class World;

/// Reads the desktop's events into the game: the mouse is the finger, the keys are the phone's keys, Escape is
/// back; minimising pauses and restoring resumes; losing and regaining focus reach the focus hooks.
class WindowEvents {
public:
    WindowEvents(World& world, Input& input, uint32_t windowId);

    /// Handles everything that arrived since the last call. Returns false once the window was closed.
    bool Pump();
    bool Minimised() const { return minimised; }

private:
    World& world;
    Input& input;
    uint32_t windowId;
    bool minimised = false;
    bool mouseHeld = false;
};

} // namespace engine
