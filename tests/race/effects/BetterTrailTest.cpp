/*
 * Checks the mesh a BetterTrail builds behind two wheels: where points are written, when they show
 * and how strong they look. Roll moves both wheels and runs frames, and the tests then read
 * vertices, colours and triangles from the generated mesh. CurrentPosition is the next point to
 * write, so the newest written point is one before it and the newest closed one, whose alpha is
 * settled, two before it. A lap of ten points takes eleven frames, as the restart writes nothing.
 */
#include "race/effects/BetterTrail.h"

#include "core/Game.h"
#include "engine/assets/Assets.h"
#include "engine/graphics/Mesh.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr float Frame = 1.0f / 60.0f;
constexpr int Points = 20; ///< Two wheels: ten points each.

/// A trail on its own over two wheels that the test moves, a metre apart.
class TyreMarks : public testing::Test {
protected:
    void SetUp() override {
        world.Set(std::make_shared<Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}));
        // TrailParent is shared by the whole class and could still refer to an object in an
        // earlier test's world.
        BetterTrail::TrailParent = {};
        left = world.CreateObject("WheelLeft");
        right = world.CreateObject("WheelRight");
        right->SetLocalPosition(Vec3(1, 0, 0));
        Object* holder = world.CreateObject("Trail");
        // Held inactive until pointCount and sources are set, so the trail becomes active with
        // these values.
        holder->SetActive(false);
        trail = holder->AddComponent<BetterTrail>();
        trail->pointCount = Points;
        trail->sources = {Ref<Object>(left), Ref<Object>(right)};
        trail->SideDrift = 1;
        holder->SetActive(true);
        world.Frame(Frame);
    }
    void TearDown() override { Game::ResetSettings(); }

    /// Moves both wheels `metres` forward along +z and runs a frame.
    void Roll(float metres, int frames = 1) {
        for (int frame = 0; frame < frames; ++frame) {
            for (Object* wheel : {left, right})
                wheel->SetLocalPosition(wheel->LocalPosition() + Vec3(0, 0, metres));
            world.Frame(Frame);
        }
    }
    /// The core's alpha of point `point` (its two inner vertices agree).
    float CoreAlpha(int point) const {
        // A point has four vertices across: outer, inner, inner, outer. The core of point 3 is
        // therefore read at vertex 13.
        return float(trail->GeneratedMesh()->Colors()[size_t(4 * point + 1)].A) / 255.0f;
    }
    int VisiblePoints() const {
        int visible = 0;
        for (int point = 0; point < Points; ++point)
            if (CoreAlpha(point) > 0) ++visible;
        return visible;
    }

    World world;
    Object* left = nullptr;
    Object* right = nullptr;
    BetterTrail* trail = nullptr;
};

TEST_F(TyreMarks, EachWheelWritesARingOfPointsInItsOwnSliceOfOneMesh) {
    ASSERT_TRUE(trail->GeneratedMesh());
    EXPECT_EQ(trail->GeneratedObject()->Parent(), BetterTrail::TrailParent.Get());
    EXPECT_EQ(trail->GeneratedMesh()->VertexCount(), 4 * Points);
    EXPECT_EQ(trail->Slice(0), std::make_pair(0, 10));
    EXPECT_EQ(trail->Slice(1), std::make_pair(10, 20));
    // No triangle joins the two slices, or a slice's last point to its first.
    const auto& indices = trail->GeneratedMesh()->Indices();
    for (size_t triangle = 0; triangle + 2 < indices.size(); triangle += 3) {
        const uint32_t a = indices[triangle], b = indices[triangle + 1], c = indices[triangle + 2];
        if (a == 0 && b == 0 && c == 0) continue; // the unused tail
        // Ten points of four vertices make 40 per wheel: vertices 0 to 39 give 0 and 40 to 79 give
        // 1, so unequal quotients would mean a triangle across both wheels.
        EXPECT_EQ(a / 40, c / 40) << triangle;
        EXPECT_EQ(b / 40, c / 40) << triangle;
    }

    trail->setEnabled(true);
    Roll(0.5f, 10);
    EXPECT_EQ(trail->CurrentPosition(1), 20) << "a point a frame: the wheels' first places were taken while off";
    Roll(0.5f);
    EXPECT_EQ(trail->CurrentPosition(0), 0) << "at its slice's end a wheel starts over, writing nothing that frame";
    EXPECT_EQ(trail->CurrentPosition(1), 10);
    Roll(0.5f);
    EXPECT_EQ(trail->CurrentPosition(0), 1);
    const Vec3 written = trail->GeneratedMesh()->Positions()[1];
    EXPECT_NEAR(written.z, left->WorldPosition().z, 1e-5f);
    EXPECT_NEAR(std::abs(written.x - left->WorldPosition().x), trail->fullHalfWidth, 1e-5f);
}

TEST_F(TyreMarks, AWheelThatHasNotMovedWritesNothing) {
    trail->setEnabled(true);
    Roll(0.5f, 3);
    const int before = trail->CurrentPosition(0);
    Roll(0.0f, 5);
    EXPECT_EQ(trail->CurrentPosition(0), before);
    Roll(0.5f);
    EXPECT_EQ(trail->CurrentPosition(0), before + 1) << "it carries on from the point it kept";
}

TEST_F(TyreMarks, AMarkShowsOnlyOnceTheTrailHasBeenOnForMoreThanAFrame) {
    struct Case {
        int framesOn;
        int visible; ///< Closed points per wheel: the first point closes only on the third frame on.
    } cases[] = {{1, 0}, {2, 0}, {3, 1}, {6, 4}};
    for (const Case& c : cases) {
        // Makes new wheels and a new trail in the same world, so each case counts the points of a
        // fresh mesh; the trail of the case before is already off.
        SetUp();
        Roll(0.5f, 2);
        trail->setEnabled(true);
        Roll(0.5f, c.framesOn);
        trail->setEnabled(false);
        Roll(0.5f, 3);
        EXPECT_EQ(VisiblePoints(), 2 * c.visible) << c.framesOn << " frames on";
    }
}

TEST_F(TyreMarks, OnlySegmentsBesideAVisiblePointAreDrawn) {
    const auto triangles = [&] { return trail->GeneratedMesh()->Indices().size() / 3; };
    trail->setEnabled(true);
    trail->SideDrift = 0;
    Roll(0.5f, 6);
    EXPECT_EQ(triangles(), 0u) << "rubber laid without a slide is clear: nothing to draw";

    trail->SideDrift = 1;
    // Point 5 was written before the slide but closes in its first frame and takes its alpha then,
    // while point 8 is still open. Four vertices across a point make three strips of two triangles
    // per segment.
    Roll(0.5f, 3);
    // Three points a wheel show (5 to 7): the segments 4-5 to 7-8 touch them, six triangles each.
    EXPECT_EQ(triangles(), 2u * 4u * 6u);

    trail->SideDrift = 0;
    // From position 9, the first frame writes point 9, the second starts the ring over and the
    // other ten write points 0 to 9, covering 5 to 7.
    Roll(0.5f, 12);
    EXPECT_EQ(triangles(), 0u) << "the ring came round and wrote the marks over, clear";
}

TEST_F(TyreMarks, AMarkIsAsStrongAsTheSlideAndABoostedOneGlowsWiderAroundANarrowerCore) {
    trail->setEnabled(true);
    trail->SideDrift = 0.25f;
    Roll(0.5f, 4);
    EXPECT_NEAR(CoreAlpha(trail->CurrentPosition(0) - 2), 0.5f, 0.01f) << "the square root of the drift";

    trail->Boosted = 1;
    Roll(0.5f, 2);
    // The widths are read from the newest written point, which need not be closed for this.
    const int point = trail->CurrentPosition(0) - 1;
    const auto& positions = trail->GeneratedMesh()->Positions();
    const float core = std::abs(positions[size_t(4 * point + 1)].x - left->WorldPosition().x);
    const float outer = std::abs(positions[size_t(4 * point)].x - left->WorldPosition().x);
    EXPECT_NEAR(core, 0.15f * 0.25f, 1e-5f);
    EXPECT_NEAR(outer - core, 0.05f * 25, 1e-4f);
    EXPECT_FLOAT_EQ(trail->GeneratedMesh()->Uv0()[size_t(4 * point)].x, 1.0f) << "the shader reads the boost";
}

TEST_F(TyreMarks, MarksKeepASurfaceColourWhileItsTimeLastsAndFadeOverItsLastSecond) {
    trail->setEnabled(true);
    trail->SideDrift = 0;
    trail->envColor = Color(1, 0, 0, 1);
    trail->envColorTime = 1.5f;
    Roll(0.5f, 3);
    // Reads two points back, so the frame counts must not leave the wheel at position 0 or 1. The
    // position is the number of frames modulo 11: 3 frames give 3, 63 give 8 and 103 give 4.
    const auto red = [&] {
        return float(trail->GeneratedMesh()->Colors()[size_t(4 * (trail->CurrentPosition(0) - 2) + 1)].R) / 255.0f;
    };
    EXPECT_NEAR(red(), 1.0f, 0.01f) << "full colour, shown at full strength even without a slide";
    Roll(0.5f, 60); // 0.5 s of colour left, going on at one per second
    EXPECT_NEAR(red(), 0.5f, 0.05f);
    // 40 frames are 0.67 s, more than the time left, and the countdown stops at exactly 0 instead
    // of going below.
    Roll(0.5f, 40);
    EXPECT_EQ(trail->envColorTime, 0.0f);
    EXPECT_EQ(CoreAlpha(trail->CurrentPosition(0) - 2), 0.0f) << "back to plain marks, invisible without a slide";
}

} // namespace
