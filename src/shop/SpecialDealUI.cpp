/*
 * Shows one special deal on a shop card and turns a tap into its rewards. Assign fills the widgets
 * from the deal and the profile, then starts GiveoutChest on any purchase record still waiting for
 * its pack. Buy and BuySubDeal apply the CanBuy rules and pass the deal to HandlePurchase, which
 * credits currencies, queues items as pending rewards and adds a purchase record; a free deal with
 * emojis or smokes is settled in ClaimFree instead. The record in the profile links purchase and
 * pack: ShouldProcess finds it by deal id, and GiveoutChest marks it processed as it reveals the
 * pack.
 */
#include "shop/SpecialDealUI.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Contains.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/math/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "garage/EmojiItemUI.h"
#include "garage/PopupChestDetail.h"
#include "meta/MainUI.h"
#include "meta/PopupRevealCard.h"
#include "meta/TopBarUI.h"
#include "model/Card.h"
#include "model/Chest.h"
#include "model/PartInstance.h"
#include "model/SeasonData.h"
#include "model/SkinData.h"
#include "model/SpecialDealLog.h"
#include "model/SpecialDealState.h"
#include "model/SpecialReward.h"
#include "model/TrophyHuntReward.h"
#include "profile/GamePlayer.h"
#include "profile/LowImportantData.h"
#include "raceui/CarSelectionItem.h"
#include "shop/PopupBuySC.h"
#include "shop/PopupSpecialReward.h"
#include "shop/ShopUI.h"
#include "social/SocialPageUI.h"
#include "ui/LHelp.h"
#include "ui/PopupSystem.h"
#include "ui/SpriteSet.h"
#include "ui/ToastSystem.h"
#include "ui/UiSounds.h"
#include "ui/ViewRefs.h"
#include "ui/effects/UIParticles.h"

#include <algorithm>
#include <boost/describe/enum_to_string.hpp>

RECORD(SpecialDealUI::SkinObject, FIELDS(Go, Skin, OPTIONAL(SkinBoostObject), OPTIONAL(SkinName)));
RECORD(SpecialDealUI::SubSpecialDeal,
       FIELDS(OPTIONAL(id), Go, OPTIONAL(ChestIcon), OPTIONAL(PlateParent), OPTIONAL(SmokeIcon), OPTIONAL(Emoji),
              OPTIONAL(Skin), OPTIONAL(PriceText), OPTIONAL(FullPriceText), OPTIONAL(DiscountText), OPTIONAL(HC),
              OPTIONAL(HCName), OPTIONAL(HCICon), OPTIONAL(HCCount), OPTIONAL(SC), OPTIONAL(SCName), OPTIONAL(SCICon),
              OPTIONAL(SCCount), OPTIONAL(Card)));
COMPONENT(SpecialDealUI, BASE(ui::MPBehaviour<>),
          FIELDS(OPTIONAL(Themed), NameText, OPTIONAL(DescText), OPTIONAL(PriceText), OPTIONAL(LimitText),
                 OPTIONAL(Plates), OPTIONAL(PlaterParents), OPTIONAL(Chest), OPTIONAL(ChestName), OPTIONAL(ChestIcon),
                 OPTIONAL(HC), OPTIONAL(HCName), OPTIONAL(HCCount), OPTIONAL(HCICon), OPTIONAL(HCICons), OPTIONAL(SC),
                 OPTIONAL(SCName), OPTIONAL(SCCount), OPTIONAL(SCICon), OPTIONAL(SCICons), PurchaseInProgress,
                 OPTIONAL(particles), SupportedDeals, OPTIONAL(SmokeItem), OPTIONAL(PriceObject), OPTIONAL(Button),
                 OPTIONAL(DiscountObject), OPTIONAL(Emoji), OPTIONAL(SubSpecialDeals), OPTIONAL(SkinObjects),
                 OPTIONAL(MiddleBlock), OPTIONAL(FreeGameObject), OPTIONAL(LeagueImages), OPTIONAL(DiscountText),
                 OPTIONAL(FullPrice), OPTIONAL(EnvelopeObject), OPTIONAL(FeaturedAtTop), OPTIONAL(SmokeTile)),
          HANDLERS(Buy, BuySubDeal, OnChestDetails));

namespace {

using MetaGame = schema::MetaGame;

/// A pack waits this long after the purchase, so that the currencies land first.
constexpr float GiveoutDelaySeconds = 2.0f;
/// Sub-deals inside sub-deals are looked through this deep at most.
constexpr int MaxSubDealDepth = 4;

// Gives an empty text while no localization is loaded, so callers need no check of their own.
std::string TextOf(schema::Localization::EKey key) {
    return Game::localization ? Game::localization->Get(key) : std::string();
}

template <class Enum>
std::string NameOf(Enum value) {
    // A value with no described enumerator gives an empty string, so a key built from it stops at
    // its prefix, such as "Chest_".
    return boost::describe::enum_to_string(value, "");
}

/// The deal id of a record id: a season or unlimited deal records its counter after a "-".
std::string_view DealIdOf(std::string_view recordId) {
    // Without a "-", find gives npos and substr keeps the whole id; "spring-12" gives "spring". A
    // deal id therefore must not contain a "-" itself, or its records would not match it. The view
    // points into the caller's string, which has to outlive it.
    return recordId.substr(0, recordId.find('-'));
}

std::vector<std::shared_ptr<SpecialDealData>> Deals() {
    return Game::settings().SpecialDeals();
}

// Nothing on a deal marks it as a sub-deal, so the whole deal table is searched for one that lists
// the id.
bool IsSubDeal(const std::string& id) {
    return std::ranges::any_of(Deals(), [&](const auto& deal) { return deal && engine::Contains(deal->subDeals, id); });
}

/// Shows the prepared icon of that sprite name, or puts the sprite into the single icon.
void ShowIcon(const std::vector<engine::Ref<engine::Image>>& prepared, const engine::Ref<engine::Image>& single,
              const std::string& name) {
    // Without prepared icons the single image gets its sprite swapped. Otherwise the sprites stay
    // as they are and the icons are switched on or off.
    if (prepared.empty()) {
        ui::SetSpriteFrom(single, Game::currencyArt, name);
        return;
    }
    for (const engine::Ref<engine::Image>& icon : prepared) {
        if (!icon) continue;
        const std::string& path = icon->Sprite.Name();
        // The sprite's name may be a path: "icons/HC_A" matches "HC_A". The slash in the test
        // keeps "icons/XHC_A" from matching as well. Icons that do not match are switched off,
        // which clears the choice of an earlier deal.
        const bool match = path == name || (path.size() > name.size() && path.ends_with("/" + name));
        icon->GetObject().SetActive(match);
    }
}

bool OwnsSmoke(const GamePlayer& player, const std::string& smoke) {
    return engine::Contains(player.Smokes, smoke);
}

bool OwnsEmoji(const GamePlayer& player, const std::string& emoji) {
    return engine::Contains(player.Emojis, emoji);
}

// Makes a reward in which the callback sets one item. The callback is a plain function pointer, so
// a lambda passed here cannot capture anything; the item's name travels as the second argument.
std::shared_ptr<TrophyHuntReward> PendingReward(void (*fill)(TrophyHuntReward&, const std::string&),
                                                const std::string& name) {
    auto reward = std::make_shared<TrophyHuntReward>();
    fill(*reward, name);
    return reward;
}

// Runs after the purchase has been credited, so a standard exception from the statistics is logged
// and swallowed rather than passed on to the buyer's tap. Saving is skipped when Update reports
// false.
void LogPurchase(const std::string& id, const GamePlayer& player) {
    try {
        const std::shared_ptr<LowImportantData>& statistics = Game::lowImportantData;
        if (statistics && statistics->SDLogs && statistics->SDLogs->Update(id, player, true)) statistics->Save();
    } catch (const std::exception& error) {
        engine::Log::Error("shop", "The purchase log of deal {} failed: {}", id, error.what());
    }
}

} // namespace

// ---- Skin display ----

void SpecialDealUI::SkinObject::Bind(const std::string& skin) {
    // An empty name marks an unused slot: it is hidden and its old picture and texts are left
    // alone.
    ui::Show(Go, !skin.empty());
    if (skin.empty()) return;
    const GameSettings& settings = Game::settings();
    const std::shared_ptr<SkinData> row = settings.GetSkin(skin);
    // A skin without its own picture shows its car's.
    const bool ownArt = Game::cardArt && Game::cardArt->Get(skin);
    // A skin missing from the settings has no car, so the picture is looked up under the skin's
    // own name and the name text is emptied below.
    const std::string car = row ? boost::describe::enum_to_string(row->ForCar, "ROOKIE") : std::string();
    ui::SetSpriteFrom(Skin, Game::cardArt, ownArt || car.empty() ? skin : car);
    const auto& boosted = settings.OverdriveBoostSkins;
    ui::Show(SkinBoostObject, std::ranges::find(boosted, skin) != boosted.end());
    ui::SetText(SkinName, car.empty() ? std::string() : ui::LocalizedFormat("SKINNAME", ui::Localized("Car_" + car)));
}

// ---- Rules ----

int SpecialDealUI::Discount(const SpecialDealData& deal) {
    // The value is how many times its price the deal is worth: 4 gives (1 - 1/4) * 100 = 75, and 3
    // gives 66.67, floored to 66. The tiny addend stops a result that rounding left just under a
    // whole number from losing a full percent. Values below 1 would come out negative and are
    // raised to 0, and the early return avoids dividing by zero.
    if (deal.value <= 0) return 0;
    return std::max(0, int(std::floor((1.0 - 1.0 / double(deal.value)) * 100.0 + 1e-9)));
}

int64_t SpecialDealUI::GemAmount(const SpecialDealData& deal, const GamePlayer& player) {
    // Friends beyond the allowed maximum earn nothing: with 100 gems, 5 per friend, 60 friends and
    // a maximum of 50, the amount is 100 + 50 * 5 = 350. The count is kept in 64 bits so that the
    // product is computed in 64 bits too.
    const int64_t friends = std::min<int64_t>(Game::settings().GetMaxFriendCount(), int64_t(player.FriendList.size()));
    return int64_t(deal.gems) + friends * deal.gemsPerFriend;
}

// Decides from the profile whether the deal can be taken now. A deal already bought is open again
// only if it resets and its waiting time has passed; with checkCondition the deal named as its
// condition must have been bought too.
bool SpecialDealUI::CanBuy(const SpecialDealData& deal, bool checkCondition) {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player) return false;
    bool resetPassed = false;
    if (deal.resetsAfter) {
        const auto& resets = player->lastRSDs;
        const auto entry =
            std::ranges::find_if(resets, [&](const auto& reset) { return reset && reset->id == deal.id; });
        // A resetting deal without an entry has no wait to run out, so the plain purchase record
        // decides. The comparison is strict: at exactly nextPurchase the deal is still closed.
        resetPassed = entry != resets.end() && GamePlayer::Now(true).ToBinary() > (*entry)->nextPurchase;
    }
    const bool bought = player->HasBoughtSpecialDeal(deal.GetRecordID(*player));
    // A passed reset outweighs the purchase record, which is still in the profile from the last
    // time.
    if (!checkCondition) return resetPassed || !bought;
    if (bought && !resetPassed) return false;
    return player->HasBoughtSpecialDeal(deal.conditionDeal);
}

// Without the condition this form looks at the purchase record alone and leaves out the waiting
// time of a resetting deal, so it can answer differently from the overload above. ActiveSubs,
// BuySubDeal and the sub-deal rows rely on this form. An unknown id cannot be bought.
bool SpecialDealUI::CanBuy(const std::string& id, bool checkCondition) {
    const std::shared_ptr<SpecialDealData> deal = SpecialDealData::GetByName(Deals(), id);
    if (!deal || !Game::gamePlayer) return false;
    if (checkCondition) return CanBuy(*deal, true);
    return !Game::gamePlayer->HasBoughtSpecialDeal(deal->GetRecordID(*Game::gamePlayer));
}

namespace {

// Searches depth first: the deal's own open record wins, then the sub-deals in their listed order,
// each with its own sub-deals before the next.
std::shared_ptr<SpecialDealState> WaitingRecord(const SpecialDealData& deal, int depth) {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    // The deal itself is at depth 0 and sub-deals are followed down to depth 4, so deals that list
    // each other end the search instead of recursing without end.
    if (!player || depth > MaxSubDealDepth) return nullptr;
    // A record is matched by its deal id: a season or unlimited counter may have moved on since the purchase.
    for (const std::shared_ptr<SpecialDealState>& state : player->BoughtSpecialDeals)
        if (state && !state->processed && DealIdOf(state->id) == deal.id) return state;
    for (const std::string& id : deal.subDeals) {
        const std::shared_ptr<SpecialDealData> sub = SpecialDealData::GetByName(Deals(), id);
        if (!sub) continue;
        if (std::shared_ptr<SpecialDealState> found = WaitingRecord(*sub, depth + 1)) return found;
    }
    return nullptr;
}

} // namespace

std::shared_ptr<SpecialDealState> SpecialDealUI::ShouldProcess(const SpecialDealData& deal) {
    return WaitingRecord(deal, 0);
}

int SpecialDealUI::ActiveSubs() const {
    const Data deal = AssignedTo();
    if (!deal) return 0;
    // Counts the sub-deals that can still be bought. An id with no deal behind it counts as not
    // buyable, so a stale entry cannot keep the main deal locked.
    return int(std::ranges::count_if(deal->subDeals, [](const std::string& id) { return CanBuy(id, false); }));
}

// ---- Taking a deal ----

void SpecialDealUI::Buy() {
    // The main deal stays locked while one of its sub-deals is still open for purchase; the tap
    // then brings up a notice and nothing else.
    if (ActiveSubs() > 0) {
        ToastSystem::Show(ui::Localized("SPECIALDEALNEEDTOUNLOCK"));
        return;
    }
    const Data deal = AssignedTo();
    if (!deal || (PurchaseInProgress && PurchaseInProgress->ActiveSelf())) return;
    // While the envelope still covers the card, the first tap just takes it away. Buying needs a
    // second tap.
    if (EnvelopeObject && EnvelopeObject->ActiveSelf()) {
        EnvelopeObject->SetActive(false);
        return;
    }
    if (!deal->IAPId.empty()) {
        if (CanBuy(*deal, false)) HandlePurchase(*deal);
        return;
    }
    // A free deal that resets is taken again once its time has come; only a claim still under way refuses it.
    if (ShouldProcess(*deal) || !CanBuy(*deal, false)) return;
    ClaimFree(*deal);
}

void SpecialDealUI::BuySubDeal(int index) {
    const Data deal = AssignedTo();
    if (!deal || (PurchaseInProgress && PurchaseInProgress->ActiveSelf())) return;
    // The index is the row's place on the card, which equals the place in subDeals because
    // BindSubDeals hides bought rows without moving the others up. The negative test has to come
    // before the cast, which would turn -1 into a huge number.
    if (index < 0 || size_t(index) >= deal->subDeals.size()) return;
    const std::shared_ptr<SpecialDealData> sub = SpecialDealData::GetByName(Deals(), deal->subDeals[size_t(index)]);
    if (sub && CanBuy(sub->id, false)) HandlePurchase(*sub);
}

// Gives one emoji or smoke, drawn from both lists together, and shows it in the reward popup.
// Without a popup or player it returns false before anything has changed. A deal that lists
// neither kind goes through HandlePurchase like a bought one.
bool SpecialDealUI::ClaimFree(const SpecialDealData& deal) {
    PopupSpecialReward* popup = ui::Singleton<PopupSpecialReward>::Instance().Get();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!popup || !player) return false;
    std::vector<std::string> names = deal.Emojis();
    const std::vector<std::string> smokes = deal.Smokes();
    names.insert(names.end(), smokes.begin(), smokes.end());
    if (names.empty()) {
        HandlePurchase(deal);
        return true;
    }
    const std::string& pick = names[size_t(engine::Random::Range(0, int32_t(names.size())))];
    auto reward = std::make_shared<TrophyHuntReward>();
    const GameSettings& settings = Game::settings();
    // The drawn name no longer tells which list it came from, so it is looked up in both tables. A
    // name known to neither leaves the reward without an item.
    if (settings.GetEmoji(pick)) reward->Emoji = pick;
    for (const std::shared_ptr<SmokeData>& smoke : settings.Smokes())
        if (smoke && smoke->SmokeName == pick) reward->Smoke = pick;
    // The claim is processed at once; writing it through the profile's rule also starts a resetting deal's wait.
    const std::string record = deal.GetRecordID(*player);
    auto state = std::make_shared<SpecialDealState>();
    state->id = record;
    player->BoughtSpecialDeals.push_back(state);
    player->SetSpecialDealProcessed(record);
    ui::MPBehaviour<>::NotifyChange(player);
    // The reward goes straight to the popup; unlike HandlePurchase, this method does not queue it
    // in UnprocessedRewards.
    popup->Assign(reward);
    popup->popup.Show();
    return true;
}

// Credits the deal and records the purchase without checking whether it may be bought; the callers
// do that first. The profile is changed completely before the change is announced, and the sound,
// the flying currencies and the log come after.
void SpecialDealUI::HandlePurchase(const SpecialDealData& deal) {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player) return;
    // The top bar's texts are kept as they read before the credit and written back near the end,
    // so that the bar does not show the new totals ahead of the currencies flying in.
    std::string gemsShown, coinsShown;
    ui::Singleton<TopBarUI>::DoIfNotNull([&](TopBarUI& bar) {
        if (bar.HardCurrency) gemsShown = bar.HardCurrency->Content;
        if (bar.SoftCurrency) coinsShown = bar.SoftCurrency->Content;
    });
    // The coin animation is given the balance from before the purchase, so it has to be read ahead
    // of the credit.
    const int64_t coinsBefore = player->SoftCurrency;
    // Computed once, so that the gems credited and the gems that fly in are the same amount even
    // if the friend list changes.
    const int64_t gems = GemAmount(deal, *player);
    player->HardCurrency += gems;
    player->SoftCurrency += deal.coins;

    // Items are not granted here. Each one becomes a pending reward of its own, so a deal with two
    // plates and one skin queues three. Cards are used without a null check, so a deal's card list
    // must hold no empty entries.
    auto& pending = player->UnprocessedRewards;
    for (const std::string& plate : deal.Plates())
        pending.push_back(
            PendingReward([](TrophyHuntReward& reward, const std::string& name) { reward.Plate = name; }, plate));
    for (const std::string& skin : deal.Skins())
        pending.push_back(
            PendingReward([](TrophyHuntReward& reward, const std::string& name) { reward.Skin = name; }, skin));
    for (const std::shared_ptr<SpecialReward>& card : deal.Cards())
        pending.push_back(card->ToTHR());
    auto state = std::make_shared<SpecialDealState>();
    // The processed flag is not set here: closing the record is left to GiveoutChest, which hands
    // out the pack.
    state->id = deal.GetRecordID(*player);
    player->BoughtSpecialDeals.push_back(state);
    // Smokes and emojis are queued in full only for a deal that is not random; plates, skins and
    // cards are queued either way.
    if (!deal.random) {
        for (const std::string& smoke : deal.Smokes())
            pending.push_back(
                PendingReward([](TrophyHuntReward& reward, const std::string& name) { reward.Smoke = name; }, smoke));
        for (const std::string& emoji : deal.Emojis())
            pending.push_back(
                PendingReward([](TrophyHuntReward& reward, const std::string& name) { reward.Emoji = name; }, emoji));
    }
    player->AddActionCounter(10000);
    ui::MPBehaviour<>::NotifyChange(player);

    bool rang = false;
    ui::Singleton<ShopUI>::DoIfNotNull([&](ShopUI& shop) {
        if (deal.rotating) shop.boughtRotating = deal.id;
        // Each match replaces the one before, so the last card that supports the deal starts the
        // animation. A card that is not visible starts none, and the sound is then played below.
        SpecialDealUI* card = nullptr;
        for (const engine::Ref<SpecialDealUI>& candidate : shop.specialDealInternal)
            if (candidate && engine::Contains(candidate->SupportedDeals, deal.id)) card = candidate.Get();
        if (card && card->GetObject().ActiveInHierarchy()) rang = card->FlyCurrencies(deal, gems, coinsBefore);
    });
    // The currencies' fly-in rings as it starts; a deal of items alone, or one taken off the shop, rings here.
    if (!rang) ui::sounds::Play("Ring");
    ui::Singleton<TopBarUI>::DoIfNotNull([&](TopBarUI& bar) {
        ui::SetText(bar.HardCurrency, gemsShown);
        ui::SetText(bar.SoftCurrency, coinsShown);
    });
    SocialPageUI::Refresh();
    LogPurchase(deal.id, *player);
}

// Sends the bought currencies flying from where the card shows them and tells whether any did, so
// that the caller knows if it must ring. A main deal starts from the card's own gem and coin
// blocks, a sub-deal from the icons of its row.
bool SpecialDealUI::FlyCurrencies(const SpecialDealData& deal, int64_t gems, int64_t coinsBefore) {
    engine::Object* gemStart = HC.Get();
    engine::Object* coinStart = SC.Get();
    if (IsSubDeal(deal.id)) {
        const Data main = AssignedTo();
        // A sub-deal that this card's deal does not list falls back to the first row.
        size_t row = 0;
        if (main)
            if (const auto at = std::ranges::find(main->subDeals, deal.id); at != main->subDeals.end())
                row = size_t(at - main->subDeals.begin());
        gemStart = row < SubSpecialDeals.size() && SubSpecialDeals[row].HCICon
                       ? &SubSpecialDeals[row].HCICon->GetObject()
                       : nullptr;
        coinStart = row < SubSpecialDeals.size() && SubSpecialDeals[row].SCICon
                        ? &SubSpecialDeals[row].SCICon->GetObject()
                        : nullptr;
    }
    // Gems without a starting object fly from the card itself, whereas coins without one do not
    // fly at all. The credit has already been made, so a missing animation costs the player
    // nothing.
    const bool gemsFly = gems > 0 && ShopHCItem::FlyCurrency(deal.IAPId, gems, gemStart ? gemStart : &GetObject());
    const bool coinsFly = deal.coins > 0 && coinStart;
    if (coinsFly) PopupBuySC::FlyCurrency(MetaGame::SCTier::Tier2, coinsBefore, coinStart);
    return gemsFly || coinsFly;
}

// ---- The pack ----

void SpecialDealUI::RevealPack(const SpecialDealData& deal, bool atSeasonLevel) {
    // A deal without a pack ends here, so callers need not check for one first.
    if (!deal.givesChest || !Game::gamePlayer) return;
    auto chest = std::make_shared<::Chest>();
    chest->type = deal.chest;
    // Only a main season deal asks for this; otherwise the chest keeps the league it was created
    // with.
    if (atSeasonLevel) chest->league = deal.seasonLevel;
    // The reveal works on copies: the profile keeps the opened cards until each is credited.
    std::vector<std::shared_ptr<Card>> cards;
    for (const std::shared_ptr<Card>& card : chest->Open())
        if (card) cards.push_back(std::make_shared<Card>(*card));
    PopupRevealCard::Reveal(deal.chest, std::move(cards), chest->OpenParts(1));
}

// Hands out the pack of one waiting record. The card and the record are taken by value so that the
// routine owns its copies across the waits; the card may disappear meanwhile and is tested again
// afterwards. A null record, the usual case when Assign finds nothing waiting, ends it at once.
engine::Routine SpecialDealUI::GiveoutChest(engine::Ref<SpecialDealUI> card, std::shared_ptr<SpecialDealState> state) {
    if (!state || !card) co_return;
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player) co_return;
    {
        const Data deal = card->AssignedTo();
        const std::string id(DealIdOf(state->id));
        // The record belongs to this card if it names the deal or one of its direct sub-deals.
        const bool ours = deal && !state->processed && (id == deal->id || engine::Contains(deal->subDeals, id));
        if (!ours) {
            // A record that no card of its deal will ever hand out is closed without a pack.
            player->SetSpecialDealProcessed(state->id);
            ui::MPBehaviour<>::NotifyChange(player);
            co_return;
        }
    }
    ui::Singleton<MainUI>::DoIfNotNull([](MainUI& main) { main.DelayReward(GiveoutDelaySeconds); });
    co_await engine::Seconds(GiveoutDelaySeconds);
    // The pack opens in a popup of its own, so it waits until no other one is showing, however
    // long that takes.
    while (PopupSystem::ShowingPopup())
        co_await engine::NextFrame{};
    engine::Log::Info("shop", "Give out special deal pack for: {}", state->id);
    // If the card went away or lost its deal during the wait, the record stays open, and a later
    // Assign of the deal can find it again.
    if (!card || !card->AssignedTo()) co_return;
    const Data deal = card->AssignedTo();
    const std::string id(DealIdOf(state->id));
    // Several routines may wait for one record: the first one here hands the pack out.
    if (!state->processed && id == deal->id) {
        // The record is closed before the reveal, so that another routine waiting for it finds it
        // done and does not open a second pack. A deal without a pack passes through here too: its
        // record is closed and RevealPack does nothing.
        player->SetSpecialDealProcessed(state->id);
        RevealPack(*deal, deal->season);
    } else {
        // The record was bought from a row, so the pack comes from that sub-deal and not from the
        // card's main deal.
        for (const std::string& sub : deal->subDeals) {
            if (state->processed || sub != id) continue;
            player->SetSpecialDealProcessed(state->id);
            if (const std::shared_ptr<SpecialDealData> found = SpecialDealData::GetByName(Deals(), sub))
                RevealPack(*found, false);
        }
    }
    ui::MPBehaviour<>::NotifyChange(player);
}

void SpecialDealUI::OnChestDetails() {
    const Data deal = AssignedTo();
    if (!deal || (PurchaseInProgress && PurchaseInProgress->ActiveSelf())) return;
    // This chest exists just to describe the pack to the popup: it is marked as not owned and is
    // not added to the profile.
    auto chest = std::make_shared<::Chest>();
    chest->owned = false;
    chest->type = deal->chest;
    chest->specialDeal = engine::Ref<engine::Component>(this);
    ui::Singleton<PopupChestDetail>::DoIfNotNull([&](PopupChestDetail& popup) {
        popup.Assign(chest);
        popup.popup.Show();
    });
}

// ---- Showing the deal ----

void SpecialDealUI::Assign(Data conf) {
    // The base call has to come first, because ActiveSubs and the giveout routine read the deal
    // back through AssignedTo. Without a deal or a player the widgets keep what they showed.
    ui::MPBehaviour<SpecialDealData>::Assign(conf);
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!conf || !player) return;
    const SpecialDealData& deal = *conf;
    const int activeSubs = ActiveSubs();
    const int discount = Discount(deal);
    ui::SetText(DiscountText, ui::LocalizedFormat("DISCOUNT", std::to_string(discount)));
    const std::shared_ptr<SpecialDealState> waiting = ShouldProcess(deal);
    // This object is also a lock: while it is active, Buy, BuySubDeal and OnChestDetails ignore
    // taps. It thus blocks the card as long as a purchase waits for its pack.
    ui::Show(PurchaseInProgress, waiting != nullptr);
    ui::SetText(NameText, TextOf(deal.titleText));
    ui::SetText(DescText, TextOf(deal.descriptionText));
    BindLimit(deal);

    // No store sells anything here: the price texts stay empty.
    ui::SetText(PriceText, "");
    ui::SetText(FullPrice, "");
    ui::Show(FullPrice, deal.value > 1);
    ui::Show(DiscountObject, deal.value > 1);

    BindPlates(deal);
    ui::Show(Chest, deal.givesChest);
    ui::Show(ChestIcon, deal.givesChest);
    if (deal.givesChest) {
        ui::SetText(ChestName, ui::Localized("Chest_" + NameOf(deal.chest)));
        ui::SetSpriteFrom(ChestIcon, Game::packArt, NameOf(deal.chest));
    }
    BindCurrencies(deal, *player);
    BindSubDeals(deal, *player);

    // The card has room for one emoji: the first the settings know is taken and unknown names are
    // passed over.
    std::string emoji;
    for (const std::string& name : deal.Emojis())
        if (emoji.empty() && Game::settings().GetEmoji(name)) emoji = name;
    ui::Show(Emoji, !emoji.empty());
    if (Emoji && !emoji.empty()) Emoji->Assign(Game::settings().GetEmoji(emoji));

    const std::vector<std::string> skins = deal.Skins();
    // Slots beyond the deal's skins are bound to an empty name, which hides them; skins beyond the
    // slots are not shown.
    for (size_t index = 0; index < SkinObjects.size(); ++index)
        SkinObjects[index].Bind(index < skins.size() ? skins[index] : std::string());
    ui::Show(MiddleBlock, activeSubs == 2);

    const std::vector<std::string> smokes = deal.Smokes();
    const bool free = deal.IAPId.empty();
    // A free deal that is not random shows no smoke even if it lists some. Where smokes are shown,
    // the first one stands for all.
    const bool smokeShown = !smokes.empty() && (deal.random || !free);
    ui::Show(SmokeItem, smokeShown);
    ui::Show(SmokeTile, smokeShown);
    if (smokeShown) ui::SetSpriteFrom(SmokeItem, Game::tireSmokes, smokes.front());
    ui::Show(PriceObject, !free);
    ui::ShowAll(FreeGameObject, free);
    for (const engine::Ref<engine::Image>& image : LeagueImages)
        ui::SetSpriteFrom(image, Game::leagueArt, NameOf(deal.season ? deal.seasonLevel : deal.minLeague));
    BindParticles(deal, *player);

    // Every Assign starts a routine, so several can wait for the same record; the processed flag
    // decides between them.
    StartRoutine(GiveoutChest(engine::Ref<SpecialDealUI>(this), waiting));
}

void SpecialDealUI::BindLimit(const SpecialDealData& deal) {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    const std::shared_ptr<SeasonData> season = player ? player->ActiveSeason : nullptr;
    if (deal.season && season) {
        // A running ticker is kept, since it reads the assigned deal anew at each step and so
        // follows a new one by itself. Starting another on each Assign would restart its wait
        // every time.
        if (!tickingSeason || !tickingSeason->IsActive())
            tickingSeason.emplace(TickSeason(engine::Ref<SpecialDealUI>(this)), *this);
    }
    WriteLimit(deal);
}

void SpecialDealUI::WriteLimit(const SpecialDealData& deal) {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    const std::shared_ptr<SeasonData> season = player ? player->ActiveSeason : nullptr;
    if (deal.season && season) {
        ui::SetText(LimitText, engine::Format(TextOf(deal.limitText), LHelp::FormatTimeLeft(season->EndTime)));
        return;
    }
    // The stored league counts from 0 and the shown one from 1, so a maxLeague of 4 reads as
    // league 5. A season deal also lands here while the player has no active season.
    const std::string league = ui::LocalizedFormat("LEAGUENUMBER_0NUMBER", std::to_string(int(deal.maxLeague) + 1));
    ui::SetText(LimitText, engine::Format(TextOf(deal.limitText), league));
}

void SpecialDealUI::BindCurrencies(const SpecialDealData& deal, const GamePlayer& player) {
    const int64_t gems = GemAmount(deal, player);
    ui::Show(HC, gems >= 1);
    if (gems >= 1) {
        ui::SetText(HCCount, LHelp::FormatCurrency(gems));
        ui::SetText(HCName, ui::Localized("HC_" + NameOf(LHelp::GetHCTier(gems))));
        // The tier for the name and the tier for the picture come from separate lookups, so the
        // two need not agree.
        ShowIcon(HCICons, HCICon, "HC_" + NameOf(LHelp::GetHCTierImage(gems)));
    }
    ui::Show(SC, deal.coins > 0);
    if (deal.coins > 0) {
        ui::SetText(SCCount, LHelp::FormatCurrency(deal.coins));
        ui::SetText(SCName, ui::Localized("SC_" + NameOf(LHelp::GetSCTier(deal.coins))));
        ShowIcon(SCICons, SCICon, "SC_" + NameOf(LHelp::GetSCTierImage(deal.coins)));
    }
}

void SpecialDealUI::BindParticles(const SpecialDealData& deal, const GamePlayer& player) {
    UIParticles* view = particles.Get();
    if (!view) return;
    // The deal's headline sparkles: its pack's, else its gems' or coins' by their tier, as on the shop's packs.
    const int64_t gems = GemAmount(deal, player);
    std::string name;
    if (deal.givesChest)
        name = "Chest_" + NameOf(deal.chest);
    else if (gems >= 1)
        name = "HC_" + NameOf(LHelp::GetHCTierImage(gems));
    else if (deal.coins > 0)
        name = "SC_" + NameOf(LHelp::GetSCTierImage(deal.coins));
    engine::ParticleSystem* source = name.empty() ? nullptr : ToastSystem::GetParticles(name);
    view->GetObject().SetActive(source != nullptr);
    // A source that is already set is left alone, so that assigning the same deal again does not
    // rebuild the effect.
    if (!source || view->sourcePS.Get() == source) return;
    view->sourcePS = engine::Ref<engine::ParticleSystem>(source);
    view->UpdateSourceParticleSystem();
}

void SpecialDealUI::BindPlates(const SpecialDealData& deal) {
    const std::vector<std::string> plates = deal.Plates();
    ui::Show(Plates, !plates.empty());
    // All slots are switched off first, so that a deal with fewer plates than the last one leaves
    // no old slot visible.
    ui::ShowAll(PlaterParents, false);
    // The shop acts as the plates' controller where it exists; a card shown without it uses
    // itself.
    engine::Component* controller = ui::Singleton<ShopUI>::Instance().Get();
    for (size_t index = 0; index < plates.size() && index < PlaterParents.size(); ++index) {
        engine::Object* slot = PlaterParents[index].Get();
        if (!slot) continue;
        slot->SetActive(true);
        NamePlate::SpawnInto(*this, controller ? *controller : *this, *slot, plates[index], "", false);
    }
}

void SpecialDealUI::BindSubDeals(const SpecialDealData& deal, const GamePlayer& player) {
    // Remembers for each row whether its emoji was showing, which FillSubDeal reads at the next
    // Assign. Resizing keeps the known entries and starts new ones as not shown.
    rowEmojiShown.resize(SubSpecialDeals.size(), false);
    bool filled = false;
    for (size_t index = 0; index < SubSpecialDeals.size(); ++index) {
        SubSpecialDeal& row = SubSpecialDeals[index];
        const std::shared_ptr<SpecialDealData> sub =
            index < deal.subDeals.size() ? SpecialDealData::GetByName(Deals(), deal.subDeals[index]) : nullptr;
        // A bought or unknown sub-deal leaves a hidden row, and the rows after it keep their
        // places so that their button indexes still fit.
        if (!sub || !CanBuy(sub->id, false)) {
            ui::Show(row.Go, false);
            continue;
        }
        FillSubDeal(row, *sub, deal, player);
        rowEmojiShown[index] = row.Emoji && row.Emoji->GetObject().ActiveSelf();
        filled = true;
    }
    if (!filled)
        for (SubSpecialDeal& row : SubSpecialDeals)
            ui::Show(row.Go, false);
}

void SpecialDealUI::FillSubDeal(SubSpecialDeal& row, const SpecialDealData& sub, const SpecialDealData& main,
                                const GamePlayer& player) {
    ui::Show(row.Go, true);
    ui::Show(row.ChestIcon, sub.givesChest);
    if (sub.givesChest) ui::SetSpriteFrom(row.ChestIcon, Game::packArt, NameOf(sub.chest));

    const std::vector<std::string> smokes = sub.Smokes();
    const std::vector<std::string> emojis = sub.Emojis();
    // The index is the distance from the start of SubSpecialDeals, so the row passed in must be an
    // element of that vector and not a copy.
    const size_t index = size_t(&row - SubSpecialDeals.data());
    const bool emojiBefore = index < rowEmojiShown.size() && rowEmojiShown[index];
    bool smoke = !smokes.empty();
    // An owned smoke gives way to the emoji the row showed, or to a missing emoji of a deal with both.
    if (smoke && OwnsSmoke(player, smokes.front())) {
        const bool lacksOne =
            !emojis.empty() && (!OwnsSmoke(player, smokes.front()) || !OwnsEmoji(player, emojis.front()));
        if (emojiBefore || lacksOne) smoke = false;
    }
    ui::Show(row.SmokeIcon, smoke);
    if (smoke) ui::SetSpriteFrom(row.SmokeIcon, Game::tireSmokes, smokes.front());
    // Smoke and emoji share the row's place: an emoji is looked up only when no smoke is shown.
    const std::shared_ptr<EmojiData> emoji =
        !smoke && !emojis.empty() ? Game::settings().GetEmoji(emojis.front()) : nullptr;
    ui::Show(row.Emoji, emoji != nullptr);
    if (row.Emoji && emoji) row.Emoji->Assign(emoji);

    const std::vector<std::string> skins = sub.Skins();
    row.Skin.Bind(skins.empty() ? std::string() : skins.front());

    const int64_t gems = GemAmount(sub, player);
    // A deal that pays per friend shows its gem block even at 0, as for a player with no friends
    // yet.
    const bool gemsShown = sub.gemsPerFriend > 0 || gems > 0;
    ui::Show(row.HC, gemsShown);
    if (gemsShown) {
        ui::SetText(row.HCCount, LHelp::FormatCurrency(gems));
        ui::SetText(row.HCName, ui::Localized("HC_" + NameOf(LHelp::GetHCTier(gems))));
        ui::SetSpriteFrom(row.HCICon, Game::currencyArt, "HC_" + NameOf(LHelp::GetHCTierImage(gems)));
    }
    ui::Show(row.SC, sub.coins >= 1);
    if (sub.coins >= 1) {
        ui::SetText(row.SCCount, LHelp::FormatCurrency(sub.coins));
        ui::SetText(row.SCName, ui::Localized("SC_" + NameOf(LHelp::GetSCTier(sub.coins))));
        ui::SetSpriteFrom(row.SCICon, Game::currencyArt, "SC_" + NameOf(LHelp::GetSCTierImage(sub.coins)));
    }

    const std::vector<std::shared_ptr<SpecialReward>> cards = sub.Cards();
    for (size_t slot = 0; slot < row.Card.size(); ++slot) {
        CarSelectionItem* item = row.Card[slot].Get();
        if (!item) continue;
        item->GetObject().SetActive(slot < cards.size());
        if (slot >= cards.size()) continue;
        // A card already on the item is reused and overwritten in place, so the items in these
        // rows must hold cards made for display and not cards of the profile.
        std::shared_ptr<::Card> card = item->AssignedTo();
        if (!card) card = std::make_shared<::Card>();
        card->type = cards[slot]->car;
        card->level = 1;
        card->count = cards[slot]->carCount;
        item->Assign(card);
    }

    const std::vector<std::string> plates = sub.Plates();
    ui::Show(row.PlateParent, !plates.empty());
    if (!plates.empty() && row.PlateParent) {
        engine::Component* controller = ui::Singleton<ShopUI>::Instance().Get();
        NamePlate::SpawnInto(*this, controller ? *controller : *this, *row.PlateParent, plates.front(), "", false);
    }
    ui::SetText(row.PriceText, "");
    ui::SetText(row.FullPriceText, "");
    // The percentage is that of the main deal, so every row shows the same one.
    ui::SetText(row.DiscountText, ui::LocalizedFormat("DISCOUNT", std::to_string(Discount(main))));
}

engine::Routine SpecialDealUI::TickSeason(engine::Ref<SpecialDealUI> card) {
    // Checked anew before each step, because the deal, the player or the season can be gone after
    // a wait. The lambda refers to the card parameter, which lives in the routine's own frame.
    auto seasonLeft = [&card] {
        const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
        return card && card->AssignedTo() && player && player->ActiveSeason &&
               LHelp::GetTimeLeft(player->ActiveSeason->EndTime) > 0;
    };
    while (seasonLeft()) {
        card->WriteLimit(*card->AssignedTo());
        // Adds up frame times to about a second between updates of the text and stops early if the
        // card disappears.
        for (float waited = 0; waited < 1.0f && card; waited += engine::Time::DeltaTime())
            co_await engine::NextFrame{};
    }
    if (!card) co_return;
    card->tickingSeason.reset();
    co_await engine::NextFrame{};
    ui::Singleton<ShopUI>::DoIfNotNull([](ShopUI& shop) {
        if (shop.AssignedTo()) shop.ReAssign();
    });
}

void SpecialDealUI::OnDeactivate() {
    // Stops the countdown while the card is off; the next Assign of a season deal starts it again
    // through BindLimit.
    tickingSeason.reset();
    ui::MPBehaviour<SpecialDealData>::OnDeactivate();
}

void SpecialDealUI::SetPlate(NamePlate* plate, engine::Object& target) {
    // One plate is kept per target object, under the object's address; a new plate for the same
    // target takes the place of the old one.
    namePlates[&target] = engine::Ref<NamePlate>(plate);
}

NamePlate* SpecialDealUI::GetPlate(engine::Object& target) {
    const auto found = namePlates.find(&target);
    // A target that was never given a plate yields null, so callers must test the result.
    return found == namePlates.end() ? nullptr : found->second.Get();
}
