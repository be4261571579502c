/*
 * Checks how the garage's car preview looks and turns, using its shipped rig and the game's own
 * cars. Every test starts from a new hub world with a renderer and the spawned rig. `Show` hands
 * the rig a card, runs frames until that car stands in it and measures the car's share of the
 * camera picture. The tests then read the rig's public parts: turntable, probes, floor, materials
 * and mirror. `preview->car` is filled by loading that spans frames, so `Show` has to come before
 * anything that reads it.
 */
#include "core/HubWorld.h"

#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "garage/CarView3D.h"
#include "model/Card.h"
#include "race/car/Car.h"
#include "race/effects/CarToRoadEffects.h"
#include "render/light/SpotLightHelper.h"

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
        // Loading takes a varying number of frames, so the loop polls. The name is compared too,
        // because a test may call `Show` again while the previous car still stands there. The cap
        // of 200 frames turns a car that never loads into a failed expectation instead of an
        // endless loop.
        for (int frame = 0; frame < 200 && !(preview->car && preview->GetSpawnedCar() == name); ++frame)
            game.Frames(1);
        EXPECT_TRUE(preview->car) << "the car loaded";
        // A helper that returns a value cannot use `ASSERT_TRUE`. The zero `Fill` avoids reading a
        // car that is not there.
        if (!preview->car) return {};
        const Car& shown = *preview->car;
        const engine::Bounds box = CarView3D::CarBounds(shown);
        const engine::Camera& camera = *preview->cam;
        const glm::vec2 picture = glm::vec2(camera.TargetSize());
        // The limits start inside out, so the first corner replaces both of them.
        glm::vec2 low(1e9f), high(-1e9f);
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of `corner` pick the sign on each axis: corner 5 is binary 101 and
            // gives (+1, -1, +1). Counting from 0 to 7 visits each corner of the box once.
            const engine::Vec3 local =
                box.Center + box.Extents * engine::Vec3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
            // The box is in the car's own space. The fourth component of 1 lets the matrix apply
            // its translation as well as its rotation and scale.
            const engine::Vec3 world = engine::Vec3(shown.GetObject().LocalToWorld() * glm::vec4(local, 1.0f));
            const glm::vec2 pixel = glm::vec2(camera.WorldToScreenPoint(world));
            low = glm::min(low, pixel);
            high = glm::max(high, pixel);
        }
        // Pixels become shares of the picture: in a picture 1000 high, a box from 200 to 800 gives
        // a height of 0.6 and a middle of 0.5.
        return {(high.x - low.x) / picture.x, (high.y - low.y) / picture.y, (low.y + high.y) * 0.5f / picture.y};
    }
};

TEST_F(CarPreview, TheSmallestAndTheLargestCarFillThePictureAlike) {
    // The shortest car, the lowest, and the longest tall ones.
    const std::array cars{MetaGame::PEBBLE, MetaGame::HOPPER, MetaGame::BISON, MetaGame::HAULER};
    // The range starts reversed, so the first height between 0 and 1 sets both ends.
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
    // The spread is judged over all four cars together: heights of 0.70 and 0.82 pass, while 0.65
    // and 0.85 fail although each is within its own limits.
    EXPECT_LT(most - least, 0.15f) << "small and big cars are framed alike";
}

TEST_F(CarPreview, ACarIsCentredLengthwiseAndTheTurntableReturnsToItsRestingSide) {
    Show(MetaGame::HAULER);
    ASSERT_TRUE(preview->car);
    const engine::Bounds box = CarView3D::CarBounds(*preview->car);
    // The car's offset has to cancel the offset of its box: a box centred at z = 0.3 needs the car
    // at z = -0.3.
    EXPECT_NEAR(preview->car->GetObject().LocalPosition().z + box.Center.z, 0.0f, 1e-3f);
    const glm::quat rest = preview->RotationParent->LocalRotation();
    preview->Rotate(40, 0);
    // The product with the inverse is the turn between the two poses, and its angle is 0 when they
    // agree. The angle is in radians, so 0.1 is a little under 6 degrees.
    EXPECT_GT(glm::angle(rest * glm::inverse(preview->RotationParent->LocalRotation())), 0.1f);
    preview->ResetView();
    EXPECT_LT(glm::angle(rest * glm::inverse(preview->RotationParent->LocalRotation())), 1e-3f);
}

TEST_F(CarPreview, AShownCarStandsStillMirroredInItsFloorWithNothingOfTheRaceAboutIt) {
    Show(MetaGame::ROOKIE);
    ASSERT_TRUE(preview->car);
    game.Frames(1);
    engine::Object& body = preview->car->GetObject();
    EXPECT_TRUE(body.GetComponentsInChildren<engine::Rigidbody>(true).empty()) << "no physics body";
    for (const engine::ParticleSystem* particles : body.GetComponentsInChildren<engine::ParticleSystem>(true))
        EXPECT_FALSE(particles->Enabled()) << particles->GetObject().Name << " is a race effect";
    // The check is skipped for a car that has no headlight helper.
    if (const SpotLightHelper* lights = preview->car->HeadLights.Get())
        EXPECT_FALSE(lights->GetObject().ActiveSelf()) << "the headlights are off";
    ASSERT_TRUE(preview->car->SSR);
    EXPECT_TRUE(preview->car->SSR->DisabledAddition) << "the shade under the car takes no road colour";

    engine::Object* mirror = body.Find(CarView3D::ReflectionName);
    ASSERT_NE(mirror, nullptr) << "the floor mirrors the car";
    EXPECT_EQ(mirror->LocalScale(), engine::Vec3(1.0f, -1.0f, 1.0f));
    const auto copies = mirror->GetComponentsInChildren<engine::MeshRenderer>(true);
    const auto originals = preview->car->Visuals->GetComponentsInChildren<engine::MeshRenderer>(true);
    // Copies and originals are paired by index below, so both lists need the same length first.
    // Mirror renderers that were found under `Visuals` as well would also break this equality.
    ASSERT_EQ(copies.size(), originals.size());
    for (size_t index = 0; index < copies.size(); ++index) {
        const auto& copied = copies[index]->SharedMaterials();
        const auto& original = originals[index]->SharedMaterials();
        ASSERT_EQ(copied.size(), original.size());
        for (size_t slot = 0; slot < copied.size(); ++slot) {
            ASSERT_TRUE(copied[slot] && original[slot]);
            // With a shared material, the flipped normals and the earlier queue checked below
            // would also apply to the real car.
            EXPECT_NE(copied[slot], original[slot]) << "the copy's materials are its own";
            EXPECT_EQ(copied[slot]->GetVector(CarView3D::NormalModifier), engine::Vec4(1.0f, -1.0f, 1.0f, 1.0f));
            EXPECT_EQ(copied[slot]->RenderQueue(), original[slot]->RenderQueue() - CarView3D::ReflectionQueueDrop)
                << "the copy draws before the floor that covers it";
        }
    }
}

TEST_F(CarPreview, EachRarityHasItsOwnFloorAndAmbientLight) {
    ASSERT_EQ(preview->Probes.size(), 4u);
    ASSERT_EQ(preview->RarityGroundFrontMaterials.size(), 4u);
    const std::array cars{MetaGame::ROOKIE, MetaGame::REDGHOST, MetaGame::MONSTERCAR, MetaGame::TIMEMACHINE};
    for (size_t rarity = 0; rarity < cars.size(); ++rarity) {
        SCOPED_TRACE(rarity);
        // The index of each car in the list has to be its rarity. A change in the card table that
        // breaks this is reported here and not as a wrong floor.
        ASSERT_EQ(size_t(Game::metaGame->_Cards->GetCardSafe(cars[rarity]).Rarity), rarity);
        Show(cars[rarity]);
        // One probe is lit and the other three are dark. As the cars are shown one after another,
        // this also proves that the previous rarity's probe was switched off.
        for (size_t probe = 0; probe < preview->Probes.size(); ++probe)
            EXPECT_EQ(preview->Probes[probe]->ActiveSelf(), probe == rarity);
        EXPECT_EQ(preview->GroundFront->SharedMaterials().front(),
                  preview->RarityGroundFrontMaterials[rarity].Shared());
    }
}

TEST_F(CarPreview, AFlickCoastsAndSlowsDownUntilAFingerRestsOnTheCar) {
    Show(MetaGame::ROOKIE);
    ASSERT_TRUE(preview->car);
    engine::Object& turntable = *preview->RotationParent;
    // Measures the net turn in degrees between the poses before and after the frames. Whole
    // circles do not show: a turn of 360 degrees reads as none.
    const auto turnedBy = [&](int frames) {
        const glm::quat before = turntable.LocalRotation();
        game.Frames(frames);
        return glm::degrees(glm::angle(before * glm::inverse(turntable.LocalRotation())));
    };
    // The screens report the held finger every frame of a drag, and once more as it lifts.
    for (int frame = 0; frame < 7; ++frame) {
        preview->Rotate(28, 0);
        preview->Hold();
        game.Frames(1);
    }
    // This is the report made as the finger lifts; no `Rotate` comes with it, and the coasting is
    // measured from here.
    preview->Hold();
    const float early = turnedBy(12);
    EXPECT_GT(early, 20.0f) << "the car coasts on after the flick";
    // The result is dropped; the call only lets 60 frames of slowing pass.
    turnedBy(60);
    const float later = turnedBy(12);
    EXPECT_GT(later, 1.0f);
    // Both windows are 12 frames long, so their angles compare directly: after an early turn of 50
    // degrees, the later one has to lie between 1 and 30.
    EXPECT_LT(later, early * 0.6f) << "and slows down";
    // A finger that rests on the car stops it.
    for (int frame = 0; frame < 15; ++frame) {
        // Holding without `Rotate` is a finger that rests: 15 such frames have to use up the speed
        // left from the flick.
        preview->Hold();
        game.Frames(1);
    }
    preview->Hold();
    // The first frame after the lift is checked by itself to catch a jump, and the next 30 to
    // catch a slow drift.
    EXPECT_LT(turnedBy(1), 0.05f);
    EXPECT_LT(turnedBy(30), 0.5f);
}

} // namespace
