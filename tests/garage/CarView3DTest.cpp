#include "core/HubWorld.h"

#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/scene/Object.h"
#include "garage/CarView3D.h"
#include "model/Card.h"
#include "race/car/Car.h"

#include <boost/describe/enum_to_string.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

using schema::MetaGame;
using testsupport::HubWorld;

namespace {

/// The garage's shipped preview rig over a hub with a renderer, showing the game's own cars.
class CarPreview : public testing::Test {
protected:
    HubWorld game;
    CarView3D* preview = nullptr;

    struct Fill {
        float width = 0, height = 0; ///< Shares of the picture the car's box covers.
        float middle = 0;            ///< Height of the box's middle, as a share of the picture.
    };

    void SetUp() override {
        game.SpawnHub();
        engine::RenderWorld::Install(game.World, engine::graphicstest::SharedGraphicsPointer());
        engine::Object* made = game.Templates.Spawn("garage/CarPreview");
        ASSERT_NE(made, nullptr);
        preview = made->GetComponent<CarView3D>();
        ASSERT_NE(preview, nullptr);
        game.Frames(1);
    }
    /// Shows the car and answers how much of the picture its body and wheels take.
    Fill Show(MetaGame::ECard car) {
        auto card = std::make_shared<Card>(car, *Game::metaGame);
        preview->Assign(card);
        const std::string name = boost::describe::enum_to_string(car, "?");
        for (int frame = 0; frame < 200 && !(preview->car && preview->GetSpawnedCar() == name); ++frame)
            game.Frames(1);
        EXPECT_TRUE(preview->car) << "the car loaded";
        if (!preview->car) return {};
        const Car& shown = *preview->car;
        const engine::Bounds box = CarView3D::CarBounds(shown);
        const engine::Camera& camera = *preview->cam;
        const glm::vec2 picture = glm::vec2(camera.TargetSize());
        glm::vec2 low(1e9f), high(-1e9f);
        for (int corner = 0; corner < 8; ++corner) {
            const engine::Vec3 local =
                box.Center + box.Extents * engine::Vec3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
            const engine::Vec3 world = engine::Vec3(shown.GetObject().LocalToWorld() * glm::vec4(local, 1.0f));
            const glm::vec2 pixel = glm::vec2(camera.WorldToScreenPoint(world));
            low = glm::min(low, pixel);
            high = glm::max(high, pixel);
        }
        return {(high.x - low.x) / picture.x, (high.y - low.y) / picture.y, (low.y + high.y) * 0.5f / picture.y};
    }
};

TEST_F(CarPreview, TheSmallestAndTheLargestCarFillThePictureAlike) {
    // The shortest car, the lowest, and the longest tall ones.
    const std::array cars{MetaGame::PEBBLE, MetaGame::HOPPER, MetaGame::BISON, MetaGame::HAULER};
    float least = 1, most = 0;
    for (MetaGame::ECard car : cars) {
        SCOPED_TRACE(int(car));
        const Fill fill = Show(car);
        EXPECT_GT(fill.height, 0.6f) << "the car is not lost in the picture";
        EXPECT_LT(fill.height, 0.95f) << "nor cut at the top or bottom";
        EXPECT_LT(fill.width, 0.95f);
        EXPECT_NEAR(fill.middle, 0.5f, 0.08f) << "the camera aims at the car's middle";
        least = std::min(least, fill.height);
        most = std::max(most, fill.height);
    }
    EXPECT_LT(most - least, 0.15f) << "small and big cars are framed alike";
}

TEST_F(CarPreview, ACarIsCentredLengthwiseAndTheTurntableReturnsToItsRestingSide) {
    Show(MetaGame::HAULER);
    ASSERT_TRUE(preview->car);
    const engine::Bounds box = CarView3D::CarBounds(*preview->car);
    EXPECT_NEAR(preview->car->GetObject().LocalPosition().z + box.Center.z, 0.0f, 1e-3f);
    const glm::quat rest = preview->RotationParent->LocalRotation();
    preview->Rotate(40, 0);
    EXPECT_GT(glm::angle(rest * glm::inverse(preview->RotationParent->LocalRotation())), 0.1f);
    preview->ResetView();
    EXPECT_LT(glm::angle(rest * glm::inverse(preview->RotationParent->LocalRotation())), 1e-3f);
}

} // namespace
