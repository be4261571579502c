/*
 * Checks the markers that float over the cars with a YOU label, an emoji or style points. The
 * fixture makes two inactive cars, puts them into the race controller and lets it hand them to the
 * HUD's two markers. Tests then set car fields such as hit times, drift speed or finish times, run
 * the marker by frames or by calling its condition check, and compare the sprite name it shows. A
 * marker that is already showing something is cleared first, so that the next choice is a new one.
 */
#include "raceui/RaceScreensFixture.h"

#include "core/Game.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Time.h"
#include "meta/PopupDebugs.h"
#include "model/Card.h"
#include "race/car/Car.h"
#include "raceui/EmotionMarker.h"
#include "ui/SpriteSet.h"

#include <memory>
#include <string>

using Mode = LoadingUI::GameMode;

namespace {

class EmotionMarkers : public testsupport::RaceScreensFixture {
protected:
    EmotionMarkers() {
        Game::emojis = {world.Get<engine::Assets>()->Load<SpriteSet>("settings/art/Emoji/Classic")};
        player = MakeCar("PlayerCar", 0, {0, 0, 0});
        opponent = MakeCar("OpponentCar", 1, {0, 0, 60});
        race->playerCar = engine::Ref<Car>(player);
        race->opponentCar = engine::Ref<Car>(opponent);
        // Both cars have to be in the controller by now, because this call passes them on to the
        // markers.
        race->AssignEmotionMarkers();
        mine = hud->emotionMarkers.at(0).Get();
        theirs = hud->emotionMarkers.at(1).Get();
    }
    // The emoji list and the HUD switch are static, so they are put back here and a test that
    // changes them does not affect the next.
    ~EmotionMarkers() override {
        Game::emojis.clear();
        PopupDebugs::DrivingUIShown = true;
    }

    /// A started car with a card, switched off so that only the fields set here count.
    Car* MakeCar(const char* name, int32_t slot, glm::vec3 at) {
        engine::Object* object = world.CreateObject(name);
        object->SetActive(false);
        object->SetWorldPosition(at);
        Car* car = object->AddComponent<Car>();
        car->idx = slot;
        car->started = true;
        car->SetAssignedTo(std::make_shared<Card>(schema::MetaGame::ROOKIE, *Game::metaGame));
        return car;
    }

    // The name of the visible sprite, or an empty string when nothing is showing or the icon is
    // missing or disabled. Sprite names match the emotion names, which is what the tests compare.
    static std::string Shown(const EmotionMarker& marker) {
        if (marker.showing <= 0 || !marker.Icon || !marker.Icon->Enabled()) return "";
        return marker.Icon->Sprite.Name();
    }

    Car* player = nullptr;
    Car* opponent = nullptr;
    EmotionMarker* mine = nullptr;
    EmotionMarker* theirs = nullptr;
};

TEST_F(EmotionMarkers, EachMarkerFollowsItsOwnCarAndTheOpponentsOnlyWhenThereIsOne) {
    EXPECT_EQ(mine->thisCar.Get(), player);
    EXPECT_EQ(mine->otherCar.Get(), opponent);
    EXPECT_EQ(theirs->thisCar.Get(), opponent);
    EXPECT_EQ(theirs->otherCar.Get(), player);
    EXPECT_TRUE(mine->GetObject().ActiveSelf());

    race->opponentCar = {};
    // The opponent's marker is emptied and switched off by hand, so that assigning again without
    // an opponent would be noticed if it turned the marker back on.
    theirs->thisCar = {};
    theirs->GetObject().SetActive(false);
    race->AssignEmotionMarkers();
    EXPECT_EQ(mine->thisCar.Get(), player);
    EXPECT_FALSE(mine->otherCar);
    EXPECT_FALSE(theirs->thisCar) << "no opponent: its marker stays idle";
    EXPECT_FALSE(theirs->GetObject().ActiveSelf());
}

TEST_F(EmotionMarkers, YouFloatsOverThePlayersCarBeforeTheStartAndComesBackAfterAPause) {
    player->started = false;
    opponent->started = false;
    // A value of zero or less counts as nothing showing, which lets the next frame choose afresh.
    mine->showing = -1;
    theirs->showing = -1;
    Step();
    EXPECT_EQ(Shown(*mine), "DEFAULT");
    ASSERT_TRUE(mine->Text);
    EXPECT_TRUE(mine->Text->Enabled());
    // Without a loaded localization the key itself is the expected text.
    EXPECT_EQ(mine->Text->Content, Game::localization ? Game::localization->Get("YOU") : "YOU");
    EXPECT_EQ(Shown(*theirs), "") << "the opponent's marker never says YOU";

    StepSeconds(3.2f);
    EXPECT_EQ(Shown(*mine), "") << "hidden after its three seconds";
    EXPECT_FLOAT_EQ(mine->YouMarkerAlphaInternal, 0.0f);
    // 4.2 seconds have now passed: three shown, one paused, and a little more for the label to
    // come back.
    StepSeconds(1.0f);
    EXPECT_EQ(Shown(*mine), "DEFAULT") << "shown again after the one-second pause";
}

TEST_F(EmotionMarkers, TheReactionTablePicksTheLastRowThatHolds) {
    // One situation and the emoji it must lead to. The setup gets the current game time, so hits
    // can be placed a fraction of a second in the past; its lambdas capture nothing and so fit a
    // plain function pointer.
    struct Case {
        const char* what;
        void (*setUp)(Car& self, Car& other, float now);
        const char* expected; ///< "" for no reaction.
    };
    const Case cases[] = {
        {"nothing going on", [](Car&, Car&, float) {}, ""},
        {"stuck on a slow surface", [](Car& self, Car&, float) { self.EnvSlowdownTime = 3.5f; }, "TEARS"},
        {"slow surface and rammed from behind: the later row wins",
         [](Car& self, Car&, float now) {
             // Both conditions hold here. The slow surface alone gives TEARS in the row above, so
             // ANGRY shows that a later match replaces an earlier one.
             self.EnvSlowdownTime = 3.5f;
             self.LastHitToBackTime = now - 0.2f;
         },
         "ANGRY"},
        {"the opponent crashed nearby", [](Car&, Car& other, float now) { other.LastHitTime = now - 0.5f; }, "DISDAIN"},
        {"the opponent leads by two and a half seconds", [](Car&, Car& other, float) { other.LeadingTime = 2.5f; },
         "SHAME"},
        {"lost by 0.15 s",
         [](Car& self, Car& other, float) {
             self.finished = 2;
             other.finished = 1;
             self.RaceEndTime = 40.15f;
             other.RaceEndTime = 40.0f;
         },
         "DESPAIR"},
        {"lost by exactly 0.2 s",
         [](Car& self, Car& other, float) {
             self.finished = 2;
             other.finished = 1;
             // The limit itself is outside: a gap of 0.15 s gives DESPAIR, while this one gives
             // nothing. In float arithmetic the difference comes out slightly above 0.2.
             self.RaceEndTime = 20.2f;
             other.RaceEndTime = 20.0f;
         },
         ""},
        {"breathing the opponent's smoke", [](Car&, Car& other, float) { other.InSmokeTime = 6; }, "DISDAIN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets new cars, so a hit time or finish place from one row cannot trigger a
        // reaction in the next.
        Car* self = MakeCar("Self", 0, {0, 0, 0});
        Car* other = MakeCar("Other", 1, {0, 0, 30});
        self->RaceStartTime = engine::Time::GameTime() - 10;
        c.setUp(*self, *other, engine::Time::GameTime());
        // The player's marker is pointed at the new pair, and its condition check is then called
        // directly, without a frame in between.
        mine->SetCars(engine::Ref<Car>(self), engine::Ref<Car>(other));
        mine->showing = -1;
        mine->TestConditions();
        EXPECT_EQ(Shown(*mine), c.expected);
    }
}

TEST_F(EmotionMarkers, NiceDriftsInQuickSuccessionTurnFromCoolToHappy) {
    player->CorrectDriftTime = 1.5f;
    player->StartDriftVelocity = 10;
    player->body = engine::Ref<engine::Rigidbody>(player->GetObject().AddComponent<engine::Rigidbody>());
    player->body->SetVelocity({0, 0, 9}); // Kept 90 % of the speed it drifted in with.
    player->LeadingTime = 1;
    mine->SetEnabled(false); // Tested by hand at the moments below, not each frame.
    // Seconds to wait before each check. The car's drift fields stay the same, so only these gaps
    // change the result: the third drift in a row turns HAPPY, and 3.1 s breaks the series and
    // starts again at COOL.
    const float gaps[] = {0, 1, 1, 3.1f};
    const char* expected[] = {"COOL", "COOL", "HAPPY", "COOL"};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        StepSeconds(gaps[i]);
        mine->showing = -1;
        mine->TestConditions();
        EXPECT_EQ(Shown(*mine), expected[i]);
    }
    EXPECT_EQ(mine->LastNiceDriftCount, 1) << "a drift over three seconds after the last one starts a new series";
}

TEST_F(EmotionMarkers, ChallengesShowStylePointsButNeverAnEmoji) {
    LoadingUI::Mode = Mode::CHALLENGE;
    player->started = false;
    // Outside a challenge this would bring up TEARS, and the car that has not started would get
    // its YOU label. In a challenge neither may appear, nor the emotion set directly below.
    player->EnvSlowdownTime = 5;
    mine->showing = -1;
    mine->TestConditions();
    mine->SetEmotion(Emotion::COOL, "", 1.5f, true);
    EXPECT_EQ(Shown(*mine), "");
    EXPECT_FLOAT_EQ(mine->YouMarkerAlphaInternal, 0.0f);

    // The first argument is the score to print and the second picks the background from the
    // marker's list.
    mine->SetStylePoint(120, 0);
    ASSERT_TRUE(mine->StylePoints && mine->StylePointsText);
    EXPECT_TRUE(mine->StylePoints->GetObject().ActiveSelf());
    EXPECT_EQ(mine->StylePointsText->Content, "120");
    EXPECT_EQ(mine->StylePoints->Sprite.Name(), mine->StyleBGs.at(0).Name());
    // A score of -1 prints the failed-drift message instead of a number, here on the background at
    // index 2.
    mine->SetStylePoint(-1, 2);
    EXPECT_EQ(mine->StylePointsText->Content,
              Game::localization ? Game::localization->Get("CHALLENGEDRIFTFAILED") : "CHALLENGEDRIFTFAILED");
    EXPECT_EQ(mine->StylePoints->Sprite.Name(), mine->StyleBGs.at(2).Name());
    EXPECT_FALSE(mine->Icon->GetObject().ActiveSelf()) << "the badge takes the emoji's place";
}

TEST_F(EmotionMarkers, WithTheDrivingHUDSwitchedOffTheArrowShowsOnlyWithAReaction) {
    PopupDebugs::DrivingUIShown = false;
    // Full alpha would normally show the arrow, so the zero read below comes from the HUD being
    // switched off.
    mine->YouMarkerAlpha = 1;
    mine->showing = -2;
    Step();
    ASSERT_TRUE(mine->Arrow);
    EXPECT_FLOAT_EQ(mine->Arrow->Color.a, 0.0f);
    // A reaction brings the arrow back to full even though the HUD is still off.
    mine->SetEmotion(Emotion::KISS, "", 1.5f, false);
    Step();
    EXPECT_FLOAT_EQ(mine->Arrow->Color.a, 1.0f);
}

} // namespace
