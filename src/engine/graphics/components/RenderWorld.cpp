/*
 * Collects the cameras, mesh renderers and lights that components register, and turns them with
 * the particles and interface batches into a scene and overlay draws for the renderer. The lists
 * hold raw pointers, so whatever registers must unregister before it dies. Each drawing path makes
 * the GL context current and gathers before it draws, because gathering may make textures.
 * Particle quads come later still, from a listener that runs as each camera starts.
 */
#include "engine/graphics/components/RenderWorld.h"

#include "engine/assets/Assets.h"
#include "engine/base/Log.h"
#include "engine/canvas/UiSystem.h"
#include "engine/graphics/Primitives.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/VisibilityGroup.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/Light.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/graphics/components/ParticleRenderer.h"
#include "engine/graphics/components/UiRenderer.h"
#include "engine/particles/ParticleSystems.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/text/TextSystem.h"

#include <algorithm>

namespace engine {

namespace {

/// Time a frame spends making the pictures of a covered scene: a loading screen's frames have most of theirs spare.
constexpr double CoveredPicturesSecondsPerFrame = 0.006;

// Registering twice leaves one entry in its first place, so the lists keep their order and one
// removal is enough.
template <class T>
void AddOnce(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

template <class T>
void RemoveFrom(std::vector<T*>& list, T& item) {
    std::erase(list, &item);
}

float Brightness(const RenderLight& light) {
    return light.Intensity * (light.Color.R * 0.2126f + light.Color.G * 0.7152f + light.Color.B * 0.0722f);
}

} // namespace

RenderWorld& RenderWorld::Install(World& world, std::shared_ptr<Graphics> graphics) {
    return world.Set(std::make_shared<RenderWorld>(world, std::move(graphics)));
}

// Null both when no world is current and when the current one has no renderer.
RenderWorld* RenderWorld::Current() {
    World* world = World::TryCurrent();
    return world ? world->Get<RenderWorld>() : nullptr;
}

RenderWorld::RenderWorld(World& world, std::shared_ptr<Graphics> graphics)
    : world(world), graphics(std::move(graphics)),
      ui(std::make_unique<UiRenderer>(*this->graphics, world.Get<Assets>())),
      particles(std::make_unique<ParticleRenderer>(*this->graphics, world.Get<Assets>())) {
    meshes.emplace("meshes/Cube", Primitives::Box());
    meshes.emplace("meshes/Plane", Primitives::Plane());
    meshes.emplace("meshes/Quad", Primitives::Quad());
    meshes.emplace("meshes/Sphere", Primitives::Sphere());
    // A plain bluish light for scenes without a `RenderEnvironment`; applying one clears it first.
    Settings.Ambient.AddAmbient({0.35f, 0.4f, 0.5f});
    systemId = world.AddSystem(Phase::Render, "renderer", [this] { RenderFrame(); });
    // Particle quads face each camera, so they are rebuilt as each one starts (on-demand pictures too).
    particleListenerId = this->graphics->Renderer().AddBeforeCamera(
        [this](const RenderCamera& camera) { particles->FaceCamera(camera); });
}

RenderWorld::~RenderWorld() {
    // The system and the listener both capture `this`, so they go before anything they use is
    // destroyed.
    world.RemoveSystem(systemId);
    graphics->Renderer().RemoveListener(particleListenerId);
    graphics->Context().MakeCurrent();
    // GL objects of the scene's meshes and the interface's go while the context is current.
    meshes.clear();
    ui.reset();
    particles.reset();
}

int RenderWorld::AddCover(std::string hidden, std::function<bool()> showsWhole) {
    // Ids count up and are not reused, so removing a cover twice cannot take away somebody else's.
    const int id = nextCoverId++;
    covers.push_back({id, std::move(hidden), std::move(showsWhole)});
    return id;
}

void RenderWorld::RemoveCover(int id) {
    std::erase_if(covers, [id](const Cover& cover) { return cover.Id == id; });
}

void RenderWorld::ProvideInterfaceTexture(const std::string& name, std::shared_ptr<Texture> texture) {
    ui->ProvideTexture(name, std::move(texture));
}

// The group must not be null: it is dereferenced at once, and its address is kept until it is
// removed.
void RenderWorld::AddVisibilityGroup(VisibilityGroup* group) {
    AddOnce(visibilityGroups, *group);
}

void RenderWorld::RemoveVisibilityGroup(VisibilityGroup* group) {
    RemoveFrom(visibilityGroups, *group);
}

// A name already taken, a built-in one included, now finds the new mesh; holders of the old one
// keep it alive through their own pointer.
void RenderWorld::AddMesh(const std::string& name, std::shared_ptr<Mesh> mesh) {
    meshes[name] = std::move(mesh);
}

std::shared_ptr<Mesh> RenderWorld::FindMesh(std::string_view name) const {
    auto found = meshes.find(name);
    return found == meshes.end() ? nullptr : found->second;
}

void RenderWorld::Register(Camera& camera) {
    AddOnce(cameras, camera);
}
void RenderWorld::Unregister(Camera& camera) {
    RemoveFrom(cameras, camera);
}
void RenderWorld::Register(MeshRenderer& renderer) {
    AddOnce(renderers, renderer);
}
void RenderWorld::Unregister(MeshRenderer& renderer) {
    RemoveFrom(renderers, renderer);
}
void RenderWorld::Register(Light& light) {
    AddOnce(lights, light);
}
void RenderWorld::Unregister(Light& light) {
    RemoveFrom(lights, light);
}

// The result points into a light's own description, so it holds only as long as that light does.
// It is null when no directional light is registered.
const RenderLight* RenderWorld::ChooseSun() const {
    if (Light* chosen = Sun.Get()) {
        // A chosen sun that is switched off falls through to the search below instead of leaving
        // the scene without one.
        if (chosen->IsActiveAndEnabled()) return &chosen->Description();
    }
    const RenderLight* brightest = nullptr;
    for (Light* light : lights) {
        const RenderLight& description = light->Description();
        if (description.Kind != LightKind::Directional) continue;
        // The strict comparison lets the light registered first win a tie, so equal lights do not
        // swap from frame to frame.
        if (!brightest || Brightness(description) > Brightness(*brightest)) brightest = &description;
    }
    return brightest;
}

void RenderWorld::Gather() {
    scene.Objects.clear();
    for (MeshRenderer* renderer : renderers)
        scene.Objects.push_back(&renderer->Item());
    particles->Gather(world.Get<ParticleSystems>(), scene.Objects);
    scene.Lights.clear();
    for (Light* light : lights)
        scene.Lights.push_back(const_cast<RenderLight*>(&light->Description()));
    // The settings are copied anew each time, so what a camera's listener changes through
    // `DrawnSettings` does not reach `Settings` or outlive the next gather.
    scene.Settings = Settings;
    // Comes after the copy, which would overwrite it.
    scene.Settings.Sun = ChooseSun();
    overlay.clear();
    if (UiSystem* interface = world.Get<UiSystem>()) {
        // Without a text system the batches that draw from the glyph atlas are skipped and the
        // others still draw.
        ui->AddDraws(interface->Batches(), world.Get<TextSystem>(), overlay);
        // While the loading screen covers a scene, its pictures are made a few a frame, not all on its first.
        ui->PrepareTextures(interface->CoveredTextures(), CoveredPicturesSecondsPerFrame);
    }
}

void RenderWorld::RenderFrame() {
    graphics->Context().MakeCurrent();
    // Runs before the `DrawsEveryFrame` test, so the covers' callbacks are asked even on frames
    // that are not drawn.
    std::vector<RenderCamera*> descriptions = Describe();
    const Vec2i screen = ScreenSize();
    for (VisibilityGroup* group : visibilityGroups)
        group->Update(screen);
    if (!DrawsEveryFrame) return;
    // The draw lists are only read by the draw: a frame that is not drawn leaves them to the next one that is
    // (every drawing path gathers first).
    Gather();
    Draw(descriptions);
}

// Ignores `DrawsEveryFrame`, so this is how a run with that switch off gets its pictures. The
// visibility groups are not tested again here.
void RenderWorld::DrawFrame() {
    graphics->Context().MakeCurrent();
    Gather();
    Draw(Describe());
}

// Finds hidden cameras by texture: a cover's name is looked up among the interface textures, and a
// camera is covered when its target's colour texture is that same object. A name with no texture
// yet hides nothing, and the lookup does not load it.
std::vector<RenderCamera*> RenderWorld::Describe() const {
    std::vector<const Texture*> hidden;
    for (const Cover& cover : covers)
        if (cover.ShowsWhole && cover.ShowsWhole())
            if (const Texture* picture = ui->KnownTexture(cover.Hidden)) hidden.push_back(picture);
    std::vector<RenderCamera*> descriptions;
    descriptions.reserve(cameras.size());
    for (Camera* camera : cameras) {
        auto& description = const_cast<RenderCamera&>(camera->Description());
        // Written for every camera on every call, so the mark goes away by itself once the cover
        // stops showing whole. A camera without a target draws to the screen and is never covered.
        description.Covered =
            description.Target && std::ranges::find(hidden, description.Target->ColorTexture().get()) != hidden.end();
        descriptions.push_back(&description);
    }
    return descriptions;
}

void RenderWorld::Draw(const std::vector<RenderCamera*>& descriptions) {
    graphics->Renderer().SetTime(Time::GameTime(), Time::DeltaTime());
    graphics->Renderer().RenderFrame(descriptions, scene, overlay);
    graphics->Context().Present();
}

// Draws neither the interface overlay nor presents, so the screen's frame is not swapped by a
// picture made on demand.
void RenderWorld::DrawCamera(Camera& camera) {
    graphics->Context().MakeCurrent();
    Gather();
    graphics->Renderer().DrawCamera(camera.Description(), scene);
}

void RenderWorld::SaveScreenshot(const std::filesystem::path& file) {
    graphics->Context().MakeCurrent();
    graphics->Context().ReadScreen().SavePng(file);
    Log::Info("graphics", "screenshot {}", file.string());
}

} // namespace engine
