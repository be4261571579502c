/*
 * Draws into an offscreen picture held by a texture and, when more than one sample is in use,
 * through a second multisampled framebuffer. The constructor builds the single-sampled side at
 * once, while DrawFramebuffer builds the multisampled side on first use and Rest drops it again.
 * Resolve copies the multisampled colour into the texture, and ReadPixels goes through Resolve
 * before it reads. The constructor puts the earlier framebuffer binding back, but Resolve and
 * ReadPixels leave framebuffer 0 bound once they have done their work.
 */
#include "engine/graphics/RenderTarget.h"

#include <GLES3/gl3.h>

namespace engine {

namespace {

// Checks whichever framebuffer is bound at the moment, so the caller binds and attaches first.
void RequireComplete(int width, int height, const char* what) {
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        throw GraphicsError(
            fmt::format("the GL cannot draw into a {}x{} {} (framebuffer status 0x{:x})", width, height, what, status));
    }
}

} // namespace

RenderTarget::RenderTarget(int width, int height, RenderTargetOptions options)
    : width(width), height(height), depth(options.Depth), stencil(options.Stencil) {
    if (width <= 0 || height <= 0) throw GraphicsError(fmt::format("render target of {}x{} pixels", width, height));
    color = std::make_shared<Texture>(width, height, TextureOptions{options.Filter, WrapMode::Clamp, false, false});
    // Remembered so that making a target in the middle of drawing does not redirect the draws that
    // follow.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);

    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color->Handle(), 0);
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // A request of 16 where the GL allows 4 gives 4, and a request of 0 gives 1. The inner max
    // keeps the upper bound from falling below the lower one, which std::clamp requires.
    samples = std::clamp(options.Samples, 1, std::max(1, int(maxSamples)));
    // Stencil comes packed with depth in one buffer, so asking for stencil alone still brings
    // depth.
    const GLenum depthFormat = options.Stencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24;
    const GLenum depthAttachment = options.Stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    // With multisampling, drawing goes to the multisampled buffers and only colour is resolved into the texture:
    // the texture's own framebuffer needs no depth.
    if ((options.Depth || options.Stencil) && samples == 1) {
        glGenRenderbuffers(1, &depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, depthAttachment, GL_RENDERBUFFER, depthBuffer);
    }
    RequireComplete(width, height, "render target");

    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
}

RenderTarget::~RenderTarget() {
    Rest();
    if (depthBuffer) glDeleteRenderbuffers(1, &depthBuffer);
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
}

unsigned int RenderTarget::DrawFramebuffer() {
    if (samples <= 1) return framebuffer;
    if (multisampleFramebuffer) return multisampleFramebuffer;
    const GLenum depthFormat = stencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24;
    const GLenum depthAttachment = stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    glGenFramebuffers(1, &multisampleFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, multisampleFramebuffer);
    glGenRenderbuffers(1, &multisampleColor);
    glBindRenderbuffer(GL_RENDERBUFFER, multisampleColor);
    // The format matches the RGBA8 texture because GLES resolves a multisampled blit only between
    // equal colour formats.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, multisampleColor);
    if (depth || stencil) {
        glGenRenderbuffers(1, &multisampleDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, multisampleDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, depthFormat, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, depthAttachment, GL_RENDERBUFFER, multisampleDepth);
    }
    RequireComplete(width, height, "multisampled render target");
    return multisampleFramebuffer;
}

void RenderTarget::Rest() {
    if (multisampleFramebuffer) glDeleteFramebuffers(1, &multisampleFramebuffer);
    if (multisampleColor) glDeleteRenderbuffers(1, &multisampleColor);
    if (multisampleDepth) glDeleteRenderbuffers(1, &multisampleDepth);
    // Zeroed names make the next DrawFramebuffer build the buffers anew and make Resolve return
    // early.
    multisampleFramebuffer = multisampleColor = multisampleDepth = 0;
}

void RenderTarget::Resolve() {
    if (samples <= 1 || !multisampleFramebuffer) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampleFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // Source and destination rectangles are the same, as GLES demands of a multisampled source.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Bitmap RenderTarget::ReadPixels() {
    // glReadPixels cannot read a multisampled framebuffer, so the picture goes to the texture
    // first. Resolve may leave framebuffer 0 bound, hence the bind below.
    Resolve();
    Bitmap image(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL reads the bottom row first, which is the order Bitmap keeps.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.Pixels().data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return image;
}

} // namespace engine
