#pragma once

#include "engine/graphics/Mesh.h"
#include "engine/graphics/SphericalHarmonics.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace engine {

class Material;
class Texture;

enum class LightKind { Directional, Point, Spot };

/// A light as the renderer sees it. All fields stay readable while it is off.
struct RenderLight {
    LightKind Kind = LightKind::Directional;
    bool Enabled = true;
    /// Its light is already in the scene's ambient: the renderer does not add it again.
    bool Baked = false;
    Vec3 Position{0.0f};
    Vec3 Direction{0.0f, 0.0f, 1.0f}; ///< Where the light shines (the light's forward), for sun and spot.
    engine::Color Color = engine::Color::White();
    float Intensity = 1.0f;
    float Range = 10.0f;                ///< Metres, point and spot: the light fades to nothing there.
    float SpotAngle = 30.0f;            ///< Full cone angle, degrees.
    uint32_t CullingMask = 0xffffffffu; ///< Bit n set: lights objects on layer n.
    /// Only the sun casts shadows.
    bool CastsShadows = false;
    float ShadowStrength = 1.0f; ///< 0 to 1: how much of the light a shadow takes away.
};

enum class ShadowMode {
    Off,         ///< Casts none.
    On,          ///< Casts from the faces its material draws.
    TwoSided,    ///< Casts from both faces (thin or open meshes).
    ShadowsOnly, ///< Casts, but is not drawn.
};

/// Something to draw: a mesh with one material per sub-mesh, placed in the world.
struct RenderObject {
    std::shared_ptr<engine::Mesh> Mesh;
    /// One per sub-mesh; sub-meshes past the end use the last material. Null entries are not drawn.
    std::vector<std::shared_ptr<Material>> Materials;
    Mat4 LocalToWorld{1.0f};
    int Layer = 0; ///< 0 to 31; cameras and lights filter by it.
    ShadowMode Shadows = ShadowMode::On;
    bool ReceiveShadows = true;
    bool Enabled = true;
    /// Set by merging (CombineStatic): the object draws these ranges of the merged mesh, one per material, and
    /// its bounds are theirs.
    std::vector<MeshRange> Ranges;

    /// World-space bounds; valid whether or not the object is enabled.
    Bounds WorldBounds() const;
    /// The number of draws (material slots) the object makes.
    int SlotCount() const;
};

/// Joins the meshes of static objects into merged meshes (one for all of them, with a sub-mesh per distinct
/// material) and points every object at its ranges. Each object keeps its own enabled flag, layer, shadow mode
/// and materials: culling and material swaps still work one object at a time. Objects without a mesh are left.
void CombineStatic(std::span<RenderObject* const> objects);

/// The scene-wide look: sky, fog, ambient light, sun and shadows.
struct RenderSettings {
    /// Draws the background of cameras that clear to the sky; null leaves their background colour.
    std::shared_ptr<Material> Sky;
    bool Fog = false;
    Color FogColor{0.6f, 0.7f, 0.8f, 1.0f};
    float FogStart = 30.0f; ///< Metres from the camera where fog begins.
    float FogEnd = 300.0f;  ///< Metres where only fog is left.
    SphericalHarmonics Ambient;
    /// The directional light that is the sun (lighting, shadows and the sky's disc); null: none.
    const RenderLight* Sun = nullptr;
    bool Shadows = true;
    float ShadowDistance = 60.0f; ///< Metres from the camera that shadows reach.
    int ShadowMapSize = 1024;     ///< Pixels a side.
    /// Samples a pixel for cameras drawing to the screen: 1, or 4 for smooth edges.
    int SampleCount = 1;
    /// Fraction of the screen's resolution the 3D cameras draw at (0.5 to 1); the picture is then stretched.
    float RenderScale = 1.0f;
};

/// What one frame draws.
struct RenderScene {
    std::vector<RenderObject*> Objects;
    std::vector<RenderLight*> Lights; ///< Point and spot lights (the sun may be in the list too).
    RenderSettings Settings;
};

/// What an interface draw does to the screen's stencil: masks add their shape before their children are drawn
/// and take it away after.
enum class StencilAction { Keep, Increment, Decrement };

/// An interface draw on the screen after the cameras, in list order: in pixels from the bottom left, or through a
/// camera's view for canvases in the 3D world.
struct OverlayDraw {
    engine::Mesh* Mesh = nullptr;
    int SubMesh = 0;
    engine::Material* Material = nullptr;
    Mat4 LocalToWorld{1.0f};
    /// Pixels from the bottom left outside which nothing is drawn.
    std::optional<Rect> ClipRect;
    /// Draws only where the stencil equals this (0 with Keep: everywhere), then applies Stencil there.
    int StencilRef = 0;
    StencilAction Stencil = StencilAction::Keep;
    /// False for a mask that shapes the stencil without showing.
    bool ColourWrite = true;
    /// World to clip space for a canvas seen through a camera; none: screen pixels.
    std::optional<Mat4> ViewProjection;
    /// Stands for the material's _MainTex (the picture a graphic shows); null: the material's own.
    const Texture* MainTexture = nullptr;
};

} // namespace engine
