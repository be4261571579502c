// Car meshes reachable by name from templates: "cars/<design>/Body", "Glass", "WheelLeft" and "WheelRight" are
// built from the design asset "cars/<design>" when first loaded.
#include "engine/assets/Assets.h"
#include "engine/graphics/MeshMakers.h"
#include "render/cars/CarDesign.h"
#include "render/cars/CarModelBuilder.h"

namespace {

std::shared_ptr<engine::Mesh> MakeCarMesh(engine::Assets& assets, std::string_view name) {
    const size_t partStart = name.rfind('/');
    if (partStart == std::string_view::npos || partStart <= name.find('/')) return nullptr;
    const std::string_view designName = name.substr(0, partStart);
    const std::string_view part = name.substr(partStart + 1);
    std::shared_ptr<CarDesign> design = assets.Load<CarDesign>(designName);
    if (!design) return nullptr;
    CarModel model = CarModelBuilder::Build(*design);
    std::shared_ptr<engine::Mesh> mesh;
    if (part == "Body") mesh = model.Body;
    if (part == "Glass") mesh = model.Glass;
    if (part == "WheelLeft") mesh = model.WheelLeft;
    if (part == "WheelRight") mesh = model.WheelRight;
    if (mesh) mesh->Name = std::string(name);
    return mesh;
}

const bool registered = [] {
    engine::RegisterMeshMaker("cars", MakeCarMesh);
    return true;
}();

} // namespace
