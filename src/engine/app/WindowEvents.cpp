#include "engine/app/WindowEvents.h"

#include "engine/audio/AudioSystem.h"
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
    default:
        return std::nullopt;
    }
}

} // namespace

WindowEvents::WindowEvents(World& world, Input& input, uint32_t windowId)
    : world(world), input(input), windowId(windowId) {
    SDL_StartTextInput();
}

bool WindowEvents::Pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            return false;
        case SDL_MOUSEMOTION:
            input.FeedMouseFromTop({float(event.motion.x), float(event.motion.y)}, mouseHeld);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT) break;
            mouseHeld = event.type == SDL_MOUSEBUTTONDOWN;
            input.FeedMouseFromTop({float(event.button.x), float(event.button.y)}, mouseHeld);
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
            if (event.window.windowID != windowId) break;
            switch (event.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                input.SetScreen({float(event.window.data1), float(event.window.data2)});
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                world.SetFocused(false);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                world.SetFocused(true);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                // Going to the background: the game saves, and its sound stops with it.
                minimised = true;
                world.SetPaused(true);
                if (auto* audio = world.Get<AudioSystem>()) audio->SetPaused(true);
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                if (!minimised) break;
                minimised = false;
                if (auto* audio = world.Get<AudioSystem>()) audio->SetPaused(false);
                world.SetPaused(false);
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
