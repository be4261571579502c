/*
 * Draws the weekly trophy hunt as a list of steps, each with an underground and a sponsor reward,
 * and handles their collection. The popup's Assign updates the player's hunt, hands each step to
 * an item and keeps a one-second tick running while the week lasts. Items hold no progress of
 * their own: score, claimed and earned flags are read from the player at each Assign. A tap goes
 * through TrophyHuntSettings::Claim, whose answer selects a toast, a video or nothing more.
 * Showing the popup scrolls it to a step worth claiming.
 */
#include "shop/PopupTrophyHunt.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/ScrollArea.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/math/Scalar.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "model/SeasonData.h"
#include "model/TrophyHuntReward.h"
#include "model/TrophyHuntSettings.h"
#include "net/AdsManager.h"
#include "shop/RewardUIHelper.h"
#include "ui/LHelp.h"
#include "ui/PopupSystem.h"
#include "ui/ToastSystem.h"
#include "ui/ViewRefs.h"

#include <algorithm>

COMPONENT(TrophyHuntItem, BASE(ui::MPBehaviour<>),
          FIELDS(CurrentScore, CurrentScoreText, RequirementText, Progress, ProgressFullObject, MarkerActive,
                 MarkerInActive, UndergroundReward, UndergroundCount, UndergroundCountText, UndergroundCollected,
                 UndergroundBG, UndergroundEnabled, UndergroundDisabled, UndergroundClaimed, SponsorReward,
                 SponsorCount, SponsorCountText, SponsorCollected, SponsorBlocked, SponsorLocked, SponsorVideoAd,
                 SponsorBG, SponsorEnabled, SponsorDisabled, SponsorClaimed),
          HANDLERS(CollectUnderground, CollectSponsor, ScoreInfo));
COMPONENT(PopupTrophyHunt, BASE(ui::MPBehaviour<>), FIELDS(popup, Timeplan, CurrentScore, IAPLessInfoGroup, Scroll));

namespace {

constexpr float TickSeconds = 1.0f;
/// A reward that stepped the popup aside brings it back this long after the last popup closed.
constexpr float ReopenDelaySeconds = 0.1f;
/// Debug builds: the score-info button lifts the score this far past the step.
constexpr int32_t DebugScoreLift = 100;
/// Season ids are the year's last two digits times 100 plus the week.
constexpr uint32_t WeeksPerId = 100;

// Returns a shared pointer by value, so the profile stays alive for the caller even if
// Game::gamePlayer is replaced meanwhile.
std::shared_ptr<GamePlayer> Player() {
    return Game::gamePlayer;
}

void ShowCount(const engine::Ref<engine::Object>& group, const engine::Ref<engine::Text>& text,
               const std::shared_ptr<TrophyHuntReward>& reward) {
    // A missing reward counts as 0, which hides the group and leaves its text untouched.
    const int count = reward ? reward->GetCount() : 0;
    ui::Show(group, count > 0);
    if (count > 0) ui::SetText(text, "x" + std::to_string(count));
}

void SetSprite(const engine::Ref<engine::Image>& image, const engine::Asset<engine::Sprite>& sprite) {
    if (engine::Image* shown = image.Get()) shown->SetSprite(sprite);
}

// The flag tells the two rewards of a step apart: false asks for the underground one, true for the
// sponsor one.
bool HasUnclaimed(const GamePlayer& player, int step) {
    return !player.GetTHRewardClaimed(false, step) || !player.GetTHRewardClaimed(true, step);
}

// A watched video pays the step it was started from.
const bool earnsSponsorRewards = [] {
    // The constant exists only so that this registration runs during static initialisation. The
    // handler receives the object that Collect passed to ShowAd, finds the item on it again and
    // returns false if there is none.
    AdsManager::SetScreenReward(AdsManager::RewardType::TrophyHunt, [](engine::Object* source) {
        TrophyHuntItem* item = source ? source->GetComponent<TrophyHuntItem>() : nullptr;
        if (!item) return false;
        item->EarnByAd();
        return true;
    });
    return true;
}();

} // namespace

// Step -------------------------------------------------------------------------------------------------------------

void TrophyHuntItem::Assign(Data conf) {
    ui::MPBehaviour<TrophyHuntStep>::Assign(conf);
    const std::shared_ptr<GamePlayer> player = Player();
    if (!conf || !player) return;
    const TrophyHuntStep& step = *conf;
    const int index = step.GetStepID();
    const int32_t score = player->TrophyHunt;
    const int32_t low = step.GetLowRequirement();
    const bool reached = score >= step.Requirement;
    const bool byAds = PopupTrophyHunt::SponsorByAds();
    const bool undergroundClaimed = player->GetTHRewardClaimed(false, index);
    const bool sponsorClaimed = player->GetTHRewardClaimed(true, index);

    ui::Show(UndergroundCollected, undergroundClaimed);
    ui::Show(SponsorCollected, sponsorClaimed);
    if (engine::Slider* bar = Progress.Get()) {
        bar->SetMinValue(float(low));
        // The maximum is kept at least one above the minimum so that the bar never has an empty
        // range: with both requirements at 100 it runs from 100 to 101.
        bar->SetMaxValue(float(std::max(step.Requirement, low + 1)));
        bar->SetValue(float(score), false);
    }
    ui::Show(ProgressFullObject, reached);
    ui::Show(MarkerActive, score >= low);
    ui::Show(MarkerInActive, score < low);
    ui::SetText(RequirementText, std::to_string(step.Requirement));
    // The range includes its lower end but not its upper one. For a step from 100 to 200 the score
    // label appears at 100 and 199, and at 200 it leaves this step, which then counts as reached.
    const bool here = score >= low && score < step.Requirement;
    ui::Show(CurrentScore, here);
    if (here) ui::SetText(CurrentScoreText, std::to_string(score));

    // In both branches exactly one of the video mark and the lock is on. A step not yet reached
    // shows the lock in every edition; a reached one shows the video mark where videos pay for
    // sponsor rewards.
    if (!reached) {
        SetSprite(UndergroundBG, UndergroundDisabled);
        SetSprite(SponsorBG, SponsorDisabled);
        ui::Show(SponsorVideoAd, false);
        ui::Show(SponsorLocked, true);
    } else {
        ui::Show(SponsorVideoAd, byAds);
        ui::Show(SponsorLocked, !byAds);
        SetSprite(UndergroundBG, undergroundClaimed ? UndergroundClaimed : UndergroundEnabled);
        SetSprite(SponsorBG, sponsorClaimed ? SponsorClaimed : SponsorEnabled);
    }
    if (RewardUIHelper* view = UndergroundReward.Get()) view->Assign(step.Underground);
    if (RewardUIHelper* view = SponsorReward.Get()) view->Assign(step.Sponsor);
    ShowCount(UndergroundCount, UndergroundCountText, step.Underground);
    ShowCount(SponsorCount, SponsorCountText, step.Sponsor);
    // Independent of the score: where videos pay, the sponsor reward stays blocked until one has
    // been recorded for this step.
    ui::Show(SponsorBlocked, byAds && !player->GetTHRewardEarned(index));
}

void TrophyHuntItem::CollectUnderground() {
    Collect(false);
}

void TrophyHuntItem::CollectSponsor() {
    Collect(true);
}

void TrophyHuntItem::Collect(bool sponsor) {
    const std::shared_ptr<TrophyHuntStep> step = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Player();
    if (!step || !player) return;
    // Looked up beforehand because Claim takes it as an argument, which lets its answer
    // distinguish NeedAdvert from NoAdvert.
    const bool advert = AdsManager::IsAvailable(AdsManager::RewardType::TrophyHunt);
    RewardUIHelper* source = (sponsor ? SponsorReward : UndergroundReward).Get();
    switch (TrophyHuntSettings::Claim(*player, *step, sponsor, advert, source)) {
    case RewardClaim::AlreadyCollected:
        ToastSystem::Show(ui::Localized("ALREADYCOLLECTEDHUNT"));
        break;
    case RewardClaim::NeedMore:
        ToastSystem::Show(ui::Localized("NEEDHUNTMORE"));
        break;
    // Nothing is granted in this case. This item's object goes along as the source, so that the
    // handler registered above can find the item and call EarnByAd when the video pays.
    case RewardClaim::NeedAdvert:
        ui::Singleton<AdsManager>::DoIfNotNull(
            [this](AdsManager& ads) { ads.ShowAd(&GetObject(), AdsManager::RewardType::TrophyHunt); });
        break;
    case RewardClaim::NoAdvert:
        ToastSystem::Show(ui::Localized("NOADAVAILABLE"));
        break;
    case RewardClaim::Granted:
        break;
    }
}

void TrophyHuntItem::ScoreInfo() {
    ToastSystem::Show(ui::Localized("TROPHYHUNTEXPLANATION"));
    const std::shared_ptr<TrophyHuntStep> step = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Player();
    // Outside debug builds the button ends here, having shown only its explanation.
    if (!Game::isDebugBuild() || !step || !player) return;
    // Puts the score past the step at once: a requirement of 500 gives a score of 600.
    player->TrophyHunt = step->Requirement + DebugScoreLift;
    ui::MPBehaviour<GamePlayer>::NotifyChange(player);
}

void TrophyHuntItem::EarnByAd() {
    const std::shared_ptr<TrophyHuntStep> step = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Player();
    if (!step || !player) return;
    // Only marks the step as earned; Claim is not called here. The blocked sign is worked out in
    // Assign, so the change is announced after the flag is set.
    player->SetTHRewardEarned(step->GetStepID());
    ui::MPBehaviour<GamePlayer>::NotifyChange(player);
}

// Popup ------------------------------------------------------------------------------------------------------------

uint32_t PopupTrophyHunt::GetTrophyHuntWeek(const GamePlayer& player) {
    return TrophyHuntWeek::WeekOf(player);
}

int64_t PopupTrophyHunt::GetWeekEndTime(const GamePlayer& player) {
    return TrophyHuntWeek::WeekEndOf(player);
}

// True for the Chinese edition without store purchases, where videos unlock the sponsor rewards.
bool PopupTrophyHunt::SponsorByAds() {
    return Game::settings().CNVersion && !Game::settings().CNVersionWithIAP;
}

// Converts an item index to a scroll position, 1 being the top and 0 the bottom. With 5 items,
// index 0 gives 1, index 1 gives 0.75 and index 4 gives 0. An index equal to the count gives
// -0.25, which is clamped to the bottom. One item or none returns early, as the divisor would be 0
// for a single item.
float PopupTrophyHunt::ScrollPosition(int target, int count) {
    if (count <= 1) return 1.0f;
    return engine::Clamp01(1.0f - float(target) / float(count - 1));
}

void PopupTrophyHunt::Assign(Data conf) {
    ui::MPBehaviour<GamePlayer>::Assign(conf);
    if (!conf) return;
    GamePlayer& player = *conf;
    // Has to come first, because the week, its end and the score read below all belong to the
    // state it updates.
    player.UpdateTrophyHunt();
    const bool timeUp = LHelp::GetTimeLeft(player.TrophyHuntWeekEnd) <= 0;
    // Clearing the flag lets the running tick end by itself. Testing it before the start keeps
    // repeated assignments from adding a second routine.
    if (timeUp)
        ticking = false;
    else if (!ticking)
        StartRoutine(TimeTick(engine::Ref<PopupTrophyHunt>(this)));

    const bool otherSeason =
        player.ActiveSeason && player.RemoteSeason && player.ActiveSeason->ID != player.RemoteSeason->ID;
    // The header splits the week id: 2317 gives week 17 from the remainder and year 23 from the
    // division, followed by the time left. A finished week, or an active season that differs from
    // the remote one, shows the call to collect instead.
    if (otherSeason || timeUp)
        ui::SetText(Timeplan, ui::Localized("TROPHYHUNTTOCOLLECT"));
    else
        ui::SetText(Timeplan, ui::LocalizedFormat("SEASONHEADER", player.TrophyHuntWeek % WeeksPerId,
                                                  player.TrophyHuntWeek / WeeksPerId,
                                                  LHelp::FormatTimeLeft(player.TrophyHuntWeekEnd)));
    ui::SetText(CurrentScore, std::to_string(player.TrophyHunt));
    ui::Show(IAPLessInfoGroup, SponsorByAds());

    // Filled in reverse, so the week's last step becomes item 0 at the top, the order
    // ScrollPosition and the search for a target count on. Without a current week the list stays
    // empty.
    std::vector<std::shared_ptr<TrophyHuntStep>> steps;
    if (const TrophyHuntWeek* week = TrophyHuntWeek::GetCurrentWeek(player.TrophyHuntWeek))
        steps.assign(week->Steps.rbegin(), week->Steps.rend());
    AssignSubArray<TrophyHuntStep, TrophyHuntItem>(steps, items, 1);

    engine::Ref<PopupTrophyHunt> self(this);
    popup.ShowDelegate = [self] {
        if (PopupTrophyHunt* shown = self.Get()) shown->ScrollToCurrent();
    };
}

void PopupTrophyHunt::ScrollToCurrent() {
    StartRoutine(ScrollToCurrentCo(engine::Ref<PopupTrophyHunt>(this)));
}

engine::Routine PopupTrophyHunt::TimeTick(engine::Ref<PopupTrophyHunt> self) {
    if (!self) co_return;
    self->ticking = true;
    // The popup may vanish or its week may end during the wait, so both the reference and the flag
    // are tested again before the redraw.
    while (self && self->ticking) {
        co_await engine::Seconds(TickSeconds);
        if (self && self->ticking && self->AssignedTo()) self->ReAssign();
    }
}

engine::Routine PopupTrophyHunt::ScrollToCurrentCo(engine::Ref<PopupTrophyHunt> self) {
    // The scroll comes a frame after the popup is shown, by which time the popup may be gone;
    // hence the test that follows.
    co_await engine::NextFrame{};
    if (!self) co_return;
    const std::shared_ptr<GamePlayer> player = self->AssignedTo();
    if (!player) co_return;
    const int count = int(self->items.size());
    // The count stands for "no step reached"; ScrollPosition turns it into the bottom of the list,
    // where the first step is.
    int target = count;
    // Example with 5 items of which 2, 3 and 4 are reached: item 2 becomes the target as the first
    // one found. If 3 is fully claimed and 4 is not, the target moves to 4, position 0; if all are
    // claimed it stays at 2, position 0.5.
    for (int index = 0; index < count; ++index) {
        TrophyHuntItem* item = self->items[size_t(index)].Get();
        const std::shared_ptr<TrophyHuntStep> step = item ? item->AssignedTo() : nullptr;
        if (!step || player->TrophyHunt < step->Requirement) continue;
        // The highest reached step, lowered to each reached step below it that still has something to claim.
        if (target == count || HasUnclaimed(*player, step->GetStepID())) target = index;
    }
    if (engine::ScrollArea* area = self->Scroll.Get())
        area->SetVerticalNormalizedPosition(ScrollPosition(target, count));
}

void PopupTrophyHunt::ReopenWhenClear() {
    // The routine is started on the Game hub and not on the popup, which has stepped aside at that
    // moment.
    ui::Singleton<Game>::DoIfNotNull([](Game& hub) { hub.StartRoutine(ReopenCo()); });
}

engine::Routine PopupTrophyHunt::ReopenCo() {
    // This first wait comes before popups are looked for, so one that opens within that tenth of a
    // second is still waited out.
    co_await engine::Seconds(ReopenDelaySeconds);
    while (PopupSystem::ShowingPopup())
        co_await engine::NextFrame{};
    co_await engine::Seconds(ReopenDelaySeconds);
    ui::Singleton<PopupTrophyHunt>::DoIfNotNull([](PopupTrophyHunt& hunt) {
        if (!Game::gamePlayer) return;
        // Assign goes before Show because it installs the delegate that scrolls to the current
        // step.
        hunt.Assign(Game::gamePlayer);
        hunt.popup.Show();
    });
}
