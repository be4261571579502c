#include "engine/app/WindowEvents.h"

#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/graphics/GraphicsContext.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"

#include <SDL.h>

#include <optional>

namespace engine {
namespace {

std::optional<Key> KeyOf(SDL_Keycode code) {
    switch (code) {
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Return;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return Key::Escape;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_LCTRL:
        return Key::LeftControl;
    case SDLK_RCTRL:
        return Key::RightControl;
    case SDLK_LSHIFT:
        return Key::LeftShift;
    case SDLK_RSHIFT:
        return Key::RightShift;
    case SDLK_c:
        return Key::C;
    case SDLK_g:
        return Key::G;
    case SDLK_v:
        return Key::V;
    case SDLK_p:
        return Key::P;
    default:
        return std::nullopt;
    }
}

} // namespace

WindowEvents::WindowEvents(World& world, Input& input, Window& window) : world(world), input(input), window(window) {
    // The window manager may have given the window another size than the one asked for before any event arrives.
    UpdateScreen();
    SDL_StartTextInput();
}

glm::vec2 WindowEvents::PointsToPixels(glm::vec2 point, Vec2i windowPoints, Vec2i drawablePixels) {
    // A window being made or minimised can report no size; the mouse then stays where it is counted.
    if (windowPoints.x <= 0 || windowPoints.y <= 0 || drawablePixels.x <= 0 || drawablePixels.y <= 0) return point;
    return point * glm::vec2(drawablePixels) / glm::vec2(windowPoints);
}

void WindowEvents::UpdateScreen() {
    const Vec2i points = window.WindowSize();
    const Vec2i pixels = window.ScreenSize();
    // Minimised windows report a size of nothing on some desktops; the interface keeps its last layout.
    if (points.x <= 0 || points.y <= 0 || pixels.x <= 0 || pixels.y <= 0) return;
    windowPoints = points;
    drawablePixels = pixels;
    input.SetScreen(glm::vec2(pixels));
}

void WindowEvents::FeedMouse(int x, int y) {
    input.FeedMouseFromTop(PointsToPixels({float(x), float(y)}, windowPoints, drawablePixels), mouseHeld);
}

void WindowEvents::SetBackground(bool background) {
    if (background == minimised) return;
    minimised = background;
    // Going to the background: the game saves, and its sound stops with it; no frames run until it is back.
    Log::Info("app", "{}", background ? "in the background: paused" : "back in front: resumed");
    if (background) world.SetPaused(true);
    if (auto* audio = world.Get<AudioSystem>()) audio->SetPaused(background);
    if (!background) world.SetPaused(false);
}

bool WindowEvents::Pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            return false;
        case SDL_MOUSEMOTION:
            FeedMouse(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT) break;
            mouseHeld = event.type == SDL_MOUSEBUTTONDOWN;
            FeedMouse(event.button.x, event.button.y);
            break;
        case SDL_MOUSEWHEEL:
            input.FeedWheel(event.wheel.preciseY);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.repeat) break;
            if (std::optional<Key> key = KeyOf(event.key.keysym.sym)) input.FeedKey(*key, event.type == SDL_KEYDOWN);
            break;
        case SDL_TEXTINPUT:
            input.FeedText(event.text.text);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != window.WindowId()) break;
            switch (event.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                // The close button: the game ends even where SDL is told not to quit with its last window.
                return false;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                UpdateScreen();
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                world.SetFocused(false);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                world.SetFocused(true);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                SetBackground(true);
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            // A maximised window that is brought back from the task bar says only that it is maximised.
            case SDL_WINDOWEVENT_MAXIMIZED:
                SetBackground(false);
                UpdateScreen();
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
    }
    return true;
}

} // namespace engine
