/*
 * Renders the mixer into plain vectors, with no audio device, and checks the samples themselves.
 * Constant clips make gains and fades readable straight from the output, while sines show pitch
 * through their zero crossings. The busy scene serves the bit-for-bit comparisons, between block
 * sizes and between a background and a straight mix. Output is interleaved stereo, so frame n has
 * its left sample at 2n and its right at 2n + 1, and back() is the last right sample. Most tests
 * render a short stretch first, so that fades have settled before a level is read.
 */
#include "engine/audio/Mixer.h"

#include "engine/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace engine {
namespace {

using test::Channel;
using test::ConstantClip;
using test::MaxStep;
using test::Peak;
using test::RenderInBlocks;
using test::SineClip;

constexpr float Centre = 0.70710678f; // Each side's share of a centred mono voice: cos(45 degrees).
// Rounds to the nearest frame, since a product of inexact floats just below a whole number would
// otherwise lose a frame. Seconds must not be negative.
constexpr std::size_t Frames(float seconds) {
    return std::size_t(seconds * OutputSampleRate + 0.5f);
}

/// Several kinds of voice at once, and a second wave of changes for halfway through.
struct BusyScene {
    Mixer mixer;
    // Its initialiser calls the mixer, so the mixer has to stay declared above it.
    BusId effects = mixer.AddBus(Mixer::MasterBus, 0.8f);
    VoiceId looped = 0;
    VoiceId placed = 0;

    BusyScene() {
        mixer.SetListener({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
        looped = mixer.Play(SineClip(220.0f, 1.0f), {.Pitch = 1.37f, .Loop = true, .Bus = effects});
        // Sounds from 0.05 s to 0.35 s, so it is still playing when the second wave comes at 0.25
        // s and ends by itself after it.
        mixer.Play(SineClip(660.0f, 0.3f), {.Volume = 2.0f, .Pan = -0.4f, .Delay = 0.05f});
        placed = mixer.Play(SineClip(330.0f, 1.0f),
                            {.Loop = true, .Bus = effects, .Placement = VoicePlacement{{6.0f, 0.0f, 3.0f}}});
    }

    // The changes overlap on purpose of coverage: the looped voice takes its new pitch while it
    // fades out over 0.05 s, its bus is fading over 0.1 s, and the placed voice crosses from the
    // listener's right to the left.
    void SecondWave() {
        mixer.SetPitch(looped, 0.61f);
        mixer.SetPosition(placed, {-20.0f, 0.0f, 1.0f});
        mixer.SetBusVolume(effects, 0.2f, 0.1f);
        mixer.Stop(looped, 0.05f);
    }
};

// The second wave falls on the same frame for every block size, because the last block is cut
// short. At 48 kHz a quarter second is 12000 frames: 324 blocks of 37 and one of 12.
std::vector<float> RenderBusyScene(std::size_t block) {
    BusyScene scene;
    std::vector<float> first = RenderInBlocks(scene.mixer, Frames(0.25f), block);
    scene.SecondWave();
    std::vector<float> second = RenderInBlocks(scene.mixer, Frames(0.25f), block);
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

/// The busy scene's first quarter second mixed in two frames' worth, straight or on the mixer's own thread; then the
/// second wave and the next quarter, mixed straight.
std::vector<float> RenderBusySceneAfter(bool background) {
    BusyScene scene;
    for (int frame = 0; frame < 2; ++frame) {
        if (background) {
            // Nothing mixed here is returned. Only the quarter second after it is compared, so the
            // test judges the state the voices were left in: positions, fades and delays.
            scene.mixer.RenderInBackground(Frames(0.125f), 512);
        } else {
            RenderInBlocks(scene.mixer, Frames(0.125f), 512);
        }
    }
    // Nothing here waits for the background mix, so the mixer itself has to complete it before the
    // straight render carries on from the same point.
    scene.SecondWave();
    return scene.mixer.RenderSeconds(0.25f);
}

TEST(Mixer, MixesTheSameBitsEveryTimeWhateverTheDeviceBlockSize) {
    const std::vector<float> reference = RenderBusyScene(512);
    // Two silent mixes would also be equal; this makes sure there is something to compare.
    EXPECT_GT(Peak(reference), 0.1f);
    // 512 comes again to check that a repeat with the same block size gives the same bits.
    for (std::size_t block : {512u, 37u, 1000u}) {
        const std::vector<float> again = RenderBusyScene(block);
        // Has to stop the test on a mismatch, as memcmp below reads the reference's length from
        // both buffers.
        ASSERT_EQ(again.size(), reference.size());
        EXPECT_EQ(0, std::memcmp(again.data(), reference.data(), reference.size() * sizeof(float)))
            << "block of " << block;
    }
}

TEST(Mixer, AMixOnItsOwnThreadLeavesTheVoicesAsAStraightMixDoes) {
    const std::vector<float> straight = RenderBusySceneAfter(false);
    const std::vector<float> background = RenderBusySceneAfter(true);
    EXPECT_GT(Peak(straight), 0.1f);
    ASSERT_EQ(background.size(), straight.size());
    EXPECT_EQ(0, std::memcmp(background.data(), straight.data(), straight.size() * sizeof(float)));
}

TEST(Mixer, AVoiceEndedOnTheMixersThreadIsReportedOnlyFromTheNextHandOver) {
    Mixer mixer;
    const VoiceId voice = mixer.Play(ConstantClip(0.5f, 0.1f));
    // Three times the clip's length, so the voice ends inside this mix.
    mixer.RenderInBackground(Frames(0.3f), 512);
    // However far that thread has got: the end is not the frame's to see yet.
    mixer.Update();
    EXPECT_TRUE(mixer.IsPlaying(voice));
    // This second hand-over makes the end found in the first mix visible to Update; its own length
    // hardly matters.
    mixer.RenderInBackground(Frames(0.02f), 512);
    mixer.Update();
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_EQ(mixer.PlayingCount(), 0);
}

TEST(PackedClip, RoundsToTheNearestStepAndHoldsFullScale) {
    AudioClip clip;
    // One step is 1/32768, so 0.5 becomes 16384. 1.0 would be 32768, one more than 16 bits hold,
    // and is held at 32767, while -1.0 fits exactly. Values beyond full scale are held rather than
    // wrapped, and 0.4 and 0.6 of a step round to 0 and 1.
    clip.Samples = {0.5f, -0.5f, 1.0f, -1.0f, 1.5f, -1.5f, 0.4f * AudioClip::PackedStep, 0.6f * AudioClip::PackedStep};
    clip.Pack();
    EXPECT_EQ(clip.Samples.capacity(), 0u) << "the float samples' memory is let go, not only emptied";
    EXPECT_EQ(clip.Packed, (std::vector<std::int16_t>{16384, -16384, 32767, -32768, 32767, -32768, 0, 1}));
    // The float samples are gone by now, so the count has to come from the packed ones.
    EXPECT_EQ(clip.FrameCount(), 8u);
    EXPECT_EQ(clip.Sample(0), 0.5f);
    EXPECT_EQ(clip.Unpacked()[3], -1.0f);
}

TEST(PackedClip, MixesAsItsFloatSamplesDo) {
    // Pitched, so that the mixer reads between the samples, and stereo, so that both channels are read.
    auto mix = [](bool packed) {
        // A copy, because SineClip hands out a const clip and this one is rewritten as stereo.
        auto clip = std::make_shared<AudioClip>(*SineClip(440.0f, 0.5f, 0.9f));
        const std::vector<float> mono = clip->Samples;
        clip->Channels = 2;
        clip->Samples.clear();
        for (std::size_t frame = 0; frame < mono.size(); ++frame) {
            clip->Samples.push_back(mono[frame]);
            // The right channel is inverted and at half level, so a mixer that swapped or repeated
            // channels would not go unnoticed in the comparison of the two reads.
            clip->Samples.push_back(-0.5f * mono[frame]);
        }
        if (packed) clip->Pack();
        Mixer mixer;
        // At this pitch the clip lasts 0.5 / 1.13, about 0.44 s, so its end falls within the 0.6 s
        // rendered.
        mixer.Play(clip, {.Pitch = 1.13f});
        mixer.Play(clip, {.Pitch = 0.7f, .Loop = true});
        return RenderInBlocks(mixer, Frames(0.6f), 512);
    };
    const std::vector<float> exact = mix(false);
    const std::vector<float> packed = mix(true);
    ASSERT_EQ(packed.size(), exact.size());
    float largest = 0.0f;
    for (std::size_t index = 0; index < exact.size(); ++index)
        largest = std::fmax(largest, std::fabs(packed[index] - exact[index]));
    EXPECT_GT(Peak(exact), 0.5f);
    // Packing moves a sample below full scale by at most half a step, so two voices differ by
    // about one step in all; four leaves room for reading between samples.
    EXPECT_LT(largest, 4.0f * AudioClip::PackedStep) << "no more than the rounding of a few samples";
}

TEST(Mixer, NeverLeavesFullScaleUnderManyLoudVoices) {
    Mixer mixer;
    for (int index = 0; index < 100; ++index) {
        // Even voices are constants and odd ones sines, with pans going round left, centre and
        // right. The 17 constants panned hard left at volume 3 already add up to 51 on that side,
        // far beyond full scale.
        const auto clip = index % 2 ? SineClip(100.0f + float(index) * 37.0f, 1.0f, 1.0f) : ConstantClip(1.0f, 1.0f);
        mixer.Play(clip, {.Volume = MaxVoiceVolume, .Pan = float(index % 3) - 1.0f, .Loop = true});
    }
    const std::vector<float> output = mixer.RenderSeconds(0.5f);
    EXPECT_LE(Peak(output), 1.0f);
    EXPECT_GT(Peak(output), 0.85f) << "the sum should be held near full scale, not crushed";
}

TEST(Mixer, LeavesAQuietMixUntouched) {
    Mixer mixer;
    mixer.Play(ConstantClip(0.5f, 1.0f), {.Volume = 1.5f});
    const std::vector<float> output = mixer.RenderSeconds(0.1f);
    // Read halfway through, after the start fade: 0.5 * 1.5 = 0.75, of which each side gets about
    // 0.53. Below full scale the limiting must not change the level.
    EXPECT_FLOAT_EQ(output[Frames(0.05f) * 2], 0.75f * Centre);
    EXPECT_FLOAT_EQ(output[Frames(0.05f) * 2 + 1], 0.75f * Centre);
}

// One change to a playing voice, made between two renders; each case uses only the arguments it
// needs.
struct ClickCase {
    const char* Name;
    std::function<void(Mixer&, VoiceId, BusId)> Change;
};

TEST(Mixer, StartsStopsAndChangesWithoutClicks) {
    // A constant clip has no step of its own, so the largest step is the mixer's. Cut in at once, a voice of 0.64
    // per side would step by 0.64 in one frame.
    const ClickCase cases[] = {
        {"start", [](Mixer&, VoiceId, BusId) {}},
        {"stop", [](Mixer& mixer, VoiceId voice, BusId) { mixer.Stop(voice); }},
        {"stop without fade", [](Mixer& mixer, VoiceId voice, BusId) { mixer.Stop(voice, 0.0f); }},
        {"stop its bus", [](Mixer& mixer, VoiceId, BusId bus) { mixer.StopBus(bus, 0.0f); }},
        {"stop everything", [](Mixer& mixer, VoiceId, BusId) { mixer.StopAll(); }},
        {"bus to silence at once", [](Mixer& mixer, VoiceId, BusId bus) { mixer.SetBusVolume(bus, 0.0f); }},
        {"volume jump", [](Mixer& mixer, VoiceId voice, BusId) { mixer.SetVolume(voice, MaxVoiceVolume); }},
        {"pan jump", [](Mixer& mixer, VoiceId voice, BusId) { mixer.SetPan(voice, 1.0f); }},
        {"pause", [](Mixer& mixer, VoiceId, BusId) { mixer.SetPaused(true); }},
    };
    for (const ClickCase& item : cases) {
        Mixer mixer;
        const BusId bus = mixer.AddBus(Mixer::MasterBus);
        const VoiceId voice = mixer.Play(ConstantClip(0.9f, 0.5f), {.Loop = true, .Bus = bus});
        // Lets the voice reach its full level before the change, and stays in the output so that
        // its start is judged too.
        std::vector<float> output = mixer.RenderSeconds(0.1f);
        item.Change(mixer, voice, bus);
        const std::vector<float> after = mixer.RenderSeconds(0.1f);
        // Joined before measuring, so a jump between the last frame before the change and the
        // first after it counts.
        output.insert(output.end(), after.begin(), after.end());
        for (int channel : {0, 1})
            EXPECT_LT(MaxStep(output, channel), 0.01f) << item.Name;
    }
}

TEST(Mixer, FadesOutAClipThatEndsAtFullLevel) {
    Mixer mixer;
    const VoiceId voice = mixer.Play(ConstantClip(0.9f, 0.1f));
    // The clip does not loop and stops dead at 0.1 s with about 0.64 on each side. With steps
    // under 0.01, the way down to zero takes more than 60 frames.
    const std::vector<float> output = mixer.RenderSeconds(0.2f);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_LT(MaxStep(output, 0), 0.01f);
    EXPECT_FLOAT_EQ(output[Frames(0.15f) * 2], 0.0f);
}

TEST(Mixer, StoppingABusSilencesOnlyItsOwnVoices) {
    Mixer mixer;
    const BusId stopped = mixer.AddBus(Mixer::MasterBus);
    // A child of the stopped bus: stopping the parent has to reach its voices as well.
    const BusId below = mixer.AddBus(stopped);
    const BusId kept = mixer.AddBus(Mixer::MasterBus);
    const VoiceId left = mixer.Play(ConstantClip(0.5f, 1.0f), {.Pan = -1.0f, .Bus = stopped});
    const VoiceId leftBelow = mixer.Play(ConstantClip(0.2f, 1.0f), {.Pan = -1.0f, .Bus = below});
    const VoiceId right = mixer.Play(ConstantClip(0.5f, 1.0f), {.Pan = 1.0f, .Bus = kept});
    const std::vector<float> before = mixer.RenderSeconds(0.1f);
    EXPECT_FLOAT_EQ(before.back(), 0.5f) << "right";
    // Both left voices add up, 0.5 + 0.2, which shows that the child bus is heard before the stop.
    EXPECT_NEAR(before[before.size() - 2], 0.7f, 1e-6f) << "left";

    mixer.StopBus(stopped);
    // No render lies between the stop and this check, so a voice counts as ended from the call
    // itself, not from the end of its fade.
    EXPECT_FALSE(mixer.IsPlaying(left));
    EXPECT_FALSE(mixer.IsPlaying(leftBelow));
    EXPECT_TRUE(mixer.IsPlaying(right));
    const std::vector<float> after = mixer.RenderSeconds(0.1f);
    EXPECT_NEAR(after[after.size() - 2], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(after.back(), 0.5f);
    EXPECT_EQ(mixer.PlayingCount(), 1);
}

TEST(Mixer, PitchResamplesTheClip) {
    struct PitchCase {
        float Pitch;
        float Frequency;
        float Seconds;
    };
    // A one-second 480 Hz clip at each pitch: frequency times the pitch, length divided by it.
    for (const PitchCase& item : {PitchCase{0.5f, 240.0f, 2.0f}, PitchCase{1.0f, 480.0f, 1.0f},
                                  PitchCase{1.5f, 720.0f, 1.0f / 1.5f}, PitchCase{2.0f, 960.0f, 0.5f}}) {
        Mixer mixer;
        const VoiceId voice = mixer.Play(SineClip(480.0f, 1.0f), {.Pitch = item.Pitch});
        // Stops 0.02 s short of the expected end, and the 0.04 s rendered later goes 0.02 s past
        // it. Together they pin the length to within 0.02 s.
        const std::vector<float> early = mixer.RenderSeconds(item.Seconds - 0.02f);
        EXPECT_TRUE(mixer.IsPlaying(voice)) << item.Pitch;
        // Skips the first 0.01 s. At pitch 2 the window is 0.47 s with about 451 upward crossings,
        // which gives 959.6 Hz: whole crossings are why a tolerance is needed.
        EXPECT_NEAR(test::Frequency(early, 0, Frames(0.01f), early.size() / 2), item.Frequency, 1.5f) << item.Pitch;
        mixer.RenderSeconds(0.04f);
        EXPECT_FALSE(mixer.IsPlaying(voice)) << item.Pitch;
    }
}

TEST(Mixer, LoopsUntilStopped) {
    Mixer mixer;
    // A quarter second holds 120 whole cycles, so the clip's end runs on into its start and any
    // step at the seam is the mixer's.
    const VoiceId voice = mixer.Play(SineClip(480.0f, 0.25f), {.Loop = true});
    const std::vector<float> output = mixer.RenderSeconds(1.0f);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    EXPECT_NEAR(test::Frequency(output, 0, 0, output.size() / 2), 480.0f, 1.5f);
    // The steepest a sine gets is its amplitude times 2 pi times frequency over sample rate; at 48
    // kHz that is about 0.022 here. A click at the loop's seam would exceed it.
    EXPECT_LT(MaxStep(output, 0), 0.5f * Centre * 2.0f * 3.1416f * 480.0f / OutputSampleRate + 1e-3f);
    mixer.Stop(voice);
    // Gives the default fade time to finish before the voice is checked.
    mixer.RenderSeconds(0.02f);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_EQ(mixer.PlayingCount(), 0);
}

TEST(Mixer, StartsADelayedVoiceOnItsFrame) {
    Mixer mixer;
    const VoiceId voice = mixer.Play(ConstantClip(0.5f, 0.1f), {.Delay = 0.1f});
    // A voice still waiting out its delay already counts as playing.
    EXPECT_TRUE(mixer.IsPlaying(voice));
    const std::vector<float> output = mixer.RenderSeconds(0.3f);
    const std::size_t start = Frames(0.1f);
    EXPECT_EQ(output[(start - 1) * 2], 0.0f);
    // The first frame must already be above zero, so the start fade may not open with a silent
    // frame.
    EXPECT_GT(output[start * 2], 0.0f);
    EXPECT_FLOAT_EQ(output[(start + Frames(0.05f)) * 2], 0.5f * Centre);
    EXPECT_FALSE(mixer.IsPlaying(voice));
}

TEST(Mixer, PlacesVoicesAroundTheListener) {
    struct PlaceCase {
        const char* Name;
        VoicePlacement Placement;
        float Left;
        float Right;
    };
    // Pan runs from -1 to 1 over a quarter circle, so the angle is (pan + 1) * 45 degrees: 81
    // degrees here, leaving about 0.16 on the left and 0.99 on the right before distance.
    const float sideAngle = 1.8f * 0.25f * 3.14159265f; // pan 0.8 for a voice straight to the right
    // The default falloff is minimum over distance, with the distance held between minimum and
    // maximum: 1 / 4 = 0.25, and 400 counts as 100, giving 0.01. The straight fade goes from 1 at
    // the minimum to 0 at the maximum: (110 - 60) / (110 - 10) = 0.5.
    const PlaceCase cases[] = {
        {"within the minimum distance", {{0.0f, 0.0f, 0.5f}, 1.0f, 100.0f}, Centre, Centre},
        {"ahead at four times it", {{0.0f, 0.0f, 4.0f}, 1.0f, 100.0f}, 0.25f * Centre, 0.25f * Centre},
        {"beyond the maximum", {{0.0f, 0.0f, 400.0f}, 1.0f, 100.0f}, 0.01f * Centre, 0.01f * Centre},
        {"to the right", {{4.0f, 0.0f, 0.0f}, 1.0f, 100.0f}, 0.25f * std::cos(sideAngle), 0.25f * std::sin(sideAngle)},
        {"to the left", {{-4.0f, 0.0f, 0.0f}, 1.0f, 100.0f}, 0.25f * std::sin(sideAngle), 0.25f * std::cos(sideAngle)},
        {"halfway out on a straight fade",
         {{0.0f, 0.0f, 60.0f}, 10.0f, 110.0f, Rolloff::Linear},
         0.5f * Centre,
         0.5f * Centre},
        {"past the end of a straight fade", {{0.0f, 0.0f, 120.0f}, 10.0f, 110.0f, Rolloff::Linear}, 0.0f, 0.0f},
    };
    for (const PlaceCase& item : cases) {
        Mixer mixer;
        // Listener at (10, 0, 10) looking down +z, so its right is +x.
        VoicePlacement placement = item.Placement;
        // Moves the voice by the listener's own offset, so the distances in the table hold only if
        // the mixer measures from the listener and not from the origin.
        placement.Position += glm::vec3(10.0f, 0.0f, 10.0f);
        mixer.SetListener({10.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
        mixer.Play(ConstantClip(1.0f, 1.0f), {.Loop = true, .Placement = placement});
        const std::vector<float> output = mixer.RenderSeconds(0.1f);
        EXPECT_NEAR(output[output.size() - 2], item.Left, 1e-5f) << item.Name;
        EXPECT_NEAR(output.back(), item.Right, 1e-5f) << item.Name;
    }
}

TEST(Mixer, FollowsAMovingListenerAndVoice) {
    Mixer mixer;
    mixer.SetListener({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
    const VoiceId voice =
        mixer.Play(ConstantClip(1.0f, 1.0f), {.Loop = true, .Placement = VoicePlacement{{0.0f, 0.0f, 2.0f}, 1.0f}});
    mixer.RenderSeconds(0.05f);
    // From 2 to 8 units with a minimum of 1, so the gain goes from 1/2 to 1/8.
    mixer.SetPosition(voice, {0.0f, 0.0f, 8.0f});
    std::vector<float> output = mixer.RenderSeconds(0.1f);
    EXPECT_NEAR(output.back(), 0.125f * Centre, 1e-5f);
    // Turned to face +x, the voice at +z is now on the left.
    mixer.SetListener({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    output = mixer.RenderSeconds(0.1f);
    // Straight to the left the pan is -0.8, where the left side is about 6.3 times the right, so a
    // factor of four holds with room.
    EXPECT_GT(output[output.size() - 2], 4.0f * output.back());
}

TEST(Mixer, PauseHoldsEveryVoiceWhereItIs) {
    Mixer mixer;
    const VoiceId voice = mixer.Play(ConstantClip(0.5f, 0.2f));
    const VoiceId delayed = mixer.Play(ConstantClip(0.5f, 0.2f), {.Delay = 0.15f});
    // Pauses with the first voice halfway through its 0.2 s and 0.05 s of the other's delay still
    // to run.
    mixer.RenderSeconds(0.1f);
    mixer.SetPaused(true);
    const std::vector<float> held = mixer.RenderSeconds(1.0f);
    // Leaves out the first 0.02 s, where the pause fades the mix down; after that it must be
    // exactly zero.
    EXPECT_EQ(Peak(std::span(held).subspan(Frames(0.02f) * 2)), 0.0f);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    EXPECT_TRUE(mixer.IsPlaying(delayed));

    mixer.SetPaused(false);
    // Reaches 0.17 s of unpaused time: the first voice has 0.03 s left and the delayed one started
    // 0.02 s ago, so both sound at full level.
    const std::vector<float> resumed = mixer.RenderSeconds(0.07f);
    EXPECT_FLOAT_EQ(resumed.back(), 2.0f * 0.5f * Centre) << "the delayed voice has started as well";
    // Now at 0.21 s, past the first voice's end at 0.2 s but well before the delayed one's at 0.35
    // s. Had the pause used up time, both would be over.
    mixer.RenderSeconds(0.04f);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_TRUE(mixer.IsPlaying(delayed));
}

TEST(Mixer, TakesVolumesUpToThree) {
    for (float asked : {0.5f, 2.0f, 3.0f, 7.0f}) {
        Mixer mixer;
        const BusId bus = mixer.AddBus(Mixer::MasterBus, asked);
        EXPECT_FLOAT_EQ(mixer.BusVolume(bus), std::min(asked, 3.0f));
        // Not played on the bus above, so the asked volume enters the output once. The quiet clip
        // keeps even volume 3 below full scale, at about 0.21 a side.
        mixer.Play(ConstantClip(0.1f, 1.0f), {.Volume = asked});
        const std::vector<float> output = mixer.RenderSeconds(0.05f);
        EXPECT_FLOAT_EQ(output.back(), 0.1f * std::min(asked, 3.0f) * Centre) << asked;
    }
}

TEST(Mixer, FadesABusInAStraightLine) {
    Mixer mixer;
    const BusId bus = mixer.AddBus(Mixer::MasterBus, 1.0f);
    // Panned hard right, so the right channel reads 0.8 times the bus volume with no centre share
    // to work out.
    mixer.Play(ConstantClip(0.8f, 2.0f), {.Pan = 1.0f, .Bus = bus});
    mixer.RenderSeconds(0.1f);
    mixer.SetBusVolume(bus, 0.0f, 1.0f);
    // Reports the volume the fade is heading for, before any of the fade has been rendered.
    EXPECT_FLOAT_EQ(mixer.BusVolume(bus), 0.0f);
    const std::vector<float> output = mixer.RenderSeconds(1.2f);
    // A quarter of the way down, 0.8 * 0.75 = 0.6, and halfway 0.4; a curved fade would miss one
    // of them.
    EXPECT_NEAR(output[Frames(0.25f) * 2 + 1], 0.6f, 1e-3f);
    EXPECT_NEAR(output[Frames(0.5f) * 2 + 1], 0.4f, 1e-3f);
    EXPECT_EQ(output.back(), 0.0f);
}

} // namespace
} // namespace engine
