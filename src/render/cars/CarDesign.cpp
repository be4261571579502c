/*
 * Registers the car design and its parts for reflection and as a settings asset, then derives
 * geometry from the stored proportions. The three methods only read the design, so results follow
 * its current fields.
 */
#include "render/cars/CarDesign.h"

#include "core/SettingsAsset.h"
#include "engine/reflect/Reflect.h"

#include <algorithm>

RECORD(CarCabin, FIELDS(Style, Start, RoofStart, RoofEnd, End, Height, RoofWidth, Roof));
RECORD(CarLights, FIELDS(Front, Rear, Head, Tail));
RECORD(CarWheels, FIELDS(Radius, Width, Outset, Sides, Spokes, RimShare, Shoulder, Rim, Tyre));
RECORD(CarDesign, FIELDS(Length, Width, Wheelbase, AxleOffset, RideHeight, Waist, Profile, TaperFront, TaperBack,
                         Mirrors, Bevel, Cabin, Lights, Wheels, Paint, Lower, Trim, Glass, Stripes, StripeColour,
                         Signature, FeatureColour, TriangleBudget));

namespace {

// Initialising this constant performs the registration during static initialisation, with no
// explicit call.
const bool registered = [] {
    core::RegisterSettingsAsset<CarDesign>();
    return true;
}();

/// Where the taper toward either end begins, as a share of the length from that end.
constexpr float TaperReach = 0.22f;

} // namespace

// Outset places the tread's outer face, so half the tread width is taken off to reach the centre:
// by default wheel 0 gets x = -(0.95 + 0 - 0.13) = -0.82.
engine::Vec3 CarDesign::WheelCentre(int index) const {
    const float side = (index % 2 == 0) ? -1.0f : 1.0f;
    const float along = (index < 2) ? 0.5f : -0.5f;
    return {side * (Width * 0.5f + Wheels.Outset - Wheels.Width * 0.5f), Wheels.Radius, AxleOffset + along * Wheelbase};
}

float CarDesign::HalfWidthAt(float share) const {
    // The sides stay parallel through the middle and close in along a quarter circle toward each end.
    const float fromFront = std::clamp((share - (1.0f - TaperReach)) / TaperReach, 0.0f, 1.0f);
    const float fromBack = std::clamp((TaperReach - share) / TaperReach, 0.0f, 1.0f);
    // Squaring makes the narrowing start gently: at share 0.89, fromFront is 0.5 and the default
    // factor 1 - 0.18 * 0.25 = 0.955.
    const float front = 1.0f - (1.0f - TaperFront) * fromFront * fromFront;
    const float back = 1.0f - (1.0f - TaperBack) * fromBack * fromBack;
    return Width * 0.5f * std::min(front, back);
}

// Needs points sorted by x; the default profile gives 0.8 + 0.1 * 0.25 / 0.5 = 0.85 at share 0.25.
float CarDesign::TopAt(float share) const {
    if (Profile.empty()) return RideHeight;
    if (share <= Profile.front().x) return Profile.front().y;
    for (size_t i = 1; i < Profile.size(); ++i) {
        if (share <= Profile[i].x) {
            const engine::Vec2 from = Profile[i - 1];
            const engine::Vec2 to = Profile[i];
            const float span = to.x - from.x;
            return span > 0.0f ? from.y + (to.y - from.y) * (share - from.x) / span : to.y;
        }
    }
    // Past the last point its height holds.
    return Profile.back().y;
}
