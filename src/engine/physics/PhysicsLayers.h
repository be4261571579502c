#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

/// The 32 physics layers: their names and which pairs of layers collide. Every pair collides until told otherwise;
/// queries ignore the matrix and take a layer mask instead (bit n stands for layer n).
class PhysicsLayers {
public:
    static constexpr int Count = 32;
    static constexpr uint32_t All = 0xFFFFFFFFu;

    PhysicsLayers();

    /// Throws std::out_of_range for a layer outside 0..31.
    void SetName(int layer, std::string name);
    const std::string& Name(int layer) const;
    /// The layer with that name, or -1. Layer 0 is called "Default" until renamed.
    int IndexOf(std::string_view name) const;
    /// Mask with the bits of the named layers; unknown names add nothing.
    uint32_t MaskOf(std::initializer_list<std::string_view> names) const;

    /// Symmetric: layer a meets layer b exactly when b meets a.
    void SetCollides(int a, int b, bool collides);
    bool Collides(int a, int b) const;
    /// The layers that layer `layer` collides with.
    uint32_t CollisionMask(int layer) const;
    /// The layers that collide with at least one layer of `layers`.
    uint32_t CollisionMaskOfAny(uint32_t layers) const;

private:
    std::array<std::string, Count> names;
    std::array<uint32_t, Count> matrix;
};

} // namespace engine
