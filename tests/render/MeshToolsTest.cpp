/*
 * Tests the tools that rework scenery meshes while the game runs: cutting long ones, batching,
 * marking objects static, grouping shadow casters, baking into one mesh and bending normals.
 * Scenes are built from boxes, and results are read from the renderers' items, such as their mesh
 * and ranges, or from the objects' Static flags. Several tools do their work at the moment their
 * object is switched on, so those tests add the component while it is off and check right after
 * activation, with no frame in between. Others are called directly through Batch, FillIn or Bake.
 */
#include "engine/graphics/GraphicsTestSupport.h"

#include "engine/assets/Assets.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Primitives.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/storage/ScratchFolder.h"
#include "host/Host.h"
#include "render/mesh/AOBaker.h"
#include "render/mesh/HugeMesh.h"
#include "render/mesh/NormalSkewer.h"
#include "render/mesh/RuntimeStaticBatching.h"
#include "render/mesh/SetToStatic.h"
#include "render/mesh/ShadowMerger.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Gives each test a fresh world with assets and a RenderWorld, but no host; the batching test
// installs one itself because it needs a device with a set amount of memory.
class MeshTools : public testing::Test {
protected:
    World world;

    MeshTools() {
        Time::Reset();
        world.Set(std::make_shared<Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}));
        RenderWorld::Install(world, graphicstest::SharedGraphicsPointer());
    }

    // Places a box one unit wide, centred on its own origin, so that scale is also size: depth 120
    // at z = 60 spans 0 to 120. The boxes share one mesh and one material, which is what lets them
    // be batched.
    MeshRenderer* Box(const char* name, glm::vec3 position, glm::vec3 scale, Object* parent = nullptr) {
        Object* object = world.CreateObject(name, parent);
        object->SetLocalPosition(position);
        object->SetLocalScale(scale);
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->SetMesh(Primitives::Box());
        renderer->SetSharedMaterial(world.Get<Assets>()->Load<Material>("materials/world/Scenery"));
        return renderer;
    }

    static int Triangles(const Object& root) {
        int count = 0;
        for (MeshRenderer* renderer : root.GetComponentsInChildren<MeshRenderer>())
            count += renderer->Enabled() && renderer->Item().Mesh ? renderer->Item().Mesh->TriangleCount() : 0;
        return count;
    }
};

TEST_F(MeshTools, ALongMeshIsCutIntoOverlappingPiecesAlongItsDepth) {
    MeshRenderer* wall = Box("Wall", {0.0f, 0.0f, 60.0f}, {2.0f, 1.0f, 120.0f});
    // Off first, so that the cutting happens on the activation below, when mesh and scale are
    // already in place.
    wall->GetObject().SetActive(false);
    wall->GetObject().AddComponent<HugeMesh>();
    wall->GetObject().SetActive(true);
    const Object& object = wall->GetObject();
    ASSERT_EQ(object.ChildCount(), 6) << "120 m at 50 m a cell: three cells, twice over";
    // The centres follow 12.5 + 25 * i. Cells of 50 m placed 25 m apart overlap their neighbours
    // by design.
    const float centres[] = {12.5f, 37.5f, 62.5f, 87.5f, 112.5f, 137.5f};
    for (int piece = 0; piece < 6; ++piece) {
        EXPECT_EQ(object.Child(piece)->Name, "Part_" + std::to_string(piece));
        EXPECT_NEAR(object.Child(piece)->WorldPosition().z, centres[piece], 1e-3f);
    }
    EXPECT_FALSE(wall->Enabled()) << "the source is switched off";
    // The last piece is centred at 137.5, beyond the wall's end at 120. It still exists as a child
    // and carries a mesh, just one without triangles.
    EXPECT_EQ(object.Child(5)->GetComponent<MeshRenderer>()->Item().Mesh->TriangleCount(), 0);
    // Overlapping cells could claim the same triangle twice. A total of 12, the box's own count,
    // rules out both doubles and losses.
    EXPECT_EQ(Triangles(object), 12) << "every triangle of the box lands in exactly one piece";
}

TEST_F(MeshTools, AShallowMeshLeavesNoHoles) {
    MeshRenderer* slab = Box("Slab", {0.0f, 0.0f, 5.0f}, {4.0f, 1.0f, 10.0f});
    slab->GetObject().SetActive(false);
    slab->GetObject().AddComponent<HugeMesh>();
    slab->GetObject().SetActive(true);
    // Depth 10: the cells start 7.5 m in, so the near end's triangles fall outside every cell.
    EXPECT_EQ(Triangles(slab->GetObject()), 12);
}

TEST_F(MeshTools, BatchingLeavesTaggedAndManyMaterialObjectsApartAndSkipsSmallPhones) {
    testsupport::ScratchFolder scratch;
    host::Host& phone = host::Host::Install(world, DataFolder::Open(scratch.Path()), {"en_US", "tester"});
    Object* root = world.CreateObject("Scenery");
    Box("Tower", {0.0f, 0.0f, 0.0f}, glm::vec3(1.0f), root);
    Box("Cap", {0.0f, 2.0f, 0.0f}, glm::vec3(1.0f), root);
    MeshRenderer* sail = Box("Sail", {0.0f, 4.0f, 0.0f}, glm::vec3(1.0f), root);
    // The tag alone keeps the sail out; in mesh and material it matches the tower and the cap.
    sail->GetObject().Tag = RuntimeStaticBatching::SkipTag;
    MeshRenderer* fancy = Box("Fancy", {0.0f, 6.0f, 0.0f}, glm::vec3(1.0f), root);
    const auto material = world.Get<Assets>()->Load<Material>("materials/world/Scenery");
    // Three materials on one renderer keep it out of the batch, even though they are all the same.
    fancy->SetSharedMaterials({material, material, material});
    auto* batching = root->AddComponent<RuntimeStaticBatching>();

    // Set before the frame, because that is when the component would batch by itself. At exactly
    // 1024 MB it still does not, so the limit itself counts as too small.
    phone.Device.SetMemoryMb(1024);
    world.Frame(1.0f / 60.0f);
    EXPECT_TRUE(sail->Item().Ranges.empty());
    EXPECT_TRUE(root->Find("Tower")->GetComponent<MeshRenderer>()->Item().Ranges.empty())
        << "a phone of exactly 1024 MB batches nothing";

    // The device still has 1024 MB here, so the memory limit guards only the automatic run and not
    // a direct call. The 2 are the tower and the cap.
    EXPECT_EQ(batching->Batch(), 2);
    EXPECT_FALSE(root->Find("Tower")->GetComponent<MeshRenderer>()->Item().Ranges.empty());
    EXPECT_TRUE(root->Find("Tower")->Static) << "what is merged may never move";
    // An empty Ranges marks a renderer that is not part of a merged mesh.
    EXPECT_TRUE(sail->Item().Ranges.empty());
    EXPECT_FALSE(sail->GetObject().Static);
    EXPECT_TRUE(fancy->Item().Ranges.empty());
}

TEST_F(MeshTools, SceneryIsMarkedStaticExceptWhatThePhysicsMovesOrWhatIsSwitchedOff) {
    Object* root = world.CreateObject("Scenery");
    // With the root off, the whole tree is finished before SetToStatic walks it on activation.
    root->SetActive(false);
    Box("Kiosk", {0.0f, 0.0f, 0.0f}, glm::vec3(1.0f), root);
    Object* barrel = &Box("Barrel", {2.0f, 0.0f, 0.0f}, glm::vec3(1.0f), root)->GetObject();
    barrel->AddComponent<Rigidbody>();
    Object* spare = &Box("Spare", {4.0f, 0.0f, 0.0f}, glm::vec3(1.0f), root)->GetObject();
    // The spare is switched off itself, while its siblings are off only through the root. Once the
    // root is on, they are active and the spare is not, which is the difference the tool must see.
    spare->SetActive(false);
    root->AddComponent<SetToStatic>();
    root->SetActive(true);
    EXPECT_TRUE(root->Static);
    EXPECT_TRUE(root->Find("Kiosk")->Static);
    EXPECT_FALSE(barrel->Static);
    EXPECT_FALSE(spare->Static);
}

TEST_F(MeshTools, ShadowCellsGatherTheCastersThatShareACellAndLeaveLoneOnesOut) {
    Object* target = world.CreateObject("Village");
    MeshRenderer* a = Box("House A", {1.0f, 0.0f, 1.0f}, glm::vec3(1.0f), target);
    MeshRenderer* b = Box("House B", {3.0f, 0.0f, 2.0f}, glm::vec3(1.0f), target);
    // At x = 55 the barn is more than 50 m from both houses, so it cannot share a 10 m cell with
    // them.
    Box("Barn", {55.0f, 0.0f, 1.0f}, glm::vec3(1.0f), target);
    // The puddle stands between the houses in the same cell, so only its shadow mode can keep it
    // out.
    Box("Puddle", {2.0f, 0.0f, 1.5f}, glm::vec3(1.0f), target)->ShadowCasting = ShadowMode::Off;
    auto* merger = world.CreateObject("Merger")->AddComponent<ShadowMerger>();
    merger->FillIn();
    EXPECT_TRUE(merger->merges.empty()) << "without a target nothing happens";
    merger->Target = Ref<Object>(target);
    merger->CellSize = {10.0f, 10.0f};
    merger->FillIn();
    ASSERT_EQ(merger->merges.size(), 1u) << "the barn stands alone, the puddle casts nothing";
    ASSERT_EQ(merger->merges[0].mrs.size(), 2u);
    // The casters are listed in the order they were created under the target.
    EXPECT_EQ(merger->merges[0].mrs[0].Get(), a);
    EXPECT_EQ(merger->merges[0].mrs[1].Get(), b);
    merger->FillIn();
    // If the old result were not cleared first, the second pass would leave two entries.
    EXPECT_EQ(merger->merges.size(), 1u) << "filling in again starts afresh";
}

TEST_F(MeshTools, TheBakerJoinsEveryMeshAsPlacedIntoOne) {
    Object* meshes = world.CreateObject("Pieces");
    Box("Left", {-5.0f, 0.0f, 0.0f}, glm::vec3(1.0f), meshes);
    Box("Right", {5.0f, 0.0f, 0.0f}, glm::vec3(2.0f), meshes);
    Object* output = world.CreateObject("Baked");
    // An offset that would show: if the object stayed here, vertices already in world coordinates
    // would be drawn 7 m off along each axis. Baking has to move it to the origin.
    output->SetLocalPosition({7.0f, 7.0f, 7.0f});
    auto* baker = output->AddComponent<AOBaker>();
    baker->meshes = Ref<Object>(meshes);
    baker->filter = Ref<MeshRenderer>(output->AddComponent<MeshRenderer>());
    const int box = Primitives::Box()->VertexCount();
    // Bake returns the number of vertices in the joined mesh; none are shared between the two
    // boxes.
    EXPECT_EQ(baker->Bake(), 2 * box);
    const Mesh& combined = *output->GetComponent<MeshRenderer>()->Item().Mesh;
    EXPECT_EQ(combined.Name, "Combined");
    EXPECT_EQ(combined.TriangleCount(), 2 * Primitives::Box()->TriangleCount());
    // The left box spans -5.5 to -4.5, and the right one, scaled by 2 around x = 5, spans 4 to 6.
    // Both ends are right only if position and scale went into the vertices.
    EXPECT_NEAR(combined.LocalBounds().Min().x, -5.5f, 1e-4f) << "the left box as placed";
    EXPECT_NEAR(combined.LocalBounds().Max().x, 6.0f, 1e-4f) << "the right one, twice the size";
    EXPECT_EQ(output->WorldPosition(), glm::vec3(0.0f)) << "drawn from the origin, where its vertices are";
}

TEST_F(MeshTools, NormalsBendTowardTheirTrianglesCentre) {
    Object* object = world.CreateObject("Facet");
    auto* renderer = object->AddComponent<MeshRenderer>();
    auto mesh = std::make_shared<Mesh>();
    // The fourth vertex belongs to no triangle, which covers the case of a normal that nothing
    // contributes to.
    mesh->SetPositions({{0, 0, 0}, {3, 0, 0}, {0, 0, 3}, {9, 9, 9}});
    mesh->SetNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
    mesh->SetIndices({0, 2, 1});
    renderer->SetMesh(mesh);
    object->SetActive(false);
    // The amount is set while the object is off, as the bending happens on activation. At 0.5 a
    // normal goes halfway toward the centre before it is normalised.
    object->AddComponent<NormalSkewer>()->amount = 0.5f;
    object->SetActive(true);
    const Mesh& bent = *renderer->Item().Mesh;
    EXPECT_NE(&bent, mesh.get()) << "the object bends its own copy";
    // Corner (0, 0, 0), centre (1, 0, 1): (0, 1, 0) + ((1, 0, 1) - (0, 1, 0)) / 2 = (0.5, 0.5, 0.5), normalised.
    EXPECT_NEAR(glm::distance(bent.Normals()[0], glm::normalize(glm::vec3(0.5f))), 0.0f, 1e-5f);
    // It has no triangle centre to bend toward and ends up as zero, not as its old normal and not
    // as NaN from normalising a zero vector.
    EXPECT_EQ(bent.Normals()[3], glm::vec3(0.0f)) << "a vertex in no triangle";
    // The source mesh may be shared by other renderers, so its normals have to stay as they were.
    EXPECT_EQ(mesh->Normals()[0], glm::vec3(0, 1, 0));
}

} // namespace
