/*
 * Registers a maker for one folder name, loads meshes through Assets, and compares which names
 * reached the maker with which did not.
 */
#include "engine/graphics/MeshMakers.h"

#include "engine/assets/Assets.h"
#include "engine/graphics/Primitives.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(MeshMakers, AMakerBuildsTheMeshesOfItsFolderAndFilesServeTheRest) {
    World world;
    Assets& assets = world.Set(std::make_shared<Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}));
    std::vector<std::string> asked;
    RegisterMeshMaker("testblocks", [&](Assets&, std::string_view name) -> std::shared_ptr<Mesh> {
        asked.emplace_back(name);
        if (name == "testblocks/missing") return nullptr;
        return Primitives::Box(Vec3(2.0f));
    });

    std::shared_ptr<Mesh> block = assets.Load<Mesh>("testblocks/large");
    ASSERT_NE(block, nullptr);
    // Six faces of two triangles each.
    EXPECT_EQ(block->TriangleCount(), 12);
    EXPECT_EQ(assets.Load<Mesh>("testblocks/large"), block) << "built once and shared, as any asset";
    EXPECT_EQ(assets.Load<Mesh>("testblocks/missing"), nullptr);
    // Another folder, and a name that only starts like the maker's, go to the files.
    EXPECT_NE(assets.Load<Mesh>("meshes/ui/CountBar"), nullptr);
    EXPECT_EQ(assets.Load<Mesh>("testblocksmore/large"), nullptr);
    // The maker gets the whole name, folder included. "testblocks/large" was loaded twice but is
    // listed once, so the second load did not ask again; "testblocksmore/large" is absent, so the
    // folder has to match as a whole and not as a prefix.
    EXPECT_EQ(asked, (std::vector<std::string>{"testblocks/large", "testblocks/missing"}));
}

} // namespace
} // namespace engine
