/*
 * Draws a frame with OpenGL ES 3: the enabled cameras in order of depth, then the overlay on the
 * screen. For a camera it fits and fills the sun's shadow map, uploads one uniform block with view
 * and lights, collects and sorts the visible items, and draws the opaque ones, the sky and the
 * transparent ones. Screen cameras go through an offscreen target when multisampling or scaling is
 * asked for. Programs, textures and render state are remembered between draws to skip repeated GL
 * calls, so code that changes them directly must also drop the matching record.
 */
#include "engine/graphics/ForwardRenderer.h"

#include "engine/base/Log.h"
#include "engine/graphics/GraphicsContext.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderGlobals.h"
#include "engine/graphics/ShaderProgram.h"

#include <GLES3/gl3.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <limits>
#include <set>

namespace engine {

namespace {

/// Mirrors the Frame block of Common.glsl (std140: every member is a vec4 or mat4, so no padding).
struct FrameBlock {
    // Zero defaults double as switches: SunDirection.w, FogParams.w and ShadowParams.x become 1
    // when DrawCamera fills in the sun, the fog or the shadows. A block that leaves them alone, as
    // DrawOverlay's does, has none of the three. The struct is uploaded as raw bytes, so order and
    // types have to match the GLSL block.
    Mat4 View{1.0f};
    Mat4 Projection{1.0f};
    Mat4 ViewProjection{1.0f};
    Mat4 InverseViewProjection{1.0f};
    Mat4 ShadowMatrix{1.0f};
    Vec4 CameraPosition{0.0f};
    Vec4 SunDirection{0.0f};
    Vec4 SunColor{0.0f};
    Vec4 AmbientSH[SphericalHarmonics::CoefficientCount]{};
    Vec4 FogColor{0.0f};
    Vec4 FogParams{0.0f};
    Vec4 ShadowParams{0.0f};
    Vec4 Time{0.0f};
    Vec4 ScreenParams{0.0f};
    Vec4 LightPosition[ForwardRenderer::MaxLights]{};
    Vec4 LightColor[ForwardRenderer::MaxLights]{};
    Vec4 LightSpot[ForwardRenderer::MaxLights]{};
    Vec4 LightCount{0.0f};
};

// Bits of _LightMask beside the eight lights (Lighting.glsl).
constexpr uint32_t PointLightBits = 0xffu;
// LightMaskFor sets these two from the sun's culling mask and from the object's wish to receive
// shadows. An object touched by lights 0 and 2, lit by the sun and receiving shadows has 0x001 +
// 0x004 + 0x100 + 0x200 = 0x305.
constexpr uint32_t SunBit = 1u << 8;
constexpr uint32_t ShadowBit = 1u << 9;
// Variants the renderer picks per draw for shaders that declare them.
constexpr const char* ShadowsKeyword = "_SHADOWS";
constexpr const char* LightsKeyword = "_LIGHTS";

/// How far behind the shadowed slice (towards the sun) casters still throw shadows into it, metres.
constexpr float ShadowCasterReach = 120.0f;
/// Receivers look up the shadow map this many texels off their surface, which keeps flat ground free of acne.
constexpr float ShadowNormalOffsetTexels = 1.5f;
/// Shadows fade out over the last part of the shadow distance.
constexpr float ShadowFadeStart = 0.85f;
// Factor and units for glPolygonOffset while casters are drawn: the first grows with a face's
// depth slope, the second adds a fixed number of the smallest depth steps. Both are positive and
// so push the stored depth away from the sun.
constexpr float ShadowSlopeBias = 2.0f;
constexpr float ShadowConstantBias = 2.0f;

// The overlay's projection keeps z from -1000 to 1000; geometry outside that range is clipped.
constexpr float OverlayDepthRange = 1000.0f;

GLenum BlendFactorToGl(BlendFactor factor) {
    switch (factor) {
    case BlendFactor::Zero:
        return GL_ZERO;
    case BlendFactor::One:
        return GL_ONE;
    case BlendFactor::SrcColor:
        return GL_SRC_COLOR;
    case BlendFactor::OneMinusSrcColor:
        return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha:
        return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DstColor:
        return GL_DST_COLOR;
    case BlendFactor::OneMinusDstColor:
        return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::DstAlpha:
        return GL_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    }
    // Reached only by a value outside the factors listed above.
    return GL_ONE;
}

GLenum CompareToGl(CompareFunction function) {
    switch (function) {
    case CompareFunction::Never:
        return GL_NEVER;
    case CompareFunction::Less:
        return GL_LESS;
    case CompareFunction::Equal:
        return GL_EQUAL;
    case CompareFunction::LessEqual:
        return GL_LEQUAL;
    case CompareFunction::Greater:
        return GL_GREATER;
    case CompareFunction::NotEqual:
        return GL_NOTEQUAL;
    case CompareFunction::GreaterEqual:
        return GL_GEQUAL;
    case CompareFunction::Always:
        return GL_ALWAYS;
    }
    return GL_LEQUAL;
}

/// Remembers the GL's blend, depth and face state so that unchanged state is not set again.
class StateCache {
public:
    // Needed after blend, depth or face state has been set directly. Apply would otherwise compare
    // with a record that no longer matches the GL and skip a change that is due.
    void Invalidate() { valid = false; }

    // Sends the state again when any part of it differs, but toggles blending only when that
    // switch itself changes. Mirroring comes as its own argument because it follows from the
    // object's matrix and not from the material.
    void Apply(const RenderState& state, bool mirrored) {
        if (valid && state == current && mirrored == currentMirrored) return;
        if (!valid || state.Blends() != current.Blends()) {
            if (state.Blends()) {
                glEnable(GL_BLEND);
            } else {
                glDisable(GL_BLEND);
            }
        }
        if (state.Blends()) {
            // Alpha keeps building towards opaque, so a picture drawn into a transparent target composites well.
            glBlendFuncSeparate(BlendFactorToGl(state.SourceBlend), BlendFactorToGl(state.DestinationBlend), GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
        }
        // The test stays enabled even for CompareFunction::Always, because GL writes no depth
        // while the depth test is disabled.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(CompareToGl(state.DepthTest));
        glDepthMask(state.DepthWrite ? GL_TRUE : GL_FALSE);
        if (state.Cull == CullMode::Off) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(state.Cull == CullMode::Back ? GL_BACK : GL_FRONT);
        }
        // Front faces run clockwise on screen; a mirrored object's run the other way.
        glFrontFace(mirrored ? GL_CCW : GL_CW);
        current = state;
        currentMirrored = mirrored;
        valid = true;
    }

private:
    bool valid = false;
    RenderState current;
    bool currentMirrored = false;
};

// A negative determinant means the matrix turns the winding round. Scale (-1, 1, 1) gives -1 and
// is mirrored; (-1, -1, 1) gives 1 and is only a half turn.
bool IsMirrored(const Mat4& matrix) {
    return glm::determinant(glm::mat3(matrix)) < 0.0f;
}

// The range test comes first because shifting a 32-bit value by a negative count or by 32 and more
// is undefined. A layer outside 0 to 31 is on no mask.
bool OnLayer(uint32_t mask, int layer) {
    return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0;
}

// Clamping the centre to the box yields the box's nearest point, which is the centre itself when
// it lies inside. For centre (3, 0, 0), radius 2 and a box from -1 to 1 the nearest point is (1,
// 0, 0) and 4 <= 4, so mere contact counts as touching.
bool SphereTouchesBox(Vec3 center, float radius, const Bounds& box) {
    const Vec3 nearest = glm::clamp(center, box.Min(), box.Max());
    const Vec3 offset = nearest - center;
    return glm::dot(offset, offset) <= radius * radius;
}

// One material slot of a visible object, with everything that sorting and joining compare worked
// out beforehand. The object and material pointers are borrowed from the scene, which has to stay
// alive and unchanged while the camera draws.
struct DrawItem {
    const RenderObject* Object = nullptr;
    Material* Material = nullptr;
    int SubMesh = 0;
    uint32_t FirstIndex = 0;
    uint32_t IndexCount = 0;
    bool Batched = false;
    float Distance = 0.0f;
    uint32_t LightMask = 0;
    size_t Order = 0; ///< Position in the scene's list: the last tie-break, so that sorting is stable.
    /// Where the item's mesh and material first appear among the frame's items: merged ranges are grouped by
    /// these rather than by address, which changes from run to run while the scene does not.
    size_t MeshKey = 0;
    size_t MaterialKey = 0;
};

} // namespace

// Holds the GL objects, the records of what is bound and the scratch lists. The context, shader
// library and globals are kept as references and must outlive the renderer.
struct ForwardRenderer::Impl {
    GraphicsContext& context;
    ShaderLibrary& shaders;
    ShaderGlobals& globals;

    std::shared_ptr<Shader> shadowShader;
    std::unique_ptr<Mesh> fullScreenTriangle;
    std::unique_ptr<Texture> whiteTexture;
    std::shared_ptr<Texture> whiteVolume;
    // The uniform buffer that receives a FrameBlock, not a GL framebuffer object.
    unsigned int frameBuffer = 0;
    unsigned int shadowTexture = 0;
    unsigned int shadowFramebuffer = 0;
    int shadowSize = 0;
    // One texel at the farthest depth, bound to a program's shadow sampler when the camera has no
    // shadow map, so that the sampler still has a complete texture whose comparisons pass.
    unsigned int dummyShadowTexture = 0;
    std::unique_ptr<RenderTarget> intermediate;
    int intermediateSamples = 0;
    /// Whether a camera drew through the intermediate since the last frame ended.
    bool intermediateUsed = false;

    StateCache state;
    ShaderProgram* currentProgram = nullptr;
    // The program, material and material version whose textures now sit on the texture units.
    // ApplyMaterial binds again as soon as one of the three differs.
    const ShaderProgram* texturesProgram = nullptr;
    const Material* texturesMaterial = nullptr;
    uint64_t texturesVersion = 0;
    // Set once the current camera's shadow map has been drawn and cleared again by DrawCamera
    // before the next fit. It decides both which shadow texture is bound and whether the shadow
    // variant is chosen.
    bool shadowMapValid = false;
    std::set<std::pair<const Shader*, uint32_t>> reportedFailures;

    std::vector<std::pair<int, CameraListener>> beforeListeners;
    std::vector<std::pair<int, CameraListener>> afterListeners;
    // One counter serves both lists, so an id names a single listener and RemoveListener can look
    // in both.
    int nextListenerId = 1;
    float timeSeconds = 0.0f;
    float frameSeconds = 0.0f;
    RenderStats stats;

    std::vector<DrawItem> items;
    std::vector<std::pair<const void*, size_t>> firstSeen; ///< Scratch of `KeyByFirstAppearance`.

    Impl(GraphicsContext& context, ShaderLibrary& shaders, ShaderGlobals& globals)
        : context(context), shaders(shaders), globals(globals) {
        shadowShader = shaders.Find("ShadowCaster");
        fullScreenTriangle = std::make_unique<Mesh>();
        fullScreenTriangle->Name = "full-screen triangle";
        // The corners reach out to 3 so that one triangle covers the whole square from -1 to 1:
        // its long edge, x + y = 2, passes exactly through the corner (1, 1).
        fullScreenTriangle->SetPositions({{-1.0f, -1.0f, 0.0f}, {-1.0f, 3.0f, 0.0f}, {3.0f, -1.0f, 0.0f}});
        fullScreenTriangle->SetIndices({0, 1, 2});
        whiteTexture =
            std::make_unique<Texture>(Bitmap(1, 1, Color32(255, 255, 255, 255)), TextureOptions{FilterMode::Point});
        const Color32 white(255, 255, 255, 255);
        // White is the neutral factor where a shader multiplies by a texture. BindTexture uses
        // this volume and the flat white texture wherever a value is missing or has the wrong
        // dimension.
        whiteVolume = Texture::Create3D(1, 1, 1, std::span<const Color32>(&white, 1));
        glGenBuffers(1, &frameBuffer);
        glBindBuffer(GL_UNIFORM_BUFFER, frameBuffer);
        glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_DYNAMIC_DRAW);
        dummyShadowTexture = MakeShadowTexture(1);
    }

    ~Impl() {
        // Plain GL names are not released by themselves, so the GL context must still be current
        // here. The shadow map's names are zero until a camera has first needed a map.
        glDeleteBuffers(1, &frameBuffer);
        if (shadowFramebuffer) glDeleteFramebuffers(1, &shadowFramebuffer);
        if (shadowTexture) glDeleteTextures(1, &shadowTexture);
        glDeleteTextures(1, &dummyShadowTexture);
    }

    static unsigned int MakeShadowTexture(int size) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Sixteen bits are plenty: receivers look the map up well off their surface (`ShadowNormalOffsetTexels`),
        // far more than one depth step across the sun's box, and a 2048 map takes 8 MB instead of 16.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        // At size 1 the texel is filled with the farthest depth, so that a comparison with any
        // reference passes. Larger maps start with undefined contents, which DrawShadowMap clears
        // before drawing.
        if (size == 1) {
            const GLuint farthest = 0xffffffffu;
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &farthest);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Comparison has to be on for the linear filter above: OpenGL ES 3 treats a depth texture
        // with linear filtering and no comparison as incomplete. A lookup then returns the result
        // of reference <= stored depth rather than a depth.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        return texture;
    }

    // Keeps one map and rebuilds it whenever the size asked for differs from the last one, so
    // cameras with different resolutions in one frame cause a rebuild at each change. A rebuild
    // leaves the shadow framebuffer and texture bound.
    void EnsureShadowMap(int size) {
        if (shadowTexture && shadowSize == size) return;
        if (shadowFramebuffer) glDeleteFramebuffers(1, &shadowFramebuffer);
        if (shadowTexture) glDeleteTextures(1, &shadowTexture);
        shadowTexture = MakeShadowTexture(size);
        shadowSize = size;
        glGenFramebuffers(1, &shadowFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
        // The framebuffer has depth alone, so colour output is switched off for drawing and for
        // reading. These settings belong to the framebuffer object and need no repeating per pass.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            throw GraphicsError(fmt::format("the GL cannot draw a {0}x{0} shadow map", size));
        }
    }

    RenderTarget& Intermediate(Vec2i size, int samples) {
        if (!intermediate || intermediate->Size() != size || intermediateSamples != samples) {
            // The old target goes before the new one is made, so that the two do not take up
            // memory together. A reference returned earlier is dead from here on.
            intermediate.reset();
            intermediate =
                std::make_unique<RenderTarget>(size.x, size.y, RenderTargetOptions{.Depth = true, .Samples = samples});
            intermediateSamples = samples;
        }
        intermediateUsed = true;
        return *intermediate;
    }

    void Notify(const std::vector<std::pair<int, CameraListener>>& listeners, const RenderCamera& camera) {
        // A copy: a listener may add or remove listeners.
        const auto copy = listeners; // NOLINT(performance-unnecessary-copy-initialization)
        for (const auto& [id, listener] : copy)
            listener(camera);
    }

    /// The program for a material, or null after logging why it cannot be had (once per variant).
    ShaderProgram* ProgramFor(Shader& shader, uint32_t mask) {
        try {
            return &shader.Variant(mask);
        } catch (const GraphicsError& error) {
            if (reportedFailures.insert({&shader, mask}).second) Log::Error("graphics", "{}", error.what());
            return nullptr;
        }
    }

    void UseProgram(ShaderProgram& program) {
        if (currentProgram == &program) return;
        glUseProgram(program.Handle());
        currentProgram = &program;
        // Block bindings are stored in the program object and survive a switch to another program,
        // so setting them once per program is enough.
        if (!program.ArrayBlocksBound) {
            for (const auto& block : program.ArrayBlocks()) {
                glUniformBlockBinding(program.Handle(), block.Index, globals.ArrayBinding(block.Property));
            }
            program.ArrayBlocksBound = true;
        }
    }

    // Null means that neither the material, the globals nor the shader's defaults know the
    // property; UploadValue then sends zero or the identity and BindTexture binds white. The
    // pointer leads into one of those sets, so use it before they change.
    const ShaderValue* Lookup(int property, const Material* material, const Shader& shader) const {
        if (material) {
            if (const ShaderValue* value = material->Properties().Find(property)) return value;
        }
        if (const ShaderValue* value = globals.Values().Find(property)) return value;
        return shader.Defaults().Find(property);
    }

    void UploadValue(const ShaderProgram::Uniform& uniform, const ShaderValue* value) {
        if (uniform.Count > 1) {
            // Arrays come from global vector arrays; the rest of the array reads as zero.
            const std::vector<Vec4>* array = globals.FindArray(uniform.Property);
            // A program keeps its uniform values, so a short array must overwrite the whole of the
            // old one. Three vectors for a uniform of eight are sent with five zero vectors behind
            // them; a longer array is cut to the uniform's count.
            std::vector<Vec4> padded(size_t(uniform.Count), Vec4(0.0f));
            if (array) std::copy_n(array->begin(), std::min(array->size(), padded.size()), padded.begin());
            if (uniform.Type == GL_FLOAT_VEC4) glUniform4fv(uniform.Location, uniform.Count, glm::value_ptr(padded[0]));
            return;
        }
        Vec4 vector{0.0f};
        Mat4 matrix{1.0f};
        if (value) {
            // A float fills x alone. A value of a kind the uniform cannot take leaves the defaults
            // standing: a matrix given for a vec4 uniform sends four zeros, a float given for a
            // mat4 sends the identity.
            if (const float* number = std::get_if<float>(value)) vector = Vec4(*number, 0.0f, 0.0f, 0.0f);
            if (const Vec4* given = std::get_if<Vec4>(value)) vector = *given;
            if (const Mat4* given = std::get_if<Mat4>(value)) matrix = *given;
        }
        switch (uniform.Type) {
        case GL_FLOAT:
            glUniform1f(uniform.Location, vector.x);
            break;
        case GL_FLOAT_VEC2:
            glUniform2f(uniform.Location, vector.x, vector.y);
            break;
        case GL_FLOAT_VEC3:
            glUniform3f(uniform.Location, vector.x, vector.y, vector.z);
            break;
        case GL_FLOAT_VEC4:
            glUniform4f(uniform.Location, vector.x, vector.y, vector.z, vector.w);
            break;
        case GL_FLOAT_MAT4:
            glUniformMatrix4fv(uniform.Location, 1, GL_FALSE, glm::value_ptr(matrix));
            break;
        case GL_INT:
        case GL_BOOL:
            // Integers and booleans arrive as floats; rounding keeps 2.9999 at 3, where a plain
            // cast would give 2.
            glUniform1i(uniform.Location, int(std::lround(vector.x)));
            break;
        default:
            break;
        }
    }

    void BindTexture(const ShaderProgram::Uniform& uniform, const ShaderValue* value) {
        glActiveTexture(GLenum(GL_TEXTURE0 + uniform.TextureUnit));
        const Texture* texture = nullptr;
        if (value) {
            if (const auto* given = std::get_if<std::shared_ptr<Texture>>(value)) texture = given->get();
        }
        // The sampler's type decides the target, and a texture of the other dimension counts as
        // missing, since a 2D texture cannot be bound as a volume. Other sampler types are passed
        // over; the shadow map is bound by ApplyMaterial through its own unit.
        if (uniform.Type == GL_SAMPLER_3D) {
            const bool volume = texture && texture->Dimension() == TextureDimension::Texture3D;
            glBindTexture(GL_TEXTURE_3D, volume ? texture->Handle() : whiteVolume->Handle());
        } else if (uniform.Type == GL_SAMPLER_2D) {
            const bool flat = texture && texture->Dimension() == TextureDimension::Texture2D;
            glBindTexture(GL_TEXTURE_2D, flat ? texture->Handle() : whiteTexture->Handle());
        }
    }

    /// Sends a material's parameters (falling back to globals, then the shader's defaults) and binds its textures.
    void ApplyMaterial(ShaderProgram& program, const Material* material, const Shader& shader) {
        const uint64_t materialVersion = material ? material->Version() : 0;
        // Uniform values live in the program, so the record of what was uploaded is kept there too
        // and stays good while other programs are in use. A change of the globals' version also
        // forces an upload, because a property the material lacks may come from them.
        if (program.UploadedMaterial != material || program.UploadedMaterialVersion != materialVersion ||
            program.UploadedGlobalsVersion != globals.Version()) {
            for (const auto& uniform : program.Uniforms()) {
                if (uniform.TextureUnit >= 0) continue;
                UploadValue(uniform, Lookup(uniform.Property, material, shader));
            }
            program.UploadedMaterial = material;
            program.UploadedMaterialVersion = materialVersion;
            program.UploadedGlobalsVersion = globals.Version();
        }
        // Texture units belong to the context and not to the program, hence this second, separate
        // record: after another program has bound its textures, this one's must be bound again
        // even though its uniforms are still right.
        if (texturesProgram != &program || texturesMaterial != material || texturesVersion != materialVersion) {
            for (const auto& uniform : program.Uniforms()) {
                if (uniform.TextureUnit >= 0) BindTexture(uniform, Lookup(uniform.Property, material, shader));
            }
            if (program.ShadowMapUnit >= 0) {
                glActiveTexture(GLenum(GL_TEXTURE0 + program.ShadowMapUnit));
                glBindTexture(GL_TEXTURE_2D, shadowMapValid ? shadowTexture : dummyShadowTexture);
            }
            texturesProgram = &program;
            texturesMaterial = material;
            texturesVersion = materialVersion;
        }
    }

    // Called where listeners or the shadow pass may have left other programs, textures or state
    // behind. The values uploaded into each program stay recorded, since they are not lost by
    // binding something else. The texture version needs no reset, because a null program already
    // forces the textures to be bound.
    void ForgetBindings() {
        currentProgram = nullptr;
        texturesProgram = nullptr;
        texturesMaterial = nullptr;
        state.Invalidate();
    }

    // The program must find view, lights and global arrays together, so both are sent here, the
    // block at binding point 0. Replacing the whole store lets the driver keep the old contents
    // for draws still under way.
    void UploadFrame(const FrameBlock& block) {
        glBindBuffer(GL_UNIFORM_BUFFER, frameBuffer);
        glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), &block, GL_DYNAMIC_DRAW);
        glBindBufferBase(GL_UNIFORM_BUFFER, 0, frameBuffer);
        globals.UploadArrays();
    }

    void DrawElements(Mesh& mesh, int subMesh, uint32_t first, uint32_t count) {
        if (count == 0) return;
        mesh.Bind();
        // IndexOffset is in bytes, while first counts indices from the start of the sub-mesh. An
        // offset of 600 with first = 30 gives 600 + 30 * 4 = 720 bytes.
        const size_t offset = mesh.IndexOffset(subMesh) + size_t(first) * sizeof(uint32_t);
        // The bound index buffer's offset goes to GL as a pointer.
        glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(offset)); // NOLINT(performance-no-int-to-ptr)
    }

    // Shadows ----------------------------------------------------------------------------------------------------

    struct ShadowSetup {
        Mat4 ViewProjection{1.0f};
        float TexelWorldSize = 0.0f;
        int MapSize = 0;
        /// The sun's view (rotation only) and, in it, the box around the shadowed slice of the camera's view: a
        /// caster whose box misses it sideways, or lies wholly beyond it from the sun, shades nothing that is seen.
        Mat4 LightView{1.0f};
        Vec3 SliceMin{0.0f};
        Vec3 SliceMax{0.0f};
    };

    /// The box around `bounds` in the sun's view.
    static void LightSpaceBox(const Mat4& lightView, const Bounds& bounds, Vec3& low, Vec3& high) {
        // Starting inside out, with the lowest corner at the largest float, lets the first point
        // set both ends.
        low = Vec3(std::numeric_limits<float>::max());
        high = Vec3(std::numeric_limits<float>::lowest());
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of the counter choose the sign along each axis: corner 5, binary 101,
            // gives (1, -1, 1).
            const Vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
            const Vec3 point = Vec3(lightView * Vec4(bounds.Center + bounds.Extents * sign, 1.0f));
            low = glm::min(low, point);
            high = glm::max(high, point);
        }
    }

    // Nothing is compared with SliceMin.z: a caster nearer to the sun than the slice can still
    // throw its shadow into it. How far back such casters are kept is settled by the light
    // frustum, which reaches ShadowCasterReach behind the sphere.
    static bool ShadesTheSlice(const ShadowSetup& setup, const Bounds& bounds) {
        Vec3 low;
        Vec3 high;
        LightSpaceBox(setup.LightView, bounds, low, high);
        // Sideways the caster must overlap the slice; along the sun's direction it must not lie wholly past it.
        return low.x <= setup.SliceMax.x && high.x >= setup.SliceMin.x && low.y <= setup.SliceMax.y &&
               high.y >= setup.SliceMin.y && low.z <= setup.SliceMax.z;
    }

    /// A sphere around the shadowed slice of the view fixes the map's size whatever way the camera turns, and
    /// snapping its centre to whole texels keeps shadow edges from crawling as the camera moves.
    ShadowSetup FitShadow(const RenderCamera& camera, const RenderLight& sun, const RenderSettings& settings) {
        const Vec2i screen = context.ScreenSize();
        const ShadowFit fit = camera.Shadow.value_or(ShadowFit{});
        // Zero or less in these fields leaves the camera's own value in force. With a far clip of
        // 500, a shadow distance of 60 and FarTop 40 the slice ends at 40; a NearBottom of 50 is
        // then pulled back to 40, so that near never lies beyond far.
        float sliceNear = fit.NearBottom > 0.0f ? fit.NearBottom : camera.NearClip;
        float sliceFar = std::min(camera.FarClip, settings.ShadowDistance);
        if (fit.FarTop > 0.0f) sliceFar = std::min(sliceFar, fit.FarTop);
        sliceNear = std::min(sliceNear, sliceFar);
        // The slice is taken through the modified lens, then pushed along the view.
        RenderCamera lens = camera;
        // The change is made on a copy, so the camera itself stays as it is. A fixed projection is
        // dropped from the copy so that it cannot stand in the way of the new field of view, and
        // the clamp keeps the angle below the 180 degrees at which a perspective breaks down.
        if (fit.FovModifier > 0.0f && fit.FovModifier != 1.0f) {
            lens.FieldOfView = std::clamp(camera.FieldOfView * fit.FovModifier, 1.0f, 179.0f);
            lens.ProjectionOverride.reset();
        }
        const Vec3 push = camera.Rotation * Vec3(0.0f, 0.0f, fit.DistanceOffset);
        Vec3 corners[8];
        int count = 0;
        for (float depth : {sliceNear, sliceFar}) {
            for (Vec2 corner : {Vec2(0.0f, 0.0f), Vec2(1.0f, 0.0f), Vec2(0.0f, 1.0f), Vec2(1.0f, 1.0f)}) {
                corners[count++] = lens.ViewportToWorldPoint(Vec3(corner, depth), screen) + push;
            }
        }
        // The mean of the eight corners serves as the sphere's centre and the farthest corner
        // gives its radius, so the whole slice lies inside before the Oblique shift.
        Vec3 center{0.0f};
        for (const Vec3& corner : corners)
            center += corner / 8.0f;
        float radius = 0.0f;
        for (const Vec3& corner : corners)
            radius = std::max(radius, glm::length(corner - center));
        // Rounding up to a quarter metre absorbs small float differences from frame to frame,
        // which would otherwise change the texel size and make shadow edges crawl. A radius of
        // 17.06 becomes ceil(68.24) / 4 = 17.25.
        radius = std::ceil(radius * 4.0f) / 4.0f;
        // Oblique is measured in radii across the view: an x of 0.5 moves the map's centre half a
        // radius along the camera's right axis.
        center += camera.Rotation * Vec3(fit.Oblique.x * radius, fit.Oblique.y * radius, 0.0f);
        const int mapSize = fit.Resolution > 0 ? fit.Resolution : settings.ShadowMapSize;

        const Vec3 forward = glm::normalize(sun.Direction);
        // A look-at matrix cannot be built when up and forward are parallel, so a sun that is
        // almost straight overhead uses the z axis as up instead.
        const Vec3 up = std::abs(forward.y) > 0.99f ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(0.0f, 1.0f, 0.0f);
        const Mat4 rotation = glm::lookAtLH(Vec3(0.0f), forward, up);
        Vec3 lightCenter = Vec3(rotation * Vec4(center, 1.0f));
        // The map spans the sphere's diameter. A radius of 16 and 2048 texels give 32 / 2048 =
        // 0.015625 metres per texel, and a centre at x = 3.03 snaps down to 193 texels, 3.015625.
        // Depth is not snapped, as it moves no texel sideways.
        const float texel = 2.0f * radius / float(mapSize);
        lightCenter.x = std::floor(lightCenter.x / texel) * texel;
        lightCenter.y = std::floor(lightCenter.y / texel) * texel;
        // The near plane is drawn back towards the sun so that casters outside the sphere are
        // still recorded. With radius 16 and the centre at depth 0 the box runs from -136 to 16.
        const Mat4 projection =
            glm::orthoLH_NO(lightCenter.x - radius, lightCenter.x + radius, lightCenter.y - radius,
                            lightCenter.y + radius, lightCenter.z - radius - ShadowCasterReach, lightCenter.z + radius);
        ShadowSetup setup{projection * rotation, texel, mapSize, rotation};
        // This box comes from the slice's corners rather than from the sphere, so ShadesTheSlice
        // can reject casters that fall inside the map but beside everything in view.
        setup.SliceMin = Vec3(std::numeric_limits<float>::max());
        setup.SliceMax = Vec3(std::numeric_limits<float>::lowest());
        for (const Vec3& corner : corners) {
            const Vec3 point = Vec3(rotation * Vec4(corner, 1.0f));
            setup.SliceMin = glm::min(setup.SliceMin, point);
            setup.SliceMax = glm::max(setup.SliceMax, point);
        }
        return setup;
    }

    void DrawShadowMap(const ShadowSetup& setup, const RenderLight& sun, const RenderScene& scene) {
        const int size = setup.MapSize > 0 ? setup.MapSize : scene.Settings.ShadowMapSize;
        EnsureShadowMap(size);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
        glViewport(0, 0, size, size);
        // glClear obeys both the scissor rectangle and the depth mask, so either one left over
        // from earlier drawing would leave old depths in the map.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(ShadowSlopeBias, ShadowConstantBias);

        ShaderProgram* program = ProgramFor(*shadowShader, 0);
        if (!program) return;
        UseProgram(*program);
        const int viewProjection = glGetUniformLocation(program->Handle(), "_ShadowViewProjection");
        glUniformMatrix4fv(viewProjection, 1, GL_FALSE, glm::value_ptr(setup.ViewProjection));
        const Frustum lightFrustum = Frustum::FromViewProjection(setup.ViewProjection);

        // Neighbouring ranges of a merged mesh (same sub-mesh, same face culling) go out as one draw.
        struct Run {
            Mesh* mesh = nullptr;
            int subMesh = 0;
            uint32_t first = 0;
            uint32_t count = 0;
            CullMode cull = CullMode::Back;
        } run;
        // Draws the waiting run with whatever matrix and culling are set at that moment. Every
        // path below therefore flushes before it changes either one; a count of zero marks that
        // nothing is waiting.
        auto flush = [&] {
            if (!run.mesh || run.count == 0) return;
            DrawElements(*run.mesh, run.subMesh, run.first, run.count);
            ++stats.ShadowDrawCalls;
            stats.ShadowTriangles += int(run.count / 3);
            run.count = 0;
        };
        for (const RenderObject* object : scene.Objects) {
            if (!object->Enabled || !object->Mesh || object->Shadows == ShadowMode::Off) continue;
            if (!OnLayer(sun.CullingMask, object->Layer)) continue;
            const Bounds bounds = object->WorldBounds();
            if (!lightFrustum.Intersects(bounds) || !ShadesTheSlice(setup, bounds)) continue;
            const bool merged = !object->Ranges.empty();
            if (!merged) {
                flush();
                glUniformMatrix4fv(program->ObjectToWorldLocation, 1, GL_FALSE, glm::value_ptr(object->LocalToWorld));
            }
            for (int slot = 0; slot < object->SlotCount(); ++slot) {
                // With fewer materials than slots the last one serves the rest: two materials on
                // four slots are used as 0, 1, 1, 1. Without any material the slot casts nothing.
                const Material* material =
                    object->Materials.empty()
                        ? nullptr
                        : object->Materials[size_t(std::min(slot, int(object->Materials.size()) - 1))].get();
                if (!material || material->IsTransparent()) continue;
                // TwoSided draws both faces whatever the material culls, so a surface that shows
                // only its back to the sun still casts a shadow.
                const CullMode cull = object->Shadows == ShadowMode::TwoSided ? CullMode::Off : material->State.Cull;
                const auto [subMesh, first, count] = SlotRange(*object, slot);
                // A range joins only if it starts where the run ends: a run from 300 with 60
                // indices takes a range starting at 360. Objects are taken in scene order and not
                // sorted here, so only ranges that follow each other in the list can meet.
                const bool joins = merged && run.count > 0 && run.mesh == object->Mesh.get() &&
                                   run.subMesh == subMesh && run.cull == cull && run.first + run.count == first;
                if (joins) {
                    run.count += count;
                    continue;
                }
                flush();
                if (merged) {
                    // Merged geometry is drawn with the identity, so its vertices are read as
                    // world positions. That is what lets ranges of several objects share one draw.
                    const Mat4 identity{1.0f};
                    glUniformMatrix4fv(program->ObjectToWorldLocation, 1, GL_FALSE, glm::value_ptr(identity));
                }
                // Only culling comes from the material; everything else is RenderState's default,
                // so a caster's own blend or depth settings do not reach the shadow map.
                RenderState casterState;
                casterState.Cull = cull;
                state.Apply(casterState, IsMirrored(object->LocalToWorld));
                run = {object->Mesh.get(), subMesh, first, count, cull};
                // A loose object's draw cannot be continued by another object, since its matrix is
                // its own, so it goes out at once.
                if (!merged) flush();
            }
        }
        flush();
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // Gives the sub-mesh, first index and index count of a slot. Without ranges the slot number is
    // itself the sub-mesh and the whole of it is drawn; with ranges there has to be one for every
    // slot. The first index counts from the sub-mesh's start, as DrawElements expects.
    static std::tuple<int, uint32_t, uint32_t> SlotRange(const RenderObject& object, int slot) {
        if (!object.Ranges.empty()) {
            const MeshRange& range = object.Ranges[size_t(slot)];
            return {range.SubMesh, range.FirstIndex, range.IndexCount};
        }
        return {slot, 0u, uint32_t(object.Mesh->IndexCount(slot))};
    }

    // Cameras ----------------------------------------------------------------------------------------------------

    void FillLights(FrameBlock& block, const RenderScene& scene, const Frustum& frustum,
                    std::vector<const RenderLight*>& used) {
        // A light's place in this list is also its place in the block's arrays and its bit in
        // every light mask, so the three must be filled from the same list. Lights are taken in
        // scene order: once MaxLights have passed the tests, later ones are left out, however near
        // they are.
        used.clear();
        for (const RenderLight* light : scene.Lights) {
            if (int(used.size()) == MaxLights) break;
            // Baked lights are left out of the dynamic ones, and directional lights have no place
            // here, as the sun travels in fields of its own. The range must be above zero because
            // it is divided by below.
            if (!light->Enabled || light->Baked || light->Kind == LightKind::Directional || light->Range <= 0.0f) {
                continue;
            }
            if (!frustum.Intersects(BoundingSphere{light->Position, light->Range})) continue;
            const int index = int(used.size());
            used.push_back(light);
            const float kind = light->Kind == LightKind::Spot ? 2.0f : 1.0f;
            block.LightPosition[index] = Vec4(light->Position, kind);
            // The fourth component carries one over the squared range, so a range of 5 is stored
            // as 0.04 and the shader is spared a division.
            block.LightColor[index] =
                Vec4(Vec3(ToVec4(light->Color)) * light->Intensity, 1.0f / (light->Range * light->Range));
            const Vec3 direction = glm::normalize(light->Direction);
            // The cosine of half the cone's angle can be compared directly with a dot product: a
            // 60 degree cone gives cos 30 = 0.866.
            block.LightSpot[index] = Vec4(direction, std::cos(glm::radians(light->SpotAngle * 0.5f)));
        }
        block.LightCount = Vec4(float(used.size()), 0.0f, 0.0f, 0.0f);
    }

    // Lights are tested against the object's own box, one object at a time. DrawItems joins only
    // items with equal masks, so a light that touches one range of a merged mesh splits the draw
    // there.
    uint32_t LightMaskFor(const RenderObject& object, const Bounds& bounds, const RenderLight* sun,
                          const std::vector<const RenderLight*>& used) const {
        uint32_t mask = 0;
        for (size_t i = 0; i < used.size(); ++i) {
            if (OnLayer(used[i]->CullingMask, object.Layer) &&
                SphereTouchesBox(used[i]->Position, used[i]->Range, bounds)) {
                mask |= 1u << i;
            }
        }
        if (sun && OnLayer(sun->CullingMask, object.Layer)) mask |= SunBit;
        if (object.ReceiveShadows) mask |= ShadowBit;
        return mask;
    }

    void CollectItems(const RenderCamera& camera, const RenderScene& scene, const Frustum& frustum,
                      const RenderLight* sun, const std::vector<const RenderLight*>& used) {
        items.clear();
        for (const RenderObject* object : scene.Objects) {
            // Objects set to ShadowsOnly are skipped here but not in DrawShadowMap, so their
            // shadow is seen without them.
            if (!object->Enabled || !object->Mesh || object->Shadows == ShadowMode::ShadowsOnly) continue;
            if (!OnLayer(camera.CullingMask, object->Layer)) continue;
            const Bounds bounds = object->WorldBounds();
            if (!frustum.Intersects(bounds)) continue;
            ++stats.VisibleObjects;
            const float distance = glm::length(bounds.Center - camera.Position);
            const uint32_t lightMask = LightMaskFor(*object, bounds, sun, used);
            for (int slot = 0; slot < object->SlotCount(); ++slot) {
                if (object->Materials.empty()) break;
                Material* material = object->Materials[size_t(std::min(slot, int(object->Materials.size()) - 1))].get();
                if (!material) continue;
                const auto [subMesh, first, count] = SlotRange(*object, slot);
                // A dynamic mesh may have nothing to draw yet (a tyre-mark ring before its first mark).
                if (count == 0) continue;
                // The list's size before the insertion is the item's Order. The two keys stay 0
                // until KeyByFirstAppearance has run below, which has to happen before the sort
                // compares them.
                items.push_back({object, material, subMesh, first, count, !object->Ranges.empty(), distance, lightMask,
                                 items.size(), 0, 0});
            }
        }
        KeyByFirstAppearance([](const DrawItem& item) -> const void* { return item.Object->Mesh.get(); },
                             &DrawItem::MeshKey);
        KeyByFirstAppearance([](const DrawItem& item) -> const void* { return item.Material; }, &DrawItem::MaterialKey);
        // Opaque: by queue, then loose objects front to back (cheap on a rasteriser that skips hidden pixels),
        // then merged ranges in index order so that neighbours join into one draw. Transparent: back to front.
        std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
            const int queueA = a.Material->RenderQueue();
            const int queueB = b.Material->RenderQueue();
            if (queueA != queueB) return queueA < queueB;
            if (queueA > RenderQueue::LastOpaque) {
                if (a.Distance != b.Distance) return a.Distance > b.Distance;
                return a.Order < b.Order;
            }
            // Loose objects come first and merged ranges after them within a queue. Among merged
            // ranges the distance plays no part, because sorting by it would pull neighbouring
            // index ranges apart.
            if (a.Batched != b.Batched) return !a.Batched;
            if (!a.Batched) {
                if (a.Distance != b.Distance) return a.Distance < b.Distance;
                return a.Order < b.Order;
            }
            if (a.MeshKey != b.MeshKey) return a.MeshKey < b.MeshKey;
            if (a.SubMesh != b.SubMesh) return a.SubMesh < b.SubMesh;
            if (a.MaterialKey != b.MaterialKey) return a.MaterialKey < b.MaterialKey;
            if (a.FirstIndex != b.FirstIndex) return a.FirstIndex < b.FirstIndex;
            return a.Order < b.Order;
        });
    }

    /// Sets `key` of every item to the position of the first item that shares its pointer. Coplanar faces far off
    /// settle their depth ties by draw order, so an order taken from addresses drew the same frame differently in
    /// two runs of one scene.
    template <typename PointerOf>
    void KeyByFirstAppearance(PointerOf pointerOf, size_t DrawItem::* key) {
        firstSeen.clear();
        for (const DrawItem& item : items)
            firstSeen.emplace_back(pointerOf(item), item.Order);
        std::sort(firstSeen.begin(), firstSeen.end());
        for (DrawItem& item : items) {
            const void* pointer = pointerOf(item);
            // Searching with order 0 lands on the pointer's earliest entry, which exists because
            // every item was entered above. For pointers P, Q, P the items get keys 0, 1, 0,
            // whichever address is the lower: addresses arrange only this scratch list.
            const auto first = std::lower_bound(firstSeen.begin(), firstSeen.end(), std::pair{pointer, size_t(0)});
            item.*key = first->second;
        }
    }

    void DrawItems(size_t begin, size_t end) {
        size_t i = begin;
        while (i < end) {
            // A copy, since the run's index count grows while the sorted list stays as it is.
            DrawItem run = items[i];
            size_t next = i + 1;
            // Neighbouring ranges of one merged mesh with the same material and lights draw as one.
            while (run.Batched && next < end && items[next].Batched && items[next].Object->Mesh == run.Object->Mesh &&
                   items[next].SubMesh == run.SubMesh && items[next].Material == run.Material &&
                   items[next].LightMask == run.LightMask &&
                   items[next].FirstIndex == run.FirstIndex + run.IndexCount) {
                run.IndexCount += items[next].IndexCount;
                ++next;
            }
            // The joined draw takes matrix and winding from the first item's object, so the
            // objects that share a merged mesh must agree in both.
            DrawItemNow(run);
            i = next;
        }
    }

    /// The material's variant plus the keywords the renderer chooses for this object.
    uint32_t VariantFor(const Material& material, uint32_t lightMask) const {
        const Shader& shader = *material.GetShader();
        uint32_t mask = material.VariantMask(globals);
        // Shadows need both a map drawn for this camera and an object that receives them. The
        // light variant looks at the low eight bits alone: a mask of 0x300, sun and shadows, does
        // not choose it.
        if (shadowMapValid && (lightMask & ShadowBit)) mask |= shader.KeywordBit(ShadowsKeyword);
        if (lightMask & PointLightBits) mask |= shader.KeywordBit(LightsKeyword);
        return mask;
    }

    void DrawItemNow(const DrawItem& item) {
        Material& material = *item.Material;
        Shader& shader = *material.GetShader();
        ShaderProgram* program = ProgramFor(shader, VariantFor(material, item.LightMask));
        if (!program) return;
        // The glUniform calls that follow act on the program in use, so it has to be selected
        // before the material, matrix and light mask are sent.
        UseProgram(*program);
        ApplyMaterial(*program, &material, shader);
        state.Apply(material.State, IsMirrored(item.Object->LocalToWorld));
        if (program->ObjectToWorldLocation >= 0) {
            glUniformMatrix4fv(program->ObjectToWorldLocation, 1, GL_FALSE, glm::value_ptr(item.Object->LocalToWorld));
        }
        if (program->LightMaskLocation >= 0) glUniform1i(program->LightMaskLocation, int(item.LightMask));
        DrawElements(*item.Object->Mesh, item.SubMesh, item.FirstIndex, item.IndexCount);
        ++stats.DrawCalls;
        stats.Triangles += int(item.IndexCount / 3);
    }

    void DrawSky(const Material& sky) {
        Shader& shader = *sky.GetShader();
        ShaderProgram* program = ProgramFor(shader, sky.VariantMask(globals));
        if (!program) return;
        UseProgram(*program);
        ApplyMaterial(*program, &sky, shader);
        // A copy, so the material keeps its own settings. Less would reject the triangle
        // everywhere, since the cleared depth equals the far plane's depth of 1; hence LessEqual.
        RenderState skyState = sky.State;
        // The triangle sits on the far plane: it shows only where nothing was drawn.
        skyState.DepthTest = CompareFunction::LessEqual;
        skyState.DepthWrite = false;
        skyState.Cull = CullMode::Off;
        state.Apply(skyState, false);
        if (program->ObjectToWorldLocation >= 0) {
            const Mat4 identity{1.0f};
            glUniformMatrix4fv(program->ObjectToWorldLocation, 1, GL_FALSE, glm::value_ptr(identity));
        }
        DrawElements(*fullScreenTriangle, 0, 0, 3);
        ++stats.DrawCalls;
        ++stats.Triangles;
    }

    void Clear(const RenderCamera& camera, const Rect& pixelRect) {
        // glClear ignores the viewport, so the scissor is what confines it to this camera's
        // rectangle and keeps the pictures of other cameras on the same framebuffer. The depth
        // mask must be open as well, or depth would not be cleared.
        glEnable(GL_SCISSOR_TEST);
        glScissor(GLint(pixelRect.X), GLint(pixelRect.Y), GLsizei(pixelRect.Width), GLsizei(pixelRect.Height));
        glDepthMask(GL_TRUE);
        state.Invalidate();
        switch (camera.Clear) {
        // Sky clears to the background colour too, which remains visible when the scene has no sky
        // material.
        case CameraClear::Sky:
        case CameraClear::SolidColor:
            glClearColor(camera.Background.R, camera.Background.G, camera.Background.B, camera.Background.A);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::Nothing:
            break;
        }
        glDisable(GL_SCISSOR_TEST);
    }

    void DrawCamera(const RenderCamera& camera, const RenderScene& scene) {
        Notify(beforeListeners, camera);
        // Has to follow the listeners, which may use the GL or change material and global values;
        // from here on nothing about earlier bindings is assumed.
        ForgetBindings();
        ++stats.Cameras;
        const RenderSettings& settings = scene.Settings;
        const Vec2i screen = context.ScreenSize();
        const Rect rect = camera.PixelRect(screen);
        // A camera smaller than a pixel draws nothing, but its after listeners still run, so every
        // before call has its counterpart.
        if (rect.Width < 1.0f || rect.Height < 1.0f) {
            Notify(afterListeners, camera);
            return;
        }
        const bool toScreen = !camera.Target;
        // Sample count and render scale apply to the screen alone; a camera with its own target
        // uses that target's size and samples as they are.
        const int samples = toScreen ? std::max(1, settings.SampleCount) : 1;
        const float scale = toScreen ? std::clamp(settings.RenderScale, 0.25f, 1.0f) : 1.0f;
        RenderTarget* offscreen = nullptr;
        Rect drawRect = rect;
        if (toScreen && (samples > 1 || scale < 1.0f)) {
            // A full 540x960 screen at scale 0.5 is drawn at 270x480. The intermediate holds just
            // this camera's rectangle, so drawing starts at its corner (0, 0), and the final blit
            // puts it in place.
            const Vec2i size = glm::max(Vec2i(glm::round(rect.Size() * scale)), Vec2i(1));
            offscreen = &Intermediate(size, samples);
            drawRect = Rect(0.0f, 0.0f, float(size.x), float(size.y));
        }

        const Mat4 view = camera.ViewMatrix();
        const Mat4 projection = camera.ProjectionMatrix(screen);
        const Mat4 viewProjection = projection * view;
        const Frustum frustum = Frustum::FromViewProjection(viewProjection);

        const RenderLight* sun = settings.Sun && settings.Sun->Enabled ? settings.Sun : nullptr;
        FrameBlock block;
        // A map left by an earlier camera was fitted to another view. Unless it is drawn anew
        // below, the dummy texture and the variant without shadows are used.
        shadowMapValid = false;
        if (sun && sun->CastsShadows && settings.Shadows && settings.ShadowDistance > 0.0f) {
            const ShadowSetup setup = FitShadow(camera, *sun, settings);
            DrawShadowMap(setup, *sun, scene);
            shadowMapValid = true;
            // Maps clip coordinates from -1..1 to the 0..1 of texture coordinates and stored
            // depth: -1 becomes 0, 0 becomes 0.5 and 1 stays 1.
            const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
            block.ShadowMatrix = bias * setup.ViewProjection;
            // With a shadow distance of 60 the fade runs from 51 to 60 metres, and with texels of
            // 0.015625 metres the lookup is moved about 0.023 metres off the surface.
            block.ShadowParams = Vec4(1.0f, setup.TexelWorldSize * ShadowNormalOffsetTexels,
                                      settings.ShadowDistance * ShadowFadeStart, settings.ShadowDistance);
            ForgetBindings();
        }

        block.View = view;
        block.Projection = projection;
        block.ViewProjection = viewProjection;
        block.InverseViewProjection = glm::inverse(viewProjection);
        block.CameraPosition = Vec4(camera.Position, 1.0f);
        if (sun) {
            // The direction is turned round to point from the scene towards the sun, as lighting
            // formulas use it; the 1 tells that there is a sun.
            block.SunDirection = Vec4(-glm::normalize(sun->Direction), 1.0f);
            block.SunColor =
                Vec4(Vec3(ToVec4(sun->Color)) * sun->Intensity, sun->CastsShadows ? sun->ShadowStrength : 0.0f);
        }
        for (int i = 0; i < SphericalHarmonics::CoefficientCount; ++i) {
            block.AmbientSH[i] = Vec4(settings.Ambient.Coefficients()[size_t(i)], 0.0f);
        }
        if (settings.Fog) {
            // The lower bound keeps the division finite when fog starts and ends at the same
            // distance. Fog from 20 to 70 stores 1 / 50 = 0.02.
            const float span = std::max(settings.FogEnd - settings.FogStart, 0.001f);
            block.FogColor = ToVec4(settings.FogColor);
            block.FogParams = Vec4(settings.FogStart, settings.FogEnd, 1.0f / span, 1.0f);
        }
        block.Time = Vec4(timeSeconds, std::sin(timeSeconds), std::cos(timeSeconds), frameSeconds);
        // The size really drawn, not the screen's: at half scale shaders see the smaller picture's
        // pixels.
        block.ScreenParams = Vec4(drawRect.Width, drawRect.Height, 1.0f / drawRect.Width, 1.0f / drawRect.Height);
        std::vector<const RenderLight*> used;
        // Comes before the upload, because it writes the block's light arrays, and before
        // CollectItems, which turns places in the used list into mask bits.
        FillLights(block, scene, frustum, used);
        UploadFrame(block);

        const unsigned int framebuffer = offscreen       ? offscreen->DrawFramebuffer()
                                         : camera.Target ? camera.Target->DrawFramebuffer()
                                                         : context.ScreenFramebuffer();
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(GLint(drawRect.X), GLint(drawRect.Y), GLsizei(drawRect.Width), GLsizei(drawRect.Height));
        Clear(camera, drawRect);

        CollectItems(camera, scene, frustum, sun, used);
        const auto firstTransparent = std::find_if(items.begin(), items.end(),
                                                   [](const DrawItem& item) { return item.Material->IsTransparent(); });
        // Sorting by queue has put the transparent items at the end, so one index splits the list.
        // The sky goes in between: opaque surfaces already hide part of it, and transparent ones
        // need it behind them to blend with.
        const size_t split = size_t(firstTransparent - items.begin());
        DrawItems(0, split);
        if (camera.Clear == CameraClear::Sky && settings.Sky) DrawSky(*settings.Sky);
        DrawItems(split, items.size());

        if (offscreen) {
            // A multisampled picture cannot be blitted with scaling, so the samples are resolved
            // first. Colour alone is then copied to the screen, smoothed when it is enlarged and
            // pixel for pixel otherwise.
            offscreen->Resolve();
            glBindFramebuffer(GL_READ_FRAMEBUFFER, offscreen->ResolvedFramebuffer());
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, context.ScreenFramebuffer());
            glBlitFramebuffer(0, 0, GLint(drawRect.Width), GLint(drawRect.Height), GLint(rect.X), GLint(rect.Y),
                              GLint(rect.XMax()), GLint(rect.YMax()), GL_COLOR_BUFFER_BIT,
                              scale < 1.0f ? GL_LINEAR : GL_NEAREST);
        } else if (camera.Target) {
            camera.Target->Resolve();
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Notify(afterListeners, camera);
    }

    void DrawOverlay(std::span<const OverlayDraw> overlay) {
        if (overlay.empty()) return;
        ForgetBindings();
        const Vec2i screen = context.ScreenSize();
        FrameBlock block;
        // Overlay positions are screen pixels with the origin at the bottom left: (0, 0) goes to
        // clip (-1, -1) and the middle of the screen to (0, 0).
        block.Projection =
            glm::orthoLH_NO(0.0f, float(screen.x), 0.0f, float(screen.y), -OverlayDepthRange, OverlayDepthRange);
        block.ViewProjection = block.Projection;
        block.InverseViewProjection = glm::inverse(block.Projection);
        block.CameraPosition = Vec4(0.0f, 0.0f, -OverlayDepthRange, 1.0f);
        block.Time = Vec4(timeSeconds, std::sin(timeSeconds), std::cos(timeSeconds), frameSeconds);
        block.ScreenParams = Vec4(float(screen.x), float(screen.y), 1.0f / float(screen.x), 1.0f / float(screen.y));
        UploadFrame(block);
        glBindFramebuffer(GL_FRAMEBUFFER, context.ScreenFramebuffer());
        glViewport(0, 0, screen.x, screen.y);
        // The clear obeys the write masks, so both are opened first. Colour is kept, since the
        // overlay lies on top of the cameras' picture, while depth and stencil start afresh so
        // that the scene cannot hide it.
        glDepthMask(GL_TRUE);
        glStencilMask(0xff);
        glClearStencil(0);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        // Empty stands for the screen projection uploaded just above. The block is sent again only
        // when neighbouring draws differ: screen, canvas, canvas, screen needs two more uploads.
        std::optional<Mat4> currentViewProjection;
        for (const OverlayDraw& draw : overlay) {
            if (!draw.Mesh || !draw.Material) continue;
            Shader& shader = *draw.Material->GetShader();
            ShaderProgram* program = ProgramFor(shader, draw.Material->VariantMask(globals));
            if (!program) continue;
            if (draw.ViewProjection != currentViewProjection) {
                // A canvas in the world is seen through its camera; the frame block follows.
                FrameBlock seen = block;
                if (draw.ViewProjection) {
                    seen.ViewProjection = *draw.ViewProjection;
                    seen.InverseViewProjection = glm::inverse(*draw.ViewProjection);
                }
                UploadFrame(seen);
                currentViewProjection = draw.ViewProjection;
            }
            ApplyStencil(draw);
            UseProgram(*program);
            ApplyMaterial(*program, draw.Material, shader);
            // Has to follow ApplyMaterial, which may bind the material's own texture to the same
            // unit.
            if (draw.MainTexture) BindMainTexture(*program, *draw.MainTexture);
            state.Apply(draw.Material->State, IsMirrored(draw.LocalToWorld));
            if (program->ObjectToWorldLocation >= 0) {
                glUniformMatrix4fv(program->ObjectToWorldLocation, 1, GL_FALSE, glm::value_ptr(draw.LocalToWorld));
            }
            if (program->LightMaskLocation >= 0) glUniform1i(program->LightMaskLocation, 0);
            if (draw.ClipRect) {
                glEnable(GL_SCISSOR_TEST);
                const Rect& clip = *draw.ClipRect;
                // Edges are rounded to whole pixels, so X 10.4 and width 99.6 become 10 and 100. A
                // negative size is raised to 0, which draws nothing, because glScissor rejects
                // negative sizes with an error and would keep the old rectangle.
                glScissor(GLint(std::lround(clip.X)), GLint(std::lround(clip.Y)),
                          GLsizei(std::max(std::lround(clip.Width), 0L)),
                          GLsizei(std::max(std::lround(clip.Height), 0L)));
            }
            const auto count = uint32_t(draw.Mesh->IndexCount(draw.SubMesh));
            DrawElements(*draw.Mesh, draw.SubMesh, 0, count);
            if (draw.ClipRect) glDisable(GL_SCISSOR_TEST);
            ++stats.DrawCalls;
            ++stats.OverlayDrawCalls;
            stats.Triangles += int(count / 3);
        }
        // Stencil and colour mask are outside the StateCache and the camera passes do not set
        // them. A colour mask left closed by the last draw would keep the next frame's clear and
        // draws from writing any colour.
        glDisable(GL_STENCIL_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glBindVertexArray(0);
    }

    void BindMainTexture(const ShaderProgram& program, const Texture& texture) {
        static const int mainTexture = ShaderProperty::Id("_MainTex");
        for (const auto& uniform : program.Uniforms()) {
            if (uniform.Property != mainTexture || uniform.Type != GL_SAMPLER_2D) continue;
            glActiveTexture(GLenum(GL_TEXTURE0 + uniform.TextureUnit));
            glBindTexture(GL_TEXTURE_2D, texture.Handle());
        }
        // The next material binds all its textures again.
        texturesMaterial = nullptr;
    }

    static void ApplyStencil(const OverlayDraw& draw) {
        glColorMask(draw.ColourWrite, draw.ColourWrite, draw.ColourWrite, draw.ColourWrite);
        // Reference 0 with Keep is a draw under no mask that also changes none, so the test can be
        // left off.
        if (draw.StencilRef == 0 && draw.Stencil == StencilAction::Keep) {
            glDisable(GL_STENCIL_TEST);
            return;
        }
        glEnable(GL_STENCIL_TEST);
        // A draw shows only where the stencil equals its reference, which lets masks nest. An
        // outer mask with reference 0 raises its area to 1, an inner one with reference 1 raises
        // the overlap to 2, and content with reference 2 appears in both only. Decrement takes a
        // level back.
        glStencilFunc(GL_EQUAL, draw.StencilRef, 0xff);
        const GLenum pass = draw.Stencil == StencilAction::Increment   ? GL_INCR
                            : draw.Stencil == StencilAction::Decrement ? GL_DECR
                                                                       : GL_KEEP;
        glStencilOp(GL_KEEP, GL_KEEP, pass);
    }
};

ForwardRenderer::ForwardRenderer(GraphicsContext& context, ShaderLibrary& shaders, ShaderGlobals& globals)
    : impl(std::make_unique<Impl>(context, shaders, globals)) {}

// Defined here because the unique_ptr can destroy Impl only where its full definition is known.
ForwardRenderer::~ForwardRenderer() = default;

void ForwardRenderer::RenderFrame(std::span<RenderCamera* const> cameras, const RenderScene& scene,
                                  std::span<const OverlayDraw> overlay) {
    // Counting starts again here and not in DrawCamera or DrawOverlay, so those calls made on
    // their own add to the last frame's numbers.
    impl->stats = {};
    std::vector<std::pair<RenderCamera*, size_t>> ordered;
    for (RenderCamera* camera : cameras) {
        // The list's size before insertion records the order given, which breaks ties. Depths 0,
        // 0, -1 are drawn as third, first, second.
        if (camera->Enabled) ordered.emplace_back(camera, ordered.size());
    }
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        if (a.first->Depth != b.first->Depth) return a.first->Depth < b.first->Depth;
        return a.second < b.second;
    });
    bool screenDrawn = false;
    for (const auto& [camera, order] : ordered) {
        // A covered camera draws nothing and does not count as having filled the screen, but its
        // listeners still run in their usual order.
        if (camera->Covered) {
            impl->Notify(impl->beforeListeners, *camera);
            impl->Notify(impl->afterListeners, *camera);
            continue;
        }
        impl->DrawCamera(*camera, scene);
        if (!camera->Target) screenDrawn = true;
    }
    // DrawOverlay does not clear colour, so without a screen camera the overlay would be laid over
    // whatever the framebuffer held before.
    if (!screenDrawn) {
        glBindFramebuffer(GL_FRAMEBUFFER, impl->context.ScreenFramebuffer());
        const Vec2i screen = impl->context.ScreenSize();
        glViewport(0, 0, screen.x, screen.y);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        impl->state.Invalidate();
    }
    // A scene whose cameras draw into pictures of their own (a race's lower-resolution view) leaves the screen's
    // multisampled or scaled copy unused: its buffers (some 18 MB at 540x960 with 4 samples) go until a camera
    // needs them again.
    if (!impl->intermediateUsed) impl->intermediate.reset();
    impl->intermediateUsed = false;
    impl->DrawOverlay(overlay);
}

void ForwardRenderer::DrawCamera(const RenderCamera& camera, const RenderScene& scene) {
    impl->DrawCamera(camera, scene);
}

void ForwardRenderer::DrawOverlay(std::span<const OverlayDraw> overlay) {
    impl->DrawOverlay(overlay);
}

int ForwardRenderer::AddBeforeCamera(CameraListener listener) {
    const int id = impl->nextListenerId++;
    impl->beforeListeners.emplace_back(id, std::move(listener));
    return id;
}

int ForwardRenderer::AddAfterCamera(CameraListener listener) {
    const int id = impl->nextListenerId++;
    impl->afterListeners.emplace_back(id, std::move(listener));
    return id;
}

// An unknown id removes nothing. A listener removed during a notification can still be called in
// that round, because Notify goes through a copy.
void ForwardRenderer::RemoveListener(int id) {
    std::erase_if(impl->beforeListeners, [id](const auto& entry) { return entry.first == id; });
    std::erase_if(impl->afterListeners, [id](const auto& entry) { return entry.first == id; });
}

// The times are read when a frame block is filled, so set them before drawing the frame they
// belong to.
void ForwardRenderer::SetTime(float seconds, float frameSeconds) {
    impl->timeSeconds = seconds;
    impl->frameSeconds = frameSeconds;
}

// The reference stays valid as long as the renderer, but its numbers are reset by the next
// RenderFrame.
const RenderStats& ForwardRenderer::Stats() const {
    return impl->stats;
}

} // namespace engine
