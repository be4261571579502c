/*
 * Runs the ground's bounce light over a two-coloured sheet and reads back what it leaves in the
 * shader globals: a 12-column grid of colours and two placement vectors. Each test calls Start,
 * which finishes the sheet and switches it on, and then usually steps the world so that the grid
 * is sampled. The globals and the last applied light are shared state, which is why CleanUp,
 * ReApplyLast and the light's own switching off are checked through the same cells. Red in the
 * western cells and blue in the eastern ones show that sampling hit the right ground.
 */
#include "engine/graphics/GraphicsTestSupport.h"

#include "engine/assets/Assets.h"
#include "engine/graphics/Bitmap.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/ShaderGlobals.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/ShapeColliders.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "render/GroundBounceLight.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// One step of a 60 Hz clock; the drift expected of the clouds is computed from it.
constexpr float Frame = 1.0f / 60.0f;

/// A 100 m square ground copy at the origin whose colour map is red on its west half and blue on its east half,
/// and a main camera looking straight down on it from 50 m.
class GroundBounce : public testing::Test {
protected:
    World world;
    Object* sheet = nullptr;
    Object* camera = nullptr;
    std::shared_ptr<Material> colourMap;

    GroundBounce() {
        Time::Reset();
        world.Set(std::make_shared<Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}));
        RenderWorld::Install(world, graphicstest::SharedGraphicsPointer());
        camera = world.CreateObject("Camera");
        // The tag marks this as the main camera, the one whose view decides which ground is
        // sampled.
        camera->Tag = Camera::MainTag;
        camera->SetLocalPosition({0.0f, 50.0f, 0.0f});
        // A pitch of 90 degrees looks straight down and -90, used by the sky test, straight up.
        camera->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
        camera->AddComponent<Camera>()->FieldOfView = 60.0f;

        // Columns 0 to 3 stay red and 4 to 7 turn blue. As u runs from 0 at x = -50 to 1 at x =
        // 50, the colours meet at x = 0, right under the camera.
        Bitmap halves(8, 8, Color32(255, 0, 0, 255));
        for (int y = 0; y < 8; ++y)
            for (int x = 4; x < 8; ++x)
                halves.SetPixel(x, y, Color32(0, 0, 255, 255));
        // The material is copied so that setting the texture does not alter the loaded asset.
        colourMap = Material()->Copy();
        colourMap->SetTexture("_MainTex", Readable(halves));
        sheet = world.CreateObject("Ground Bounce");
        // The sheet stays off until Start, because the light examines its materials as soon as it
        // is switched on.
        sheet->SetActive(false);
        sheet->Layer = world.Get<Assets>()->Layer(Value(std::string("GroundBounceLight")));
        const std::vector<glm::vec3> corners = {{-50, 0, -50}, {-50, 0, 50}, {50, 0, 50}, {50, 0, -50}};
        const std::vector<glm::vec2> uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        auto collision = std::make_shared<CollisionMesh>();
        collision->Vertices = corners;
        collision->Indices = {0, 1, 2, 0, 2, 3};
        // Texture coordinates go to the collision mesh only; the mesh for drawing gets just
        // positions and triangles.
        collision->TexCoords = uvs;
        sheet->AddComponent<MeshCollider>()->SetMesh(collision);
        auto mesh = std::make_shared<Mesh>();
        mesh->SetPositions(corners);
        mesh->SetIndices({0, 1, 2, 0, 2, 3});
        sheet->AddComponent<MeshRenderer>()->SetMesh(mesh);
    }

    static std::shared_ptr<Material> Material() {
        return World::Current().Get<Assets>()->Load<engine::Material>("materials/world/Scenery");
    }
    // Creates the picture with explicit options. The last test creates one without them, and there
    // the light switches itself off.
    static std::shared_ptr<Texture> Readable(const Bitmap& picture) {
        return Texture::Create(picture, TextureOptions{FilterMode::Bilinear, WrapMode::Repeat, false, true});
    }
    static ShaderGlobals& Globals() { return RenderWorld::Current()->GetGraphics().Globals(); }

    GroundBounceLight& Start(std::vector<std::shared_ptr<engine::Material>> materials) {
        // A frame first, so that the game finds this world's main camera.
        world.Frame(Frame);
        // Materials come before activation: the first is the ground's colour map, and an optional
        // second one holds the clouds.
        sheet->GetComponent<MeshRenderer>()->SetSharedMaterials(std::move(materials));
        auto* bounce = sheet->AddComponent<GroundBounceLight>();
        sheet->SetActive(true);
        return *bounce;
    }

    static glm::vec4 Cell(int column, int row) {
        // The grid is stored row by row, 12 cells to a row, so cell (1, 9) is entry 1 + 12 * 9 =
        // 109. An index past the end throws from at() instead of reading stray memory.
        return Globals().GetVectorArray(GroundBounceLight::_GroundBounceLight).at(size_t(column + 12 * row));
    }
};

TEST_F(GroundBounce, TheGridSamplesTheGroundUnderTheViewAndHandsItsPlacementToTheShaders) {
    GroundBounceLight& bounce = Start({colourMap});
    bounce.LightOverburn = 0.5f;
    bounce.LightOverflow = 1.0f;
    bounce.LightAngle = 0.25f;
    world.Frame(Frame);
    EXPECT_FALSE(sheet->GetComponent<MeshRenderer>()->Enabled()) << "the copy is never drawn";
    // Straight down with 60 degrees of view: the corner rays land about 50 tan 30 = 28.9 m out and more across,
    // and the area grows by a tenth.
    const glm::vec4 placement = Globals().GetVector(GroundBounceLight::_GroundBounceLightParams);
    EXPECT_LT(placement.x, -15.0f);
    // This reads x as the area's low edge and z as one over its width. An area from -30 to 30
    // would give -30 / 60 = -0.5, and any other centred width gives the same product.
    EXPECT_NEAR(placement.x * placement.z, -0.5f, 1e-3f) << "the area is centred under the camera";
    EXPECT_GT(placement.z, 0.0f);
    // Red comes out near 0.5 with the values set above, while tests that keep the defaults read
    // more than 0.9.
    EXPECT_GT(Cell(1, 9).r, 0.45f) << "the west columns see red, halved";
    EXPECT_LT(Cell(1, 9).r, 0.55f);
    EXPECT_LT(Cell(1, 9).b, 0.05f);
    EXPECT_GT(Cell(10, 9).b, 0.45f) << "the east ones blue";
    EXPECT_EQ(Cell(10, 9).a, 1.0f) << "no clouds";
    // The three settings differ so that a swapped component shows: overflow sits in x, angle in z
    // and overburn in w.
    EXPECT_EQ(Globals().GetVector(GroundBounceLight::_GroundBounceLightParams2), glm::vec4(1.0f, 0.0f, 0.25f, 0.5f));
    EXPECT_EQ(GroundBounceLight::lastAppliedBounceLight, &bounce);
}

TEST_F(GroundBounce, LookingAtTheSkyKeepsTheLastGround) {
    Start({colourMap});
    world.Frame(Frame);
    world.Frame(Frame);
    const glm::vec4 placement = Globals().GetVector(GroundBounceLight::_GroundBounceLightParams);
    const glm::vec4 west = Cell(1, 9);
    // Looking up, no view ray meets the sheet. The old placement has to survive exactly, hence the
    // comparison without a tolerance.
    camera->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    world.Frame(Frame);
    EXPECT_EQ(Globals().GetVector(GroundBounceLight::_GroundBounceLightParams), placement);
    EXPECT_EQ(Cell(1, 9), west) << "the grid still samples the last ground";
    EXPECT_GT(west.r, 0.9f);
}

TEST_F(GroundBounce, CloudsDarkenTheGridOnlyWhileTheMaskIsOn) {
    // Inside a test, plain Material finds the fixture's function, so the type needs its namespace.
    std::shared_ptr<engine::Material> clouds = Material()->Copy();
    clouds->SetTexture("_MainTex", Readable(Bitmap(4, 4, Color32(255, 255, 255, 255))));
    // The first two numbers are the texture's scale and the last two its offset. The scale is
    // already checked right after Start, before the light has had a frame.
    clouds->SetVector("_MainTex_ST", {2.0f, 3.0f, 0.25f, 0.5f});
    GroundBounceLight& bounce = Start({colourMap, clouds});
    bounce.MainLightMaskMovement = {0.6f, 0.0f};
    EXPECT_EQ(bounce.cloudTexScale, glm::vec2(2.0f, 3.0f));
    world.Frame(Frame);
    EXPECT_EQ(Cell(3, 3).a, 0.0f) << "a sky full of cloud";
    // The movement is per second and one frame has passed: 0.25 + 0.6 / 60 = 0.26.
    EXPECT_NEAR(bounce.cloudTexOffset.x, 0.25f + 0.6f * Frame, 1e-5f) << "the clouds drift";
    bounce.MainLightMask = false;
    world.Frame(Frame);
    EXPECT_EQ(Cell(3, 3).a, 1.0f);
    EXPECT_NEAR(bounce.cloudTexOffset.x, 0.25f + 0.6f * Frame, 1e-5f) << "and stand still while unused";
}

TEST_F(GroundBounce, SwitchingOffLeavesBlackAndNeutralPlacementAndTheLastOneCanWriteAgain) {
    GroundBounceLight& bounce = Start({colourMap});
    world.Frame(Frame);
    GroundBounceLight::CleanUp();
    EXPECT_EQ(Cell(1, 9), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Globals().GetVector(GroundBounceLight::_GroundBounceLightParams), glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(Globals().GetVector(GroundBounceLight::_GroundBounceLightParams2), glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    // No frame runs between CleanUp and this call, so the cell checked next can only have been
    // refilled by ReApplyLast.
    GroundBounceLight::ReApplyLast();
    EXPECT_GT(Cell(1, 9).r, 0.9f) << "a special camera's restore brings the scene's bounce back at once";
    bounce.Disabled = true;
    world.Frame(Frame);
    EXPECT_EQ(Cell(1, 9), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)) << "disabled: the basic values only";
    EXPECT_NE(Globals().GetVector(GroundBounceLight::_GroundBounceLightParams), glm::vec4(0.0f, 0.0f, 1.0f, 1.0f))
        << "with its own placement";
    bounce.Disabled = false;
    // A lit frame comes first, so that the black cell after switching off is a real change and not
    // left over from the disabled state.
    world.Frame(Frame);
    sheet->SetActive(false);
    EXPECT_EQ(Cell(1, 9), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    world.Destroy(*sheet);
    world.Frame(Frame);
    EXPECT_EQ(GroundBounceLight::lastAppliedBounceLight, nullptr);
    // With no last light left, the call has nothing to write; the test passes if it simply
    // returns.
    GroundBounceLight::ReApplyLast();
}

TEST_F(GroundBounce, ACopyWithoutAReadableColourMapSwitchesItselfOff) {
    std::shared_ptr<engine::Material> plain = Material()->Copy();
    plain->SetTexture("_MainTex", Texture::Create(Bitmap(2, 2, Color32(9, 9, 9, 255))));
    EXPECT_FALSE(Start({plain}).Enabled());
}

} // namespace
