/*
 * Checks two sound components against a world stepped at 60 frames a second: one mutes a source
 * according to the player's profile, the other plays it at random intervals and pitches. The
 * profile is reached through global hooks that each case replaces, and a play is recognised by the
 * change of the source's pitch.
 */
#include "engine/audio/AudioSource.h"
#include "engine/math/Random.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "ui/WidgetLinks.h"
#include "ui/audio/PlaySoundRandomly.h"
#include "ui/audio/VolumeControl.h"

#include <gtest/gtest.h>

#include <set>

using namespace engine;

namespace {

class SceneSounds : public testing::Test {
protected:
    // The hooks installed by the test capture its local variables by reference, so they must not
    // remain after it.
    void TearDown() override { ui::widgetlinks::Profile = {}; }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.Frame(1.0f / 60.0f);
    }
    World world;
};

TEST_F(SceneSounds, ASourceIsMutedOnlyWhenAProfileHasSoundOffWhenItStarts) {
    struct Case {
        bool profile;
        bool soundOn;
        bool muted;
    };
    const Case cases[] = {{false, false, false}, {true, true, false}, {true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.profile << c.soundOn);
        // A copy that can be flipped later while the expectation still comes from the case.
        bool soundOn = c.soundOn;
        ui::widgetlinks::Profile.Exists = [&c] { return c.profile; };
        ui::widgetlinks::Profile.SoundOn = [&soundOn] { return soundOn; };
        Object* horn = world.CreateObject("Horn");
        horn->AddComponent<AudioSource>();
        horn->AddComponent<VolumeControl>();
        Step();
        EXPECT_EQ(horn->GetComponent<AudioSource>()->Mute, c.muted);
        // Flipping the setting after the first frame must not alter Mute, which shows that it is
        // not read again.
        soundOn = !soundOn;
        Step();
        EXPECT_EQ(horn->GetComponent<AudioSource>()->Mute, c.muted) << "read once, at its first frame";
    }
}

TEST_F(SceneSounds, RandomPlaysWaitARandomPauseAndActivatingAgainStartsTheWaitAfresh) {
    // A fixed seed makes the pitches the same on each run.
    Random::Seed(3);
    Object* birds = world.CreateObject("Birds");
    auto* source = birds->AddComponent<AudioSource>();
    auto* random = birds->AddComponent<PlaySoundRandomly>();
    random->MinPitch = 0.5f;
    random->MaxPitch = 2.0f;
    // Without pauses, one play (and a new pitch) every frame.
    birds->SetActive(false);
    birds->SetActive(true);
    std::set<float> pitches;
    for (int frame = 0; frame < 10; ++frame) {
        Step();
        pitches.insert(source->Pitch);
    }
    EXPECT_EQ(pitches.size(), 10u);

    // Equal bounds leave no chance in the pause: it lasts exactly one second.
    random->MinPause = random->MaxPause = 1.0f;
    birds->SetActive(false);
    birds->SetActive(true);
    const float first = source->Pitch;
    Step(30);
    random->SetEnabled(false);
    random->SetEnabled(true); // Half way through the wait: it starts again.
    // That makes 75 frames, or 1.25 s, since the first start but only 0.75 s since the restart.
    // The next 20 bring the restarted wait to 65 frames, about 1.08 s, so the pitch has changed by
    // then.
    Step(45);
    EXPECT_EQ(source->Pitch, first) << "a second after the first start, the restarted wait is still running";
    Step(20);
    EXPECT_NE(source->Pitch, first);
}

} // namespace
