/*
 * Takes a car from crossing the line to a reported result. Car::SetFinished fixes the place and
 * race time, then starts a routine on Game that brings up the result screen, stops the recorders
 * and hands the run of car 0 to the league and race pair uploads, and after them to the challenge
 * being raced. LoadingUI's mode and submode decide which of these deliveries applies. They read
 * the time from RaceStartTime and RaceEndTime and the run from the car's recorders, so both must
 * be settled first. FinishCompleted is cleared when the finish begins and set when the routine
 * ends with the car still there. Test races driven without a profile are kept locally by a
 * separate routine.
 */
#include "race/car/Car.h"

#include "core/DeveloperTools.h"
#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "model/ChallengeConfig.h"
#include "model/ChallengeData.h"
#include "model/DailyChallengeData.h"
#include "model/IndividualChallengeData.h"
#include "model/IndividualConfig.h"
#include "model/MapChallenge.h"
#include "net/CloudKit.h"
#include "net/GameMessage.h"
#include "net/GameNetwork.h"
#include "net/wire/ChallengeMessages.h"
#include "profile/GamePlayer.h"
#include "profile/LowImportantData.h"
#include "profile/ProfileCardOwner.h"
#include "race/ZoneRace.h"
#include "race/car/Autodrive.h"
#include "race/finish/FinishRules.h"
#include "race/replay/CarRecord.h"
#include "race/replay/CarRecordSave.h"
#include "race/replay/CarRecorder.h"
#include "race/track/Track.h"
#include "raceui/CoreResultUI.h"
#include "raceui/RaceRecordingUI.h"
#include "render/CameraEffects.h"
#include "social/ChallengePageUI.h"
#include "social/MapChallengeUI.h"

#include <boost/describe/enum_to_string.hpp>

namespace {

using Mode = LoadingUI::GameMode;
using Submode = LoadingUI::GameSubmode;

/// Seconds the routine gives the result screen to come up, before and after it takes the car.
constexpr float ResultScreenWait = 1.0f;
/// Seconds after the finish at which a test race is kept: the car has rolled over the line by then.
constexpr float TestRaceKeepDelay = 1.0f;
/// Seconds between the league deliveries and the challenge result.
constexpr float ChallengeResultWait = 0.3f;

// False both when the screen has already finished and when there is no screen at all, so a missing
// screen ends the waits at once instead of using up their time.
bool ResultScreenWaits() {
    const CoreResultUI* screen = ui::Singleton<CoreResultUI>::Instance().Get();
    return screen && !screen->FinishedResultScreen;
}

// The seconds are an upper limit on game time: the condition is tested again each frame, and if it
// fails on the first test the routine goes on without giving up a frame.
engine::Routine WaitForResultScreen(float seconds) {
    const float startTime = engine::Time::GameTime();
    while (engine::Time::GameTime() - startTime < seconds && ResultScreenWaits())
        co_await engine::NextFrame{};
}

// Meaningful only once SetFinished has set RaceEndTime. It includes the tie-break added there, so
// uploads, challenge results and logs agree on the same time.
float RaceTime(const Car& car) {
    return car.RaceEndTime - car.RaceStartTime;
}

// Without a loaded profile there is no owner to look the card up for, so the result is default
// data. Callers can rely on a non-null pointer.
std::shared_ptr<UserAdditionalData> AppearanceOf(const Card& card) {
    if (Game::gamePlayer)
        return std::make_shared<UserAdditionalData>(card.GetAdditionalData(ProfileCardOwner(Game::gamePlayer)));
    return std::make_shared<UserAdditionalData>();
}

std::vector<uint8_t> ReplayBytes(const CarRecorder& recorder) {
    return recorder.GetRecord().Encode();
}

// A first draw below PercentReachingSlotZero leaves slots from 0 upward open to the second draw;
// any other draw raises its lower bound to LowestRandomSlot. The low slots are therefore hit less
// often than an even draw would hit them.
int32_t DrawUploadSlot() {
    const int32_t chance = Game::RandomRange(0, 100);
    const int32_t lowest = chance > FinishRules::PercentReachingSlotZero - 1 ? FinishRules::LowestRandomSlot : 0;
    return Game::RandomRange(lowest, GamePlayer::ReplaySlots);
}

// Builds the record with slot 0; callers that need another slot, race or version overwrite the
// field before sending. The recorder is not checked here, so callers must have seen hasRecord
// first. A car without a card is written as a level 0 ROOKIE with default appearance.
CarRecordSave OwnRun(const Car& car, const CarRecorder& recorder, const GamePlayer& profile) {
    std::shared_ptr<Card> card = car.AssignedTo();
    return CarRecordSave(car.league, car.race, car.side, 0, RaceTime(car), recorder.recordedLenght,
                         card ? card->type : schema::MetaGame::ROOKIE, profile.Name, profile.Plate,
                         card ? card->level : 0, profile.CloudKitID,
                         card ? AppearanceOf(*card) : std::make_shared<UserAdditionalData>(), ReplayBytes(recorder));
}

/// The league run goes to the servers by the remote chance; the profile is saved after every valid run.
engine::Routine UploadLeagueRun(engine::Ref<Car> car) {
    CarRecorder* recorder = car ? car->recorder.Get() : nullptr;
    if (!recorder) co_return;
    // Leaving here also skips the profile save at the end of the routine, not just the upload.
    if (recorder->Invalid || !recorder->hasRecord) {
        engine::Log::Info("race", "{} 0",
                          recorder->Invalid ? "Not uploading replay because it was marked invalid"
                                            : "Not uploading replay because does not have replay ");
        co_return;
    }
    // Held for the frame the save waits: a reload may replace the live profile meanwhile.
    const std::shared_ptr<GamePlayer> profile = Game::gamePlayer;
    if (!profile || LoadingUI::Mode != Mode::NORMAL) co_return;

    // Stays empty when the track carries no upload information. UploadSlot then gets a null
    // pointer and has only the random slot, the race time and the version to decide by.
    std::optional<FinishRules::UploadHints> hints;
    if (const Track* track = car->track.Get(); track && track->UploadInfo)
        hints = FinishRules::UploadHints{track->UploadInfo->bestTime, track->UploadInfo->bestTimeVersion,
                                         track->UploadInfo->preferredUploadSlot};
    const int32_t slot =
        FinishRules::UploadSlot(DrawUploadSlot(), RaceTime(*car), hints ? &*hints : nullptr, GamePlayer::Version);

    // The chance is a share from 0 to 1: at 0.25 about one run in four is sent, and at 1 every run
    // is, because the draw does not exceed 1.
    if (Game::RandomRange(0.0f, 1.0f) <= Game::CloudRaceUploadChance) {
        engine::Log::Info("race", "Trying to upload replay {} {}", slot, car->idx);
        // The finish must complete whatever the upload meets: the result screen waits for it.
        try {
            CarRecordSave record = OwnRun(*car, *recorder, *profile);
            // Must come before the two calls below, so that the local copy and the one sent carry
            // the chosen slot rather than OwnRun's 0.
            record.slot = slot;
            record.SaveLocal();
            record.PushToCloud();
        } catch (const std::exception& error) {
            engine::Log::Error("race", "League replay not uploaded: {}", error.what());
        }
    }
    // The car and its recorder may be gone when the routine resumes, so nothing after this point
    // touches them; only the held profile is used.
    co_await engine::NextFrame{};
    // Kept apart from the upload's try block, so a failed upload still leaves the profile saved.
    try {
        profile->Save(true);
    } catch (const std::exception& error) {
        engine::Log::Error("race", "Profile not saved after the race: {}", error.what());
    }
}

/// The opponent's run as it was actually played: the replayed car recorded by its second recorder.
CarRecordSave OpponentRunAsPlayed(const Car& car, const Car& other) {
    // Mixes two recorders on purpose: the time comes from the replay the opponent was driving, the
    // length and the movement from the recording made during this race. Both must be non-null,
    // which UploadRacePair checks before calling. The side is the opposite of the player's, and
    // name, plate and ID are left empty.
    std::shared_ptr<Card> card = other.AssignedTo();
    const CarRecorder& asPlayed = *other.opponentRecorder;
    return CarRecordSave(car.league, car.race, car.side == 0 ? 1 : 0, 0, other.recorder->RecordResultTime,
                         asPlayed.recordedLenght, card ? card->type : schema::MetaGame::ROOKIE, std::string(),
                         std::string(), card ? card->level : 0, std::string(),
                         card ? AppearanceOf(*card) : std::make_shared<UserAdditionalData>(), ReplayBytes(asPlayed));
}

// With no stored data the value 0 is decoded instead, and a value that does not decode to a date
// falls back to a default Date, so the rule is given a number in every case.
double MinutesSinceLastRacePair() {
    const int64_t last = Game::lowImportantData ? Game::lowImportantData->LastRacePair : 0;
    const engine::Date lastPair = engine::Date::FromBinary(last).value_or(engine::Date());
    return (GamePlayer::Now(true) - lastPair).TotalMinutes();
}

/// A close league race between different cars goes to the replay viewer's collection on the servers.
void UploadRacePair(const Car& car) {
    const CarRecorder* recorder = car.recorder.Get();
    GamePlayer* profile = Game::gamePlayer.get();
    const Car* other = car.OtherCar.Get();
    if (!recorder || !recorder->hasRecord || !profile || LoadingUI::Mode != Mode::NORMAL) return;
    // The opponent needs both recorders: one supplies its recorded time, the other the run as
    // played here.
    if (!other || !other->recorder || !other->opponentRecorder) return;
    try {
        std::shared_ptr<Card> own = car.AssignedTo();
        std::shared_ptr<Card> theirs = other->AssignedTo();
        FinishRules::RacePairFacts facts;
        facts.league = int32_t(profile->League());
        facts.overtakes = car.Overtakes;
        // If either car has no card the types count as different, so a missing card does not by
        // itself mark the pair as equal cars.
        facts.sameCarType = own && theirs && own->type == theirs->type;
        facts.raceTime = RaceTime(car);
        facts.opponentRecordedTime = other->recorder->RecordResultTime;
        facts.minutesSinceLastPair = MinutesSinceLastRacePair();
        const bool eligible = FinishRules::IsRacePair(facts, Game::RacePairLeague, Game::RacePairMinOvertakes,
                                                      Game::RacePairDelayMinutes);
        // Debug builds upload every pair, so that the viewer has something to show.
        if (!eligible && !Game::isDebugBuild()) return;
        engine::Log::Info("race", "Upload Race Pair");
        RaceRecordingUI::UploadRacePair(OwnRun(car, *recorder, *profile), OpponentRunAsPlayed(car, *other),
                                        recorder->EncodeControls());
        // The time is stamped only after the upload call has returned. If that call throws, the
        // old stamp stays and the next race is still measured from the earlier pair. Pairs sent
        // only because of a debug build move the stamp too.
        if (Game::lowImportantData) {
            Game::lowImportantData->LastRacePair = GamePlayer::Now(true).ToBinary();
            Game::lowImportantData->Save();
        }
    } catch (const std::exception& error) {
        engine::Log::Error("race", "Race pair not uploaded: {}", error.what());
    }
}

/// Applies a new duel result when it beats the stored one (lower is better; 0 means none yet).
/// The duel's run goes to the servers with its replay, the other side's ghost; the best of the player's runs is
/// the one kept.
void PushDuelRun(const Car& car, float result) {
    CloudKit* bridge = CloudKit::Instance().Get();
    if (!bridge) return;
    const CarRecorder* recorder = car.recorder.Get();
    // Without a usable recording the result is still pushed, with length 0 and no replay bytes.
    const bool recorded = recorder && !recorder->Invalid && recorder->hasRecord;
    std::shared_ptr<Card> card = car.AssignedTo();
    engine::Routine push =
        bridge->ChallengePushResult(result, recorded ? recorder->recordedLenght : 0.0f,
                                    card ? AppearanceOf(*card) : std::make_shared<UserAdditionalData>(),
                                    recorded ? ReplayBytes(*recorder) : std::vector<uint8_t>{});
    // Steps the routine to its end inside this call, without frames in between, so the car and
    // recorder it was built from cannot disappear halfway.
    while (push.Step()) {
    }
}

void DeliverDuelResult(float newResult) {
    GamePlayer* profile = Game::gamePlayer.get();
    const int32_t index = ChallengePageUI::CurrentViewID;
    // The index comes from the challenge page and the list may have changed during the race, so
    // the range and the entry itself are both tested before use.
    if (!profile || index < 0 || size_t(index) >= profile->CurrentChallenge.size() ||
        !profile->CurrentChallenge[size_t(index)]) {
        engine::Log::Warning("race", "The duel raced is gone; its result is not delivered");
        return;
    }
    std::shared_ptr<ChallengeDuelData> own = profile->CurrentChallenge[size_t(index)]->MyDuelDataNew();
    if (!own) {
        engine::Log::Warning("race", "The duel has no entry of the player any more; its result is not delivered");
        return;
    }
    // Keeps the lower value: with 62.0 stored, 61.5 replaces it and 62.5 is dropped. Negated style
    // points work the same way: with -300 stored, -350 replaces it and -250 does not. This return
    // affects only the local entry; the caller pushes the run either way.
    if (own->Result != 0 && own->Result <= newResult) return;
    own->Result = newResult;
    profile->NotifyChanged();
}

void DeliverSoloStep(float score) {
    GamePlayer* profile = Game::gamePlayer.get();
    const int32_t index = ChallengePageUI::CurrentViewID;
    if (!profile || index < 0 || size_t(index) >= profile->CurrentIndividualChallenge.size() ||
        !profile->CurrentIndividualChallenge[size_t(index)]) {
        engine::Log::Warning("race", "The solo challenge raced is gone; its step is not counted");
        return;
    }
    IndividualChallengeData& challenge = *profile->CurrentIndividualChallenge[size_t(index)];
    std::shared_ptr<ICStep> step = challenge.currentStep();
    if (!step) {
        engine::Log::Warning("race", "The solo challenge has no step left; the run is not counted");
        return;
    }
    // A failed step is what ends the challenge here; a passed one leaves finished false. The test
    // uses the raw score, while the list below stores the value SoloScore makes of it.
    challenge.finished = FinishRules::SoloStepFailed(score, step->requirement);
    challenge.scores.push_back(float(FinishRules::SoloScore(score)));
    profile->NotifyChanged();
}

/// A finished map race goes to the servers with its run: they decide whether it takes the node.
void DeliverMapRun(const Car& car) {
    // Holding the shared pointer keeps the profile, and with it the list the map reference points
    // into, alive until the record is sent.
    const std::shared_ptr<GamePlayer> profile = Game::gamePlayer;
    const CarRecorder* recorder = car.recorder.Get();
    if (!profile || profile->CurrentMapChallenges.empty() || !profile->CurrentMapChallenges.front()) return;
    const MapChallenge& map = *profile->CurrentMapChallenges.front();
    // MyRace counts from 1 and the record's race from 0, so node 3 is sent as race 2. A value
    // below 1 would give a negative race and is turned away here.
    if (!recorder || recorder->Invalid || !recorder->hasRecord || map.MyRace < 1) {
        engine::Log::Warning("race", "The map race has no run to send");
        return;
    }
    CarRecordSave record = OwnRun(car, *recorder, *profile);
    // For a map race the slot field carries the player's ID on the map instead of an upload slot.
    record.slot = map.MyID();
    record.race = map.MyRace - 1;
    record.version = std::string(GamePlayer::Version);
    engine::Log::Info("race", "Sending the map race on node {}: {}", map.MyRace, record.time);
    MapChallengeUI::UploadReplay(record);
}

/// A daily run goes to the servers with its replay when it beats the player's time on the board, or there is none
/// yet; the servers' answer brings the board's time back into the daily record.
void PushDailyRun(const Car& car) {
    const std::shared_ptr<GamePlayer> profile = Game::gamePlayer;
    const std::shared_ptr<DailyChallengeConfig>& daily = Game::settings().DailyChallenge;
    if (!profile || !daily || profile->CurrentDailyChallenges.empty() || !profile->CurrentDailyChallenges.front()) {
        engine::Log::Warning("race", "The daily challenge raced is gone; its result is not pushed");
        return;
    }
    const float time = RaceTime(car);
    const float best = profile->CurrentDailyChallenges.front()->myResult;
    // A best of 0 means no time yet, so any run goes through. Otherwise the run must be strictly
    // faster: with 58.2 on the board, another 58.2 is not sent.
    if (best > 0 && time >= best) return;
    const CarRecorder* recorder = car.recorder.Get();
    const bool recorded = recorder && !recorder->Invalid && recorder->hasRecord;
    const std::shared_ptr<Card> card = car.AssignedTo();
    // The message needs the card's type and appearance, so a run without a card is dropped,
    // whereas one without a recording is still sent with an empty replay.
    if (!card) return;
    ui::Singleton<GameNetwork>::DoIfNotNull([&](GameNetwork& network) {
        engine::Log::Info("race", "Pushing challenge result {}", daily->Name);
        auto request = std::make_shared<GameMessage>(GameMessage::Type::ChallengeRace, nullptr, true,
                                                     GameMessage::TransportMode::Any);
        GameMessage::ChallengeRace(*request, std::string(GamePlayer::Version), daily->Name,
                                   wire::ChallengeRace::DailyStatus, 0, profile->Name, profile->Plate,
                                   AppearanceOf(*card), time, recorded ? recorder->recordedLenght : 0.0f, card->type,
                                   recorded ? ReplayBytes(*recorder) : std::vector<uint8_t>{});
        network.SendMessage(request, false);
    });
}

// Each submode has its own route, and those not listed fall to the solo step. A new submode that
// is not a solo challenge needs its own case, or its score would be added to whichever solo
// challenge the page index points at.
void DeliverChallengeResult(const Car& car) {
    if (LoadingUI::Mode != Mode::CHALLENGE) return;
    switch (LoadingUI::SubMode) {
    case Submode::VSCHALLENGE: {
        // A style duel ranks by its points, negated so that lower is better as for times.
        const float result = ChallengeData::IsCurrentStyleType() ? -car.IndividualChallengeScore() : RaceTime(car);
        DeliverDuelResult(result);
        PushDuelRun(car, result);
        return;
    }
    case Submode::DAILYCHALLENGE:
        PushDailyRun(car);
        return;
    case Submode::MAPCHALLENGE:
        DeliverMapRun(car);
        return;
    case Submode::DEADLINE:
        // A Deadline run is scored by its donuts and time, not per car.
        return;
    default:
        DeliverSoloStep(car.IndividualChallengeScore());
        return;
    }
}

// The waits add up to at most about 2.3 seconds (1 + 1 + 0.3) plus the frames spent on the
// uploads. The car can vanish during any of them, so the handle is tested again after every
// co_await before it is used.
engine::Routine FinishRoutine(engine::Ref<Car> car) {
    co_await WaitForResultScreen(ResultScreenWait);
    if (car && ResultScreenWaits())
        ui::Singleton<CoreResultUI>::DoIfNotNull([&car](CoreResultUI& screen) { screen.Show(*car); });
    co_await WaitForResultScreen(ResultScreenWait);
    if (!car) co_return;

    // Both recorders run on through the two waits above and are stopped before anything encodes
    // them, so the league upload, the race pair and the challenge result all read a closed
    // recording.
    if (CarRecorder* asPlayed = car->opponentRecorder.Get()) asPlayed->Stop();
    if (CarRecorder* recorder = car->recorder.Get()) {
        recorder->Stop();
        if (car->idx == 0) {
            co_await UploadLeagueRun(car);
            if (car) UploadRacePair(*car);
        }
    }
    co_await WaitForResultScreen(ChallengeResultWait);
    if (car && car->idx == 0) {
        // An exception is caught here so that FinishCompleted is still set below when a delivery
        // fails.
        try {
            DeliverChallengeResult(*car);
        } catch (const std::exception& error) {
            engine::Log::Error("race", "Challenge result not delivered: {}", error.what());
        }
    }
    if (car) car->FinishCompleted = true;
}

} // namespace

void Car::SetFinished(int32_t place) {
    // Only the first finish counts; later calls change neither place nor time. This relies on
    // callers passing a non-zero place, since 0 would leave the guard open.
    if (finished != 0) return;
    FinishCompleted = false;
    const bool styleRun = (LoadingUI::Mode == Mode::CHALLENGE && LoadingUI::SubMode == Submode::STYLECHALLENGE) ||
                          ChallengeData::IsCurrentStyleType();
    // The style combo still running counts.
    if (styleRun) SetIndividualChallengeScore(IndividualChallengeScore() + currentStyleScore);
    finished = place;
    RaceEndTime = engine::Time::GameTime();
    if (idx == 0 && !AI) Autodrive::Release();

    // Stays null when there is no race or this car is neither of its two cars; the tie-break is
    // then skipped.
    Car* other = nullptr;
    if (ZoneRace* race = ui::Singleton<ZoneRace>::Instance().Get()) {
        if (race->playerCar.Get() == this) other = race->opponentCar.Get();
        if (race->opponentCar.Get() == this) other = race->playerCar.Get();
    }
    // Needs RaceEndTime from above. Only the car that finishes second is moved, because the first
    // one saw no finished rival. The nudge comes before the routines start and the time is logged,
    // so they all see the final value.
    if (other && other->finished >= 1 && FinishRules::ShowSameTime(RaceTime(*this), RaceTime(*other)))
        RaceEndTime += FinishRules::TieBreakSeconds;

    ui::Singleton<Game>::DoIfNotNull([this](Game& game) { game.StartRoutine(FinishedCo()); });
    // This routine works through `this`, so it is started on the car itself and not on Game like
    // the one above.
    if (KeepsTestRace()) StartRoutine(DebugSaveReplay());
    if (std::shared_ptr<Card> card = AssignedTo())
        engine::Log::Info("race", "{} (lvl{}) finished race in {}", boost::describe::enum_to_string(card->type, "?"),
                          card->level, RaceTime(*this));
    else
        engine::Log::Info("race", "Finished race in {}", RaceTime(*this));
    // The player's fastest moment, as the speed display showed it: what an upgrade or a part changed.
    if (!speedTable.empty()) engine::Log::Info("race", "Top speed shown {}", topShownSpeed);
    if (idx == 0) ui::Singleton<CameraEffects>::DoIfNotNull([](CameraEffects& effects) { effects.Flash(); });
}

// True only for a car being recorded, not one playing a replay back, and only while no profile is
// loaded. It is asked at the finish and again when the delay is over.
bool Car::KeepsTestRace() const {
    const CarRecorder* own = recorder.Get();
    return DeveloperTools::Enabled() && own && own->recordCar.Get() == this && own->hasRecord && !Game::gamePlayer &&
           LoadingUI::Mode != Mode::TUTORIAL;
}

engine::Routine Car::DebugSaveReplay() {
    const float finishedAt = engine::Time::GameTime();
    while (engine::Time::GameTime() - finishedAt < TestRaceKeepDelay)
        co_await engine::NextFrame{};
    // A second has passed: a profile may have loaded or the recorder may be gone, and the next
    // line dereferences the recorder.
    if (!KeepsTestRace()) co_return;
    const CarRecorder& own = *recorder;
    const std::string zone = CarRecordSave::ZoneOfScene(engine::World::Current().ActiveScene().Name());
    const int32_t zoneNumber = CarRecordSave::ZoneNumber(zone);
    std::shared_ptr<Card> card = AssignedTo();
    const schema::MetaGame::ECard type = card ? card->type : schema::MetaGame::ROOKIE;
    const int32_t level = card ? card->level : 1;
    // Nothing reads the race and slot of a test race: they carry the car's type and level.
    const int32_t carType = Game::metaGame ? int32_t(Game::metaGame->_Cards->GetCardSafe(type).Type) : 0;
    // The zone number stands in the league field, and the level is passed twice, as the slot and
    // as the card level. A car without a card counts as level 1 here, not 0 as in OwnRun.
    CarRecordSave record(schema::MetaGame::League(zoneNumber), carType, side, level, RaceTime(*this),
                         own.recordedLenght, type, std::string(), std::string(), level, std::string(),
                         std::make_shared<UserAdditionalData>(), ReplayBytes(own));
    const std::string name = CarRecordSave::DebugReplayName(zoneNumber, type, level);
    record.SaveLocalDebug(name);
    engine::Log::Info("replay", "Test race kept as {} ({:.2f} s)", name, record.time);
}

engine::Routine Car::FinishedCo() {
    // The routine outlives the race scene on the hub: it holds the car by handle, never by `this`.
    return FinishRoutine(engine::Ref<Car>(this));
}
