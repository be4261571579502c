/*
 * Keeps the layer names and a 32-row table of bit masks, where bit b of row a tells whether layers
 * a and b collide. Calls that take a layer number check its range before indexing.
 */
#include "engine/physics/PhysicsLayers.h"

#include <stdexcept>

namespace engine {
namespace {

int Checked(int layer) {
    if (layer < 0 || layer >= PhysicsLayers::Count) throw std::out_of_range("physics layer must be 0..31");
    return layer;
}

} // namespace

PhysicsLayers::PhysicsLayers() {
    names[0] = "Default";
    matrix.fill(All);
}

void PhysicsLayers::SetName(int layer, std::string name) {
    names[Checked(layer)] = std::move(name);
}

const std::string& PhysicsLayers::Name(int layer) const {
    return names[Checked(layer)];
}

int PhysicsLayers::IndexOf(std::string_view name) const {
    // Unnamed layers hold empty strings, so without this an empty query would match the first of
    // them.
    if (name.empty()) return -1;
    for (int layer = 0; layer < Count; ++layer)
        if (names[layer] == name) return layer;
    return -1;
}

uint32_t PhysicsLayers::MaskOf(std::initializer_list<std::string_view> wanted) const {
    uint32_t mask = 0;
    for (std::string_view name : wanted)
        if (const int layer = IndexOf(name); layer >= 0) mask |= 1u << layer;
    return mask;
}

// Both rows change together to keep the table symmetric. Both numbers are checked before either
// write, so a throw leaves it untouched.
void PhysicsLayers::SetCollides(int a, int b, bool collides) {
    const uint32_t bitA = 1u << Checked(a);
    const uint32_t bitB = 1u << Checked(b);
    if (collides) {
        matrix[a] |= bitB;
        matrix[b] |= bitA;
    } else {
        matrix[a] &= ~bitB;
        matrix[b] &= ~bitA;
    }
}

bool PhysicsLayers::Collides(int a, int b) const {
    return (matrix[Checked(a)] & (1u << Checked(b))) != 0;
}

uint32_t PhysicsLayers::CollisionMask(int layer) const {
    return matrix[Checked(layer)];
}

// Joins the rows of the set bits: 0b101 gives row 0 | row 2, and 0 gives 0.
uint32_t PhysicsLayers::CollisionMaskOfAny(uint32_t layers) const {
    uint32_t mask = 0;
    for (int layer = 0; layer < Count; ++layer)
        if (layers & (1u << layer)) mask |= matrix[layer];
    return mask;
}

} // namespace engine
