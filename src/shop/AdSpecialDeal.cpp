/*
 * Draws one slot of a watch-videos deal and carries out its steps. The slot's State goes from
 * TOWATCHAD to TOCOLLECTSMALL and back once per video, then to TOCOLLECTBIG and FINISHED, until
 * its cooldown ends and the offers are renewed. The tap handlers and the video callback change the
 * slot and then call Changed; Assign rebuilds the view from the slot. While a wait is on display,
 * a routine assigns the slot again every second, so countdowns move and expired waits are noticed.
 * Collecting, and starting a video, first need a trusted clock and otherwise lead to a support
 * ticket.
 */
#include "shop/AdSpecialDeal.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/animation/CurveFields.h"
#include "engine/base/Contains.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "meta/MainUI.h"
#include "model/AdSpecialDealSettings.h"
#include "model/SkinData.h"
#include "model/TrophyHuntReward.h"
#include "net/AdsManager.h"
#include "net/CloudKit.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileCardOwner.h"
#include "raceui/CarSelectionItem.h"
#include "shop/PopupSpecialReward.h"
#include "shop/RewardUIHelper.h"
#include "ui/LHelp.h"
#include "ui/SpriteSet.h"
#include "ui/ToastSystem.h"
#include "ui/ViewRefs.h"

#include <boost/describe/enum_to_string.hpp>

#include <fmt/format.h>

#include <cmath>

COMPONENT(AdSpecialDeal, BASE(ui::MPBehaviour<>),
          FIELDS(TitleBarBG, BG, ArrowBG, TitleBarBGs, BGs, ArrowBGs, CarLarge, CarSmall, OPTIONAL(CarItemLarge),
                 OPTIONAL(CarItemSmall), OrigSkinLarge, OrigSkinSmall, OrigSkinLargeGroup, OrigSkinSmallGroup,
                 LegendaryBoostLarge, LegendaryBoostSmall, FinishedGroup, UnFinishedGroup, SmallRewards,
                 SmallRewardFrames, SmallRewardButtons, AdTemplate, WatchAdButton, CollectLarge, CollectSmall, AnimTime,
                 AnimScale, OriginalSkinLargeText, OriginalSkinSmallText, StatusLarge, StatusSmall, LeftToWatch,
                 OPTIONAL(PickYourReward), FreeBadge),
          HANDLERS(Select, OnWatchAd, OnCollectSmall, OnCollectLarge, SupportTicket));

namespace {

constexpr float TickSeconds = 1.0f;
// Serves twice: as the picture of a finished slot, and as the name of a card value the enum does
// not describe.
constexpr const char* ComingSoon = "COMINGSOON";

std::string CarNameOf(schema::MetaGame::ECard car) {
    return boost::describe::enum_to_string(car, ComingSoon);
}

std::shared_ptr<GamePlayer> Player() {
    return Game::gamePlayer;
}

/// The slot's own views redraw, then everything that shows the profile.
void Changed(const std::shared_ptr<AdSpecialDealData>& slot) {
    // The notices can run Assign before they return, so callers finish writing to the slot first.
    ui::MPBehaviour<AdSpecialDealData>::NotifyChange(slot);
    if (const std::shared_ptr<GamePlayer> player = Player()) ui::MPBehaviour<GamePlayer>::NotifyChange(player);
}

// May be null; WatchedAd and CollectingIn give up in that case.
const AdSpecialDealSettings* SettingsNow() {
    return AdSpecialDealData::settings(Player().get());
}

// An index past the list takes the last sprite: with four sprites, index 6 shows sprite 3. An
// empty list leaves the image as it was.
void SetSprite(const engine::Ref<engine::Image>& image, const std::vector<engine::Asset<engine::Sprite>>& sprites,
               size_t index) {
    if (!image || sprites.empty()) return;
    image->SetSprite(sprites[std::min(index, sprites.size() - 1)]);
}

// Without a Game instance the deviation counts as 0, and TrustedClock then rests on its second
// comparison alone.
int64_t Deviation() {
    const Game* hub = ui::Singleton<Game>::Instance().Get();
    return hub ? hub->CheatingSeconds() : 0;
}

// A watched video pays the widget it was started from.
const bool paysWatchedVideos = [] {
    // Runs during static initialisation; the constant exists only to make that happen. The
    // callback's result says whether the source still carries this widget, not whether the slot
    // changed: WatchedAd may still ignore the video.
    AdsManager::SetScreenReward(AdsManager::RewardType::SpecialDeal, [](engine::Object* source) {
        AdSpecialDeal* widget = source ? source->GetComponent<AdSpecialDeal>() : nullptr;
        if (!widget) return false;
        widget->WatchedAd();
        return true;
    });
    return true;
}();

} // namespace

bool AdSpecialDeal::TrustedClock() {
    return Deviation() == 0 && GamePlayer::Now(true) <= Game::CorrectedNow();
}

std::string AdSpecialDeal::CarName() const {
    // Reads the shared card, so ShowPrize must have set its type for the current offer first.
    return ui::Localized("Car_" + CarNameOf(card->type));
}

void AdSpecialDeal::Assign(Data conf) {
    ui::MPBehaviour<AdSpecialDealData>::Assign(conf);
    ui::Show(FreeBadge, false);
    const std::shared_ptr<GamePlayer> player = Player();
    const std::shared_ptr<AdSpecialDealConfig> deal = conf ? conf->Config(player.get()) : nullptr;
    // A slot without an offer hides the whole widget, and nothing below may run, since all of it
    // reads the deal.
    GetObject().SetActive(deal != nullptr);
    if (!deal) return;
    const AdSpecialDealData& slot = *conf;

    bool skinPrize = false;
    // Comes before the texts and backgrounds: it sets the card and skinPrize, which they read.
    ShowPrize(*deal, slot, skinPrize);
    // Everything that belongs to a single state is hidden first, so each branch below only has to
    // show its own parts.
    ui::Show(WatchAdButton, false);
    ui::Show(CollectLarge, false);
    ui::Show(CollectSmall, false);
    ui::Show(StatusSmall, false);

    bool countdown = false;
    const bool finishedLayout =
        slot.State == AdSpecialDealData::TOCOLLECTBIG || slot.State == AdSpecialDealData::FINISHED;
    ui::Show(FinishedGroup, finishedLayout);
    ui::Show(UnFinishedGroup, !finishedLayout);
    if (slot.State == AdSpecialDealData::TOCOLLECTBIG) {
        ui::Show(CollectLarge, true);
        ui::SetText(StatusLarge, skinPrize ? ui::LocalizedFormat("CONGRATULATIONSSKIN", CarName())
                                           : ui::LocalizedFormat("CONGRATULATIONSCARS", CarName(), card->count));
    } else if (slot.State == AdSpecialDealData::FINISHED) {
        // ShowPrize has just switched this item on, because a finished slot never counts as a skin
        // prize; only the coming-soon picture should remain.
        ui::Show(CarItemLarge, false);
        ui::SetText(StatusLarge, ui::LocalizedFormat("ADSPECIALDEALNEXT", LHelp::FormatTimeLeft(slot.CooldownEnd)));
        countdown = true;
        if (LHelp::GetTimeLeft(slot.CooldownEnd) <= 0 && player) {
            // Renewing re-assigns this widget through the profile's notice; that pass has drawn the new offer.
            AdSpecialDealData::UpdateAll(*player);
            // The deal, skinPrize and countdown were read before the renewal, so drawing on with
            // them would put the old offer over the new one.
            return;
        }
    } else {
        // With 3 videos in the deal and 1 watched, 2 are left. After the third, left is 0 while
        // the last small reward still waits to be collected, which is when the unlocked text
        // appears.
        const int left = deal->Ads - slot.WatchedAds;
        if (left <= 0)
            ui::SetText(LeftToWatch, ui::Localized("GIFTUNLOCKED"));
        else if (skinPrize)
            ui::SetText(LeftToWatch, ui::LocalizedFormat("WATCHMORETOGETSKIN", left, CarName()));
        else
            ui::SetText(LeftToWatch, ui::LocalizedFormat("WATCHMORETOGETCARS", left, CarName(), card->count));
        if (slot.State == AdSpecialDealData::TOCOLLECTSMALL) ui::Show(CollectSmall, true);
        if (slot.State == AdSpecialDealData::TOWATCHAD) {
            ui::Show(WatchAdButton, true);
            // The button stays visible during the wait between videos, and a tap then only shows a
            // toast. The countdown keeps the widget redrawing, so the badge replaces the status
            // line once the wait is over.
            if (LHelp::GetTimeLeft(slot.AdWatchCooldownEnd) > 0) {
                ui::Show(StatusSmall, true);
                ui::SetText(StatusSmall,
                            ui::LocalizedFormat("CLAIMGIFTAFTER", LHelp::FormatTimeLeft(slot.AdWatchCooldownEnd)));
                countdown = true;
            } else {
                ui::Show(FreeBadge, true);
            }
        }
    }

    // For a paint job this is the rarity of the car it belongs to, as ShowPrize has moved the
    // card's type there. Its numeric value picks the background sprites, and Tier1 stands in when
    // the card data is not loaded.
    const schema::MetaGame::Rarity rarity = Game::metaGame && Game::metaGame->_Cards
                                                ? Game::metaGame->_Cards->GetCardSafe(card->type).Rarity
                                                : schema::MetaGame::Tier1;
    SetSprite(TitleBarBG, TitleBarBGs, size_t(rarity));
    SetSprite(BG, BGs, size_t(rarity));
    SetSprite(ArrowBG, ArrowBGs, size_t(rarity));
    ShowSmallRewards(slot);
    ShowAdMarks(*deal, slot);

    // Has to follow the state branches, because the warning overwrites the status lines they
    // wrote. The buttons are left as they are: a tap on one opens a support ticket.
    const bool trusted = TrustedClock();
    if (!trusted) {
        const std::string warning = ui::LocalizedFormat("WRONGTIME_0TIME", LHelp::FormatTimeLeft(ClockTrustedAgain()));
        ui::SetText(StatusLarge, warning);
        ui::SetText(StatusSmall, warning);
        ui::Show(StatusSmall, true);
        // The wait counts down, and the deal comes back by itself once the clock has caught up.
        countdown = true;
    }

    // Each tick comes back through Assign, so the flag is what keeps a redraw from starting a
    // second loop. Clearing it makes the running loop end when it next wakes.
    if (countdown && !ticking)
        StartRoutine(TimeTick(engine::Ref<AdSpecialDeal>(this)));
    else if (!countdown)
        ticking = false;
}

engine::Date AdSpecialDeal::ClockTrustedAgain() {
    const engine::Date now = GamePlayer::Now(true);
    // The deviation can have either sign; its absolute value puts the result in the future both
    // ways.
    if (const int64_t deviation = Deviation(); deviation != 0) return now.AddSeconds(double(std::abs(deviation)));
    // The profile has seen a later time than the clock now gives (it was set back): the game clock stands at that
    // time until the corrected clock reaches it, which is the wait.
    return now + (now - Game::CorrectedNow());
}

// Fills the shared card as well as the pictures, and reports through skinPrize whether the prize
// is a paint job. A forced deal brings its own prize; otherwise the car is the slot's MainReward.
void AdSpecialDeal::ShowPrize(const AdSpecialDealConfig& deal, const AdSpecialDealData& slot, bool& skinPrize) {
    std::string picture =
        deal.Forced ? (!deal.Skin.empty() ? deal.Skin : CarNameOf(deal.Card)) : CarNameOf(slot.MainReward);
    card->type = deal.Forced ? deal.Card : slot.MainReward;
    card->count = deal.CardCount;
    const bool finished = slot.State == AdSpecialDealData::FINISHED;
    // Only the picture changes: the card keeps its type, so the backgrounds still follow the last
    // prize's rarity.
    if (finished) picture = ComingSoon;
    skinPrize = !finished && !deal.Skin.empty();
    ui::SetSpriteFrom(CarLarge, Game::cardArt, picture);
    ui::SetSpriteFrom(CarSmall, Game::cardArt, picture);
    if (skinPrize) {
        ui::Show(CarItemLarge, false);
        ui::Show(CarItemSmall, false);
        // From here on the car's name, the original picture and the rarity refer to the car the
        // paint job fits. If the skin is not found, the type set above stays.
        if (const std::shared_ptr<SkinData> skin = Game::settings().GetSkin(deal.Skin)) card->type = skin->ForCar;
        ui::SetSpriteFrom(OrigSkinLarge, Game::cardArt, CarNameOf(card->type));
        ui::SetSpriteFrom(OrigSkinSmall, Game::cardArt, CarNameOf(card->type));
        const std::string line = ui::LocalizedFormat("ORIGINALSKIN", CarName());
        ui::SetText(OriginalSkinLargeText, line);
        ui::SetText(OriginalSkinSmallText, line);
    } else {
        // Either item may be absent. They are switched on again because an earlier paint-job offer
        // may have hidden them.
        for (const engine::Ref<CarSelectionItem>& item : {CarItemLarge, CarItemSmall})
            if (CarSelectionItem* shown = item.Get()) {
                shown->Assign(card);
                shown->GetObject().SetActive(true);
            }
    }
    ui::Show(OrigSkinLargeGroup, skinPrize);
    ui::Show(OrigSkinSmallGroup, skinPrize);
    const bool boost = engine::Contains(Game::settings().OverdriveBoostSkins, picture);
    ui::Show(LegendaryBoostLarge, boost);
    ui::Show(LegendaryBoostSmall, boost);
}

// Views, buttons and frames are matched by index, and the button and frame lists may be shorter
// than the list of views. With three views and two rewards, the third view is hidden.
void AdSpecialDeal::ShowSmallRewards(const AdSpecialDealData& slot) {
    const bool choosing = slot.State == AdSpecialDealData::TOWATCHAD || slot.State == AdSpecialDealData::TOCOLLECTSMALL;
    for (size_t index = 0; index < SmallRewards.size(); ++index) {
        RewardUIHelper* view = SmallRewards[index].Get();
        if (!view) continue;
        const bool shown = index < slot.Rewards.size();
        view->GetObject().SetActive(shown);
        if (shown) view->Assign(slot.Rewards[index]);
        if (index < SmallRewardButtons.size() && SmallRewardButtons[index])
            SmallRewardButtons[index]->SetInteractable(choosing);
        if (index < SmallRewardFrames.size()) ui::Show(SmallRewardFrames[index], int(index) == slot.SelectedReward);
    }
}

// Keeps a pool of marks that grows to the largest offer seen. Going from 5 videos to 3 hides two
// marks, which a later, longer offer uses again.
void AdSpecialDeal::ShowAdMarks(const AdSpecialDealConfig& deal, const AdSpecialDealData& slot) {
    engine::Object* model = AdTemplate.Get();
    if (!model) return;
    model->SetActive(false);
    // Drops marks whose objects are gone, so the loop below counts live ones only and the last
    // loop can use each without a null check.
    std::erase_if(Ads, [](const engine::Ref<engine::Object>& mark) { return !mark; });
    while (int(Ads.size()) < deal.Ads) {
        engine::Object* copy = engine::World::Current().Clone(*model, model->Parent());
        // The template was switched off above, so its copy has to be switched on.
        copy->SetActive(true);
        Ads.emplace_back(copy);
    }
    for (size_t index = 0; index < Ads.size(); ++index) {
        engine::Object* mark = Ads[index].Get();
        const bool used = int(index) < deal.Ads;
        mark->SetActive(used);
        // With 3 videos and 1 watched, only the first mark shows its tick.
        if (used && mark->ChildCount() > 0) mark->Child(0)->SetActive(int(index) < slot.WatchedAds);
    }
}

void AdSpecialDeal::OnDeactivate() {
    // Assign starts no tick while ticking is set, and ReappearAnimation returns at once while
    // animating is set. A flag left over from before the widget was hidden would block them when
    // it is shown again.
    ticking = false;
    animating = false;
    ui::MPBehaviour<AdSpecialDealData>::OnDeactivate();
}

// Steps ------------------------------------------------------------------------------------------------------------

void AdSpecialDeal::Select(int index) {
    const std::shared_ptr<AdSpecialDealData> slot = AssignedTo();
    if (!slot || (slot->State != AdSpecialDealData::TOWATCHAD && slot->State != AdSpecialDealData::TOCOLLECTSMALL))
        return;
    // Stored as given; OnCollectSmall brings it into the range of the rewards.
    slot->SelectedReward = index;
    Changed(slot);
}

// The clock is checked first, because the cooldown test after it depends on the time. The slot's
// state is checked later, in WatchedAd, when the video pays.
void AdSpecialDeal::OnWatchAd() {
    const std::shared_ptr<AdSpecialDealData> slot = AssignedTo();
    if (!slot) return;
    if (!TrustedClock()) {
        SupportTicket();
        return;
    }
    if (LHelp::GetTimeLeft(slot->AdWatchCooldownEnd) > 0) {
        ToastSystem::Show(ui::LocalizedFormat("CLAIMGIFTAFTER", LHelp::FormatTimeLeft(slot->AdWatchCooldownEnd)));
        return;
    }
    if (!AdsManager::IsAvailable(AdsManager::RewardType::SpecialDeal)) {
        ToastSystem::Show(ui::Localized("NOADAVAILABLE"));
        return;
    }
    // The widget's own object goes along as the source, from which the callback registered above
    // finds the widget to pay.
    ui::Singleton<AdsManager>::DoIfNotNull(
        [this](AdsManager& ads) { ads.ShowAd(&GetObject(), AdsManager::RewardType::SpecialDeal); });
}

void AdSpecialDeal::WatchedAd() {
    const std::shared_ptr<AdSpecialDealData> slot = AssignedTo();
    const AdSpecialDealSettings* settings = SettingsNow();
    const std::shared_ptr<AdSpecialDealConfig> deal = slot ? slot->Config(Player().get()) : nullptr;
    // The state test lets one video pay once: the first call moves the slot to TOCOLLECTSMALL, and
    // a repeated one ends here.
    if (!slot || !deal || !settings || slot->State != AdSpecialDealData::TOWATCHAD) return;
    // The wait starts when the video ends, not when the small reward is collected, so time spent
    // choosing counts towards it.
    slot->AdWatchCooldownEnd = GamePlayer::Now(true).AddSeconds(deal->GetAdWatchCooldown(*settings)).ToBinary();
    ++slot->WatchedAds;
    slot->State = AdSpecialDealData::TOCOLLECTSMALL;
    Changed(slot);
}

// The clock is tested before the state, so with an untrusted clock a tap leads to a ticket
// whatever step the slot is at. The result shares ownership of slot, player and offer, which keeps
// them alive through the notices a collect sends.
std::optional<AdSpecialDeal::Collecting> AdSpecialDeal::CollectingIn(AdSpecialDealData::ASDState state) {
    Collecting collecting{AssignedTo(), Player()};
    if (!collecting.slot || !collecting.player) return std::nullopt;
    if (!TrustedClock()) {
        SupportTicket();
        return std::nullopt;
    }
    collecting.settings = SettingsNow();
    collecting.deal = collecting.slot->Config(collecting.player.get());
    if (collecting.slot->State != state || !collecting.deal || !collecting.settings) return std::nullopt;
    return collecting;
}

void AdSpecialDeal::OnCollectSmall() {
    const std::optional<Collecting> collecting = CollectingIn(AdSpecialDealData::TOCOLLECTSMALL);
    // An empty list must leave here: the clamp below would get -1 as its upper bound, under its
    // lower bound of 0, which std::clamp does not allow.
    if (!collecting || collecting->slot->Rewards.empty()) return;
    const auto& [slot, player, settings, deal] = *collecting;
    // The choice may point past a shorter group of rewards: it takes the nearest one shown.
    const size_t chosen = size_t(std::clamp<int>(slot->SelectedReward, 0, int(slot->Rewards.size()) - 1));
    RewardUIHelper* view = chosen < SmallRewards.size() ? SmallRewards[chosen].Get() : nullptr;
    if (const std::shared_ptr<TrophyHuntReward> reward = slot->Rewards[chosen]) reward->Reward(view, false);

    // WatchedAd has already counted the current video. In a deal of 3, the first two small rewards
    // lead back to TOWATCHAD and the third to TOCOLLECTBIG.
    if (slot->WatchedAds < deal->Ads) {
        slot->State = AdSpecialDealData::TOWATCHAD;
        ProfileCardOwner owner(player);
        Game::DrawIndependently([&] {
            // The old group is passed by pointer and replaced only after the call returns, so it
            // can still be read while the new one is chosen.
            slot->Rewards = settings->GetNewRewardGroup(owner.CurrentLeague(), deal->Group, &slot->Rewards, &owner);
        });
        // Counted from 0, so the second reward is preselected. In a group of one, the clamp above
        // turns this into 0.
        slot->SelectedReward = 1;
    } else {
        slot->State = AdSpecialDealData::TOCOLLECTBIG;
    }
    // Shrunk to nothing before the redraw, so the new rewards do not appear at full size for a
    // moment before the animation grows them.
    for (const engine::Ref<engine::Button>& button : SmallRewardButtons)
        if (engine::Button* shown = button.Get()) shown->GetObject().SetLocalScale(glm::vec3(0.0f));
    StartRoutine(ReappearAnimation(engine::Ref<AdSpecialDeal>(this)));
    Changed(slot);
}

void AdSpecialDeal::OnCollectLarge() {
    const std::optional<Collecting> collecting = CollectingIn(AdSpecialDealData::TOCOLLECTBIG);
    if (!collecting) return;
    const auto& [slot, player, settings, deal] = *collecting;
    // Changed before the prize is handed over, so a second tap no longer finds TOCOLLECTBIG and
    // collects nothing.
    slot->State = AdSpecialDealData::FINISHED;
    slot->CooldownEnd = GamePlayer::Now(true).AddSeconds(deal->GetCooldown(*settings)).ToBinary();

    auto prize = std::make_shared<TrophyHuntReward>();
    if (deal->Forced) {
        // Records a forced deal's type once for this player, however often it is collected.
        if (!engine::Contains(player->ForcedAdSpecialDeals, slot->Type))
            player->ForcedAdSpecialDeals.push_back(slot->Type);
        if (!deal->Skin.empty()) {
            prize->Skin = deal->Skin;
        } else {
            prize->Card = deal->Card;
            prize->CardCount = deal->CardCount;
        }
    } else {
        prize->Card = slot->MainReward;
        prize->CardCount = deal->CardCount;
    }
    // The prize is handed to the popup; this method itself adds nothing to the profile.
    ui::Singleton<PopupSpecialReward>::DoIfNotNull([&](PopupSpecialReward& popup) {
        popup.Assign(prize);
        popup.popup.Show();
    });
    Changed(slot);
}

void AdSpecialDeal::SupportTicket() {
    // A ticket needs a logged-in cloud account; without one the player is taken to the cloud-save
    // notice instead.
    if (CloudKit::status != CloudKit::Status::LOGGEDIN) {
        ui::Singleton<MainUI>::DoIfNotNull([](MainUI& screen) { screen.OnCloudSaveOff(); });
        return;
    }
    int64_t deviation = Deviation();
    // A deviation of 0 means the clock failed the comparison with the profile's latest time, so
    // that gap is reported instead. If the corrected clock is ten minutes behind, it is -600.
    if (deviation == 0) deviation = int64_t((Game::CorrectedNow() - GamePlayer::Now(true)).TotalSeconds());
    const std::string context = fmt::format("🕒 AdSD({}): ", deviation);
    const Game* hub = ui::Singleton<Game>::Instance().Get();
    const std::string report = hub ? hub->CheatingReport() : std::string();
    if (CloudKit* cloud = CloudKit::Instance().Get()) cloud->StartRoutine(cloud->CreateSupportTicket(report, context));
}

// Routines ---------------------------------------------------------------------------------------------------------

engine::Routine AdSpecialDeal::TimeTick(engine::Ref<AdSpecialDeal> self) {
    if (!self) co_return;
    self->ticking = true;
    while (self && self->ticking) {
        co_await engine::Seconds(TickSeconds);
        // Both are tested again, because the widget may have been destroyed or the countdown ended
        // during the wait.
        if (self && self->ticking) self->ReAssign();
    }
}

// Grows the reward buttons back from the zero scale OnCollectSmall gave them. A call during a
// running animation returns at once, and the running one goes on scaling the same buttons.
engine::Routine AdSpecialDeal::ReappearAnimation(engine::Ref<AdSpecialDeal> self) {
    if (!self || self->animating) co_return;
    self->animating = true;
    const double start = engine::Time::PreciseGameTime();
    for (;;) {
        const float elapsed = float(engine::Time::PreciseGameTime() - start);
        if (elapsed >= self->AnimTime) break;
        // With AnimTime at 1.5, 0.75 seconds in gives the curve 0.5. The lower bound keeps the
        // divisor away from zero.
        const float scale = self->AnimScale.Evaluate(elapsed / std::max(self->AnimTime, 1e-3f));
        for (const engine::Ref<engine::Button>& button : self->SmallRewardButtons)
            if (engine::Button* shown = button.Get()) shown->GetObject().SetLocalScale(glm::vec3(scale, scale, 1.0f));
        co_await engine::NextFrame{};
        // The widget can be destroyed between frames, so this test comes before anything reads it
        // again.
        if (!self) co_return;
    }
    // Sets full size explicitly, since the last frame drawn may fall short of the curve's end and
    // the curve need not end at 1.
    for (const engine::Ref<engine::Button>& button : self->SmallRewardButtons)
        if (engine::Button* shown = button.Get()) shown->GetObject().SetLocalScale(glm::vec3(1.0f));
    self->animating = false;
}
