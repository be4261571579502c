#pragma once

#include "engine/graphics/Graphics.h"
#include "engine/graphics/RenderScene.h"
#include "engine/scene/Ref.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Camera;
class Light;
class Texture;
class MeshRenderer;
class ParticleRenderer;
class UiRenderer;
class VisibilityGroup;
class World;

/// The renderer as a world service: the graphics, the scene-wide look (sky, fog, ambient light, shadows), and the
/// cameras, mesh renderers, particle systems and lights of active objects, drawn once a frame in the world's render
/// phase.
class RenderWorld {
public:
    /// Makes the service on `world` with a render system in its render phase.
    static RenderWorld& Install(World& world, std::shared_ptr<Graphics> graphics);
    /// The current world's renderer, or null when it has none (tests of game logic run without one).
    static RenderWorld* Current();

    RenderWorld(World& world, std::shared_ptr<Graphics> graphics);
    ~RenderWorld();
    RenderWorld(const RenderWorld&) = delete;
    RenderWorld& operator=(const RenderWorld&) = delete;

    Graphics& GetGraphics() { return *graphics; }
    Vec2i ScreenSize() const { return graphics->Context().ScreenSize(); }

    /// Sky, fog, ambient light, shadows, sample count and render scale. Its Sun is filled in every frame.
    RenderSettings Settings;
    /// The light that is the sun; when unset or gone, the brightest enabled directional light.
    Ref<Light> Sun;

    /// Makes interface pictures named `name` (a raw image's Texture) show `texture`, a picture made at run time.
    void ProvideInterfaceTexture(const std::string& name, std::shared_ptr<Texture> texture);

    /// An interface picture that covers the whole screen and lets nothing through while `showsWhole` holds: the
    /// cameras that draw into the interface texture `hidden` are then left undrawn, since no pixel of their picture
    /// could be seen; their before- and after-draw listeners still run. Whoever adds a cover vouches that it is opaque
    /// and drawn above every image of `hidden`.
    int AddCover(std::string hidden, std::function<bool()> showsWhole);
    void RemoveCover(int id);

    /// Groups tested against their camera every frame before drawing.
    void AddVisibilityGroup(VisibilityGroup* group);
    void RemoveVisibilityGroup(VisibilityGroup* group);

    /// Meshes made by code, reachable by name from data ("meshes/Cube" and the other primitives are built in).
    void AddMesh(const std::string& name, std::shared_ptr<Mesh> mesh);
    std::shared_ptr<Mesh> FindMesh(std::string_view name) const;

    /// What the render phase does: tests the visibility groups against their cameras, then (only when
    /// `DrawsEveryFrame`) brings renderers and lights up to date, draws all and presents.
    void RenderFrame();
    /// Draws the current frame and presents it, with what the last render phase brought up to date.
    void DrawFrame();
    /// When off, the render phase keeps the visibility groups up to date but gathers, draws and presents nothing: a
    /// driven run, which draws only the frames it takes pictures of, and runs that measure the game's logic alone.
    /// The game plays the same, many times faster on a software rasteriser.
    bool DrawsEveryFrame = true;
    /// Draws one camera now (a picture rendered on demand), whether or not it is enabled.
    void DrawCamera(Camera& camera);
    /// Writes the screen as it was last drawn to a PNG file.
    void SaveScreenshot(const std::filesystem::path& file);
    /// The look of the frame being drawn: a camera's before-draw listener may change it for that camera alone, as
    /// long as its after-draw listener (or the next camera's) puts it back.
    RenderSettings& DrawnSettings() { return scene.Settings; }
    /// The scene as the last frame drew it.
    const RenderScene& LastScene() const { return scene; }

    // Kept up to date by the components.
    void Register(Camera& camera);
    void Unregister(Camera& camera);
    void Register(MeshRenderer& renderer);
    void Unregister(MeshRenderer& renderer);
    void Register(Light& light);
    void Unregister(Light& light);
    /// Enabled cameras on active objects, in the order they were enabled.
    const std::vector<Camera*>& Cameras() const { return cameras; }
    const std::vector<MeshRenderer*>& Renderers() const { return renderers; }
    const std::vector<Light*>& Lights() const { return lights; }

private:
    void Gather();
    /// The cameras to draw, those whose picture a cover hides marked as covered.
    std::vector<RenderCamera*> Describe() const;
    void Draw(const std::vector<RenderCamera*>& descriptions);
    const RenderLight* ChooseSun() const;

    World& world;
    std::shared_ptr<Graphics> graphics;
    int systemId = 0;
    std::vector<Camera*> cameras;
    std::vector<MeshRenderer*> renderers;
    std::vector<Light*> lights;
    int nextCoverId = 1;
    struct Cover {
        int Id = 0;
        std::string Hidden;
        std::function<bool()> ShowsWhole;
    };
    std::vector<Cover> covers;
    std::vector<VisibilityGroup*> visibilityGroups;
    std::map<std::string, std::shared_ptr<Mesh>, std::less<>> meshes;
    RenderScene scene;
    std::vector<OverlayDraw> overlay;
    std::unique_ptr<UiRenderer> ui;
    std::unique_ptr<ParticleRenderer> particles;
    int particleListenerId = 0;
};

} // namespace engine
