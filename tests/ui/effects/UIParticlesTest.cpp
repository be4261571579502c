/*
 * Shows one looping particle system through interface images and checks what those images share:
 * the playback clock, the record in LiveWrappers and the emission switch. The fixture builds the
 * system once and Mirror attaches further images to it. Time passes only through Step here, so
 * playback can be compared with a count of frames.
 */
#include "engine/canvas/UiFixture.h"

#include "engine/canvas/Image.h"
#include "engine/particles/ParticleEffect.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/reflect/Json.h"
#include "ui/effects/UIParticles.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

/// A two-second looping trickle of particles on the interface, and mirrors of it.
class InterfaceParticles : public testsupport::UiFixture {
protected:
    void SetUp() override {
        Object* coins = world.CreateObject("Coins", root);
        // The object stays inactive until its effect is in place, so activation meets a finished
        // system. PlayOnActivate is off, which leaves starting it to the mirrors.
        coins->SetActive(false);
        system = coins->AddComponent<ParticleSystem>();
        system->PlayOnActivate = false;
        system->Effect = Asset<ParticleEffect>("coins", ParticleEffect::Read("inline", Yaml::Parse(Trickle, "inline")));
        system->GetObject().SetActive(true);
    }
    UIParticles* Mirror(const std::string& name, bool hiddenAtStart = false) {
        RectTransform* place = Box(name, root, {100, 50}, {200, 100});
        // Switched off while the components are added, so that sourcePS and DisabledAtStart are
        // already set when the mirror first becomes active.
        place->GetObject().SetActive(false);
        place->GetObject().AddComponent<RawImage>();
        auto* mirror = place->GetObject().AddComponent<UIParticles>();
        mirror->sourcePS = Ref<ParticleSystem>(system);
        mirror->DisabledAtStart = hiddenAtStart;
        place->GetObject().SetActive(true);
        return mirror;
    }

    static constexpr const char* Trickle = "duration: 2\nlooping: true\nrate: 20\nshape: { type: circle, radius: 10 }\n"
                                           "lifetime: 1\nspeed: 30\nsize: 8";
    ParticleSystem* system = nullptr;
};

TEST_F(InterfaceParticles, MirrorsOfOneSystemAdvanceItOnceAFrame) {
    Mirror("A");
    Mirror("B");
    Step(30);
    // At sixty frames a second 30 frames make 0.5; if each of the two mirrors advanced the system,
    // the clock would read 1.0.
    EXPECT_NEAR(system->PlaybackTime(), 0.5f, 0.02f) << "half a second of frames is half a second of particles";
    EXPECT_GT(system->ParticleCount(), 0);
}

TEST_F(InterfaceParticles, TheSharedRecordGoesWithTheLastMirrorOnly) {
    UIParticles* first = Mirror("A");
    Mirror("B");
    ASSERT_EQ(UIParticles::LiveWrappers().size(), 1u);
    world.Destroy(first->GetObject());
    Step();
    EXPECT_EQ(UIParticles::LiveWrappers().size(), 1u) << "B still uses it";
    Mirror("C");
    EXPECT_EQ(UIParticles::LiveWrappers().size(), 1u) << "C joins B's record instead of making a second";
    // Read after C has joined, so only the next 30 frames count, and two live mirrors must still
    // add 0.5 rather than 1.0.
    const float before = system->PlaybackTime();
    Step(30);
    EXPECT_NEAR(system->PlaybackTime() - before, 0.5f, 0.02f) << "not at double speed";
}

TEST_F(InterfaceParticles, EachParticleIsAQuadInTheMirrorAndNothingMovesWhileEmissionIsOff) {
    UIParticles* mirror = Mirror("A");
    Step(20);
    auto* graphic = mirror->GetComponent<RawImage>();
    EXPECT_EQ(graphic->Mesh().Vertices.size(), size_t(system->ParticleCount()) * 4);

    system->SetEmissionEnabled(false);
    const float paused = system->PlaybackTime();
    // With emission off neither the clock nor the mesh may change, so ten frames must add no
    // rebuild at all.
    const int built = graphic->RebuildCount();
    Step(10);
    EXPECT_EQ(system->PlaybackTime(), paused);
    EXPECT_EQ(graphic->RebuildCount(), built);
}

TEST_F(InterfaceParticles, ARestartThatEndsHidesTheMirrorAfterOneCycle) {
    UIParticles* mirror = Mirror("Burst", true);
    auto* graphic = mirror->GetComponent<RawImage>();
    EXPECT_FALSE(mirror->Enabled());
    EXPECT_FALSE(graphic->Enabled());
    mirror->ReStart(true);
    EXPECT_TRUE(mirror->Enabled() && graphic->Enabled());
    EXPECT_FLOAT_EQ(mirror->GetTime(), 2.0f);
    // One cycle lasts 2 seconds or 120 frames: after 110 the mirror still shows, after 130 it has
    // hidden itself and its image.
    Step(110);
    EXPECT_TRUE(mirror->Enabled());
    Step(20);
    EXPECT_FALSE(mirror->Enabled());
    EXPECT_FALSE(graphic->Enabled());
}

TEST_F(InterfaceParticles, AMirrorOffScreenKeepsItsLastQuads) {
    UIParticles* mirror = Mirror("A");
    Step(20);
    auto* graphic = mirror->GetComponent<RawImage>();
    // A copy, because the comparison below needs the vertices as they were before the move.
    const std::vector<UiVertex> shown = graphic->Mesh().Vertices;
    ASSERT_FALSE(shown.empty());
    mirror->GetComponent<RectTransform>()->SetAnchoredPosition({1000, 50});
    Step(20);
    EXPECT_EQ(graphic->Mesh().Vertices.size(), shown.size());
    EXPECT_EQ(graphic->Mesh().Vertices[0].Position, shown[0].Position);
}

} // namespace
