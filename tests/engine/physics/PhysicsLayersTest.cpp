/*
 * Checks that layer names map to bits 0 to 31 and that switching off a collision for one pair of
 * layers takes effect in both directions.
 */
#include "engine/physics/PhysicsLayers.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(PhysicsLayers, NamesAndASymmetricCollisionMatrix) {
    PhysicsLayers layers;
    EXPECT_EQ(layers.IndexOf("Default"), 0);
    layers.SetName(8, "Ground");
    layers.SetName(9, "Side");
    layers.SetName(31, "Ghost");
    EXPECT_EQ(layers.IndexOf("Side"), 9);
    EXPECT_EQ(layers.IndexOf("Nowhere"), -1);
    EXPECT_EQ(layers.MaskOf({"Ground", "Side", "Nowhere"}), (1u << 8) | (1u << 9));

    EXPECT_TRUE(layers.Collides(9, 31));
    layers.SetCollides(31, 9, false);
    EXPECT_FALSE(layers.Collides(9, 31));
    EXPECT_FALSE(layers.Collides(31, 9));
    EXPECT_EQ(layers.CollisionMask(31), PhysicsLayers::All & ~(1u << 9));
    // The result is a union: layer 31 lacks bit 9, but layer 8 still has it, so together they
    // cover every bit.
    EXPECT_EQ(layers.CollisionMaskOfAny((1u << 31) | (1u << 8)), PhysicsLayers::All);
    EXPECT_THROW(layers.SetName(32, "Outside"), std::out_of_range);
    EXPECT_THROW(layers.Collides(-1, 0), std::out_of_range);
}

} // namespace
} // namespace engine
