#include "core/GameSettings.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/canvas/Sprite.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/graphics/ShaderGlobals.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeColliders.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "model/MetaGame.h"
#include "model/SkinData.h"
#include "race/car/Car.h"
#include "render/cars/CarDesign.h"
#include "render/cars/CarModelBuilder.h"
#include "render/cars/CarPhotographer.h"

#include <boost/describe/enum_to_string.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using engine::Vec3;

namespace {

/// The shipped car designs and templates, as the game loads them.
class CarModels : public testing::Test {
protected:
    engine::World world;
    engine::Assets& assets{
        world.Set(std::make_shared<engine::Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}))};
    engine::RenderWorld& renderer{engine::RenderWorld::Install(world, engine::graphicstest::SharedGraphicsPointer())};
    engine::Templates templates{world, assets};

    /// Every design file under assets/cars/: cars, skins and traffic.
    std::vector<std::string> DesignNames() const {
        std::vector<std::string> names;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(SKARVOLE_SOURCE_ASSETS) / "cars"))
            names.push_back(entry.path().stem().string());
        std::ranges::sort(names);
        return names;
    }

    /// The cars of the balance table and every skin of the settings: each is a template "Car/<name>".
    static std::vector<std::string> RacingCarNames() {
        std::vector<std::string> names;
        for (int car = 0; car < schema::MetaGame::CarCount; ++car)
            names.push_back(boost::describe::enum_to_string(schema::MetaGame::ECard(car), "?"));
        const std::shared_ptr<GameSettings> settings = GameSettings::Prepare();
        for (const auto& skin : settings->skins)
            names.push_back(skin->SkinName);
        return names;
    }

    std::shared_ptr<CarDesign> Design(const std::string& name) { return assets.Load<CarDesign>("cars/" + name); }
};

/// Signed volume enclosed by a mesh's triangles: positive when they face outward.
float EnclosedVolume(const engine::Mesh& mesh) {
    const auto& points = mesh.Positions();
    const auto& indices = mesh.Indices();
    float volume = 0.0f;
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        volume += glm::dot(points[indices[i]], glm::cross(points[indices[i + 1]], points[indices[i + 2]])) / 6.0f;
    return volume;
}

TEST_F(CarModels, EveryCarSkinAndTrafficCarBuildsWithinItsTriangleBudget) {
    const std::vector<std::string> names = DesignNames();
    ASSERT_GE(names.size(), 46u + 24u + 3u);
    for (const std::string& name : names) {
        std::shared_ptr<CarDesign> design = Design(name);
        ASSERT_NE(design, nullptr) << name;
        const CarModel model = CarModelBuilder::Build(*design);
        const int triangles = model.TriangleCount();
        EXPECT_LE(triangles, design->TriangleBudget) << name;
        // A racing car is a detailed model (about 600 triangles at the least); a traffic car needs only to read as
        // a car.
        const int least = design->TriangleBudget > 400 ? 500 : 200;
        EXPECT_GE(triangles, least) << name << " is too plain to tell apart";
        EXPECT_GT(model.Glass->TriangleCount(), 0) << name << " has no glass or lamps";
    }
}

TEST_F(CarModels, BodiesAndWheelsFaceOutwardAndStandOnTheRoad) {
    for (const std::string name : {"ROOKIE", "MONSTERCAR", "SEVEN", "CYBER", "Bus"}) {
        std::shared_ptr<CarDesign> design = Design(name);
        ASSERT_NE(design, nullptr) << name;
        const CarModel model = CarModelBuilder::Build(*design);
        const engine::Bounds body = model.Body->LocalBounds();
        // Inward-wound faces would give a negative volume; a body far smaller than its box lost faces.
        const Vec3 size = body.Max() - body.Min();
        const float box = size.x * size.y * size.z;
        EXPECT_GT(EnclosedVolume(*model.Body), 0.25f * box) << name;
        EXPECT_LT(EnclosedVolume(*model.Body), box) << name;
        EXPECT_NEAR(size.z, design->Length, 0.6f) << name << ": bumpers and signature parts stay close to the body";
        EXPECT_GT(body.Min().y, 0.0f) << name << ": the body stays off the road";
        EXPECT_NEAR(body.Min().z + body.Max().z, 0.0f, 0.8f) << name << ": the origin is under the car's middle";

        for (const auto* wheel : {model.WheelLeft.get(), model.WheelRight.get()}) {
            const engine::Bounds bounds = wheel->LocalBounds();
            EXPECT_GT(EnclosedVolume(*wheel), 0.0f) << name;
            // Centred on its axle, round about x: as tall as long, and no wider than the tyre and its spokes.
            const float height = bounds.Max().y - bounds.Min().y;
            const float length = bounds.Max().z - bounds.Min().z;
            EXPECT_GE(length, height * 0.99f) << name;
            EXPECT_LE(length, height * 1.16f) << name << ": corners of a hexagon at the most";
            EXPECT_NEAR(bounds.Min().y, -design->Wheels.Radius, 0.002f) << name << ": the tyre touches the road";
            EXPECT_LE(bounds.Max().x - bounds.Min().x, design->Wheels.Width + 0.04f) << name;
        }
        // The rim (and its spokes) is on the outer side of each wheel.
        EXPECT_LT(model.WheelLeft->LocalBounds().Min().x, -model.WheelLeft->LocalBounds().Max().x) << name;
        EXPECT_GT(model.WheelRight->LocalBounds().Max().x, -model.WheelRight->LocalBounds().Min().x) << name;
    }
}

TEST_F(CarModels, EveryCarAndSkinHasATemplateWithTheSharedHierarchy) {
    for (const std::string& name : RacingCarNames()) {
        SCOPED_TRACE(name);
        engine::Object* car = templates.Spawn("Car/" + name);
        ASSERT_NE(car, nullptr);
        std::shared_ptr<CarDesign> design = Design(name);
        ASSERT_NE(design, nullptr);
        for (const char* child : {"controlIndicator", "CenterOfMass", "AntiStutter", "CarNose", "Visuals", "HitEffect",
                                  "Trail", "SSR", "HeadLights", "CarAudio"})
            EXPECT_NE(car->Find(child), nullptr) << child << " is not a direct child";
        EXPECT_EQ(car->Find("AntiStutter")->LocalPosition(), Vec3(0.0f)) << "replays put the root at the anchor";
        const Vec3 nose = car->Find("CarNose")->LocalPosition();
        EXPECT_EQ(nose.x, 0.0f);
        EXPECT_NEAR(nose.z, design->Length * 0.5f, 0.01f);

        const auto* body = car->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->UseGravity);
        const auto* collider = car->GetComponent<engine::BoxCollider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_GT(collider->Size.z, collider->Size.y) << "the probe capsule needs a car longer than high";
        EXPECT_EQ(collider->Friction, 0.0f);
        EXPECT_TRUE(car->Find("SSR")->GetComponent<engine::BoxCollider>()->Trigger);
        // The sparks fly from their edge along its +y, which the hit effect turns to the car's +x.
        const Vec3 sparks = car->Find("HitEffect")->LocalRotation() * Vec3(0.0f, 1.0f, 0.0f);
        EXPECT_NEAR(glm::distance(sparks, Vec3(1.0f, 0.0f, 0.0f)), 0.0f, 1e-4f);

        // The driving component reaches the parts it moves, and drives on its car's tunings (a skin on its car's).
        const auto* driving = car->GetComponent<Car>();
        ASSERT_NE(driving, nullptr);
        const std::string tuning = name == "COMINGSOON" ? "ROOKIE" : name.substr(0, name.find("_sk"));
        EXPECT_EQ(driving->carSettingsMin.Name(), "settings/cars/" + tuning + "_Min");
        EXPECT_EQ(driving->carSettingsMax.Name(), "settings/cars/" + tuning + "_Max");
        EXPECT_EQ(driving->body.Get(), body);
        EXPECT_EQ(driving->CarCollider.Get(), collider);
        ASSERT_EQ(driving->CarFrontWheels.size(), 2u);
        EXPECT_EQ(driving->CarFrontWheels[0].Get(), car->Find("Visuals/WheelFrontLeft"));
        EXPECT_EQ(driving->CarFrontWheels[1].Get(), car->Find("Visuals/WheelFrontRight"));
        EXPECT_EQ(driving->CarBackWheels.size(), 2u);
        EXPECT_EQ(driving->BoostParticles.size(), 2u);

        const auto* paint = car->Find("Visuals/CarBody")->GetComponent<engine::MeshRenderer>();
        EXPECT_EQ(driving->MainBodyRenderer.Get(), paint);
        ASSERT_NE(paint, nullptr);
        ASSERT_TRUE(paint->Mesh);
        EXPECT_GT(paint->Mesh->TriangleCount(), 0);
        const char* wheels[] = {"WheelFrontLeft", "WheelFrontRight", "WheelBackLeft", "WheelBackRight"};
        for (int index = 0; index < 4; ++index) {
            const engine::Object* wheel = car->Find(std::string("Visuals/") + wheels[index]);
            ASSERT_NE(wheel, nullptr) << wheels[index];
            EXPECT_EQ(wheel->LocalRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) << "wheels roll from zero rotation";
            // The template's wheel places are the ones the body's arches were cut for.
            const Vec3 expected = design->WheelCentre(index);
            EXPECT_NEAR(glm::distance(wheel->LocalPosition(), expected), 0.0f, 0.002f) << wheels[index];
        }
        world.DestroyImmediate(*car);
    }
}

TEST_F(CarModels, ACarPictureIsTheSameWhateverLightingAnEarlierSceneLeftOnTheGraphics) {
    CarPhotographer photographer(world, templates);
    const engine::Bitmap clean = photographer.Take("Car/HORNET", CarPhotographer::View::Card, {128, 80});
    // As the garage's light probe and a zone's ground bounce light leave the shared shader globals.
    engine::ShaderGlobals& globals = renderer.GetGraphics().Globals();
    globals.SetFloat("_MainLightOverflow", 0.6f);
    globals.SetFloat("_LightProbeOverflow", 0.2f);
    globals.SetVector("_GroundBounceLightParams2", {0.5f, 0.0f, 30.0f, 0.66f});
    const engine::Bitmap after = photographer.Take("Car/HORNET", CarPhotographer::View::Card, {128, 80});
    ASSERT_EQ(after.Pixels().size(), clean.Pixels().size());
    int differing = 0;
    for (size_t i = 0; i < clean.Pixels().size(); ++i) {
        const engine::Color32 a = clean.Pixels()[i];
        const engine::Color32 b = after.Pixels()[i];
        differing += a.R != b.R || a.G != b.G || a.B != b.B || a.A != b.A ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(CarModels, NoTwoCarsShareTheirLookAndSignature) {
    // Cars of the balance table only: a skin is its car in other paint, by design.
    std::vector<std::string> cars;
    for (int car = 0; car < schema::MetaGame::CarCount; ++car)
        cars.push_back(boost::describe::enum_to_string(schema::MetaGame::ECard(car), "?"));
    for (size_t a = 0; a < cars.size(); ++a) {
        for (size_t b = a + 1; b < cars.size(); ++b) {
            const CarDesign& first = *Design(cars[a]);
            const CarDesign& second = *Design(cars[b]);
            const bool samePaint = glm::distance(glm::vec3(first.Paint.R, first.Paint.G, first.Paint.B),
                                                 glm::vec3(second.Paint.R, second.Paint.G, second.Paint.B)) < 0.08f;
            const bool sameShape = std::abs(first.Length - second.Length) < 0.05f &&
                                   std::abs(first.Cabin.Height - second.Cabin.Height) < 0.05f &&
                                   std::abs(first.RideHeight - second.RideHeight) < 0.03f;
            const bool sameSignature = first.Signature == second.Signature;
            EXPECT_FALSE(samePaint && (sameShape || sameSignature)) << cars[a] << " and " << cars[b];
        }
    }
}

} // namespace

TEST_F(CarModels, ACardPictureComesFromTheCarsModelAndReadsAsTheCardsSprite) {
    CarPhotographer photographer(world, templates);
    const engine::Bitmap picture =
        photographer.Take("Car/HORNET", CarPhotographer::View::Card, CarPhotographer::CardSize);
    ASSERT_EQ(picture.Width(), CarPhotographer::CardSize.x);
    // The car fills the frame, much of it in its yellow paint; the corners stay clear for the card's own ground.
    int covered = 0;
    int painted = 0;
    for (const engine::Color32 pixel : picture.Pixels()) {
        covered += pixel.A > 128 ? 1 : 0;
        painted += pixel.A > 128 && pixel.R > pixel.B + 60 && pixel.G > pixel.B + 40 ? 1 : 0;
    }
    const int pixels = int(picture.Pixels().size());
    EXPECT_GT(covered, pixels / 5) << "a card is mostly its car";
    EXPECT_GT(painted, pixels / 10);
    EXPECT_EQ(picture.Pixel(2, 2).A, 0);
    EXPECT_EQ(picture.Pixel(picture.Width() - 3, picture.Height() - 3).A, 0);

    // Written as the build writes it, the picture lies over the drawn card art and the sprite reads it.
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "car-pictures";
    std::filesystem::create_directories(folder / "art" / "cards");
    std::ofstream(folder / "art" / "cards" / "HORNET.svg") << CarPhotographer::CardDocument(picture);
    engine::Assets layered({SKARVOLE_SOURCE_ASSETS, folder});
    std::shared_ptr<engine::Sprite> sprite = layered.Load<engine::Sprite>("cards/HORNET");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->Size(), glm::vec2(256, 160)) << "the size of the drawn card art";
    const engine::Picture drawn = engine::RasteriseSvg(sprite->Source, 2.0f);
    ASSERT_EQ(drawn.Width, 512);
    // The drawn sprite holds the same picture: as many of its pixels are the car's.
    int drawnCovered = 0;
    for (size_t i = 3; i < drawn.Pixels.size(); i += 4)
        drawnCovered += drawn.Pixels[i] > 128 ? 1 : 0;
    EXPECT_NEAR(drawnCovered, covered, pixels / 50);
}
