/*
 * Creates an OpenGL ES 3 context in one of two ways: without a display through EGL's surfaceless
 * platform, or in an SDL window. The surfaceless one has no framebuffer of its own, so a render
 * target stands in for the screen; the window draws to framebuffer 0 and shows it on Present. Both
 * constructors leave their context current and check its version before returning, and report
 * failure by throwing GraphicsError with a hint for the player.
 */
#include "engine/graphics/GraphicsContext.h"

#include "engine/base/Log.h"
#include "engine/graphics/RenderTarget.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <SDL.h>

#include <cstdlib>
#include <string_view>

#include <cstring>

namespace engine {

namespace {

// Codes not listed share the default text. The argument comes from eglGetError, which clears the
// error as it returns it, so each failure can be read once.
const char* EglErrorName(EGLint error) {
    switch (error) {
    case EGL_NOT_INITIALIZED:
        return "EGL_NOT_INITIALIZED";
    case EGL_BAD_ALLOC:
        return "EGL_BAD_ALLOC";
    case EGL_BAD_MATCH:
        return "EGL_BAD_MATCH";
    case EGL_BAD_DISPLAY:
        return "EGL_BAD_DISPLAY";
    case EGL_BAD_CONFIG:
        return "EGL_BAD_CONFIG";
    case EGL_BAD_ATTRIBUTE:
        return "EGL_BAD_ATTRIBUTE";
    default:
        return "EGL error";
    }
}

constexpr const char* InstallMesa = "Install Mesa's drivers (libgl1-mesa-dri, libegl-mesa0).";

/// The game's shaders are GLSL ES 3.00; a context that reports an older version cannot draw them.
void RequireGles3(const char* where) {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Compares the 11 characters up to the major version: "OpenGL ES 3.2 Mesa" passes, "OpenGL ES
    // 2.0" does not. A null string means that no context is current.
    if (!version || std::strncmp(version, "OpenGL ES 3", 11) != 0) {
        throw GraphicsError(fmt::format("No OpenGL ES 3.0 ({}): the context reports \"{}\". {}", where,
                                        version ? version : "nothing", InstallMesa));
    }
}

// Needs the owning context to be current. The framebuffer stays bound and the pack alignment stays
// 1 afterwards. GL delivers the bottom row first.
Bitmap ReadFramebuffer(unsigned int framebuffer, Vec2i size) {
    Bitmap image(size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Rows are packed without padding, as the bitmap expects; under an alignment of 8, a row of 3
    // pixels (12 bytes) would take 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.Pixels().data());
    return image;
}

// A variable that is set but empty gives an empty view, not the fallback. The view points into the
// environment or at the fallback, so it owns nothing.
std::string_view EnvironmentOr(const char* name, std::string_view fallback) {
    const char* value = std::getenv(name);
    return value ? value : fallback;
}

/// The desktop the environment names, for a message that says which one could not be opened.
std::string DesktopName(std::string_view x11, std::string_view wayland) {
    if (!x11.empty() && !wayland.empty())
        return fmt::format("the desktop (DISPLAY \"{}\", WAYLAND_DISPLAY \"{}\")", x11, wayland);
    if (!wayland.empty()) return fmt::format("the Wayland display \"{}\"", wayland);
    if (!x11.empty()) return fmt::format("the X display \"{}\"", x11);
    // Reached when SDL_VIDEODRIVER is set while both display variables are empty.
    return "the desktop";
}

} // namespace

// Blocks until the GPU has completed all commands issued so far.
void GraphicsContext::Finish() {
    glFinish();
}

std::string GraphicsContext::DeviceName() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

struct HeadlessContext::Egl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
};

// The order matters: the display must be initialised before a context is made, and the context
// must be current before the version check and the screen's GL objects.
HeadlessContext::HeadlessContext(Vec2i screenSize) : egl(std::make_unique<Egl>()) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        throw GraphicsError("No GL without a display: EGL lacks eglGetPlatformDisplayEXT (install libegl-mesa0).");
    }
    egl->display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (egl->display == EGL_NO_DISPLAY || !eglInitialize(egl->display, &major, &minor)) {
        throw GraphicsError(fmt::format("No GL without a display: Mesa's surfaceless EGL platform is missing ({}). "
                                        "Install libegl-mesa0 and libgl1-mesa-dri.",
                                        EglErrorName(eglGetError())));
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) throw GraphicsError("No OpenGL ES: EGL cannot bind the OpenGL ES API.");
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    // No config is given because the context never gets an EGL surface; the render target made in
    // Resize decides the pixel format instead.
    egl->context = eglCreateContext(egl->display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (egl->context == EGL_NO_CONTEXT) {
        throw GraphicsError(fmt::format("No OpenGL ES 3.0 without a display: {}.", EglErrorName(eglGetError())));
    }
    MakeCurrent();
    RequireGles3("surfaceless");
    Resize(screenSize);
}

HeadlessContext::~HeadlessContext() {
    // The screen's GL objects go before the context they belong to.
    screen.reset();
    // The display is shared by every surfaceless context in the process, so it is left initialised.
    if (eglGetCurrentContext() == egl->context) {
        // EGL puts off destroying a context while it is current, so it is released first.
        eglMakeCurrent(egl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    eglDestroyContext(egl->display, egl->context);
}

void HeadlessContext::MakeCurrent() {
    // Without surfaces there is no default framebuffer, so drawing has to go to the one that
    // ScreenFramebuffer returns.
    if (!eglMakeCurrent(egl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl->context)) {
        throw GraphicsError(
            fmt::format("cannot make the surfaceless context current: {}", EglErrorName(eglGetError())));
    }
}

Vec2i HeadlessContext::ScreenSize() const {
    return screen->Size();
}

// Resize replaces the render target, so ask for this id again after a resize rather than keeping
// it.
unsigned int HeadlessContext::ScreenFramebuffer() const {
    return screen->ResolvedFramebuffer();
}

Bitmap HeadlessContext::ReadScreen() {
    return screen->ReadPixels();
}

void HeadlessContext::Resize(Vec2i screenSize) {
    // The old target is freed before the new one is allocated, so the two never take up memory
    // together.
    screen.reset();
    // The screen has a stencil for the interface's masks.
    screen =
        std::make_unique<RenderTarget>(screenSize.x, screenSize.y, RenderTargetOptions{.Depth = true, .Stencil = true});
}

struct Window::Sdl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

// The destructor doesn't run when a constructor throws, so each failure after SDL has started
// undoes by hand what was made up to that point. Hints come before SDL starts, and GL attributes
// before the window.
Window::Window(const WindowOptions& options) : sdl(std::make_unique<Sdl>()) {
    // On X11, SDL would otherwise make a GLX context, while the renderer calls the GL ES library through EGL.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    const std::string_view x11 = EnvironmentOr("DISPLAY", "");
    const std::string_view wayland = EnvironmentOr("WAYLAND_DISPLAY", "");
    // A driver named in SDL_VIDEODRIVER switches off the display checks and the hints below, so
    // that offscreen drivers remain usable on request.
    const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!driverChosen && x11.empty() && wayland.empty()) {
        // Checked before SDL starts: its attempts at every driver would put their own noise above this line.
        throw GraphicsError("No display: neither DISPLAY nor WAYLAND_DISPLAY is set. Run the game on a desktop (or "
                            "under Xvfb), or use ./drive for a run without a window.");
    }
    // Only the desktop that is there: trying the other one prints its own complaint to the terminal.
    if (!driverChosen && wayland.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // With both variables set neither hint applies, and SDL chooses between the desktops itself.
    if (!driverChosen && x11.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw GraphicsError(fmt::format("No display: cannot open {} ({}). Run the game on a desktop (or under Xvfb), "
                                        "or use ./drive for a run without a window.",
                                        DesktopName(x11, wayland), SDL_GetError()));
    }
    // Without a desktop SDL falls back to drivers that draw nowhere (offscreen, a console's framebuffer): a player
    // would see nothing, so only a real desktop counts unless a driver was asked for by name.
    std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!driverChosen && driver != "x11" && driver != "wayland") {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw GraphicsError(fmt::format("No display: cannot open {}. Run the game on a desktop (or under Xvfb), or "
                                        "use ./drive for a run without a window.",
                                        DesktopName(x11, wayland)));
    }
    // SDL reads these when it creates the window and the context; setting them later would not
    // change either.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // With high DPI allowed, the drawable can have more pixels than the window has units: 1280x720
    // at scale 2 gives 2560x1440.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.Resizable) flags |= SDL_WINDOW_RESIZABLE;
    sdl->window = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options.Size.x, options.Size.y, flags);
    if (!sdl->window) {
        // Copied before the clean-up, because later SDL calls can overwrite the error text.
        std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw GraphicsError(fmt::format("No OpenGL ES window: {}. {}", reason, InstallMesa));
    }
    sdl->context = SDL_GL_CreateContext(sdl->window);
    if (!sdl->context) {
        std::string reason = SDL_GetError();
        SDL_DestroyWindow(sdl->window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw GraphicsError(fmt::format("No OpenGL ES 3.0 for the window: {}. {}", reason, InstallMesa));
    }
    // Applies to the current context, which SDL_GL_CreateContext has just set. The result isn't
    // checked, so a driver that refuses the interval doesn't stop the start.
    SDL_GL_SetSwapInterval(options.VSync ? 1 : 0);
    try {
        RequireGles3("window");
    } catch (...) {
        SDL_GL_DeleteContext(sdl->context);
        SDL_DestroyWindow(sdl->window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw;
    }
    Log::Info("graphics", "window {}x{} on {}", options.Size.x, options.Size.y, DeviceName());
}

Window::~Window() {
    // Reverse order of creation: the context, then its window, then the video subsystem.
    SDL_GL_DeleteContext(sdl->context);
    SDL_DestroyWindow(sdl->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// In pixels, the unit for viewports and ReadScreen; WindowSize is in the desktop's units and may
// be smaller.
Vec2i Window::ScreenSize() const {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(sdl->window, &width, &height);
    return {width, height};
}

Vec2i Window::WindowSize() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(sdl->window, &width, &height);
    return {width, height};
}

// Swaps the back and front buffers; with VSync on, this can wait for the display.
void Window::Present() {
    SDL_GL_SwapWindow(sdl->window);
}

void Window::MakeCurrent() {
    if (SDL_GL_MakeCurrent(sdl->window, sdl->context) != 0) {
        throw GraphicsError(fmt::format("cannot make the window's context current: {}", SDL_GetError()));
    }
}

// Framebuffer 0 is the window's back buffer. Read it before Present, since its contents are
// undefined after a swap.
Bitmap Window::ReadScreen() {
    return ReadFramebuffer(0, ScreenSize());
}

// SDL's window events carry this id, so they can be matched to this window.
uint32_t Window::WindowId() const {
    return SDL_GetWindowID(sdl->window);
}

} // namespace engine
