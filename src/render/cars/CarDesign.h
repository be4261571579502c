#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <memory>
#include <vector>

/// The cabin over the body: its four stations run from the foot of the windscreen to the foot of the rear window.
class CarCabin {
public:
    /// How the cabin is shut. Saves do not hold these; the design files name them.
    enum class Kind : int32_t { Closed, Open, None };
    BOOST_DESCRIBE_NESTED_ENUM(Kind, Closed, Open, None)

    Kind Style = Kind::Closed;
    float Start = 0.62f;     ///< Foot of the windscreen, as a share of the length from the back (0) to the front (1).
    float RoofStart = 0.5f;  ///< Top of the windscreen, same measure.
    float RoofEnd = 0.3f;    ///< Top of the rear window.
    float End = 0.18f;       ///< Foot of the rear window.
    float Height = 1.35f;    ///< Roof height above the road, metres.
    float RoofWidth = 0.72f; ///< Roof width as a share of the body's width there.
    engine::Color Roof{0.0f, 0.0f, 0.0f, 0.0f}; ///< Roof and pillars; clear paints them with the body.
};

/// The lamps front and back, drawn on the end faces of the body.
class CarLights {
public:
    enum class Shape : int32_t { Round, Square, Bar, Slit, Twin };
    BOOST_DESCRIBE_NESTED_ENUM(Shape, Round, Square, Bar, Slit, Twin)

    Shape Front = Shape::Square;
    Shape Rear = Shape::Square;
    engine::Color Head{1.0f, 0.96f, 0.82f, 1.0f};
    engine::Color Tail{0.92f, 0.1f, 0.12f, 1.0f};
};

/// The wheels: all four alike, left and right mirrored.
class CarWheels {
public:
    float Radius = 0.34f;  ///< Metres; the wheel centre sits this high above the road.
    float Width = 0.26f;   ///< Tread width, metres.
    float Outset = 0.0f;   ///< How far the tread's outer face stands outside the body's widest line, metres.
    int Sides = 10;        ///< Facets around the tyre.
    int Spokes = 5;        ///< Spokes on the rim; 0 is a plain disc.
    float RimShare = 0.6f; ///< Rim radius as a share of the wheel's.
    bool Shoulder = true;  ///< The tyre's outer edge is rounded off by one more band of facets.
    engine::Color Rim{0.78f, 0.8f, 0.84f, 1.0f};
    engine::Color Tyre{0.1f, 0.1f, 0.11f, 1.0f};
};

/// One car's look, short enough to write by hand: proportions, the side line of the body as a few points, the
/// cabin, lamps, wheels, colours and one signature part. `CarModelBuilder` turns it into meshes; the design files
/// under `assets/cars/` are written by `tools/make-cars` from its table.
class CarDesign {
public:
    /// The part that makes the car known at a glance.
    enum class Feature : int32_t {
        None,
        Wing,
        Ducktail,
        Scoop,
        Blower,
        BullBar,
        LightBar,
        Fins,
        RoofRack,
        Snorkel,
        SpareWheel,
        RoofSign,
        RollBar,
        SidePipes,
        Vents,
        Dome,
        Antenna
    };
    BOOST_DESCRIBE_NESTED_ENUM(Feature, None, Wing, Ducktail, Scoop, Blower, BullBar, LightBar, Fins, RoofRack, Snorkel,
                               SpareWheel, RoofSign, RollBar, SidePipes, Vents, Dome, Antenna)
    /// Paint laid over the body's top.
    enum class Stripe : int32_t { None, Centre, Twin };
    BOOST_DESCRIBE_NESTED_ENUM(Stripe, None, Centre, Twin)

    float Length = 4.4f;      ///< Bumper to bumper, metres.
    float Width = 1.9f;       ///< Widest line of the body, metres.
    float Wheelbase = 2.6f;   ///< Axle to axle, metres.
    float AxleOffset = 0.0f;  ///< Where the middle of the wheelbase sits ahead of the body's middle, metres.
    float RideHeight = 0.22f; ///< Underside of the body above the road, metres.
    float Waist = 0.55f;      ///< Height of the side crease (the widest line) above the road, metres.
    /// Height of the body's top (bonnet, waist of the cabin, boot) along the car: [share of the length from the back,
    /// metres above the road], back to front.
    std::vector<engine::Vec2> Profile{{0.0f, 0.8f}, {0.5f, 0.9f}, {1.0f, 0.75f}};
    float TaperFront = 0.82f; ///< Width at the nose as a share of the widest.
    float TaperBack = 0.9f;   ///< Width at the tail as a share of the widest.
    bool Mirrors = true;      ///< Door mirrors on a closed cabin; traffic goes without, to save triangles.
    bool Bevel = true;        ///< Nose and tail are bevelled down to the crease; plain traffic keeps them square.

    CarCabin Cabin;
    CarLights Lights;
    CarWheels Wheels;

    engine::Color Paint{0.8f, 0.1f, 0.1f, 1.0f};
    engine::Color Lower{0.0f, 0.0f, 0.0f, 0.0f};   ///< Below the crease; clear paints it with the body.
    engine::Color Trim{0.14f, 0.14f, 0.16f, 1.0f}; ///< Bumpers, grille, underside.
    engine::Color Glass{0.16f, 0.22f, 0.32f, 1.0f};
    Stripe Stripes = Stripe::None;
    engine::Color StripeColour{1.0f, 1.0f, 1.0f, 1.0f};
    Feature Signature = Feature::None;
    engine::Color FeatureColour{0.0f, 0.0f, 0.0f, 0.0f}; ///< Clear takes the trim's.
    /// Triangles the built model may have at the most; the budget test holds every design to it.
    int TriangleBudget = 1500;

    /// Centre of wheel `index` in the car's space: 0 front left, 1 front right, 2 back left, 3 back right.
    engine::Vec3 WheelCentre(int index) const;
    /// Half width of the body at a share of its length, metres.
    float HalfWidthAt(float share) const;
    /// Height of the body's top at a share of its length, metres.
    float TopAt(float share) const;
};
