/*
 * Draws a single reward by resetting the view and then turning on the first kind the reward
 * carries. Gems and coins get a pile picture chosen by comparing the amount with the shop's pack
 * sizes, and the count label is settled last, once the kind is known. A tap goes through Collect,
 * which uses up the delegate, grants the reward and then runs what the delegate held.
 */
#include "shop/RewardUIHelper.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "garage/EmojiItemUI.h"
#include "model/SkinData.h"
#include "model/TrophyHuntReward.h"
#include "ui/SpriteSet.h"
#include "ui/ViewRefs.h"

#include <boost/describe/enum_to_string.hpp>

COMPONENT(RewardUIHelper, BASE(ui::MPBehaviour<>),
          FIELDS(OPTIONAL(ChestIcon), OPTIONAL(GemIcon), OPTIONAL(CoinIcon), OPTIONAL(SpintokenIcon),
                 OPTIONAL(SmokeObject), OPTIONAL(SmokeIcon), OPTIONAL(EmojiItem), OPTIONAL(SkinObject),
                 OPTIONAL(CarObject), OPTIONAL(CarFrame), OPTIONAL(CarDecoration), OPTIONAL(CarIcon),
                 OPTIONAL(PlateParent), OPTIONAL(Count), OPTIONAL(CountText), OPTIONAL(Button), OPTIONAL(CanvasGroup),
                 OPTIONAL(NamePlateController)),
          HANDLERS(Collect));

namespace {

template <class Enum>
std::string NameOf(Enum value) {
    // A value without a described name reads as Tier1, so the sprite key built from it still names
    // a tier.
    return boost::describe::enum_to_string(value, "Tier1");
}

void ShowImage(const engine::Ref<engine::Image>& image, bool shown) {
    if (image) image->GetObject().SetActive(shown);
}

/// The largest tier whose pack is not bigger than the amount: its pile pictures the reward.
template <class Tier, class Rows>
Tier TierFor(const Rows& rows, int64_t amount, int tiers, bool needsSprite, const std::string& prefix) {
    // Stays the result when no pack qualifies, so an amount below the smallest pack still gets a
    // tier.
    Tier found = Tier(0);
    // The last qualifying tier wins, which is the largest as long as the rows ascend. With packs
    // of 100, 500 and 1200, an amount of 600 takes index 0, then 1, and skips 2.
    for (int tier = 0; tier < tiers && tier < int(rows.size()); ++tier) {
        if (!rows[size_t(tier)] || rows[size_t(tier)]->Count > amount) continue;
        const std::string name = prefix + NameOf(Tier(tier));
        // A tier without a sprite is passed over in favour of a smaller one; with no art loaded,
        // tier 0 remains.
        if (needsSprite && !(Game::currencyArt && Game::currencyArt->Get(name))) continue;
        found = Tier(tier);
    }
    return found;
}

} // namespace

// Leaves the gem, coin and car views alone; Assign turns those off itself.
void RewardUIHelper::HideOthers() {
    ShowImage(ChestIcon, false);
    ui::Show(SmokeObject, false);
    if (EmojiItem) EmojiItem->GetObject().SetActive(false);
    SkinObject.Bind("");
    if (PlateParent) PlateParent->GetObject().SetActive(false);
    ShowImage(SpintokenIcon, false);
}

void RewardUIHelper::Assign(Data conf) {
    ui::MPBehaviour<TrophyHuntReward>::Assign(conf);
    if (!conf) return;
    const TrophyHuntReward& reward = *conf;
    const auto* shop = Game::metaGame ? Game::metaGame->_Shop.get() : nullptr;
    HideOthers();
    ShowImage(GemIcon, false);
    ShowImage(CoinIcon, false);
    ui::Show(CarObject, false);
    int count = 0;
    // The order of the branches is the priority, since one of them runs: a reward with 50 gems and
    // 200 coins shows the gems and "x50".
    if (reward.GivesChest) {
        ShowImage(ChestIcon, true);
        ui::SetSpriteFrom(ChestIcon, Game::packArt, boost::describe::enum_to_string(reward.Chest, "Free"));
    } else if (reward.Gems > 0) {
        // Without the shop table the first tier's picture stands in, while the count below still
        // gives the exact amount.
        const auto tier = shop ? TierFor<schema::MetaGame::HCTier>(shop->_HC, reward.Gems, 6, true, "HC_")
                               : schema::MetaGame::HCTier::Tier1;
        ShowImage(GemIcon, true);
        ui::SetSpriteFrom(GemIcon, Game::currencyArt, "HC_" + NameOf(tier));
        count = reward.Gems;
    } else if (reward.Coins > 0) {
        const auto tier = shop ? TierFor<schema::MetaGame::SCTier>(shop->_SC, reward.Coins, 3, false, "SC_")
                               : schema::MetaGame::SCTier::Tier1;
        ShowImage(CoinIcon, true);
        ui::SetSpriteFrom(CoinIcon, Game::currencyArt, "SC_" + NameOf(tier));
        count = reward.Coins;
    } else if (reward.Spintokens > 0) {
        ShowImage(SpintokenIcon, true);
        count = reward.Spintokens;
    } else if (reward.CardCount > 0) {
        ui::Show(CarObject, true);
        ui::SetSpriteFrom(CarIcon, Game::cardArt, boost::describe::enum_to_string(reward.Card, "COMINGSOON"));
        // Without the card table the frame and decoration keep the sprites they already have.
        if (Game::metaGame && Game::metaGame->_Cards) {
            const std::string rarity = NameOf(Game::metaGame->_Cards->GetCardSafe(reward.Card).Rarity);
            ui::SetSpriteFrom(CarFrame, Game::rarityBGs, rarity);
            ui::SetSpriteFrom(CarDecoration, Game::rarityDecorations, rarity);
        }
        count = reward.CardCount;
    } else if (!reward.Skin.empty()) {
        SkinObject.Bind(reward.Skin);
    } else if (!reward.Emoji.empty()) {
        if (EmojiItem) {
            // An emoji the settings don't know leaves the item hidden, as HideOthers has already
            // switched it off.
            if (std::shared_ptr<EmojiData> emoji = Game::settings().GetEmoji(reward.Emoji)) {
                EmojiItem->GetObject().SetActive(true);
                EmojiItem->Assign(emoji);
            }
        }
    } else if (!reward.Smoke.empty()) {
        ui::Show(SmokeObject, true);
        ui::SetSpriteFrom(SmokeIcon, Game::tireSmokes, reward.Smoke);
    } else if (!reward.Plate.empty()) {
        if (PlateParent) {
            PlateParent->GetObject().SetActive(true);
            engine::Component& controller = NamePlateController ? *NamePlateController : *this;
            NamePlate::SpawnInto(*this, controller, PlateParent->GetObject(), reward.Plate, "", true);
        }
    }
    // Kinds that set no count pass 0, which also hides a number left by an earlier reward.
    SetCount(count);
}

void RewardUIHelper::SetCount(int n) {
    if (!Count || !CountText) return;
    Count->SetActive(n != 0);
    if (n != 0) ui::SetText(CountText, "x" + std::to_string(n));
}

void RewardUIHelper::Collect() {
    const std::shared_ptr<TrophyHuntReward> reward = AssignedTo();
    if (!CollectDelegate || !reward) return;
    // The action is taken before the grant, so a second tap during the grant collects nothing.
    std::function<void()> action = std::move(CollectDelegate);
    // A moved-from std::function may still hold something, so it is emptied by hand; otherwise the
    // test at the top could pass again.
    CollectDelegate = nullptr;
    reward->Reward(this, false);
    action();
}

// One plate is remembered whatever the target, so a new one replaces the last and GetPlate gives
// the same answer for any target.
void RewardUIHelper::SetPlate(NamePlate* shown, engine::Object&) {
    plate = engine::Ref<NamePlate>(shown);
}

NamePlate* RewardUIHelper::GetPlate(engine::Object&) {
    return plate.Get();
}
