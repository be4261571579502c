#pragma once

#include "engine/graphics/Mesh.h"

#include <memory>

class CarDesign;

/// The meshes of one car, each for its own object of the car template: the painted body (with its trim and the
/// signature part), the glass and lamps, and the wheels. Wheel meshes are centred on the axle and roll about x;
/// the left one shows its rim towards -x, the right one towards +x.
struct CarModel {
    std::shared_ptr<engine::Mesh> Body;
    std::shared_ptr<engine::Mesh> Glass;
    std::shared_ptr<engine::Mesh> WheelLeft;
    std::shared_ptr<engine::Mesh> WheelRight;

    /// Triangles of the whole car: body, glass and four wheels.
    int TriangleCount() const;
};

/// Builds a car's low-poly, flat-shaded meshes with vertex colours from its design. The car's origin is on the road
/// under its middle, +z forward, +x right.
class CarModelBuilder {
public:
    static CarModel Build(const CarDesign& design);
};
