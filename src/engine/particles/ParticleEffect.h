#pragma once

#include "engine/math/Color.h"
#include "engine/math/Curve.h"
#include "engine/math/Gradient.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Value;

/// A value picked evenly between two bounds for each new particle.
struct ParticleRange {
    float Min = 0;
    float Max = 0;
};

/// Where new particles start and which way they fly, in the emitter's local space.
struct EmitterShape {
    enum class Kind {
        Point,  ///< From the origin in every direction.
        Cone,   ///< From a disc of `Radius` on the x-y plane, along +z, spreading by up to `Angle`.
        Sphere, ///< From inside a ball of `Radius`, outward.
        Box,    ///< From inside a box of `Size` centred on the origin, along +z.
        Edge,   ///< From a line of `Length` along x through the origin, along +y.
        Circle, ///< From a disc of `Radius` on the x-y plane, outward within that plane (bursts on the interface).
    };
    Kind Type = Kind::Cone;
    float Angle = 25;     ///< Degrees from the cone's axis.
    float Radius = 1;     ///< Metres (points in the interface).
    glm::vec3 Size{1.0f}; ///< Box extent.
    float Length = 1;     ///< Edge length.
};

/// A timed burst of extra particles.
struct ParticleBurst {
    float Time = 0; ///< Seconds into each cycle.
    int Count = 0;
};

/// The description of a particle effect (assets/effects/*.yaml): how long it runs, how particles are born, how they
/// move and change over their lives, and how they are drawn. Shared by every system that plays it.
struct ParticleEffect {
    enum class Space { Local, World };

    std::string Name;
    float Duration = 1; ///< Seconds of one emission cycle.
    bool Looping = true;
    int MaxParticles = 1000;
    float Rate = 10;                   ///< New particles a second while emitting.
    std::vector<ParticleBurst> Bursts; ///< In time order.
    EmitterShape Shape;
    Space Simulation = Space::Local; ///< World: particles stay where they were born when the emitter moves.

    ParticleRange Lifetime{1, 1}; ///< Seconds.
    ParticleRange Speed{5, 5};    ///< Metres a second along the shape's direction.
    ParticleRange Size{1, 1};     ///< Metres; scaled per axis by `SizeAxes`.
    glm::vec3 SizeAxes{1.0f};
    ParticleRange Rotation{0, 0};   ///< Degrees about the view direction.
    ParticleRange Spin{0, 0};       ///< Degrees a second.
    Color ColourA = Color::White(); ///< Start colours: each particle takes a random blend of the two.
    Color ColourB = Color::White();
    std::vector<Color> Palette; ///< When set, each particle takes one of these instead (confetti).

    float Gravity = 0;         ///< Multiples of 9.81 m/s^2 downward.
    float Drag = 0;            ///< Share of the speed lost each second.
    float InheritVelocity = 0; ///< Share of the emitter's velocity given to new particles (world space).
    Gradient ColourOverLife;   ///< Multiplies the start colour; position is age over lifetime.
    Curve SizeOverLife;        ///< Multiplies the start size; 1 when empty.

    // How the renderer draws the quads.
    std::string Texture;   ///< Sprite name; empty draws a soft round dot.
    bool Additive = false; ///< Adds light (sparks) instead of covering (smoke).
    bool Soft = false;     ///< Fades where the quad meets the ground.
    bool Lit = false;      ///< Takes the sun and shade like a surface.
    /// Seconds of travel each quad is drawn long, along its velocity (spark streaks); 0 draws it square to the view.
    float Stretch = 0;

    /// Reads the asset's data; throws `DataError` naming file and line on unknown keys or bad values.
    static std::shared_ptr<ParticleEffect> Read(std::string name, const Value& data);
};

} // namespace engine
