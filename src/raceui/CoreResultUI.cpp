/*
 * Runs the end of a race, from the first car handed to `Show` to the loading of the next scene.
 * `Show` fixes the winner at its first call and, for the player's car, settles a league race,
 * fills the panel and keeps the rival's time running. A tap goes through `Continue` to
 * `ContinueCo`, which waits for the player's finish routine, may put up the recent results first,
 * and ends in `Leave`. A retry waits the same way in `RetryCo` but reloads the race itself. The
 * flags `continueRunning`, `retryRunning` and `leaving` keep these paths from overlapping.
 */
#include "raceui/CoreResultUI.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "engine/animation/Animator.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "model/Chest.h"
#include "model/IndividualChallengeData.h"
#include "model/IndividualConfig.h"
#include "model/MetaGame.h"
#include "model/RecentResultData.h"
#include "model/SkinData.h"
#include "model/UserAdditionalData.h"
#include "net/AdsManager.h"
#include "net/CloudKit.h"
#include "net/InterstitialConfig.h"
#include "profile/GamePlayer.h"
#include "profile/LowImportantData.h"
#include "profile/ProfileCardOwner.h"
#include "race/ZoneRace.h"
#include "race/car/Car.h"
#include "race/finish/RaceEndTrigger.h"
#include "race/replay/CarRecordSave.h"
#include "race/track/ZoneTrackProps.h"
#include "raceui/CoreCarSelectionUI.h"
#include "raceui/CoreDrivingUI.h"
#include "raceui/CoreVSUI.h"
#include "raceui/RaceRecordingUI.h"
#include "raceui/RecentResultItem.h"
#include "social/ChallengePageUI.h"
#include "ui/ColorSet.h"
#include "ui/FlickerEffect.h"
#include "ui/LHelp.h"
#include "ui/SpriteSet.h"
#include "ui/ViewRefs.h"

#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>

COMPONENT(CoreResultUI, BASE(ui::MPBehaviour<>),
          FIELDS(OPTIONAL(WinningCaptionGroup), OPTIONAL(RecentResultGroup), OPTIONAL(WinnerCaptionText),
                 OPTIONAL(RaceFinishedGroup), OPTIONAL(OutcomeText), OPTIONAL(CarPicture), OPTIONAL(PlayerTimeText),
                 OPTIONAL(OpponentTimeText), TapToContinueText, OPTIONAL(StopRecordingButton), ResultsObject,
                 OPTIONAL(ResultBG), StillRunningTimeColor, NormalTimeColor, RetryGroup, RetryByGems, RetryByGemsPrice),
          HANDLERS(OnContinue, Continue, OnBack, OnRetryByGems, OnRetryByAds, RetryByAds));

namespace {

using Mode = LoadingUI::GameMode;
using SubMode = LoadingUI::GameSubmode;
using schema::MetaGame;

using ui::SetText;

// Without a localization table the key itself is shown, such as "YOU_WIN".
std::string Tr(std::string_view key) {
    return Game::localization ? Game::localization->Get(key) : std::string(key);
}

ZoneRace* Race() {
    return ui::Singleton<ZoneRace>::Instance().Get();
}

// The challenge that the challenge page last pointed at, or null without a profile or when the
// index lies outside the list. The sign is tested first because a negative index cast to size_t
// would become a huge one.
std::shared_ptr<IndividualChallengeData> ViewedSoloChallenge() {
    if (!Game::gamePlayer) return nullptr;
    const auto& challenges = Game::gamePlayer->CurrentIndividualChallenge;
    const int32_t index = ChallengePageUI::CurrentViewID;
    if (index < 0 || size_t(index) >= challenges.size()) return nullptr;
    return challenges[size_t(index)];
}

/// The interstitial rules of the edition, when the settings hold them.
const InterstitialConfig* InterstitialRules() {
    return Game::settings().InterstitialConfig().Get();
}

// A missing profile or missing rules count as no advert due.
bool InterstitialDue(bool win) {
    const InterstitialConfig* rules = InterstitialRules();
    return Game::gamePlayer && rules && rules->ShouldShowInterstatial(win, Game::gamePlayer->League());
}

engine::Color ColourOf(const engine::Asset<SimpleColor>& colour, engine::Color fallback) {
    const SimpleColor* shared = colour.Get();
    return shared ? shared->color : fallback;
}

/// Seconds after a pair of the replay viewer's "play all" before the next one plays.
constexpr float PlayAllPause = 3.0f;

// Holds only for a car that has finished: a start at 12.5 and an end at 74.0 give 61.5 seconds.
// `WatchOpponent` measures a car still driving against the game clock instead.
float RaceTime(const Car& car) {
    return car.RaceEndTime - car.RaceStartTime;
}

/// The reload of the scene being raced, which also serves the tutorial's scene. The active scene goes by the name
/// it was loaded by, its folder included ("Scenes/Tutorial").
void ReloadRace() {
    // The prefix is added only where it is missing, so a name that already carries the folder does
    // not get it twice.
    std::string scene = engine::World::Current().ActiveScene().Name();
    if (!scene.starts_with(LoadingUI::RaceScenePrefix)) scene = LoadingUI::RaceScenePrefix + scene;
    LoadingUI::LoadLevel(scene, LoadingUI::CurrentZone);
}

/// Rivals' runs needed before the recent results are worth a screen (a debug build shows any number).
constexpr size_t RecentResultsThreshold = 4;

/// Amber for a win, coral for a loss, as the palette marks gains and losses.
constexpr glm::vec4 WinColour{1.0f, 0.722f, 0.122f, 1.0f};
constexpr glm::vec4 LossColour{1.0f, 0.353f, 0.373f, 1.0f};

} // namespace

// Leaves the picture as it is when the car has no card, the art is not loaded or no sprite goes by
// the resource name. Without a profile the skin name is empty.
void CoreResultUI::ShowCarPicture(Car& car) {
    engine::Image* picture = CarPicture.Get();
    const std::shared_ptr<Card> card = car.AssignedTo();
    if (!picture || !card || !Game::cardArt) return;
    std::vector<std::string> skins;
    for (const auto& skin : Game::settings().Skins())
        if (skin) skins.push_back(skin->SkinName);
    const std::string skin = Game::gamePlayer ? card->GetAdditionalData(ProfileCardOwner(Game::gamePlayer)).skin : "";
    const std::string name = Card::GetResourceName(card->type, skin, skins);
    if (std::shared_ptr<engine::Sprite> sprite = Game::cardArt->Get(name))
        picture->SetSprite(engine::Asset<engine::Sprite>(name, sprite));
}

// Clearing `ReplaySelected` is enough to turn this false, which is how `ContinueCo` lets the tap
// after the stopping one go on.
bool CoreResultUI::Recorded() {
    const CoreCarSelectionUI* selection = ui::Singleton<CoreCarSelectionUI>::Instance().Get();
    return CloudKit::Instance() && selection && selection->ReplayAvailable && selection->ReplaySelected;
}

::RaceEndTrigger* CoreResultUI::RaceEndTrigger() {
    // Looked up until it is found: a call made before the race or its track props exist returns
    // null, and a later call tries again.
    if (!_ret)
        if (ZoneRace* race = Race())
            if (ZoneTrackProps* props = race->Props.Get()) _ret = props->TrackEndTrigger;
    return _ret.Get();
}

void CoreResultUI::BindCollectibles() {
    ui::Singleton<CoreVSUI>::DoIfNotNull([this](CoreVSUI& versus) {
        versus.BindCollected(CollectedCash, CollectedGems, CollectedCollectibles, CollectedSpintokens);
        versus.BindChallenge();
    });
}

void CoreResultUI::Show(Car& car) {
    ui::Show(ResultBG, false);
    ui::Show(ResultsObject, true);
    ui::Show(RecentResultGroup, false);
    ShownRecentResults = false;
    ui::Show(WinningCaptionGroup, false);
    ui::Show(RetryGroup, false);
    // Only the first call sets the winner. Later calls, including the nested one for the opponent
    // below, must leave it alone, since the outcome text, the league result and the way out all
    // depend on it.
    if (winnerIdx == -1) {
        WinningCar = engine::Ref<Car>(&car);
        winnerIdx = car.idx;
    }
    const bool isPlayer = car.idx == 0;
    if (isPlayer) {
        GetObject().SetActive(true);
        if (CoreDrivingUI* hud = CoreDrivingUI::Instance()) hud->GetObject().SetActive(false);
        FlickerEffect::FlickerHierarchy(GetObject());
        // The advert is prepared by the rules for a win whatever the outcome; `Leave` asks again
        // with the real one before showing it.
        if (InterstitialDue(true))
            ui::Singleton<AdsManager>::DoIfNotNull([](AdsManager& ads) { ads.PrepareInterstitial(); });
    }
    ui::Show(RaceFinishedGroup, false);

    bool tapHint = true;
    if (isPlayer && winnerIdx == 0)
        if (ZoneRace* race = Race())
            recentResultData = CarRecordSave::GetRecentResults(int32_t(race->leagueNumber), int32_t(race->raceNumber));
    if (isPlayer && winnerIdx == 0) {
        if (!Game::gamePlayer) Game::TAn(Game::TAN::RaceWin);
        BindCollectibles();
        if (LoadingUI::Mode == Mode::NORMAL) {
            if (Game::lowImportantData) {
                Game::lowImportantData->TotalRaceWins += 1;
                Game::lowImportantData->Save();
            }
            ApplyLeagueResult(car, true);
        }
        // A time equal to the limit still wins the chest race.
        if (const std::optional<float> limit = Car::SpeedChestLimit(); limit && RaceTime(car) <= *limit)
            LoadingUI::SpeedChest->speedRaceWon = true;
        // `OfferRetry` returns true when it has put up the offer, and the tap hint then stays away
        // so that the two do not compete.
        if (LoadingUI::Mode == Mode::CHALLENGE &&
            (LoadingUI::SubMode == SubMode::STYLECHALLENGE || LoadingUI::SubMode == SubMode::BOWLINGCHALLENGE))
            tapHint = !OfferRetry(car);
        // The player is first over the line, so the opponent may still be driving; the routine
        // goes on updating its time after this call returns.
        StartRoutine(WatchOpponent());
        if (ZoneRace* race = Race())
            if (Car* opponent = race->opponentCar.Get()) Show(*opponent);
    } else if (isPlayer) {
        // Losses are counted and settled for league races only; in the other modes a lost race
        // just fills the panel.
        if (LoadingUI::Mode == Mode::NORMAL) {
            if (Game::lowImportantData) {
                Game::lowImportantData->TotalRaceLosses += 1;
                Game::lowImportantData->Save();
            }
            if (!Game::gamePlayer) Game::TAn(Game::TAN::RaceLose);
            ApplyLeagueResult(car, false);
        }
        BindCollectibles();
    }
    // The nested call above can hand over an opponent that is still driving and has no final time.
    // Its text is then left to `WatchOpponent`.
    if (car.idx == 1 && car.finished != 0) SetText(OpponentTimeText, LHelp::FormatRaceTime(RaceTime(car)));
    if (isPlayer) {
        SetText(OutcomeText, Tr(winnerIdx == 0 ? "YOU_WIN" : "YOU_LOSE"));
        SetText(PlayerTimeText, LHelp::FormatRaceTime(RaceTime(car)));
        if (engine::Text* outcome = OutcomeText.Get()) outcome->SetColor(winnerIdx == 0 ? WinColour : LossColour);
        ShowCarPicture(car);
    }
    // The stop button and the tap hint exclude each other: while a recording runs, the first tap
    // stops it instead of leaving.
    const bool recording = Game::gamePlayer && Recorded();
    ui::Show(TapToContinueText, !recording && tapHint);
    ui::Show(StopRecordingButton, recording);
    // Races without a rival of their own keep the versus screen's right-hand panel empty.
    if (LoadingUI::Mode == Mode::CHALLENGE || LoadingUI::Mode == Mode::SPEEDCHEST)
        ui::Singleton<CoreVSUI>::DoIfNotNull([](CoreVSUI& versus) { versus.Bind2Car(nullptr, std::nullopt, ""); });
    // This is reached for any car shown, so more than one wait can be started in a race.
    // `Continue` drops a call that comes while an earlier one is waiting or leaving.
    if (LoadingUI::Mode == Mode::RACEREPLAY && RaceRecordingUI::PlayingAll >= 0)
        StartRoutine(ContinueAfter(PlayAllPause));
}

engine::Routine CoreResultUI::ContinueAfter(float seconds) {
    co_await engine::Seconds(seconds);
    Continue();
}

// Books the race in the profile. `resultApplied` is raised only after that, so a call without a
// profile leaves it down.
void CoreResultUI::ApplyLeagueResult(Car& car, bool won) {
    const std::shared_ptr<GamePlayer> profile = Game::gamePlayer;
    if (!profile || resultApplied) return;
    // The balance stays 0 when the player's card, the opponent's record or the card tables are
    // missing, and the result is booked all the same.
    int32_t balance = 0;
    ZoneRace* race = Race();
    const std::shared_ptr<Card> card = car.AssignedTo();
    if (card && race && race->OpponentRecordSave && Game::metaGame && Game::metaGame->_Cards) {
        const auto& cards = *Game::metaGame->_Cards;
        balance = GameSettings::CarPowerBalanceValue(
            won, profile->League(), cards.GetCardSafe(card->type).Rarity, card->level,
            cards.GetCardSafe(race->OpponentRecordSave->car).Rarity, race->OpponentRecordSave->carLevel);
    }
    if (won)
        profile->RaceWon(race && race->IsAgainstOfflineJoe, balance);
    else
        profile->RaceLost(balance);
    resultApplied = true;
}

// Offers a retry when adverts for it are available, the challenge still allows one and the score
// missed the step's requirement. When it returns false, the retry group keeps the hidden state
// `Show` gave it.
bool CoreResultUI::OfferRetry(Car& car) {
    const std::shared_ptr<IndividualChallengeData> challenge = ViewedSoloChallenge();
    if (!Game::AdRetrySoloChallenge || !AdsManager::IsAvailable(AdsManager::RewardType::RetrySoloChallenge) ||
        !challenge || !challenge->CanRetry())
        return false;
    const std::shared_ptr<ICStep> step = challenge->currentStep();
    // The score is rounded before the comparison: with a requirement of 100, a score of 99.6
    // becomes 100 and gets no offer, while 99.4 becomes 99 and does.
    if (!step || int64_t(std::nearbyint(car.IndividualChallengeScore())) >= step->requirement) return false;
    const int32_t price = Game::settings().RetrySoloChallengeGemPrice;
    ui::Show(TapToContinueText, false);
    ui::Show(RetryGroup, true);
    // Too few gems hide only the gem button; the group stays up for the advert.
    const bool affordable = Game::gamePlayer && Game::gamePlayer->HardCurrency >= price;
    ui::Show(RetryByGems, affordable);
    if (affordable) SetText(RetryByGemsPrice, std::to_string(price));
    return true;
}

engine::Routine CoreResultUI::WatchOpponent() {
    ZoneRace* race = Race();
    if (!race || !race->opponentCar) co_return;
    // The reference is resolved again each frame because the car can be destroyed while the
    // routine is suspended; the loop then simply ends.
    engine::Ref<Car> opponent = race->opponentCar;
    while (Car* alive = opponent.Get()) {
        // Read once per pass, so that time, colour and exit agree. The pass that finds the car
        // finished still writes the final time in the normal colour before the routine ends.
        const bool done = alive->finished != 0;
        // A car that started at 12.0 shows 3.5 seconds when the game clock stands at 15.5.
        const float time = done ? RaceTime(*alive) : engine::Time::GameTime() - alive->RaceStartTime;
        const engine::Color colour = done ? ColourOf(NormalTimeColor, engine::Color(0.957f, 0.965f, 1.0f))
                                          : ColourOf(StillRunningTimeColor, engine::Color(0.604f, 0.631f, 0.831f));
        const std::string text = LHelp::FormatRaceTime(time);
        SetText(OpponentTimeText, text);
        if (engine::Text* label = OpponentTimeText.Get()) label->SetColor({colour.R, colour.G, colour.B, colour.A});
        ui::Singleton<CoreVSUI>::DoIfNotNull([&](CoreVSUI& versus) {
            SetText(versus.Car2TimeText, text);
            if (engine::Text* label = versus.Car2TimeText.Get())
                label->SetColor({colour.R, colour.G, colour.B, colour.A});
        });
        if (done) co_return;
        co_await engine::NextFrame{};
    }
}

void CoreResultUI::OnContinue() {
    Continue();
}

void CoreResultUI::Continue() {
    // A second tap while the first waits, or after the leaving began, would leave twice.
    if (continueRunning || leaving) return;
    // With the recent results up, the wait in `ContinueCo` is already over, so the tap leaves
    // directly.
    if (ShownRecentResults) {
        Leave();
        return;
    }
    StartRoutine(ContinueCo());
}

void CoreResultUI::OnBack() {
    Continue();
}

engine::Routine CoreResultUI::ContinueCo() {
    // This exit comes before `continueRunning` is set, so the next tap is accepted.
    if (Recorded()) {
        // The first tap only ends the recording; the next one goes on.
        if (CloudKit* bridge = CloudKit::Instance().Get()) bridge->StopReplayRecording();
        ui::Singleton<CoreCarSelectionUI>::DoIfNotNull(
            [](CoreCarSelectionUI& selection) { selection.ReplaySelected = false; });
        ui::Show(TapToContinueText, true);
        ui::Show(StopRecordingButton, false);
        co_return;
    }
    continueRunning = true;
    // Raised before the wait below, because the finish routines watch it to stop their own
    // waiting, and the loop needs the player's routine to complete.
    FinishedResultScreen = true;
    // Without a race the reference is empty and the loop is skipped.
    engine::Ref<Car> player = Race() ? Race()->playerCar : engine::Ref<Car>{};
    while (Car* alive = player.Get()) {
        if (alive->FinishCompleted) break;
        co_await engine::NextFrame{};
    }
    // Lowered before the recent results can come up; left raised, it would make `Continue` ignore
    // the tap that should leave.
    continueRunning = false;
    // A league win with enough rivals' runs shows them first; the next tap leaves.
    if (ShowRecentResults()) co_return;
    Leave();
}

bool CoreResultUI::ShowRecentResults() {
    // The comparison is strict, so a release build needs at least five runs.
    const bool enough = recentResultData.size() > RecentResultsThreshold || Game::isDebugBuild();
    if (!Game::gamePlayer || LoadingUI::Mode != Mode::NORMAL || winnerIdx != 0 || ShownRecentResults || !enough)
        return false;
    Car* winner = WinningCar.Get();
    // The winner's time and card make up the player's own row, so without the car there is nothing
    // to show and the caller leaves at once.
    if (!winner) return false;
    ui::Singleton<CoreVSUI>::DoIfNotNull([](CoreVSUI& versus) { versus.Hide(); });
    if (::RaceEndTrigger* line = RaceEndTrigger()) {
        if (line->FinishLineAnim) line->FinishLineAnim->GetObject().SetActive(false);
        ui::Show(line->EndLine, false);
    }
    ShownRecentResults = true;
    ui::Show(ResultBG, true);
    ui::Show(ResultsObject, false);
    ui::Show(RecentResultGroup, true);
    SetText(WinnerCaptionText, Tr("RECENTRESULT"));
    ui::Show(WinningCaptionGroup, true);
    ui::Show(RaceFinishedGroup, false);
    ZoneRace* race = Race();
    Car* opponent = race ? race->opponentCar.Get() : nullptr;
    // The opponent just raced is one of the recorded runs, recognised by slot and user. Once it
    // has finished, its row takes the time it drove in this race, which can change its place.
    if (race && race->OpponentRecordSave && opponent && opponent->finished >= 1) {
        for (const std::shared_ptr<RecentResultData>& row : recentResultData)
            if (row && row->refRecord && row->refRecord->slot == race->OpponentRecordSave->slot &&
                row->refRecord->userID == race->OpponentRecordSave->userID)
                row->Time = RaceTime(*opponent);
        // `MergePlayer` searches for the player's place from the top and relies on ascending
        // times. Equal times keep the order they had.
        std::stable_sort(recentResultData.begin(), recentResultData.end(),
                         [](const auto& a, const auto& b) { return a->Time < b->Time; });
    }
    // A car without a card still gets a row, with the rookie type, level 0 and default additional
    // data.
    const std::shared_ptr<Card> card = winner->AssignedTo();
    const std::shared_ptr<GamePlayer>& profile = Game::gamePlayer;
    auto me = std::make_shared<RecentResultData>(
        0, profile->Name, profile->Plate, card ? card->type : MetaGame::ROOKIE,
        std::make_shared<UserAdditionalData>(card ? card->GetAdditionalData(ProfileCardOwner(profile))
                                                  : UserAdditionalData()),
        card ? card->level : 0, RaceTime(*winner), true, nullptr);
    MergePlayer(recentResultData, me);
    std::vector<ui::Bound<RecentResultData>> rows(recentResultData.begin(), recentResultData.end());
    AssignSubArray<RecentResultData, RecentResultItem>(rows, recentResults, 0);
    return true;
}

void CoreResultUI::MergePlayer(std::vector<std::shared_ptr<RecentResultData>>& rows,
                               std::shared_ptr<RecentResultData> me) {
    // Cut before the insertion, so the player is never the one dropped and the list holds at most
    // ten rows.
    if (rows.size() > RecentResultsOthers) rows.resize(RecentResultsOthers);
    // Among times of 60, 62 and 65, a player with 62 goes before the equal row and becomes number
    // 2. A player slower than all the rows kept goes to the end.
    auto place = std::ranges::find_if(rows, [&](const auto& row) { return row->Time >= me->Time; });
    rows.insert(place, std::move(me));
    for (size_t index = 0; index < rows.size(); ++index)
        rows[index]->Id = int32_t(index) + 1;
}

// Raises `leaving` first, so that taps and retries still pending give up while the next scene
// loads.
void CoreResultUI::Leave() {
    leaving = true;
    // A lost tutorial is raced again, and the replay viewer stays in its race scene; the other
    // cases fall through to the meta scene.
    if ((LoadingUI::Mode == Mode::TUTORIAL && winnerIdx != 0) || LoadingUI::Mode == Mode::RACEREPLAY) {
        ReloadRace();
        return;
    }
    if (LoadingUI::Mode == Mode::NORMAL && InterstitialDue(winnerIdx == 0))
        ui::Singleton<AdsManager>::DoIfNotNull(
            [](AdsManager& ads) { ads.ShowInterstitial(AdsManager::InterstitialType::LeagueRaceEnd); });
    // Goes down by one for each league race left this way and stops at 0; listeners are told only
    // when it changed.
    if (LoadingUI::Mode == Mode::NORMAL && Game::gamePlayer && Game::gamePlayer->IAdsCleanR >= 1) {
        Game::gamePlayer->IAdsCleanR -= 1;
        MPBehaviour<GamePlayer>::NotifyChange(Game::gamePlayer);
    }
    LoadingUI::LoadLevel(LoadingUI::MetaScene);
}

void CoreResultUI::OnRetryByGems() {
    // `leaving` is not tested here; `RetryCo` tests it after its wait.
    if (retryRunning) return;
    StartRoutine(RetryCo(true));
}

void CoreResultUI::OnRetryByAds() {
    if (retryRunning || leaving) return;
    // The object is handed over as the source of the request, and the retry itself starts only
    // when `RetryByAds` is called.
    engine::Object* source = &GetObject();
    ui::Singleton<AdsManager>::DoIfNotNull(
        [source](AdsManager& ads) { ads.ShowAd(source, AdsManager::RewardType::RetrySoloChallenge); });
}

void CoreResultUI::RetryByAds() {
    if (retryRunning) return;
    StartRoutine(RetryCo(false));
}

// Takes back the failed attempt and reloads the race, for gems or as an advert's reward. Nothing
// is changed or paid until the wait and the checks are over.
engine::Routine CoreResultUI::RetryCo(bool byGems) {
    retryRunning = true;
    // The attempt's score is appended by the finish routine; undoing before that would undo the step before.
    engine::Ref<Car> player = Race() ? Race()->playerCar : engine::Ref<Car>{};
    while (Car* alive = player.Get()) {
        if (alive->FinishCompleted) break;
        co_await engine::NextFrame{};
    }
    // From here on the routine does not suspend again, so no second retry can come between the
    // checks and the changes.
    retryRunning = false;
    // Profile, challenge and gem balance are read after the wait, as they may have changed during
    // it.
    const std::shared_ptr<GamePlayer> profile = Game::gamePlayer;
    const std::shared_ptr<IndividualChallengeData> challenge = ViewedSoloChallenge();
    const GameSettings& settings = Game::settings();
    const int32_t price = settings.RetrySoloChallengeGemPrice;
    // A tap may have started leaving while this routine waited, and the attempt must then stand.
    if (!profile || !challenge || leaving) co_return;
    if (byGems && profile->HardCurrency < price) co_return;
    // Each list loses its last entry below, and pop_back on an empty vector is undefined.
    if (challenge->scores.empty() || challenge->carsUsed.empty()) co_return;
    challenge->scores.pop_back();
    challenge->carsUsed.pop_back();
    challenge->totalRetryCount += 1;
    const size_t stages = settings.RetrySoloChallengeStageCount.size();
    // With three stages and an empty list this gives {0, 0, 0}, and a retry of step 1 then makes
    // it {0, 1, 0}.
    if (challenge->retryCount.size() < stages) challenge->retryCount.assign(stages, 0);
    const int32_t step = challenge->currentStepNumber();
    // A step outside the list adds to the total count only.
    if (step >= 0 && size_t(step) < challenge->retryCount.size()) challenge->retryCount[size_t(step)] += 1;
    // The undone attempt may have closed the challenge, so it is opened again.
    challenge->finished = false;
    if (byGems) profile->HardCurrency -= price;
    // Sent after the last change, so listeners see the undone score and the paid price together.
    MPBehaviour<GamePlayer>::NotifyChange(profile);
    // The reload does not pass through `Leave`, so the flag is raised here to keep a tap from
    // loading another scene.
    leaving = true;
    ReloadRace();
}
