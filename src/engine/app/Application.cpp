#include "engine/app/Application.h"

#include "engine/assets/Assets.h"
#include "engine/assets/Scenes.h"
#include "engine/assets/Templates.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

#include <fstream>
#include <iostream>

namespace engine {

Application::Application(Options startOptions) : options(std::move(startOptions)), world(std::make_unique<World>()) {
    Assets& assets = world->Set(std::make_shared<Assets>(options.AssetFolders));
    Templates& templates = world->Set(std::make_shared<Templates>(*world, assets));
    Scenes& scenes = world->Set(std::make_shared<Scenes>(*world, assets, templates));
    ports.SceneReady = [this](std::string_view scene) {
        Scenes* loader = world->Get<Scenes>();
        return loader && loader->ActiveSceneName() == scene && loader->Idle();
    };
    if (!options.Scene.empty()) scenes.LoadAsync(options.Scene);
}

Application::~Application() = default;

int Application::Run() {
    return options.Drive ? RunDriven() : RunWindowed();
}

int Application::RunDriven() {
    Driver driver(*world, ports, std::cout);
    if (options.Script.empty()) return driver.Run(std::cin);
    std::ifstream script(options.Script);
    if (!script) {
        Log::Error("drive", "cannot read {}", options.Script.string());
        return 1;
    }
    return driver.Run(script);
}

int Application::RunWindowed() {
    Log::Error("app", "this build has no window yet: run ./drive");
    return 1;
}

} // namespace engine
