/*
 * Drives the HUD and the versus screen with made-up values, so that each stage of a race can be
 * looked at in turn. The first frame prepares the shared profile and the player's card, binds both
 * to the HUD and draws step 0. After that each press of Space advances a counter that wraps, and
 * ShowStep turns the counter into calls on the two screens. The steps build on one another: what
 * one leaves on the versus screen stays there until a later one changes or hides it.
 */
#include "raceui/RaceScreensShowcase.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "engine/animation/Animator.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "model/CarSkinAsignment.h"
#include "model/Card.h"
#include "model/PartDefinition.h"
#include "model/PartsConfig.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileCardOwner.h"
#include "raceui/CoreDrivingUI.h"
#include "raceui/CoreVSUI.h"
#include "ui/CodeExtensions.h"
#include "ui/LHelp.h"
#include "ui/Localization.h"
#include "ui/ViewRefs.h"

COMPONENT(RaceScreensShowcase, FIELDS(Hud, Versus, PlayerCar, OPTIONAL(PlayerSkin), PlayerLevel, PlayerWear,
                                      OpponentCar, OpponentLevel, OpponentName, OpponentPlate));

namespace {

using Mode = LoadingUI::GameMode;
using Submode = LoadingUI::GameSubmode;

// The order is the order of the key presses. StepCount has to stay last, since OnFrame takes the
// counter modulo it: after BowlingChallenge, (7 + 1) % 8 is 0 and Racing comes round again.
enum Step {
    Racing,
    VersusIn,
    Searching,
    Found,
    Finish,
    FinishOtherPickups,
    StyleChallenge,
    BowlingChallenge,
    StepCount
};

using ui::SetText;

void SetSlider(const engine::Ref<engine::Slider>& slider, float value) {
    if (engine::Slider* alive = slider.Get()) alive->SetValue(value);
}

/// The first `count` part ids of the settings, as an opponent's replay would carry them.
std::vector<std::string> SomeParts(size_t count) {
    // Takes every fifth part of the set, so a count of 3 gives entries 0, 5 and 10 when all three
    // are set. An unset entry is passed over and the search goes on five further; a short set or
    // missing settings give fewer ids, or none.
    std::vector<std::string> ids;
    if (const PartsConfig* parts = Game::settings().PartsConfig.Get())
        for (size_t index = 0; index < parts->Set.size() && ids.size() < count; index += 5)
            if (const PartDefinition* definition = parts->Set[index].Get()) ids.push_back(definition->Name);
    return ids;
}

} // namespace

void RaceScreensShowcase::OnFirstFrame() {
    if (!Game::gamePlayer) Game::gamePlayer = std::make_shared<GamePlayer>();
    // The look joins the profile before the card is assigned to the HUD below.
    if (!PlayerSkin.empty()) {
        auto look = std::make_shared<CarSkinAsignment>();
        look->car = PlayerCar;
        look->skin = PlayerSkin;
        Game::gamePlayer->SkinAssignments.push_back(look);
    }
    CoreDrivingUI* hud = Hud.Get();
    CoreVSUI* versus = Versus.Get();
    // ShowStep makes the same check, so without either screen or the balance table the key still
    // moves the counter but draws nothing.
    if (!hud || !versus || !Game::metaGame) return;

    auto card = std::make_shared<Card>(PlayerCar, *Game::metaGame);
    card->level = PlayerLevel;
    card->durability -= PlayerWear;
    card->fixingSince = GamePlayer::Now(false).ToBinary();
    hud->Assign(card);
    StartRoutine(hud->BindPlate(false, Game::gamePlayer->Name, Game::gamePlayer->Plate));
    StartRoutine(hud->BindPlate(true, OpponentName, OpponentPlate));
    ShowStep();
}

void RaceScreensShowcase::OnFrame() {
    if (!engine::Input::Of(engine::World::Current()).KeyDown(engine::Key::Space)) return;
    step = (step + 1) % StepCount;
    ShowStep();
}

void RaceScreensShowcase::ShowStep() {
    CoreDrivingUI* hud = Hud.Get();
    CoreVSUI* versus = Versus.Get();
    if (!hud || !versus || !Game::metaGame) return;
    engine::Animator* overlay = versus->animator.Get();
    // Built anew at each step, so no step depends on an opponent made by an earlier one.
    auto opponent = std::make_shared<Card>(OpponentCar, *Game::metaGame);
    opponent->level = OpponentLevel;
    UserAdditionalData opponentLook;
    opponentLook.parts = SomeParts(3);

    switch (Step(step)) {
    case Racing:
        ShowRacing(false, false);
        break;
    case VersusIn:
        LoadingUI::Mode = Mode::NORMAL;
        // In a second round the overlay has already played the finish and been hidden, so its
        // animator is rebound before the slide-in starts.
        if (overlay) overlay->Rebind();
        versus->StartVSAnimation();
        // No card yet: the opponent's side stays empty until the Searching step binds one.
        versus->Bind2Car(nullptr, std::nullopt, "");
        break;
    case Searching:
        versus->Bind2Car(opponent, opponentLook, "");
        break;
    case Found:
        versus->SetFound();
        break;
    case Finish:
        // The player's card is the one OnFirstFrame assigned to the HUD. Its time is the shorter,
        // 52.37 s against 54.09 s, in keeping with the true passed to StartEndAnimation.
        versus->Bind1Car(hud->AssignedTo(), std::nullopt, LHelp::FormatRaceTime(52.37f));
        versus->Bind2Car(opponent, opponentLook, LHelp::FormatRaceTime(54.09f));
        versus->BindCollected(120, 3, 0, 1);
        versus->BindChallenge();
        versus->StartEndAnimation(true);
        break;
    // Binds only the counts; cars, times and the end animation are still those of the Finish step.
    case FinishOtherPickups:
        // The other two kinds a race can collect, which stand in the places of coins and gems.
        versus->BindCollected(0, 0, 14, 2);
        break;
    case StyleChallenge:
        // The overlay is hidden only here, so the bowling step and the next round's Racing rely on
        // this step having run.
        versus->Hide();
        ShowRacing(true, false);
        break;
    case BowlingChallenge:
        ShowRacing(false, true);
        break;
    case StepCount:
        break;
    }
}

void RaceScreensShowcase::ShowRacing(bool styleChallenge, bool bowlingChallenge) {
    // Used unchecked below: ShowStep has already returned if the HUD is missing.
    CoreDrivingUI* hud = Hud.Get();
    const bool challenge = styleChallenge || bowlingChallenge;
    // LoadingUI's mode is static state shared with the rest of the game, so it is set before the
    // HUD is told to update its mode.
    LoadingUI::Mode = challenge ? Mode::CHALLENGE : Mode::NORMAL;
    LoadingUI::SubMode = styleChallenge ? Submode::STYLECHALLENGE : Submode::BOWLINGCHALLENGE;
    hud->GetObject().SetActive(true);
    if (engine::Object* group = hud->RaceGroup.Get()) group->SetActive(true);
    hud->UpdateMode();
    hud->SetCollectible(CoreRing::Type::CASH);
    hud->CurrentCollectibles = 12;
    hud->ReAssign();
    SetText(hud->SpeedText, "164");
    SetText(hud->TimeText, LHelp::FormatRaceTime(23.41f));
    SetText(hud->ChallengeCurrent, styleChallenge ? "1,240" : "7");
    if (Game::localization) {
        std::string target = Game::localization->Get(schema::Localization::CHALLENGETARGET_0COUNT);
        // The three characters of the placeholder give way to the target; a translation without it
        // is shown unchanged.
        if (const size_t slot = target.find("{0}"); slot != std::string::npos)
            target.replace(slot, 3, styleChallenge ? "1,500" : "9");
        SetText(hud->ChallengeRequirement, target);
    }
    SetSlider(hud->PlayerProgress, 0.46f);
    SetSlider(hud->OpponentProgress, 0.52f);
    hud->SetStyleCounters(0.7f, 0.35f, 0.85f);
    if (engine::CanvasGroup* wheel = hud->Wheel.Get()) wheel->SetAlpha(1);
}
