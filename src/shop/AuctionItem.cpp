/*
 * Runs one auction card: it shows the prize, its falling price, the vote on what comes next and
 * the earlier buyers, and carries a purchase from the tap to the reward. Assign chooses between a
 * locked card, a result panel from ShowResult and the open auction from ShowOpen. Buy checks the
 * balance, BuyCo sends the request and BoughtHandler books the reply; they share the buying
 * fields, so one purchase runs at a time. A won prize then waits in the player's auctionRewards or
 * auctionGems, where ShowResult finds it and OnContinue pays it out.
 */
#include "shop/AuctionItem.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/animation/Animator.h"
#include "engine/base/Contains.h"
#include "engine/base/Log.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "garage/PopupCardDetails.h"
#include "garage/SkinItemUI.h"
#include "model/AuctionData.h"
#include "model/AuctionManager.h"
#include "model/AuctionVote.h"
#include "model/Card.h"
#include "model/SkinData.h"
#include "model/SpecialReward.h"
#include "model/TrophyHuntReward.h"
#include "model/UserAdditionalData.h"
#include "net/GameMessage.h"
#include "net/GameNetwork.h"
#include "profile/GamePlayer.h"
#include "profile/LowImportantData.h"
#include "profile/ProfileCardOwner.h"
#include "shop/AuctionAnimation.h"
#include "shop/AuctionBuyer.h"
#include "shop/PopupNotEnoughHC.h"
#include "shop/PopupNotEnoughSC.h"
#include "shop/ShopUI.h"
#include "ui/LHelp.h"
#include "ui/MappedResourceMap.h"
#include "ui/PopupSimpleMessage.h"
#include "ui/SpriteSet.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"

#include <boost/describe/enum_to_string.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

// Fields marked OPTIONAL may stay unlinked, so the code has to cope without them: the wait line,
// for one, falls back to ButtonText.
COMPONENT(AuctionItem, BASE(ui::MPBehaviour<>),
          FIELDS(LoadingLock, AuctionDataObject, NextVoteData, NextVote, OPTIONAL(LoadingObject), InfoButton, GemObject,
                 GemsIcon, SkinIcon, PlateParent, VoteLeftPlateParent, VoteRightPlateParent, VoteLeftSkinIcon,
                 VoteRightSkinIcon, VoteLeftButton, VoteRightButton, VoteButtonIcons, VoteButtonToVote, VoteButtonVoted,
                 VotesLeft, VotesRight, VoteSlider, RewardText, RewardDetailText, PriceText, PriceDownText,
                 PriceDownObject, CurrencyIcon, BarIcon, BarEndIcon, GlowIcon, ButtonText, ButtonDescText,
                 OPTIONAL(ButtonWaitText), ButtonLoadingObject, CurrencySprites, BarSprites, BarEndSprites, GlowSprites,
                 ButtonTextColors, OPTIONAL(ButtonAnimator), ResultObject, ResultTitleText, ResultDescText,
                 ResultGemsIcon, ResultSkinIcon, ResultPlateParent, ResultSoldToPlateParent, BoostObject,
                 OPTIONAL(AuctionAnimationParent), OPTIONAL(BuyerList), BuyerRowHeight, BuyerListTop, CRotationGems,
                 CRotationCoins),
          HANDLERS(Buy, OnContinue, VoteLeft, VoteRight, OnInfo, OnVoteInfo, UpdateAssignment));

namespace {

/// A sale is announced for this long after it happened.
constexpr double SoldNoticeSeconds = 30 * 60;
// Positions in the card's sprite and colour lists, which must all keep this order: entry 0 for a
// price in gems, entry 1 for a price in coins.
constexpr size_t GemLook = 0;
constexpr size_t CoinLook = 1;

std::string Text(std::string_view key) {
    return ui::widgetlinks::LocalizedText(key);
}

// The pattern is only known at run time, so the compiler cannot check it against the arguments. A
// translation with a placeholder that no argument fits makes fmt::format throw.
template <class... Args>
std::string Filled(std::string_view key, Args&&... args) {
    return fmt::format(fmt::runtime(Text(key)), std::forward<Args>(args)...);
}

std::shared_ptr<GamePlayer> Player() {
    return Game::gamePlayer;
}

/// The car a paint job belongs to, by its settings row; none for a skin the settings do not list.
std::string SkinCarName(const std::string& skin) {
    const std::shared_ptr<SkinData> row = Game::settings().GetSkin(skin);
    // A car value without a described name also gives an empty string, so callers can read empty
    // as "no known car".
    return row ? boost::describe::enum_to_string(row->ForCar, "") : std::string();
}

// Fills in the car's localized name, not the name of the paint job.
std::string SkinLine(const std::string& skin) {
    return Filled("SKINNAME", Text("Car_" + SkinCarName(skin)));
}

// A plate still waiting to be unlocked already counts as owned. When a reward names both a plate
// and a skin the plate alone decides, and a reward that names neither is never owned.
bool Owned(const GamePlayer& player, const SpecialReward& reward) {
    if (!reward.plate.empty())
        return engine::Contains(player.UnlockedPlates, reward.plate) ||
               engine::Contains(player.ToUnlockPlates, reward.plate);
    return !reward.skin.empty() && engine::Contains(player.Skins, reward.skin);
}

// Leaves the picture as it is when it is not linked or when the list has no entry for this look.
void SetLook(const engine::Ref<engine::Image>& image, const std::vector<engine::Asset<engine::Sprite>>& sprites,
             size_t look) {
    if (engine::Image* shown = image.Get(); shown && look < sprites.size()) shown->SetSprite(sprites[look]);
}

double SecondsSince(int64_t date) {
    return LHelp::GetTimeAgo(date);
}

} // namespace

// ShowOpen locks the button and Buy refuses the bid by this same test, so both agree on the moment
// bidding opens.
bool AuctionItem::NotStarted(const AuctionState& state) {
    // The time left counts one second more than there is, so that it reads 1 at the start itself.
    return LHelp::GetTimeLeft(state.startTime) > 1.0;
}

// Worked out in 64 bits, because the drop over a long time can exceed an int before the clamp
// brings it back between zero and the starting price. A price of 1000 falling by 3 a second is 700
// after 100 seconds; after 400 seconds it would be -200 and becomes 0. Seconds before the start
// count as zero, which keeps the full price on a waiting card. The upper bound is kept at zero or
// more because std::clamp requires it not to lie below the lower one.
int AuctionItem::PriceAt(const AuctionConfig& prize, int64_t seconds) {
    const int64_t dropped = int64_t(prize.price) - int64_t(prize.priceDropPerSecond) * std::max<int64_t>(seconds, 0);
    return int(std::clamp<int64_t>(dropped, 0, std::max(prize.price, 0)));
}

// Files a plate under the parent it was spawned in, so that the five places for plates on the card
// do not overwrite each other. A target that is none of the five is ignored.
void AuctionItem::SetPlate(NamePlate* shown, engine::Object& target) {
    engine::Ref<NamePlate> kept(shown);
    if (&target == PlateParent.Get())
        plate = kept;
    else if (&target == VoteLeftPlateParent.Get())
        voteLeftPlate = kept;
    else if (&target == VoteRightPlateParent.Get())
        voteRightPlate = kept;
    else if (&target == ResultPlateParent.Get())
        resultPlate = kept;
    else if (&target == ResultSoldToPlateParent.Get())
        resultBuyerPlate = kept;
}

// The prize's own plate is the answer for PlateParent and for any target not named above it.
NamePlate* AuctionItem::GetPlate(engine::Object& target) {
    if (&target == VoteLeftPlateParent.Get()) return voteLeftPlate.Get();
    if (&target == VoteRightPlateParent.Get()) return voteRightPlate.Get();
    if (&target == ResultPlateParent.Get()) return resultPlate.Get();
    if (&target == ResultSoldToPlateParent.Get()) return resultBuyerPlate.Get();
    return plate.Get();
}

void AuctionItem::ShowLoading(bool shown) {
    ui::Show(LoadingObject, shown);
}

void AuctionItem::SpawnPlate(engine::Object& parent, const std::string& plateName, const std::string& text) {
    NamePlate::SpawnInto(*this, *this, parent, plateName, text, true);
}

// Prize animation --------------------------------------------------------------------------------------------------

void AuctionItem::DestroyAnimation() {
    // With no picture up this only resets the reference, so callers need not check first.
    if (AuctionAnimation* shown = loadedAnimation.Get()) engine::World::Current().Destroy(shown->GetObject());
    loadedAnimation = {};
}

// Ends in one of three ways. A prize without an animation loses the one on show and keeps its
// still picture; an animation already up only has the still pictures hidden again; otherwise a
// load is started. It can therefore be called on each redraw without spawning the same picture
// twice.
void AuctionItem::ShowAnimation(const std::string& prizeName) {
    if (!ui::MappedResourceMap::Exists("AuctionAnimation", prizeName)) {
        DestroyAnimation();
        return;
    }
    AuctionAnimation* shown = loadedAnimation.Get();
    if (shown && shown->Variant.InstanceName == prizeName) {
        ui::Show(PlateParent, false);
        if (SkinIcon) SkinIcon->GetObject().SetActive(false);
        return;
    }
    DestroyAnimation();
    // One load at a time. If the prize changes while a load is running, the picture that arrives
    // carries the earlier name, and the next redraw sees the difference and starts over.
    if (LoadingAA && LoadingAA->IsActive()) return;
    LoadingAA.emplace(LoadAA(engine::Ref<AuctionItem>(this), prizeName), *this);
}

// Works on a Ref instead of this, because the card may be destroyed while the load spans several
// frames. The name is taken by value since a coroutine keeps its own copy of such parameters; a
// reference could dangle after the first wait.
engine::Routine AuctionItem::LoadAA(engine::Ref<AuctionItem> self, std::string prizeName) {
    engine::Routine spawn = SpawnResource<AuctionAnimation>(prizeName, [self] { return !self; });
    // Stepped by hand, once a frame, so that the spawn's last value can be read from Current when
    // it has ended.
    while (spawn.Step())
        co_await engine::NextFrame{};
    // The pointer form of any_cast gives null instead of throwing when the spawn ended without
    // yielding a picture.
    const auto* made = std::any_cast<engine::Ref<AuctionAnimation>>(&spawn.Current());
    if (!made || !*made) co_return;
    // The card went away during the load. Nobody else holds the new picture, so it has to be
    // destroyed here or it would stay in the world.
    if (!self) {
        engine::World::Current().Destroy((*made)->GetObject());
        co_return;
    }
    self->DestroyAnimation();
    self->loadedAnimation = *made;
    engine::Object& picture = (*made)->GetObject();
    if (engine::Object* parent = self->AuctionAnimationParent.Get()) picture.SetParent(parent, false);
    // The still pictures are hidden only now, so the card is not blank while the animation loads.
    ui::Show(self->PlateParent, false);
    if (self->SkinIcon) self->SkinIcon->GetObject().SetActive(false);
}

// Layout -----------------------------------------------------------------------------------------------------------

void AuctionItem::Assign(std::shared_ptr<AuctionState> state) {
    // The base takes the state first, because GetPrevBuyer, reached through ShowResult, reads it
    // from AssignedTo and not from an argument.
    ui::MPBehaviour<AuctionState>::Assign(state);
    if (!state) return;
    // The card has moved on to another auction after showing a price. ShowOpen must write the
    // price text anew, the drop has no earlier price to count from, and one skip of the gem sale
    // notice is used up. BoughtHandler sets two skips, so two such changes take the count from 2
    // to 1 to 0, after which the notice may show again.
    if (priceAssigned && state->id != priceAssignedID) {
        priceAssigned = false;
        prevPrice = -1;
        if (skipNextGemsSold > 0) --skipNextGemsSold;
    }
    // A state without an id stands for a slot with no auction yet: the card shows its lock and no
    // prize. The vote block is left out for the empty gem slot, as gem auctions have no vote.
    if (state->id.empty()) {
        AssignSubArray<AuctionPrevBuyer, AuctionBuyer>({}, auctionBuyers, 2);
        ui::Show(LoadingLock, true);
        ui::Show(AuctionDataObject, false);
        ui::Show(NextVoteData, false);
        ui::Show(NextVote, state->rewardID != AuctionManager::EmptyGemsReward);
        ui::Show(ResultObject, false);
        DestroyAnimation();
        ShowBuyerList(0);
        return;
    }
    ui::Show(LoadingLock, false);
    ui::Show(AuctionDataObject, true);
    ui::Show(NextVoteData, true);
    const std::shared_ptr<AuctionConfig> prize = AuctionConfig::Get(state->rewardID);
    if (!prize) {
        // A prize id this release does not know: nothing to show or buy.
        ui::Show(AuctionDataObject, false);
        ui::Show(ResultObject, false);
        DestroyAnimation();
        ShowBuyerList(0);
        return;
    }
    const bool gemAuction = prize->gemReward >= 1;
    ui::Show(NextVote, !gemAuction);
    // ShowResult comes before ShowOpen because a panel replaces the open auction. When it returns
    // false it has changed nothing on the card.
    if (ShowResult(*state, *prize, gemAuction)) {
        DestroyAnimation();
        ShowBuyerList(0);
        return;
    }
    ShowOpen(*state, *prize, gemAuction);
}

// Tries the reasons for a result panel in order and stops at the first that holds: a plate or skin
// this player won, gems they won, a sale to someone else, and last the plain notice that a gem
// auction was sold. The player's own wins come first so that a notice about another buyer cannot
// cover a prize still to be claimed. OnContinue sorts its cases in the same way, so a new kind of
// panel needs a matching case there.
bool AuctionItem::ShowResult(const AuctionState& state, const AuctionConfig& prize, bool gemAuction) {
    const std::shared_ptr<GamePlayer> player = Player();
    if (!player) return false;
    const std::string tier = AuctionData::GetTier(state.rewardID);
    // Brings the panel to a blank start with every prize view off, so each case below turns on
    // only what it needs and nothing remains from an earlier result.
    auto open = [this](const std::string& title) {
        ui::Show(ResultObject, true);
        ui::SetText(ResultTitleText, Text(title));
        ui::Show(ResultDescText, true);
        ui::Show(ResultSoldToPlateParent, false);
        ui::Show(ResultGemsIcon, false);
        ui::Show(ResultSkinIcon, false);
        ui::Show(ResultPlateParent, false);
    };
    // Serves both a win and a sale; the key picks the sentence that the prize's name is filled
    // into.
    auto showPrize = [this](const SpecialReward& reward, const std::string& key) {
        if (!reward.plate.empty()) {
            ui::SetText(ResultDescText, Filled(key, Text("AUCTIONCARPLATE")));
            ui::Show(ResultPlateParent, true);
            if (ResultPlateParent) SpawnPlate(*ResultPlateParent, reward.plate, Text("PLATE_" + reward.plate));
        } else if (!reward.skin.empty()) {
            ui::SetText(ResultDescText, Filled(key, SkinLine(reward.skin)));
            ui::Show(ResultSkinIcon, true);
            ui::SetSpriteFrom(ResultSkinIcon, Game::cardArt, reward.skin);
        }
    };

    const std::shared_ptr<SpecialReward> won =
        player->auctionRewards.empty() ? nullptr : player->auctionRewards.front();
    // Only the front of the queue counts, since OnContinue claims from the front. The tier is
    // compared through the reward id stored with the win, so the congratulations appear on a card
    // of the tier the prize was won in.
    if (!gemAuction && won && AuctionData::GetTier(won->sourceID) == tier) {
        open("AUCTIONCONGRATULATIONS");
        showPrize(*won, "AUCTIONYOUGOT");
        return true;
    }
    if (gemAuction && !player->auctionGems.empty()) {
        open("AUCTIONCONGRATULATIONS");
        ui::SetText(ResultDescText, Filled("AUCTIONYOUGOT", Filled("AUCTIONGEMS_COUNT", player->auctionGems.front())));
        ui::Show(ResultGemsIcon, true);
        return true;
    }
    if (const std::shared_ptr<AuctionPrevBuyer> buyer = GetPrevBuyer()) {
        open("AUCTIONSOLD");
        ui::Show(ResultSoldToPlateParent, true);
        if (ResultSoldToPlateParent) SpawnPlate(*ResultSoldToPlateParent, buyer->lastPlate, buyer->lastName);
        const std::shared_ptr<AuctionConfig> sold = AuctionConfig::Get(buyer->rewardID);
        // For a gem prize there is no plate or skin to name, so the text is hidden and the buyer's
        // plate stands alone under the title.
        if (sold && sold->reward && sold->gemReward < 1)
            showPrize(*sold->reward, "AUCTIONSOLDTO");
        else
            ui::Show(ResultDescText, false);
        return true;
    }
    const LowImportantData* statistics = Game::lowImportantData.get();
    // AuctionSold mixes two kinds of dates written by OnContinue: the auction's start time for gem
    // notices, checked here, and the purchase time for other sales, checked in GetPrevBuyer.
    const bool dismissed = statistics && engine::Contains(statistics->AuctionSold, state.startTime);
    const bool recent = SecondsSince(state.startTime) < SoldNoticeSeconds;
    // The notice speaks of the gem auction before this one: there must have been one that was sold. The first gem
    // auction of a pool starts straight away, and so has nothing before it to announce.
    const bool soldBefore =
        LHelp::GetTimeLeft(state.startTime) > 0 ||
        std::ranges::any_of(AuctionManager::prevBuyers, [&](const std::shared_ptr<AuctionPrevBuyer>& buyer) {
            const std::shared_ptr<AuctionConfig> bought = buyer ? AuctionConfig::Get(buyer->rewardID) : nullptr;
            return bought && bought->gemReward >= 1 && AuctionData::GetTier(buyer->rewardID) == tier;
        });
    // The skip count keeps players who have just bought gems themselves from being told that the
    // gems were sold. Debug builds ignore it.
    if (gemAuction && soldBefore && !dismissed && recent && (skipNextGemsSold < 1 || Game::isDebugBuild())) {
        open("AUCTIONSOLD");
        ui::Show(ResultDescText, false);
        ui::Show(ResultGemsIcon, true);
        return true;
    }
    return false;
}

namespace {

/// "29m 52s" stays on one line when the count-down wraps before it.
std::string Unbroken(std::string time) {
    constexpr std::string_view NoBreakSpace = "\u00A0";
    // Resumes behind the inserted character, which is longer than the single byte it replaces. The
    // loop ends when no plain space is left.
    for (size_t at = time.find(' '); at != std::string::npos; at = time.find(' ', at + NoBreakSpace.size()))
        time.replace(at, 1, NoBreakSpace);
    return time;
}

} // namespace

void AuctionItem::ShowOpen(const AuctionState& state, const AuctionConfig& prize, bool gemAuction) {
    // Compared by id, so only the card whose purchase is under way swaps its button text for the
    // loading sign.
    const bool inProgress = buying == state.id;
    // Between a sale and the next start the card already shows the next prize at its full price, but the button
    // counts down to the start: the server takes no bid before it. The clip keeps running, as its tick counts.
    const bool waiting = NotStarted(state);
    if (engine::Animator* clip = ButtonAnimator.Get()) clip->SetEnabled(!inProgress);
    // The button is looked up on the bar picture's own object. Only the wait before the start
    // disables it; during a purchase it still takes taps, and BuyCo turns them away.
    if (engine::Button* button = BarIcon ? BarIcon->GetObject().GetComponent<engine::Button>() : nullptr)
        button->SetInteractable(!waiting);
    // "Beginnt in 29m 52s" does not fit the label's one line: the count-down takes both lines when it has them.
    const bool ownWaitLine = waiting && ButtonWaitText;
    ui::Show(ButtonText, !inProgress && !ownWaitLine);
    ui::Show(ButtonWaitText, !inProgress && ownWaitLine);
    ui::Show(ButtonDescText, !inProgress && !waiting);
    ui::Show(PriceDownObject, !inProgress && !waiting);
    ui::Show(ButtonLoadingObject, inProgress);
    ui::Show(ResultObject, false);
    const std::string startsIn =
        waiting ? Filled("STARTSIN", Unbroken(LHelp::FormatTimeLeft(state.startTime))) : std::string();
    ui::SetText(ownWaitLine ? ButtonWaitText : ButtonText, waiting ? startsIn : Text("AUCTIONBUY"));

    const SpecialReward* reward = prize.reward.get();
    if (gemAuction) {
        ui::SetText(RewardText, LHelp::FormatCurrency(prize.gemReward));
        ui::SetText(RewardDetailText, Text("AUCTIONGEMS"));
        ui::Show(GemObject, true);
        ui::Show(InfoButton, false);
        if (SkinIcon) SkinIcon->GetObject().SetActive(false);
        ui::Show(PlateParent, false);
        ui::Show(BoostObject, false);
    } else if (reward && !reward->plate.empty()) {
        ui::SetText(RewardText, Text("PLATE_" + reward->plate));
        ui::SetText(RewardDetailText, Text("AUCTIONCARPLATE"));
        ui::Show(InfoButton, false);
        ui::Show(GemObject, false);
        if (SkinIcon) SkinIcon->GetObject().SetActive(false);
        ui::Show(PlateParent, true);
        if (PlateParent) SpawnPlate(*PlateParent, reward->plate, Text("PLATE_" + reward->plate));
        // Noted so that GetPrevBuyer can later tell that an auction this player has seen is gone
        // from the listing. The check before adding keeps each id in the list once, however often
        // the card is redrawn.
        if (!engine::Contains(AuctionManager::seenAuctions, state.id)) AuctionManager::seenAuctions.push_back(state.id);
        ui::Show(BoostObject, false);
    } else if (reward && !reward->skin.empty()) {
        ui::SetText(RewardText, Text("Car_" + SkinCarName(reward->skin)));
        ui::SetText(RewardDetailText, Text("AUCTIONSKIN"));
        ui::Show(InfoButton, true);
        ui::Show(GemObject, false);
        ui::Show(PlateParent, false);
        if (SkinIcon) SkinIcon->GetObject().SetActive(true);
        ui::SetSpriteFrom(SkinIcon, Game::cardArt, reward->skin);
        if (!engine::Contains(AuctionManager::seenAuctions, state.id)) AuctionManager::seenAuctions.push_back(state.id);
        ui::Show(BoostObject, engine::Contains(Game::settings().OverdriveBoostSkins, reward->skin));
    }
    // Has to follow the branches above: they switch the still picture on, and ShowAnimation hides
    // it again when the animation is up.
    if (!gemAuction) ShowAnimation(reward ? (!reward->plate.empty() ? reward->plate : reward->skin) : std::string());

    // Whole seconds only, so 12.9 seconds count as 12 and the price moves in steps of one second's
    // drop. The field is refreshed on every draw, whether or not the text is, because Buy checks
    // the balance against it and BuyCo bids it.
    price = PriceAt(prize, int64_t(std::trunc(SecondsSince(state.startTime))));
    // The text is written on the first draw of an auction and whenever UpdateAssignment has
    // cleared the flag. Other redraws, such as the one after a vote, leave the number alone, so it
    // changes together with the drop shown beside it.
    if (!priceAssigned) {
        ui::SetText(PriceText, LHelp::FormatCurrency(price));
        priceAssigned = true;
        priceAssignedID = state.id;
    }
    const size_t look = prize.gemsPrice ? GemLook : CoinLook;
    SetLook(CurrencyIcon, CurrencySprites, look);
    if (CurrencyIcon)
        CurrencyIcon->GetObject().SetLocalEulerAngles(
            {0.0f, 0.0f, float(prize.gemsPrice ? CRotationGems : CRotationCoins)});
    SetLook(BarIcon, BarSprites, look);
    SetLook(BarEndIcon, BarEndSprites, look);
    SetLook(GlowIcon, GlowSprites, look);
    for (const engine::Ref<engine::Text>& text : {ButtonText, ButtonWaitText})
        if (engine::Text* label = text.Get(); label && look < ButtonTextColors.size())
            label->SetColor(ButtonTextColors[look]);

    ShowVotes(state, gemAuction);
    std::vector<std::shared_ptr<AuctionPrevBuyer>> buyers;
    if (!gemAuction) {
        const std::string tier = AuctionData::GetTier(state.rewardID);
        // The manager's list covers all tiers. This keeps the entries of the card's own tier, in
        // the order they were in.
        for (const std::shared_ptr<AuctionPrevBuyer>& buyer : AuctionManager::prevBuyers)
            if (buyer && AuctionData::GetTier(buyer->rewardID) == tier) buyers.push_back(buyer);
    }
    // Counted before the list is moved away on the next line; a moved-from vector can no longer be
    // relied on for its size.
    const size_t rows = buyers.size();
    AssignSubArray<AuctionPrevBuyer, AuctionBuyer>(std::move(buyers), auctionBuyers, gemAuction ? 0 : 2);
    // Comes last, because the height depends on whether the vote block and the result panel are
    // on, and that has only now been settled.
    ShowBuyerList(rows);
}

void AuctionItem::ShowBuyerList(size_t rows) {
    if (!BuyerList) return;
    // The layout's own height is read once, before this method first changes it. Reading it again
    // later would add the rows to a height that already includes them.
    if (!baseHeight) {
        const engine::LayoutElement* element = GetComponent<engine::LayoutElement>();
        baseHeight = element ? element->PreferredHeight : 0.0f;
    }
    ui::Show(BuyerList, rows > 0);
    // The gap above the list is added only when there are rows. With a base of 600, a gap of 20
    // and rows of 50, two rows make 720, and an empty list stays at 600.
    float height = *baseHeight + (rows > 0 ? BuyerListTop + BuyerRowHeight * float(rows) : 0.0f);
    // An open auction without a vote (a gem auction, or one without two candidates) leaves out the vote's block
    // under its button rather than show it empty. A result panel keeps the whole card, which its layout fills.
    const bool voteShown = NextVote && NextVote->ActiveSelf();
    const bool resultShown = ResultObject && ResultObject->ActiveSelf();
    // Takes off the height of the vote block: if that is 200, a card of 600 shrinks to 400. The
    // height is computed from the base each time, so repeated calls do not shrink the card
    // further.
    if (!voteShown && !resultShown && rows == 0 && NextVoteData)
        if (const auto* block = NextVoteData->GetComponent<engine::RectTransform>()) height -= block->SizeDelta.y;
    if (engine::LayoutElement* element = GetComponent<engine::LayoutElement>()) element->PreferredHeight = height;
}

void AuctionItem::ShowVotes(const AuctionState& state, bool gemAuction) {
    const LowImportantData* statistics = Game::lowImportantData.get();
    std::shared_ptr<AuctionVote> cast;
    if (statistics)
        for (const std::shared_ptr<AuctionVote>& vote : statistics->AuctionVotes)
            if (vote && vote->id == state.id) cast = vote;
    // A vote still on its way counts as given, so the buttons lock before it is stored among the
    // player's votes.
    const bool pending = AuctionManager::IsVoteBeingProcessed(state.id);
    const bool voted = cast || pending;
    // A stored vote knows its side. For one still being processed the side comes from votesLeft,
    // and an id not listed there means right.
    const bool left = cast ? cast->left : engine::Contains(AuctionManager::votesLeft, state.id);
    for (const engine::Ref<engine::Button>& button : {VoteLeftButton, VoteRightButton})
        if (engine::Button* shown = button.Get(); shown && !Game::isDebugBuild()) shown->SetInteractable(!voted);
    for (size_t side = 0; side < VoteButtonIcons.size(); ++side) {
        // Side 0 is left and side 1 is right. After a vote for the right, left is false, so the
        // comparison fails for side 0 and holds for side 1, and only the right icon gets the voted
        // look. Without a vote neither does.
        const bool mine = voted && (side == 0) == left;
        SetLook(VoteButtonIcons[side], mine ? VoteButtonVoted : VoteButtonToVote, side);
    }
    if (gemAuction) return;
    // A vote needs two candidates. The check also guards the reads of nextRewards[0] and
    // nextRewards[1] below.
    const bool shown = state.nextRewards.size() >= 2;
    ui::Show(NextVote, shown);
    if (!shown) return;
    ui::SetText(VotesLeft, std::to_string(state.votesLeft));
    ui::SetText(VotesRight, std::to_string(state.votesRight));
    if (engine::Slider* slider = VoteSlider.Get()) {
        // The slider shows the left share: 30 votes against 10 put it at 30 of 40. With no votes
        // at all, a maximum of 1 and a value of 0.5 place it in the middle and avoid an empty
        // range.
        const uint32_t total = state.votesLeft + state.votesRight;
        slider->SetMaxValue(total > 0 ? float(total) : 1.0f);
        slider->SetValue(total > 0 ? float(state.votesLeft) : 0.5f, false);
    }
    ShowCandidate(state.nextRewards[0], VoteLeftPlateParent, VoteLeftSkinIcon);
    ShowCandidate(state.nextRewards[1], VoteRightPlateParent, VoteRightSkinIcon);
}

void AuctionItem::ShowCandidate(const std::string& id, const engine::Ref<engine::Object>& plateParent,
                                const engine::Ref<engine::Image>& skinIcon) {
    const std::shared_ptr<AuctionConfig> candidate = AuctionConfig::Get(id);
    // A gem prize or an id without settings yields no reward, which hides both views on this side
    // of the vote.
    const SpecialReward* reward = candidate && candidate->gemReward < 1 ? candidate->reward.get() : nullptr;
    const bool plateShown = reward && !reward->plate.empty();
    // A paint job the settings do not list is no known candidate: it shows nothing.
    const bool skinShown = reward && !reward->skin.empty() && !SkinCarName(reward->skin).empty();
    ui::Show(plateParent, plateShown);
    if (plateShown && plateParent) SpawnPlate(*plateParent, reward->plate, Text("PLATE_" + reward->plate));
    if (skinIcon) skinIcon->GetObject().SetActive(skinShown);
    if (skinShown) ui::SetSpriteFrom(skinIcon, Game::cardArt, reward->skin);
}

// Considers only the front entry of prevBuyers and returns it when every check passes: an auction
// the player saw has ended, both prizes are known, the buyer is someone else, the prize is of this
// card's kind and tier, the sale is at most 30 minutes old, and its notice has not been dismissed.
// Otherwise the result is null. ShowResult and OnContinue both call it, so the sale that is
// dismissed is found by the same rules as the one announced.
std::shared_ptr<AuctionPrevBuyer> AuctionItem::GetPrevBuyer() const {
    const AuctionManager* manager = ui::Singleton<AuctionManager>::Instance().Get();
    const std::shared_ptr<AuctionState> state = AssignedTo();
    if (!manager || !state) return nullptr;
    const auto& listed = manager->States();
    // With an empty listing every auction seen would look as if it had ended, so nothing is
    // announced until there is one.
    if (!listed || listed->empty()) return nullptr;
    const auto& states = *listed;
    // True when at least one seen id is no longer listed: with a and b seen and b and c listed, a
    // is gone.
    const bool someGone = std::ranges::any_of(AuctionManager::seenAuctions, [&](const std::string& id) {
        return std::ranges::none_of(states, [&](const std::shared_ptr<AuctionState>& s) { return s && s->id == id; });
    });
    if (!someGone || AuctionManager::prevBuyers.empty()) return nullptr;
    std::shared_ptr<AuctionPrevBuyer> buyer = AuctionManager::prevBuyers.front();
    const std::shared_ptr<AuctionConfig> theirs = buyer ? AuctionConfig::Get(buyer->rewardID) : nullptr;
    const std::shared_ptr<AuctionConfig> ours = AuctionConfig::Get(state->rewardID);
    // A prize id without settings announces no buyer.
    if (!theirs || !ours) return nullptr;
    const GamePlayer* player = Game::gamePlayer.get();
    // Buyers are told apart by name alone. The player's own purchase has its congratulations panel
    // and needs no sale notice; debug builds show the notice all the same.
    if (!Game::isDebugBuild() && player && buyer->lastName == player->Name) return nullptr;
    if ((theirs->gemReward > 0) != (ours->gemReward > 0)) return nullptr;
    if (AuctionData::GetTier(buyer->rewardID) != AuctionData::GetTier(state->rewardID)) return nullptr;
    if (SecondsSince(buyer->buyTime) > SoldNoticeSeconds) return nullptr;
    const LowImportantData* statistics = Game::lowImportantData.get();
    // The purchase time serves as the key of a dismissed sale, as OnContinue stores it.
    if (statistics && engine::Contains(statistics->AuctionSold, buyer->buyTime)) return nullptr;
    return buyer;
}

// One tick of the price. Clearing the flag first makes the redraw write the current price into the
// text; without that, ShowOpen would update the field but leave the old number standing.
void AuctionItem::UpdateAssignment() {
    priceAssigned = false;
    ReAssign();
    const std::shared_ptr<AuctionState> state = AssignedTo();
    const std::shared_ptr<AuctionConfig> prize = state ? AuctionConfig::Get(state->rewardID) : nullptr;
    // Shows the change since the last tick: 700 after 703 reads -3. A prevPrice of -1 means there
    // is no earlier tick, and the prize's drop per second stands in for the difference. At the
    // floor of zero the price stops changing and the text reads 0.
    ui::SetText(PriceDownText,
                std::to_string(prevPrice != -1 ? price - prevPrice : -(prize ? prize->priceDropPerSecond : 0)));
    prevPrice = price;
}

// Votes ------------------------------------------------------------------------------------------------------------

void AuctionItem::VoteLeft() {
    Vote(true);
}

void AuctionItem::VoteRight() {
    Vote(false);
}

void AuctionItem::Vote(bool left) {
    const std::shared_ptr<AuctionState> state = AssignedTo();
    // The locked card has no auction id, and so nothing to vote on.
    if (!state || state->id.empty()) return;
    AuctionManager::CastVote(state->id, left);
    // Redraws at once so that ShowVotes can lock the buttons and mark the chosen side.
    ReAssign();
}

void AuctionItem::OnInfo() {
    if (const std::shared_ptr<AuctionState> state = AssignedTo()) ShowSkin(state->rewardID);
}

void AuctionItem::OnVoteInfo(int index) {
    const std::shared_ptr<AuctionState> state = AssignedTo();
    // The index is passed in by the caller and nextRewards may hold fewer than two entries, so
    // both ends are checked before it is used.
    if (state && index >= 0 && size_t(index) < state->nextRewards.size()) ShowSkin(state->nextRewards[size_t(index)]);
}

// Opens the details of the car the paint job belongs to and selects that paint job there. Plates,
// gems and skins missing from the settings have no such page, so nothing opens for them.
void AuctionItem::ShowSkin(const std::string& rewardId) {
    const std::shared_ptr<AuctionConfig> prize = AuctionConfig::Get(rewardId);
    const std::shared_ptr<GamePlayer> player = Player();
    if (!prize || !prize->reward || prize->reward->skin.empty() || !player) return;
    const std::shared_ptr<SkinData> skin = Game::settings().GetSkin(prize->reward->skin);
    if (!skin) return;
    ui::Singleton<PopupCardDetails>::DoIfNotNull([&](PopupCardDetails& details) {
        details.Assign(player->GetOwnedOrCollectingOrNewCard(skin->ForCar));
        details.popup.Show();
        details.DetailRight();
        // Has to run after Assign, since the items are matched by the skins they were given for
        // this car.
        for (const engine::Ref<SkinItemUI>& item : details.skinItems)
            if (SkinItemUI* shown = item.Get();
                shown && shown->AssignedTo() && shown->AssignedTo()->SkinName == skin->SkinName) {
                shown->OnSelect();
                break;
            }
    });
}

// Buying -----------------------------------------------------------------------------------------------------------

void AuctionItem::Buy() {
    const std::shared_ptr<AuctionState> state = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Player();
    const std::shared_ptr<AuctionConfig> prize = state ? AuctionConfig::Get(state->rewardID) : nullptr;
    // The state may have changed since the button was drawn, so the start is tested again here as
    // well as the presence of everything the purchase needs.
    if (!state || !player || !prize || state->id.empty() || NotStarted(*state)) return;
    auto message = [](const char* key) {
        ui::Singleton<PopupSimpleMessage>::DoIfNotNull([key](PopupSimpleMessage& popup) {
            popup.Assign(
                std::make_shared<SimpleMessage>(Text("AUCTIONTITLE"), Text(key), Text("POPUP_OK"), nullptr, nullptr));
            popup.popup.Show();
        });
    };
    if (prize->gemReward < 1 && prize->reward && Owned(*player, *prize->reward)) {
        message("AUCTIONALREADYOWNED");
        if (!Game::isDebugBuild()) return;
    } else if (prize->gemReward >= 1 && player->SoftCurrency < price &&
               PopupNotEnoughSC::SCtoHC(price - player->SoftCurrency) >= prize->gemReward) {
        // The missing coins would cost at least as many gems as the auction gives. If they cost 60
        // gems, a prize of 50 ends here with a message, while a prize of 80 goes on to the balance
        // checks below.
        message("AUCTIONNOTENOUGHSC");
        return;
    } else if (prize->gemsPrice && player->HardCurrency < price) {
        PopupNotEnoughHC::Open();
        return;
    } else if (!prize->gemsPrice && player->SoftCurrency < price) {
        // The bid is tried again only on the auction it was made for.
        engine::Ref<AuctionItem> self(this);
        const std::string auctionId = state->id;
        // Runs later from the popup, when the card may be gone or may show another auction. It
        // goes through Buy again, so balance, start and price are all checked anew.
        auto retry = [self, auctionId] {
            AuctionItem* card = self.Get();
            const std::shared_ptr<AuctionState> now = card ? card->AssignedTo() : nullptr;
            if (now && now->id == auctionId) card->Buy();
        };
        ui::Singleton<PopupNotEnoughSC>::DoIfNotNull([&](PopupNotEnoughSC& popup) {
            popup.Assign(std::make_shared<SCAmount>(price - player->SoftCurrency, retry));
            popup.popup.Show();
        });
        return;
    }
    StartRoutine(BuyCo(engine::Ref<AuctionItem>(this), state->id));
}

engine::Routine AuctionItem::BuyCo(engine::Ref<AuctionItem> self, std::string auctionId) {
    // A non-empty buying is the lock: a second tap, on this card or another, ends here while a
    // purchase is under way.
    if (!buying.empty() || !self) co_return;
    const std::shared_ptr<AuctionState> state = self->AssignedTo();
    const std::shared_ptr<AuctionConfig> prize = state ? AuctionConfig::Get(state->rewardID) : nullptr;
    const std::shared_ptr<GamePlayer> player = Player();
    // Everything is looked up again inside the routine, and the id must still be the one the
    // player tapped.
    if (!state || !prize || !player || state->id != auctionId) co_return;
    buying = auctionId;
    // Price, currency and prize are fixed at this moment. The price goes on falling and the card
    // may take on another auction before the reply arrives, so BoughtHandler must charge and grant
    // by these values and not by the card's.
    buyingPrice = std::max(self->price, 0);
    buyingGems = prize->gemsPrice;
    buyingReward = state->rewardID;
    // Needs buying to be set already, as ShowOpen compares it with the auction id to show the
    // loading sign.
    self->ReAssign();

    // A copy, so that sorting leaves the order of the player's own list alone.
    std::vector<std::shared_ptr<Card>> cards = player->OwnedCards;
    // Most recently raced first; a car never raced keeps the largest value and comes last.
    auto recency = [](const std::shared_ptr<Card>& card) {
        // Null cards and cars never raced are mapped to the smallest value, because the sort puts
        // the largest first. Last uses of 100, the largest value and 300 come out as 300, 100 and
        // then the car never raced.
        return !card || card->lastUse == std::numeric_limits<int64_t>::max() ? std::numeric_limits<int64_t>::min()
                                                                             : card->lastUse;
    };
    std::ranges::stable_sort(
        cards, [&](const std::shared_ptr<Card>& a, const std::shared_ptr<Card>& b) { return recency(a) > recency(b); });
    std::shared_ptr<UserAdditionalData> appearance;
    // The most recently raced car supplies the look sent with the purchase. A player without cards
    // sends none, and the pointer stays null.
    if (!cards.empty() && cards.front())
        appearance = std::make_shared<UserAdditionalData>(cards.front()->GetAdditionalData(ProfileCardOwner(player)));
    auto request = std::make_shared<GameMessage>(GameMessage::Type::SimpleStatus, &AuctionItem::BoughtHandler, true,
                                                 GameMessage::TransportMode::Any);
    // Is 1 once the player has bought a special deal or made an in-app purchase, else 0.
    const uint8_t payer = !player->BoughtSpecialDeals.empty() || !player->IAPs.empty();
    GameMessage::AuctionPurchase(*request, player->Name, player->Plate, appearance, auctionId, uint32_t(buyingPrice),
                                 payer);
    engine::Ref<GameNetwork> network = GameNetwork::Instance();
    if (network) network->SendMessage(request, true);
    // Cleared once the reply is handled, or when the request left the queue unanswered (dropped or cleared): a
    // purchase never blocks the next one for good.
    while (!request->HasResponse && network && network->Messages.IsQueued(*request))
        co_await engine::NextFrame();
    // Released whether or not the card still exists, as the lock is shared and would otherwise
    // hold up other cards. After a handled reply it is already empty and clearing it again changes
    // nothing.
    buying.clear();
    if (self) self->ReAssign();
}

// Relies only on the shared buying fields and the player, never on a card, so the purchase is
// booked even when the card has gone. The charge and the grant happen only on status 0; any other
// status frees the lock and leaves balance and prizes alone.
bool AuctionItem::BoughtHandler(const std::vector<uint8_t>& reply) {
    const std::shared_ptr<GamePlayer> player = Player();
    if (buying.empty() || !player) return true;
    const uint8_t status = GameMessage::SimpleStatus(reply);
    if (status != 0) {
        engine::Log::Error("auction", "Error buying auction item.");
        buying.clear();
        return true;
    }
    // A reference to the balance the bid was made in, so the next line charges the player
    // directly. The result is held at zero: a balance of 100 charged 120 becomes 0 and not -20.
    int64_t& balance = buyingGems ? player->HardCurrency : player->SoftCurrency;
    balance = std::max<int64_t>(0, balance - buyingPrice);
    if (const std::shared_ptr<AuctionConfig> prize = AuctionConfig::Get(buyingReward)) {
        if (prize->gemReward >= 1) {
            // The win is only queued here. The gems reach the balance when the player confirms the
            // panel in OnContinue.
            player->auctionGems.push_back(prize->gemReward);
            skipNextGemsSold = 2;
        } else if (prize->reward) {
            // Stored together with the reward id it was bought under, from which ShowResult
            // derives the tier.
            player->auctionRewards.push_back(prize->reward->InstanceWithSource(buyingReward));
        }
    }
    // Cleared before the change is announced, so that cards redrawn because of it no longer show
    // the loading sign.
    buying.clear();
    ui::MPBehaviour<GamePlayer>::NotifyChange(player);
    return true;
}

// Claiming ---------------------------------------------------------------------------------------------------------

void AuctionItem::OnContinue() {
    const std::shared_ptr<AuctionState> state = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Player();
    const std::shared_ptr<AuctionConfig> prize = state ? AuctionConfig::Get(state->rewardID) : nullptr;
    if (!state || !player || !prize) return;
    ui::Show(ResultObject, false);
    const bool gemAuction = prize->gemReward >= 1;
    if (!gemAuction && !player->auctionRewards.empty()) {
        ReAssign();
        // The local pointer keeps the reward alive after it is taken out of the queue.
        const std::shared_ptr<SpecialReward> won = player->auctionRewards.front();
        player->auctionRewards.erase(player->auctionRewards.begin());
        if (won)
            if (const std::shared_ptr<TrophyHuntReward> granted = won->ToTHR()) granted->Reward(nullptr, false);
        ui::MPBehaviour<GamePlayer>::NotifyChange(player);
        return;
    }
    if (player->auctionGems.empty() || !gemAuction) {
        LowImportantData* statistics = Game::lowImportantData.get();
        bool appended = false;
        if (statistics) {
            if (!gemAuction) {
                // Has to be asked before seenAuctions is cleared below, since it finds a buyer
                // only while some seen auction is missing from the listing.
                if (const std::shared_ptr<AuctionPrevBuyer> buyer = GetPrevBuyer()) {
                    statistics->AuctionSold.push_back(buyer->buyTime);
                    appended = true;
                }
            } else {
                // A gem notice may have no known buyer, so the start time of the running auction
                // is its key; ShowResult looks for the same value.
                statistics->AuctionSold.push_back(state->startTime);
                appended = true;
            }
            if (appended) statistics->Save();
        }
        // With nothing marked as seen, GetPrevBuyer announces no sale until ShowOpen has noted
        // auctions again and one of them has ended.
        AuctionManager::seenAuctions.clear();
        ReAssign();
        return;
    }
    ReAssign();
    // One queued win is paid per tap: with 50 and 80 waiting, the first tap credits 50 and the 80
    // stays for the next panel. The amount is copied because the entry is erased before the flight
    // below uses it.
    const int gems = player->auctionGems.front();
    player->HardCurrency += gems;
    player->AddActionCounter(1);
    player->auctionGems.erase(player->auctionGems.begin());
    ui::MPBehaviour<GamePlayer>::NotifyChange(player);
    // The gems fly from the won pile to the top bar, whose count runs up from the old balance.
    ShopHCItem::FlyCurrency("", gems, ResultGemsIcon ? &ResultGemsIcon->GetObject() : &GetObject());
}
