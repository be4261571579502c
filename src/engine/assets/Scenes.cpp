#include "engine/assets/Scenes.h"

#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/base/Log.h"
#include "engine/base/Memory.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

#include <fmt/format.h>

namespace engine {

Scenes::Scenes(World& world, Assets& assets, Templates& templates)
    : world(world), assets(assets), templates(templates) {
    systemId = world.AddSystem(Phase::EndOfFrame, "scene loading", [this] { Advance(); });
}

Scenes::~Scenes() {
    if (World* current = World::TryCurrent(); current == &world) world.RemoveSystem(systemId);
}

std::shared_ptr<SceneLoad> Scenes::LoadAsync(std::string_view name) {
    if (pending && !pending->done) {
        pending->error = "replaced by another load";
        pending->done = true;
    }
    pending = std::make_shared<SceneLoad>();
    pending->name = std::string(name);
    return pending;
}

void Scenes::Load(std::string_view name) {
    Instantiate(std::string(name));
}

std::string Scenes::ActiveSceneName() const {
    return world.ActiveScene().Name();
}

void Scenes::Advance() {
    if (!pending || pending->done) return;
    std::shared_ptr<SceneLoad> load = pending;
    switch (load->stage++) {
    case 0:
        // Read and parse now; the objects are made next frame, so a loading screen gets to draw in between. Files
        // being read beside the game for this load are waited for rather than read a second time.
        try {
            assets.AwaitPrefetched();
            assets.Yaml("scenes/" + load->name);
            load->progress = 0.5f;
        } catch (const std::exception& error) {
            load->error = error.what();
            load->done = true;
            Log::Error("scene", "{}", error.what());
        }
        break;
    case 1:
        try {
            Instantiate(load->name);
            load->progress = 0.9f;
        } catch (const std::exception& error) {
            load->error = error.what();
            load->done = true;
            Log::Error("scene", "{}", error.what());
        }
        break;
    default:
        load->progress = 1;
        load->done = true;
        break;
    }
}

void Scenes::Instantiate(const std::string& name) {
    const Value& file = assets.Yaml("scenes/" + name);
    if (!file.IsObject()) throw DataError(fmt::format("{}: a scene is a map with \"objects\"", file.Where()));
    for (const auto& [key, value] : file.Members())
        if (key != "settings" && key != "objects")
            throw DataError(fmt::format("{}: unknown key \"{}\"", value.Where(), key));
    Scene& scene = world.ReplaceActiveScene(name);
    // The templates the old scene was built from are merged again where the new one uses them: their files were
    // read beside the loading screen with the scene's.
    templates.ForgetResolved();
    // What the old scene held, and what its last stretch of play freed, lies in free pages between blocks still in
    // use: handed back now, before the new scene builds, it is not counted twice while the new one's large blocks
    // (meshes, textures), which get pages of their own, come in.
    ReturnFreedMemory();
    if (const Value* settings = file.Find("settings")) {
        scene.Settings = *settings;
        if (const Value* physics = settings->Find("physics")) scene.PhysicsEnabled = physics->AsBool();
    }
    if (const Value* objects = file.Find("objects"))
        for (const Value& description : objects->Items())
            templates.Build(description, nullptr);
}

} // namespace engine
