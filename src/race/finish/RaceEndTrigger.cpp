/*
 * Turns a car's touch of the trigger into a counted lap or a finish, then presents the player's
 * result. OnTouch drops cars without a slot and loop cars that have not passed the middle of the
 * lap; Finished offers the crossing to CountLap first and gives out a place only when no lap is
 * left to drive. The first car to get a place sets winnerIdx, and slot 0, the player, ends the
 * race on screen through FinishPlayer. LapsLeft and ReadyToFinish are indexed by the car's slot,
 * so IsSlot has to hold before either is touched.
 */
#include "race/finish/RaceEndTrigger.h"

#include "core/Game.h"
#include "core/LoadingUI.h"
#include "engine/animation/Animator.h"
#include "engine/base/Log.h"
#include "engine/canvas/Text.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "model/Card.h"
#include "model/Chest.h"
#include "profile/GamePlayer.h"
#include "race/ZoneRace.h"
#include "race/car/Car.h"
#include "race/replay/CarRecorder.h"
#include "race/track/Track.h"
#include "raceui/CoreDrivingUI.h"
#include "raceui/CoreVSUI.h"
#include "ui/CodeExtensions.h"
#include "ui/LHelp.h"
#include "ui/Localization.h"
#include "ui/UiSounds.h"
#include "ui/plates/NamePlate.h"

#include <algorithm>

COMPONENT(RaceEndTrigger, FIELDS(OPTIONAL(FinishLineAnim), AnimWinGroup, OPTIONAL(EndLine), LoopHiddenObjects,
                                 OPTIONAL(LoopCounter), OPTIONAL(LoopCount)));

namespace {

using Mode = LoadingUI::GameMode;

constexpr float MetresPerKilometre = 1000.0f;

bool LeagueOrTutorial() {
    return LoadingUI::Mode == Mode::NORMAL || LoadingUI::Mode == Mode::TUTORIAL;
}

void ShowAll(const std::vector<engine::Ref<engine::Object>>& objects, bool shown) {
    for (const engine::Ref<engine::Object>& object : objects)
        if (engine::Object* alive = object.Get()) alive->SetActive(shown);
}

Car* RaceOpponent() {
    ZoneRace* race = ui::Singleton<ZoneRace>::Instance().Get();
    return race ? race->opponentCar.Get() : nullptr;
}

/// The card and look a car shows on the versus screen.
std::shared_ptr<Card> CardOf(const Car& car) {
    return car.AssignedTo();
}

} // namespace

// The per-slot arrays hold two elements; an idx of -1 cast to size_t would index far outside them.
bool RaceEndTrigger::IsSlot(const Car& car) {
    return car.idx == 0 || car.idx == 1;
}

// Three laps set both slots to 3 and show "1/3". ReadyToFinish, winnerIdx and FinishedCars keep
// their values.
void RaceEndTrigger::SetLapCount(int32_t lapCount) {
    LapCount = lapCount;
    LapsLeft.fill(lapCount);
    ShowLap();
}

void RaceEndTrigger::ShowLap() {
    // With 3 laps, 3 left gives lap 1 and 1 left gives lap 3; after the finish 0 left would give
    // 4, which the minimum holds at 3.
    const int32_t lap = std::min(LapCount, LapCount - LapsLeft[0] + 1);
    const std::string shown = std::to_string(lap) + "/" + std::to_string(LapCount);
    if (engine::Text* counter = LoopCount.Get()) {
        if (counter->Content != shown) engine::Log::Info("race", "Lap counter shows {}", shown);
        CodeExtensions::SetText(counter, shown);
    }
}

void RaceEndTrigger::SetReadyToFinish(Car& car) {
    // Repeated calls within one lap stop here until CountLap clears the flag.
    if (!car.started || !IsSlot(car) || ReadyToFinish[size_t(car.idx)]) return;
    ReadyToFinish[size_t(car.idx)] = true;
    // Either slot can reveal the animation: the first car past the middle of its last lap switches
    // it on.
    if (LapsLeft[size_t(car.idx)] <= 1)
        if (engine::Animator* animation = FinishLineAnim.Get()) animation->GetObject().SetActive(true);
}

void RaceEndTrigger::OnTouch(engine::Collider& other) {
    Car* car = other.GetObject().GetComponentInParent<Car>();
    // Before set-up and after a restart a car has no slot, and its lap state is not its own.
    if (!car || !IsSlot(*car)) return;
    const Track* track = car->track.Get();
    // On a loop the trigger stands at the start, so without the flag a touch before the middle of
    // the lap would count as a lap.
    if (track && track->Loop && !ReadyToFinish[size_t(car->idx)]) return;
    Finished(car);
    if (CarRecorder* recorder = car->recorder.Get(); recorder && !recorder->IsRecording()) {
        const float raceTime = engine::Time::GameTime() - car->RaceStartTime;
        engine::Log::Info("race", "{} {} {}", raceTime, recorder->RecordResultTime,
                          std::abs(raceTime - recorder->RecordResultTime));
    }
}

// False means either that the crossing is no lap or that the last lap is done; Finished goes on in
// both cases. With 2 laps the first crossing leaves 1 and returns true, the second leaves 0 and
// returns false.
bool RaceEndTrigger::CountLap(Car& car) {
    const Track* track = car.track.Get();
    if (!car.Inited || !car.started || car.finished != 0 || !track || !track->Loop || !IsSlot(car)) return false;
    const auto slot = size_t(car.idx);
    // The car must pass the middle again before its next touch counts.
    ReadyToFinish[slot] = false;
    --LapsLeft[slot];
    if (car.idx == 0) ShowLap();
    return LapsLeft[slot] > 0;
}

void RaceEndTrigger::Finished(Car* car) {
    if (!car) return;
    if (CountLap(*car)) return;
    // Ghosts of challenges never finish.
    if (!car->Inited || !car->started || car->finished != 0 || car->IsGhost) return;
    ++FinishedCars;
    car->SetFinished(FinishedCars);
    if (winnerIdx == -1) winnerIdx = car->idx;
    // An opponent that finishes first fills the winner panel at once. One that finishes second
    // changes no panel, because FinishPlayer has already bound it as the loser, with an empty time
    // since it was still driving.
    if (car->idx != 0) {
        if (winnerIdx == car->idx) BindWinner(*car);
        return;
    }
    FinishPlayer(*car);
}

void RaceEndTrigger::FinishPlayer(Car& player) {
    const bool won = winnerIdx == 0;
    Car* opponent = RaceOpponent();
    if (won) {
        ui::sounds::Play("Victory");
        BindWinner(player);
        if (opponent) BindLoser(*opponent);
    } else if (opponent) {
        ui::sounds::Play("Loss");
        BindLoser(player);
    }
    // A speed chest is won against its clock: the title says whether the time was beaten, not the course's name.
    const std::optional<float> limit = Car::SpeedChestLimit();
    // A time equal to the limit still beats it; without a limit this is false and the title
    // follows the finishing order.
    const bool beaten = limit && player.RaceEndTime - player.RaceStartTime <= *limit;
    ui::Singleton<CoreVSUI>::DoIfNotNull([won, limit, beaten](CoreVSUI& versus) {
        if (LeagueOrTutorial() || limit) {
            const bool shownWon = limit ? beaten : won;
            if (engine::Text* title = versus.TitleText.Get(); title && Game::localization)
                CodeExtensions::SetText(title, Game::localization->Get(shownWon ? schema::Localization::YOU_WIN
                                                                                : schema::Localization::YOU_LOSE));
        }
        // Runs after the binds above, so outside league and tutorial the second panel ends up with
        // no card, look or time even if BindLoser filled it.
        if (!LeagueOrTutorial()) versus.Bind2Car(nullptr, std::nullopt, std::string());
        versus.StartEndAnimation(limit ? beaten : won);
    });
    AddDistanceToChest(player.DistanceTraveled);
    if (CoreDrivingUI* hud = CoreDrivingUI::Instance()) hud->GetObject().SetActive(false);
    PlayFinishAnimation(player);
}

// Challenges and speed chests use one trigger whatever the result, with the win group hidden;
// elsewhere only place 1 plays "Win".
void RaceEndTrigger::PlayFinishAnimation(const Car& player) {
    const bool challengeLike = LoadingUI::Mode == Mode::CHALLENGE || LoadingUI::Mode == Mode::SPEEDCHEST;
    engine::Animator* animation = FinishLineAnim.Get();
    if (player.finished == 1 && !challengeLike) {
        if (animation) animation->SetTrigger("Win");
        ShowAll(AnimWinGroup, true);
        return;
    }
    if (animation) animation->SetTrigger(challengeLike ? "Challenge" : "Lose");
    ShowAll(AnimWinGroup, false);
}

// The whole distance goes to the first distance chest still below its goal: 2500 metres add 2.5,
// so a chest at 9 of 10 ends at 11.5 and the surplus is not passed on. A negative league turns
// into a huge size_t and is skipped like one past the table.
void RaceEndTrigger::AddDistanceToChest(float metres) {
    GamePlayer* profile = Game::gamePlayer.get();
    if (!profile || !Game::metaGame || !Game::metaGame->_Cards) return;
    const schema::MetaGame::Cards& cards = *Game::metaGame->_Cards;
    for (const std::shared_ptr<Chest>& chest : profile->NormalChests) {
        if (!chest || chest->type != schema::MetaGame::Distance) continue;
        // The chest opens at the distance of the league it was earned in, whatever the player's league is now.
        if (size_t(chest->league) >= cards._DistanceChestDistance.size()) continue;
        if (chest->distance >= cards.GetDistanceChestDistance(chest->league)) continue;
        chest->distance += metres / MetresPerKilometre;
        return;
    }
}

std::string RaceEndTrigger::TimeText(const Car& car) {
    if (car.finished == 0) return std::string();
    return LHelp::FormatRaceTime(car.RaceEndTime - car.RaceStartTime);
}

void RaceEndTrigger::BindWinner(Car& car) {
    ui::Singleton<CoreVSUI>::DoIfNotNull([&car](CoreVSUI& versus) {
        versus.Bind1Car(CardOf(car), car.uad, TimeText(car));
        CoreDrivingUI* hud = CoreDrivingUI::Instance();
        if (!hud) return;
        // Outside league and tutorial the player's plate is moved even when the winning car is not
        // in slot 0; BindLoser goes by the slot alone.
        const bool opponentsPlate = LeagueOrTutorial() && car.idx != 0;
        MovePlate((opponentsPlate ? hud->OpponentNamePlate : hud->MyNamePlate).Get(), versus.Car1EndPlateParent.Get());
    });
}

void RaceEndTrigger::BindLoser(Car& car) {
    ui::Singleton<CoreVSUI>::DoIfNotNull([&car](CoreVSUI& versus) {
        versus.Bind2Car(CardOf(car), car.uad, TimeText(car));
        CoreDrivingUI* hud = CoreDrivingUI::Instance();
        if (!hud) return;
        MovePlate((car.idx != 0 ? hud->OpponentNamePlate : hud->MyNamePlate).Get(), versus.Car2EndPlateParent.Get());
    });
}

void RaceEndTrigger::MovePlate(NamePlate* plate, engine::Object* parent) {
    if (plate && parent) plate->GetObject().SetParent(parent, false);
}
