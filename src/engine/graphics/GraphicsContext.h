#pragma once

#include "engine/graphics/Bitmap.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class RenderTarget;

/// Where frames go: a current OpenGL ES 3.0 context and the framebuffer that counts as the screen. Textures,
/// meshes and shaders made while it is current belong to it.
class GraphicsContext {
public:
    virtual ~GraphicsContext() = default;

    /// The screen's size in pixels.
    virtual Vec2i ScreenSize() const = 0;
    /// The GL framebuffer that is the screen, for the renderer.
    virtual unsigned int ScreenFramebuffer() const = 0;
    /// Shows the finished frame; nothing to show without a window.
    virtual void Present() = 0;
    /// Makes this context the one GL calls on this thread go to.
    virtual void MakeCurrent() = 0;
    /// The screen's current picture, bottom row first.
    virtual Bitmap ReadScreen() = 0;

    /// Waits until the GL has finished every command given so far (for timing and read-backs).
    static void Finish();
    /// The GL's own description of the device ("llvmpipe (LLVM 15...)").
    static std::string DeviceName();
};

/// A context without any display (EGL surfaceless, which Mesa's software rasteriser provides), drawing into an
/// off-screen picture of the given size: tests, the script driver and pictures of cars for cards.
class HeadlessContext final : public GraphicsContext {
public:
    /// Throws GraphicsError with a clear reason when no OpenGL ES 3.0 context can be made.
    explicit HeadlessContext(Vec2i screenSize);
    ~HeadlessContext() override;

    Vec2i ScreenSize() const override;
    unsigned int ScreenFramebuffer() const override;
    void Present() override {}
    Bitmap ReadScreen() override;
    /// Makes a new screen picture of that size (the old contents are lost).
    void Resize(Vec2i screenSize);
    void MakeCurrent() override;

private:
    struct Egl;
    std::unique_ptr<Egl> egl;
    std::unique_ptr<RenderTarget> screen;
};

struct WindowOptions {
    std::string Title = "Skarvole";
    Vec2i Size{540, 960}; ///< Pixels; portrait by default.
    bool Resizable = true;
    bool VSync = true;
};

/// A desktop window with an OpenGL ES 3.0 context: the phone's screen for ./play. It makes the window and the
/// context only; events are read by whoever runs the frame loop.
class Window final : public GraphicsContext {
public:
    /// Throws GraphicsError saying whether the display or the GL is missing.
    explicit Window(const WindowOptions& options);
    ~Window() override;

    /// The drawable's size in pixels: on a HiDPI desktop more than the window's size.
    Vec2i ScreenSize() const override;
    /// The window's size in the desktop's points, in which its mouse events come.
    Vec2i WindowSize() const;
    unsigned int ScreenFramebuffer() const override { return 0; }
    void Present() override;
    void MakeCurrent() override;
    Bitmap ReadScreen() override;
    /// SDL's id of the window, to match window events.
    uint32_t WindowId() const;

private:
    struct Sdl;
    std::unique_ptr<Sdl> sdl;
};

} // namespace engine
