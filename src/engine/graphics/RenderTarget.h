#pragma once

#include "engine/graphics/Texture.h"

#include <memory>

namespace engine {

struct RenderTargetOptions {
    bool Depth = true;                        ///< A depth buffer for 3D drawing.
    int Samples = 1;                          ///< 1, or 4 for multisampled edges (resolved into the texture).
    FilterMode Filter = FilterMode::Bilinear; ///< How the colour texture is sampled where it is shown.
    bool Stencil = false;                     ///< 8 bits of stencil with the depth (interface masks).
};

/// A picture that cameras draw into: an RGBA8 colour texture with optional depth, stencil and multisampling. The
/// multisampled buffers are made when first drawn into. The texture can be shown by materials and read back to an
/// Bitmap. Needs a current graphics context for its whole life.
class RenderTarget {
public:
    RenderTarget(int width, int height, RenderTargetOptions options = {});
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int Width() const { return width; }
    int Height() const { return height; }
    Vec2i Size() const { return {width, height}; }
    /// The number of samples the GL gave (it may give fewer than asked for).
    int Samples() const { return samples; }
    /// The resolved colour; shared so that materials can keep showing it.
    const std::shared_ptr<Texture>& ColorTexture() const { return color; }

    /// Resolves multisampling and copies the colour back, bottom row first.
    Bitmap ReadPixels();

    /// The framebuffer to draw into (the multisampled one when there is one, made on first use), for the renderer.
    unsigned int DrawFramebuffer();
    /// Lets the multisampled buffers go until the next draw; the colour texture keeps the last picture resolved.
    /// Nothing to do without multisampling.
    void Rest();
    /// The single-sampled framebuffer that holds the colour texture.
    unsigned int ResolvedFramebuffer() const { return framebuffer; }
    /// Copies the multisampled picture into the colour texture; nothing to do without multisampling.
    void Resolve();

private:
    int width;
    int height;
    int samples = 1;
    bool depth;
    bool stencil;
    std::shared_ptr<Texture> color;
    unsigned int framebuffer = 0;
    unsigned int depthBuffer = 0;
    unsigned int multisampleFramebuffer = 0;
    unsigned int multisampleColor = 0;
    unsigned int multisampleDepth = 0;
};

} // namespace engine
