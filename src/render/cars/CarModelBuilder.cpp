#include "render/cars/CarModelBuilder.h"

#include "render/cars/CarDesign.h"
#include "render/cars/MeshSketch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {

// Shapes shared by every car; what tells cars apart lives in their designs.
constexpr float UndersideTuck = 0.9f;    ///< Width of the underside as a share of the widest line.
constexpr float ShoulderShare = 0.9f;    ///< Where the top turns down into the side, as a share of the half width.
constexpr float CrownShare = 0.2f;       ///< Half width of the top's flat middle, as a share of the half width.
constexpr float StripeEdgeShare = 0.34f; ///< Outer edge of the stripes, as a share of the half width.
constexpr float ChinLift = 0.07f;        ///< The underside rises this much at the very ends, metres.
constexpr float ArchClearance = 0.05f;   ///< Gap over the tyre inside the wheel arch, metres.
constexpr float ArchHalfOpening = 1.2f;  ///< Half the arch opening at the sill, in wheel radii.
constexpr float ArchHalfTop = 0.68f;     ///< Half the arch's flat top, in wheel radii.
constexpr float EndBevel = 0.12f;        ///< Length of the bevel at nose and tail, metres.
constexpr float EndBevelHeight = 0.45f;  ///< The end face keeps this share of the height above the crease.
constexpr float EndBevelWidth = 0.95f;   ///< The end face's width as a share of the body's there.
constexpr float TumbleHome = 0.86f;
constexpr float MirrorSetBack = 0.12f; ///< Door mirrors sit this far behind the windscreen's foot, metres.
constexpr float MirrorReach = 0.14f; ///< How far they stand out of the cabin's side, metres.      ///< Cabin foot width
                                     ///< as a share of the body's there.
constexpr float CabinSink = 0.03f;   ///< The cabin starts this far below the body's top, so no seam shows.
constexpr float PanelLift = 0.012f;  ///< Glass, lamps and grilles stand this far off their face, metres.
constexpr float WindowInset = 0.13f; ///< Window frames, as a share of the panel's size.
constexpr float SpokeLift = 0.012f;  ///< Spokes stand this far out of the rim, metres.
constexpr float ShoulderRadius = 0.84f; ///< The tyre's rounded edge ends at this share of its radius.
constexpr float ScreenSheen = 1.45f;    ///< Windscreens and rear windows, as a share of the glass's brightness.
constexpr float LowerShade = 0.86f;     ///< Paint below the crease, as a share of its brightness.

Color Or(Color chosen, Color fallback) {
    return chosen.A > 0.0f ? chosen : fallback;
}

Color Scaled(Color colour, float factor) {
    return {std::min(colour.R * factor, 1.0f), std::min(colour.G * factor, 1.0f), std::min(colour.B * factor, 1.0f),
            colour.A};
}

/// One cross-section of the body: its corners in the xy plane, anticlockwise from the underside's left edge.
struct Section {
    float Z = 0.0f;
    float Share = 0.0f;
    std::vector<Vec2> Corners;
    Vec2 Middle{0.0f};
};

class Builder {
public:
    explicit Builder(const CarDesign& design) : design(design) {}

    CarModel Build() {
        BuildBody();
        BuildEnds();
        BuildCabin();
        BuildSignature();
        CarModel model;
        model.Body = body.Finish("Body");
        model.Glass = MeshSketch::Join("Glass", {&glass, &lamps});
        model.WheelLeft = BuildWheel(-1.0f).Finish("WheelLeft");
        model.WheelRight = BuildWheel(1.0f).Finish("WheelRight");
        return model;
    }

private:
    float ZAt(float share) const { return (share - 0.5f) * design.Length; }
    float ShareAt(float z) const { return z / design.Length + 0.5f; }
    bool Striped() const { return design.Stripes != CarDesign::Stripe::None; }
    Color Paint() const { return design.Paint; }
    /// Below the crease: its own colour, or the paint a shade darker, so that the crease reads.
    Color Lower() const { return Or(design.Lower, Scaled(design.Paint, LowerShade)); }
    Color FeatureColour() const { return Or(design.FeatureColour, design.Trim); }
    Color RoofColour() const { return Or(design.Cabin.Roof, design.Paint); }
    float Top(float share) const { return design.TopAt(share); }

    /// Shares of the length where the body gets a section: the profile's points, the wheel arches and both ends.
    std::vector<float> StationShares() const {
        std::vector<float> shares{0.0f, 1.0f};
        if (design.Bevel) {
            shares.push_back(EndBevel / design.Length);
            shares.push_back(1.0f - EndBevel / design.Length);
        }
        for (const Vec2& point : design.Profile)
            shares.push_back(point.x);
        for (int axle = 0; axle < 2; ++axle) {
            const float centre = ShareAt(design.WheelCentre(axle * 2).z);
            for (float reach : {ArchHalfOpening, ArchHalfTop})
                for (float sign : {-1.0f, 1.0f})
                    shares.push_back(centre + sign * reach * design.Wheels.Radius / design.Length);
        }
        for (float& share : shares)
            share = std::clamp(share, 0.0f, 1.0f);
        std::ranges::sort(shares);
        const auto repeated = std::ranges::unique(shares, [](float a, float b) { return b - a < 1e-3f; });
        shares.erase(repeated.begin(), repeated.end());
        return shares;
    }

    /// Height of the underside: the sill, raised over the wheels into arches and at the very ends.
    float Underside(float share) const {
        float bottom = design.RideHeight;
        const float archTop = 2.0f * design.Wheels.Radius + ArchClearance;
        for (int axle = 0; axle < 2; ++axle) {
            const float offset = std::abs(ZAt(share) - design.WheelCentre(axle * 2).z) / design.Wheels.Radius;
            if (offset >= ArchHalfOpening - 1e-3f) continue;
            const float rise = std::clamp((ArchHalfOpening - offset) / (ArchHalfOpening - ArchHalfTop), 0.0f, 1.0f);
            bottom = std::max(bottom, design.RideHeight + (archTop - design.RideHeight) * rise);
        }
        if (share <= 0.0f || share >= 1.0f) bottom += ChinLift;
        return std::min(bottom, Top(share) - 0.12f);
    }

    Section MakeSection(float share) const {
        Section section;
        section.Share = share;
        section.Z = ZAt(share);
        const float bottom = Underside(share);
        float top = std::max(Top(share), bottom + 0.12f);
        const float crown = std::min(0.06f, (top - bottom) * 0.3f);
        const float waist = std::clamp(design.Waist, bottom + 0.03f, top - crown - 0.03f);
        // The very ends are bevelled down toward the crease, so no car ends in a cut-off slab.
        const bool end = design.Bevel && (share <= 0.0f || share >= 1.0f);
        if (end) top = waist + crown + 0.03f + (top - waist - crown - 0.03f) * EndBevelHeight;
        const float half = design.HalfWidthAt(share) * (end ? EndBevelWidth : 1.0f);
        std::vector<Vec2>& corners = section.Corners;
        corners.push_back({-half * UndersideTuck, bottom});
        corners.push_back({-half, waist});
        corners.push_back({-half * ShoulderShare, top - crown});
        if (Striped()) corners.push_back({-half * StripeEdgeShare, top - crown * 0.25f});
        corners.push_back({-half * CrownShare, top});
        corners.push_back({half * CrownShare, top});
        if (Striped()) corners.push_back({half * StripeEdgeShare, top - crown * 0.25f});
        corners.push_back({half * ShoulderShare, top - crown});
        corners.push_back({half, waist});
        corners.push_back({half * UndersideTuck, bottom});
        section.Middle = {0.0f, (bottom + top) * 0.5f};
        return section;
    }

    /// Colour of the band from corner `edge` to the next, around the section.
    Color BandColour(size_t edge, size_t count) const {
        const size_t last = count - 1;
        if (edge == last) return design.Trim;
        if (edge == 0 || edge == last - 1) return Lower();
        if (!Striped()) return Paint();
        const bool twin = design.Stripes == CarDesign::Stripe::Twin;
        // Corners 3..6 of a striped section are the stripes' edges and the crown.
        if (edge == 3 || edge == 5) return design.StripeColour;
        if (edge == 4) return twin ? Paint() : design.StripeColour;
        return Paint();
    }

    static Vec3 At(const Section& section, Vec2 corner) { return {corner.x, corner.y, section.Z}; }

    void BuildBody() {
        for (float share : StationShares())
            sections.push_back(MakeSection(share));
        for (size_t i = 1; i < sections.size(); ++i) {
            const Section& back = sections[i - 1];
            const Section& front = sections[i];
            const size_t count = back.Corners.size();
            for (size_t edge = 0; edge < count; ++edge) {
                const size_t next = (edge + 1) % count;
                const Vec2 mid = (back.Corners[edge] + back.Corners[next]) * 0.5f - back.Middle;
                const Vec3 outward = edge == count - 1 ? Vec3(0.0f, -1.0f, 0.0f) : Vec3(mid.x, mid.y, 0.0f);
                body.Quad(At(back, back.Corners[edge]), At(back, back.Corners[next]), At(front, front.Corners[next]),
                          At(front, front.Corners[edge]), BandColour(edge, count), outward);
            }
        }
        for (const Section* end : {&sections.front(), &sections.back()}) {
            std::vector<Vec3> corners;
            corners.reserve(end->Corners.size());
            for (const Vec2& corner : end->Corners)
                corners.push_back(At(*end, corner));
            body.Polygon(corners, Paint(), {0.0f, 0.0f, end == &sections.front() ? -1.0f : 1.0f});
        }
    }

    /// A flat panel on an end face: `centre` in the face's xy, facing `facing` (+1 forward, -1 back).
    void EndPanel(MeshSketch& sketch, const Section& end, Vec2 centre, Vec2 half, Color colour, float facing) {
        const float z = end.Z + facing * PanelLift;
        sketch.Quad({centre.x - half.x, centre.y - half.y, z}, {centre.x + half.x, centre.y - half.y, z},
                    {centre.x + half.x, centre.y + half.y, z}, {centre.x - half.x, centre.y + half.y, z}, colour,
                    {0.0f, 0.0f, facing});
    }

    void EndLamp(const Section& end, CarLights::Shape shape, Color colour, float facing) {
        const float half = design.HalfWidthAt(end.Share);
        const float waist = end.Corners[1].y;
        const float top = end.Corners[2].y;
        const float height = std::max(0.05f, (top - waist) * 0.42f);
        const float y = (waist + top) * 0.5f;
        for (float side : {-1.0f, 1.0f}) {
            switch (shape) {
            case CarLights::Shape::Round: {
                const float radius = std::min(height * 1.25f, 0.11f);
                std::array<Vec3, 6> corners;
                for (int i = 0; i < 6; ++i) {
                    const float angle = std::numbers::pi_v<float> * float(i) / 3.0f;
                    corners[size_t(i)] = {side * half * 0.64f + radius * std::cos(angle), y + radius * std::sin(angle),
                                          end.Z + facing * PanelLift};
                }
                lamps.Polygon(corners, colour, {0.0f, 0.0f, facing});
                break;
            }
            case CarLights::Shape::Square:
                EndPanel(lamps, end, {side * half * 0.64f, y}, {half * 0.16f, height}, colour, facing);
                break;
            case CarLights::Shape::Bar:
                // One strip across the whole end, drawn once.
                if (side > 0.0f) EndPanel(lamps, end, {0.0f, y}, {half * 0.8f, height * 0.45f}, colour, facing);
                break;
            case CarLights::Shape::Slit:
                EndPanel(lamps, end, {side * half * 0.58f, y + height * 0.4f}, {half * 0.26f, height * 0.3f}, colour,
                         facing);
                break;
            case CarLights::Shape::Twin:
                for (float along : {0.5f, 0.76f})
                    EndPanel(lamps, end, {side * half * along, y}, {half * 0.09f, height * 0.85f}, colour, facing);
                break;
            }
        }
    }

    void BuildEnds() {
        const Section& tail = sections.front();
        const Section& nose = sections.back();
        for (const Section* end : {&tail, &nose}) {
            const float facing = end == &nose ? 1.0f : -1.0f;
            const float half = design.HalfWidthAt(end->Share);
            const float bottom = end->Corners[0].y;
            const float waist = end->Corners[1].y;
            // Bumper across the foot of the end, grille (or diffuser) above it up to the crease.
            body.Box({0.0f, bottom + 0.06f, end->Z + facing * 0.04f}, {half * 0.97f, 0.07f, 0.07f}, design.Trim);
            if (waist - bottom > 0.2f)
                EndPanel(body, *end, {0.0f, (bottom + 0.13f + waist) * 0.5f},
                         {half * 0.42f, (waist - bottom - 0.13f) * 0.45f}, Scaled(design.Trim, 0.6f), facing);
        }
        EndLamp(nose, design.Lights.Front, design.Lights.Head, 1.0f);
        EndLamp(tail, design.Lights.Rear, design.Lights.Tail, -1.0f);
    }

    /// The cabin section at a share: foot corners on the body, roof corners at `roofHeight`.
    std::array<Vec3, 4> CabinSection(float share, float roofHeight, float roofShare) const {
        const float z = ZAt(share);
        const float foot = Top(share) - CabinSink;
        const float half = design.HalfWidthAt(share);
        const float footHalf = half * TumbleHome;
        const float roofHalf = half * roofShare;
        return {Vec3(-footHalf, foot, z), Vec3(-roofHalf, roofHeight, z), Vec3(roofHalf, roofHeight, z),
                Vec3(footHalf, foot, z)};
    }

    /// A window: the panel shrunk toward its middle and lifted off it.
    void Window(const std::array<Vec3, 4>& panel, Vec3 outward, Color tint) {
        const Vec3 middle = (panel[0] + panel[1] + panel[2] + panel[3]) * 0.25f;
        const Vec3 lift = glm::normalize(outward) * PanelLift;
        std::array<Vec3, 4> inset;
        for (size_t i = 0; i < 4; ++i)
            inset[i] = middle + (panel[i] - middle) * (1.0f - WindowInset) + lift;
        glass.Quad(inset[0], inset[1], inset[2], inset[3], tint, outward);
    }

    void BuildCabin() {
        const CarCabin& cabin = design.Cabin;
        if (cabin.Style == CarCabin::Kind::None) return;
        if (cabin.Style == CarCabin::Kind::Open) {
            BuildOpenCockpit();
            return;
        }
        const float footRoof = TumbleHome * 0.92f;
        const std::array<std::array<Vec3, 4>, 4> stations{
            CabinSection(cabin.End, Top(cabin.End) - CabinSink, footRoof),
            CabinSection(cabin.RoofEnd, cabin.Height, cabin.RoofWidth),
            CabinSection(cabin.RoofStart, cabin.Height, cabin.RoofWidth),
            CabinSection(cabin.Start, Top(cabin.Start) - CabinSink, footRoof)};
        const Vec3 inside{0.0f, (Top(cabin.Start) + cabin.Height) * 0.5f, ZAt((cabin.Start + cabin.End) * 0.5f)};
        if (design.Mirrors) BuildMirrors();
        for (size_t segment = 0; segment < 3; ++segment) {
            const auto& back = stations[segment];
            const auto& front = stations[segment + 1];
            for (size_t face = 0; face < 3; ++face) {
                const std::array<Vec3, 4> panel{back[face], back[face + 1], front[face + 1], front[face]};
                const Vec3 middle = (panel[0] + panel[1] + panel[2] + panel[3]) * 0.25f;
                const Vec3 outward = glm::normalize(middle - inside);
                body.Quad(panel[0], panel[1], panel[2], panel[3], RoofColour(), outward);
                // Every panel but the roof is glass: screens front and back, and the side windows between the
                // pillars.
                // Screens face the sky and catch more of it than the side windows.
                if (face != 1 || segment != 1)
                    Window(panel, face == 1 ? outward : Vec3(face == 0 ? -1.0f : 1.0f, 0.2f, 0.0f),
                           face == 1 ? Scaled(design.Glass, ScreenSheen) : design.Glass);
            }
        }
    }

    /// Door mirrors just behind the foot of the windscreen: from above they are what says "car" first.
    void BuildMirrors() {
        const float share = design.Cabin.Start - MirrorSetBack / design.Length;
        // On the body's shoulder beside the cabin's foot, so that they sit on the door and never float.
        const float shoulder = Top(share) - CabinSink * 2.0f;
        const float side = design.HalfWidthAt(share) * TumbleHome;
        for (float sign : {-1.0f, 1.0f}) {
            body.Box({sign * (side + MirrorReach * 0.4f), shoulder + 0.05f, ZAt(share)},
                     {MirrorReach * 0.45f, 0.025f, 0.03f}, design.Trim);
            body.Box({sign * (side + MirrorReach * 0.8f), shoulder + 0.09f, ZAt(share)}, {0.045f, 0.04f, 0.025f},
                     RoofColour());
        }
    }

    void BuildOpenCockpit() {
        const CarCabin& cabin = design.Cabin;
        const float screenZ = ZAt(cabin.Start);
        const float foot = Top(cabin.Start);
        const float half = design.HalfWidthAt(cabin.Start) * TumbleHome;
        const float rake = 0.16f;
        const float height = 0.26f;
        const std::array<Vec3, 4> screen{Vec3(-half, foot, screenZ), Vec3(half, foot, screenZ),
                                         Vec3(half * 0.94f, foot + height, screenZ - rake),
                                         Vec3(-half * 0.94f, foot + height, screenZ - rake)};
        // Seen from both sides, so it has a face each way.
        for (float facing : {1.0f, -1.0f})
            glass.Quad(screen[0], screen[1], screen[2], screen[3], design.Glass, {0.0f, 0.3f * facing, facing});
        const Color interior = Scaled(design.Trim, 0.7f);
        const float seatZ = ZAt(cabin.End + (cabin.Start - cabin.End) * 0.35f);
        const float floor = Top(cabin.End + (cabin.Start - cabin.End) * 0.5f) + 0.005f;
        const float tubHalf = design.HalfWidthAt(0.5f) * 0.7f;
        body.Quad({-tubHalf, floor, ZAt(cabin.End)}, {tubHalf, floor, ZAt(cabin.End)}, {tubHalf, floor, screenZ - rake},
                  {-tubHalf, floor, screenZ - rake}, interior, {0.0f, 1.0f, 0.0f});
        for (float side : {-1.0f, 1.0f})
            body.Box({side * tubHalf * 0.5f, floor + 0.17f, seatZ}, {tubHalf * 0.36f, 0.17f, 0.06f},
                     Or(design.Cabin.Roof, interior), -12.0f);
    }

    void BuildSignature() {
        const float length = design.Length;
        const float back = -length * 0.5f;
        const float front = length * 0.5f;
        const float half = design.HalfWidthAt(0.5f);
        const Color colour = FeatureColour();
        const Color dark = Scaled(design.Trim, 0.5f);
        const CarCabin& cabin = design.Cabin;
        const float roof = cabin.Style == CarCabin::Kind::Closed ? cabin.Height : Top(0.5f);
        const float roofZ = ZAt((cabin.RoofStart + cabin.RoofEnd) * 0.5f);
        const float roofHalf = design.HalfWidthAt(0.5f) * cabin.RoofWidth;
        switch (design.Signature) {
        case CarDesign::Feature::None:
            break;
        case CarDesign::Feature::Wing: {
            const float deck = Top(0.06f);
            const float z = back + 0.28f;
            for (float side : {-1.0f, 1.0f})
                body.Box({side * half * 0.55f, deck + 0.16f, z}, {0.03f, 0.17f, 0.07f}, dark);
            body.Box({0.0f, deck + 0.35f, z}, {half * 0.98f, 0.025f, 0.2f}, colour, -7.0f);
            for (float side : {-1.0f, 1.0f})
                body.Box({side * half * 0.98f, deck + 0.33f, z}, {0.02f, 0.09f, 0.22f}, colour);
            break;
        }
        case CarDesign::Feature::Ducktail:
            body.Box({0.0f, Top(0.03f) + 0.04f, back + 0.16f}, {half * 0.86f, 0.04f, 0.15f}, colour, 16.0f);
            break;
        case CarDesign::Feature::Scoop: {
            const float z = ZAt(0.8f);
            body.Box({0.0f, Top(0.8f) + 0.05f, z}, {half * 0.26f, 0.07f, 0.34f}, colour, -4.0f);
            EndPanel(body, {z + 0.34f, 0.8f, {}, {}}, {0.0f, Top(0.8f) + 0.07f}, {half * 0.2f, 0.04f}, dark, 1.0f);
            break;
        }
        case CarDesign::Feature::Blower: {
            const float z = ZAt(0.72f);
            const float top = Top(0.72f);
            body.Box({0.0f, top + 0.1f, z}, {0.24f, 0.13f, 0.22f}, colour);
            body.Box({0.0f, top + 0.27f, z + 0.05f}, {0.16f, 0.05f, 0.12f}, dark);
            break;
        }
        case CarDesign::Feature::BullBar: {
            const float z = front + 0.13f;
            const float foot = sections.back().Corners[0].y;
            const float top = Top(1.0f) + 0.14f;
            for (float side : {-1.0f, 1.0f})
                body.Box({side * half * 0.55f, (foot + top) * 0.5f, z}, {0.04f, (top - foot) * 0.5f, 0.04f}, colour);
            body.Box({0.0f, top, z}, {half * 0.6f, 0.035f, 0.035f}, colour);
            body.Box({0.0f, foot + 0.12f, z + 0.02f}, {half * 0.85f, 0.05f, 0.05f}, colour);
            break;
        }
        case CarDesign::Feature::LightBar: {
            const float z = ZAt(cabin.RoofStart) - 0.12f;
            body.Box({0.0f, roof + 0.07f, z}, {roofHalf * 1.05f, 0.045f, 0.06f}, dark);
            for (float along : {-0.75f, -0.25f, 0.25f, 0.75f})
                lamps.Quad({along * roofHalf - 0.09f, roof + 0.04f, z + 0.07f},
                           {along * roofHalf + 0.09f, roof + 0.04f, z + 0.07f},
                           {along * roofHalf + 0.09f, roof + 0.1f, z + 0.07f},
                           {along * roofHalf - 0.09f, roof + 0.1f, z + 0.07f}, design.Lights.Head, {0.0f, 0.0f, 1.0f});
            break;
        }
        case CarDesign::Feature::Fins:
            for (float side : {-1.0f, 1.0f}) {
                const float x = side * design.HalfWidthAt(0.1f) * 0.86f;
                const Vec3 root{x, Top(0.28f) - 0.02f, ZAt(0.28f)};
                const Vec3 heel{x, Top(0.0f) - 0.02f, back};
                const Vec3 tip{x, Top(0.02f) + 0.34f, back + 0.05f};
                for (float face : {-1.0f, 1.0f}) {
                    const Vec3 offset{face * 0.03f, 0.0f, 0.0f};
                    body.Triangle(root + offset, heel + offset, tip + offset, colour, {face, 0.0f, 0.0f});
                }
                const Vec3 thick{0.03f, 0.0f, 0.0f};
                body.Quad(root - thick, tip - thick, tip + thick, root + thick, colour, {0.0f, 1.0f, 0.4f});
                body.Quad(tip - thick, heel - thick, heel + thick, tip + thick, colour, {0.0f, 0.2f, -1.0f});
            }
            break;
        case CarDesign::Feature::RoofRack:
            for (float side : {-1.0f, 1.0f})
                body.Box({side * roofHalf * 0.9f, roof + 0.05f, roofZ}, {0.03f, 0.03f, 0.75f}, dark);
            body.Box({0.0f, roof + 0.17f, roofZ - 0.05f}, {roofHalf * 0.7f, 0.11f, 0.5f}, colour);
            break;
        case CarDesign::Feature::Snorkel: {
            const float x = design.HalfWidthAt(cabin.Start) * 0.98f;
            const float z = ZAt(cabin.Start) - 0.02f;
            const float top = cabin.Height + 0.12f;
            body.Box({x, (design.Waist + top) * 0.5f, z}, {0.055f, (top - design.Waist) * 0.5f, 0.055f}, colour);
            body.Box({x, top, z + 0.06f}, {0.06f, 0.06f, 0.12f}, colour);
            break;
        }
        case CarDesign::Feature::SpareWheel: {
            const float radius = design.Wheels.Radius * 0.95f;
            body.Cylinder({0.0f, std::max(design.Waist, radius + 0.1f) + 0.08f, back - 0.12f}, {0.0f, 0.0f, 1.0f},
                          radius, 0.11f, 8, design.Wheels.Tyre, design.Wheels.Rim);
            break;
        }
        case CarDesign::Feature::RoofSign: {
            body.Box({0.0f, roof + 0.13f, roofZ}, {roofHalf * 0.55f, 0.12f, 0.13f}, colour);
            lamps.Quad({-roofHalf * 0.45f, roof + 0.05f, roofZ - 0.14f},
                       {roofHalf * 0.45f, roof + 0.05f, roofZ - 0.14f}, {roofHalf * 0.45f, roof + 0.21f, roofZ - 0.14f},
                       {-roofHalf * 0.45f, roof + 0.21f, roofZ - 0.14f}, design.Lights.Head, {0.0f, 0.0f, -1.0f});
            break;
        }
        case CarDesign::Feature::RollBar: {
            const float z = ZAt(cabin.End + 0.04f);
            const float foot = Top(cabin.End + 0.04f);
            const float hoopHalf = half * 0.62f;
            for (float side : {-1.0f, 1.0f})
                body.Box({side * hoopHalf, foot + 0.23f, z}, {0.04f, 0.23f, 0.04f}, colour);
            body.Box({0.0f, foot + 0.46f, z}, {hoopHalf + 0.04f, 0.04f, 0.04f}, colour);
            break;
        }
        case CarDesign::Feature::SidePipes:
            for (float side : {-1.0f, 1.0f})
                body.Cylinder({side * (design.Width * 0.5f + 0.04f), design.RideHeight + 0.06f, design.AxleOffset},
                              {0.0f, 0.0f, 1.0f}, 0.06f, design.Wheelbase * 0.3f, 6, colour, dark);
            break;
        case CarDesign::Feature::Vents:
            for (int vent = 0; vent < 3; ++vent)
                body.Box({0.0f, Top(0.1f + 0.05f * float(vent)) + 0.03f, ZAt(0.1f + 0.05f * float(vent))},
                         {half * 0.62f, 0.03f, 0.06f}, colour, 10.0f);
            break;
        case CarDesign::Feature::Dome: {
            const float z = roofZ;
            const float radius = roofHalf * 0.75f;
            std::vector<Vec3> rim;
            for (int i = 0; i < 8; ++i) {
                const float angle = std::numbers::pi_v<float> * float(i) / 4.0f;
                rim.push_back({radius * std::cos(angle), roof, z + radius * std::sin(angle)});
            }
            const Vec3 apex{0.0f, roof + radius * 0.7f, z};
            for (size_t i = 0; i < rim.size(); ++i) {
                const Vec3& a = rim[i];
                const Vec3& b = rim[(i + 1) % rim.size()];
                glass.Triangle(a, b, apex, colour, (a + b + apex) / 3.0f - Vec3(0.0f, roof, z));
            }
            break;
        }
        case CarDesign::Feature::Antenna:
            body.Box({roofHalf * 0.6f, roof + 0.35f, ZAt(cabin.RoofEnd) + 0.1f}, {0.012f, 0.35f, 0.012f}, colour,
                     -10.0f);
            body.Box({roofHalf * 0.6f, roof + 0.03f, ZAt(cabin.RoofEnd) + 0.1f}, {0.05f, 0.03f, 0.05f}, dark);
            break;
        }
    }

    /// A wheel on its axle: tread, rounded shoulder and rim on the outer face (toward `side` on x), plain inside.
    MeshSketch BuildWheel(float side) const {
        const CarWheels& wheel = design.Wheels;
        MeshSketch sketch;
        // An even count puts a facet at the bottom.
        const int sides = std::max(wheel.Sides / 2 * 2, 6);
        const float halfWidth = wheel.Width * 0.5f;
        const float outer = side * halfWidth;
        const float treadEdge = side * halfWidth * 0.7f;
        const float inner = -side * halfWidth;
        // The tyre stands on a flat facet, so its corners lie a little outside the radius.
        const float toCorner = 1.0f / std::cos(std::numbers::pi_v<float> / float(sides));
        auto ring = [&](float x, float radius, int i) {
            const float angle =
                2.0f * std::numbers::pi_v<float> * (float(i) + 0.5f) / float(sides) + 1.5f * std::numbers::pi_v<float>;
            return Vec3(x, radius * toCorner * std::sin(angle), radius * toCorner * std::cos(angle));
        };
        const Vec3 outward{side, 0.0f, 0.0f};
        const float rimRadius = wheel.Radius * wheel.RimShare;
        const Color rimFace = wheel.Spokes > 0 ? Scaled(wheel.Tyre, 1.8f) : wheel.Rim;
        std::vector<Vec3> rim;
        std::vector<Vec3> back;
        for (int i = 0; i < sides; ++i) {
            const Vec3 radial = ring(0.0f, 1.0f, i);
            const Vec3 nextRadial = ring(0.0f, 1.0f, i + 1);
            const Vec3 middle = radial + nextRadial;
            if (wheel.Shoulder) {
                sketch.Quad(ring(inner, wheel.Radius, i), ring(treadEdge, wheel.Radius, i),
                            ring(treadEdge, wheel.Radius, i + 1), ring(inner, wheel.Radius, i + 1), wheel.Tyre, middle);
                sketch.Quad(ring(treadEdge, wheel.Radius, i), ring(outer, wheel.Radius * ShoulderRadius, i),
                            ring(outer, wheel.Radius * ShoulderRadius, i + 1), ring(treadEdge, wheel.Radius, i + 1),
                            Scaled(wheel.Tyre, 1.15f), middle + outward);
            } else {
                sketch.Quad(ring(inner, wheel.Radius, i), ring(outer, wheel.Radius, i),
                            ring(outer, wheel.Radius, i + 1), ring(inner, wheel.Radius, i + 1), wheel.Tyre, middle);
            }
            const float sidewall = wheel.Shoulder ? wheel.Radius * ShoulderRadius : wheel.Radius;
            sketch.Quad(ring(outer, sidewall, i), ring(outer, rimRadius, i), ring(outer, rimRadius, i + 1),
                        ring(outer, sidewall, i + 1), Scaled(wheel.Tyre, 1.3f), outward);
            rim.push_back(ring(outer, rimRadius, i));
            back.push_back(ring(inner, wheel.Radius, i));
        }
        sketch.Polygon(rim, rimFace, outward);
        sketch.Polygon(back, wheel.Tyre, -outward);
        const float spokeX = outer + side * SpokeLift;
        const float hub = rimRadius * 0.28f;
        const float spokeHalf = wheel.Radius * 0.07f;
        for (int spoke = 0; spoke < wheel.Spokes; ++spoke) {
            const float angle = 2.0f * std::numbers::pi_v<float> * float(spoke) / float(wheel.Spokes);
            const Vec3 along{0.0f, std::sin(angle), std::cos(angle)};
            const Vec3 across{0.0f, std::cos(angle), -std::sin(angle)};
            const Vec3 base{spokeX, 0.0f, 0.0f};
            sketch.Quad(base + along * hub - across * spokeHalf,
                        base + along * rimRadius * 0.95f - across * spokeHalf * 0.8f,
                        base + along * rimRadius * 0.95f + across * spokeHalf * 0.8f,
                        base + along * hub + across * spokeHalf, wheel.Rim, outward);
        }
        std::array<Vec3, 6> cap;
        for (int i = 0; i < 6; ++i) {
            const float angle = std::numbers::pi_v<float> * float(i) / 3.0f;
            cap[size_t(i)] = {spokeX + side * 0.004f, hub * 1.1f * std::sin(angle), hub * 1.1f * std::cos(angle)};
        }
        sketch.Polygon(cap, Scaled(wheel.Rim, 0.85f), outward);
        return sketch;
    }

    const CarDesign& design;
    std::vector<Section> sections;
    MeshSketch body;
    MeshSketch glass;
    MeshSketch lamps; ///< Drawn unlit, so that they glow by day and night.
};

} // namespace

int CarModel::TriangleCount() const {
    int count = 0;
    for (const auto* mesh : {Body.get(), Glass.get()})
        if (mesh) count += mesh->TriangleCount();
    for (const auto* wheel : {WheelLeft.get(), WheelRight.get()})
        if (wheel) count += 2 * wheel->TriangleCount();
    return count;
}

CarModel CarModelBuilder::Build(const CarDesign& design) {
    return Builder(design).Build();
}
