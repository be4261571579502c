// The Skin, Smoke and Emoji pages: the lists, the previewed look, and buying and equipping it.
#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventTrigger.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/ScrollArea.h"
#include "engine/canvas/Text.h"
#include "engine/scene/Object.h"
#include "garage/CarView3D.h"
#include "garage/CardDetail.h"
#include "garage/CardLooks.h"
#include "garage/EmojiItemUI.h"
#include "garage/PartItem.h"
#include "garage/PartSlotItem.h"
#include "garage/PartSummaryItem.h"
#include "garage/PartWidget.h"
#include "garage/PopupCardDetails.h"
#include "garage/SkinItemUI.h"
#include "garage/SmokeItemUI.h"
#include "model/SkinData.h"
#include "model/SpecialDealData.h"
#include "model/UserAdditionalData.h"
#include "profile/GamePlayer.h"
#include "profile/LowImportantData.h"
#include "profile/ProfileCardOwner.h"
#include "shop/PopupNotEnoughHC.h"
#include "shop/PopupNotEnoughSC.h"
#include "shop/ShopUI.h"
#include "ui/CodeExtensions.h"
#include "ui/LHelp.h"
#include "ui/PaginationHelper.h"
#include "ui/PopupSystem.h"
#include "ui/TimeIconController.h"
#include "ui/UiSounds.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"
#include "ui/pages/HSnapSwiping.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace {

constexpr float DefaultScrollTime = -1;
// Stored in navigateToDeal in place of a deal id when the previewed skin is sold by auction alone.
// GoToSpecialDeal compares against it to choose its page, so no real deal may carry this id.
constexpr const char* AuctionDeal = "AUCTION";

// Exact, case-sensitive match by linear search; an empty list holds nothing. The ownership and
// seen tests below go through it, so names must be stored exactly as the settings spell them.
bool Holds(const std::vector<std::string>& names, const std::string& name) {
    return std::ranges::find(names, name) != names.end();
}

/// The shop page exists and shows that deal's card now.
bool DealVisible(const std::string& id) {
    // Stays false when the shop page does not exist, so a deal is never linked before there is a
    // card to lead to.
    bool visible = false;
    ui::Singleton<ShopUI>::DoIfNotNull([&](ShopUI& shop) { visible = shop.SpecialDealVisible(id); });
    return visible;
}

/// One cosmetic row, whichever page it belongs to.
struct Offer {
    // Filled by the smoke and emoji branches of UpdateCosmeticButtons so that both can share the
    // same closing steps. The skin branch reads SkinData directly. The defaults describe an
    // unowned row without a price.
    std::string name;
    int64_t gems = 0;
    int64_t coins = 0;
    float discount = 0;
    bool owned = false;
};

} // namespace

// Builds the three lists for one car and resets the preview to what the car wears. The skin list
// opens with an entry named after the car itself, then the skins made for that car in settings
// order, then the coming-soon placeholders outside the Chinese edition. Smoke and emoji rows are
// not tied to a car, so every non-null one is listed.
void PopupCardDetails::BindCosmeticLists(const Card& card) {
    const GameSettings& settings = Game::settings();
    const std::string carName = boost::describe::enum_to_string(card.type, "");
    std::vector<ui::Bound<SkinData>> skins;
    auto standard = std::make_shared<SkinData>();
    standard->ForCar = card.type;
    standard->SkinName = carName;
    skins.push_back(standard);
    for (const std::shared_ptr<SkinData>& skin : settings.Skins())
        if (skin && skin->ForCar == card.type) skins.push_back(skin);
    if (!settings.CNVersion)
        for (int placeholder = 0; placeholder < settings.commingSoonSkins; ++placeholder) {
            auto comingSoon = std::make_shared<SkinData>();
            comingSoon->ForCar = card.type;
            skins.push_back(comingSoon);
        }

    // The previewed skin is always the car's own look, so the coming-soon entries never show as chosen.
    viewingSkin = cardlooks::ResourceName(card);
    // Without a player the looks stay default-constructed, and the smoke and emoji names are then
    // resolved from those defaults.
    UserAdditionalData looks;
    if (Game::gamePlayer) looks = card.GetAdditionalData(ProfileCardOwner(Game::gamePlayer));
    std::vector<std::string> smokeNames, emojiNames;
    std::vector<ui::Bound<SmokeData>> smokes;
    std::vector<ui::Bound<EmojiData>> emojis;
    for (const std::shared_ptr<SmokeData>& smoke : settings.Smokes())
        if (smoke) {
            smokeNames.push_back(smoke->SmokeName);
            smokes.push_back(smoke);
        }
    for (const std::shared_ptr<EmojiData>& emoji : settings.emojis)
        if (emoji) {
            emojiNames.push_back(emoji->EmojiName);
            emojis.push_back(emoji);
        }
    // The equipped looks are resolved against the names gathered in the two loops above, so this
    // has to come after them. From here on the viewing names, not the card, decide what the
    // buttons sell.
    viewingSmoke = Card::GetCosmeticResourceName(looks.smoke, smokeNames);
    viewingEmoji = Card::GetCosmeticResourceName(looks.emoji, emojiNames);

    currentPage = None;
    UpdateSkins(false, None);
    AssignSubArray<SkinData, SkinItemUI>(skins, skinItems, 1);
    AssignSubArray<SmokeData, SmokeItemUI>(smokes, smokeItems, 1);
    AssignSubArray<EmojiData, EmojiItemUI>(emojis, emojiItems, 1);
}

// Looks for a deal that sells the previewed look and, on the first match in settings order, turns
// the buy area into a link to it. True means the buttons are already drawn: the caller must stop
// there, since ShowBuyButtons would hide the link again. False leaves the buttons and
// navigateToDeal untouched.
bool PopupCardDetails::FindDeal(const std::function<bool(const SpecialDealData&)>& sells, bool leagueTest) {
    const GameSettings& settings = Game::settings();
    if (settings.CNVersion && !settings.CNVersionWithIAP) return false;
    GamePlayer* player = Game::gamePlayer.get();
    const int league = player ? int(player->League()) : 0;
    for (const std::shared_ptr<SpecialDealData>& deal : settings.SpecialDeals()) {
        if (!deal || !sells(*deal) || !DealVisible(deal->id)) continue;
        // The league range is half open: a deal with minLeague 2 and maxLeague 5 is linked for
        // leagues 2, 3 and 4, but not 5. Without a player the league counts as 0.
        if (leagueTest && !(int(deal->minLeague) <= league && league < int(deal->maxLeague))) continue;
        navigateToDeal = deal->id;
        ui::Show(CardBuySpecialDeal, true);
        ui::SetText(CardBuySpecialDealText, ui::Localized("CARSKININDEAL"));
        ui::Show(CardBuyHC, false);
        ui::Show(CardBuySC, false);
        return true;
    }
    return false;
}

// Draws the plain prices. A price below 1 means the look is not sold in that currency, so its
// button is hidden; with both prices set, both buttons show. The discount is only a label here:
// the amounts are printed as they were passed in.
void PopupCardDetails::ShowBuyButtons(int64_t gems, int64_t coins, float discount) {
    ui::Show(CardBuySpecialDeal, false);
    ui::Show(CardBuyHC, gems >= 1);
    ui::Show(CardBuySC, coins >= 1);
    const bool discounted = discount > 0;
    if (gems >= 1) {
        ui::SetText(CardBuyHCAmount, LHelp::FormatCurrency(gems));
        ui::SetText(CardBuyHCDiscount, GetDiscountDesc(discount));
        ui::Show(CardBuyHCDiscountGroup, discounted);
    }
    if (coins >= 1) {
        ui::SetText(CardBuySCAmount, LHelp::FormatCurrency(coins));
        ui::SetText(CardBuySCDiscount, GetDiscountDesc(discount));
        ui::Show(CardBuySCDiscountGroup, discounted);
    }
}

// Decides what can be done with the previewed look: nothing, follow a deal, go to the auction,
// pay, or apply it to every car. The part buttons share the same area and are cleared first. Skin
// is settled in its own branch; Smoke is told apart by name, and any other page is treated as
// Emoji.
void PopupCardDetails::UpdateCosmeticButtons(DetailPage page) {
    const GameSettings& settings = Game::settings();
    const GamePlayer* player = Game::gamePlayer.get();
    ui::Show(PartsAction, false);
    ui::Show(PartsGemAction, false);
    ui::Show(PartsInfoButtons, false);
    if (page == Skin) {
        ui::Show(ButtonApplyToAll, false);
        const auto& boosted = settings.OverdriveBoostSkins;
        ui::Show(OverdriveBoostGroup, std::ranges::find(boosted, viewingSkin) != boosted.end());
        const std::shared_ptr<SkinData> skin = settings.GetSkin(viewingSkin);
        // A name with no settings row has nothing to sell, and an owned skin must not be sold
        // twice, so both cases clear the whole buy area. The null test also protects the reads of
        // skin further down.
        if (!skin || (player && Holds(player->Skins, viewingSkin))) {
            ui::Show(CardBuyHC, false);
            ui::Show(CardBuySC, false);
            ui::Show(CardBuySpecialDeal, false);
            return;
        }
        if (FindDeal([&](const SpecialDealData& deal) { return deal.HasSkin(viewingSkin); }, true)) return;
        // Tested after the deals, so an exclusive skin that is in a visible deal links to that
        // deal, and only otherwise to the auction. It never reaches the price buttons, whatever
        // prices its row holds.
        if (skin->Exclusive) {
            ui::Show(CardBuySpecialDeal, true);
            ui::SetText(CardBuySpecialDealText, ui::Localized("AUCTIONONLYINAUCTION"));
            ui::Show(CardBuyHC, false);
            ui::Show(CardBuySC, false);
            navigateToDeal = AuctionDeal;
            return;
        }
        ShowBuyButtons(skin->GetHCPrice(), skin->GetSCPrice(), skin->Discount);
        return;
    }

    // From here smoke and emoji run the same steps. known stays false when the settings have no
    // row for the viewed name, which is treated like owning it: nothing to buy, free to apply.
    Offer offer;
    bool known = false;
    std::function<bool(const SpecialDealData&)> sells;
    if (page == Smoke) {
        if (const std::shared_ptr<SmokeData> smoke = settings.GetSmoke(viewingSmoke)) {
            known = true;
            offer = {smoke->SmokeName, smoke->GetHCPrice(), smoke->GetSCPrice(), smoke->Discount,
                     player && Holds(player->Smokes, smoke->SmokeName)};
        }
        // Called only after the branches have joined again, so the predicate carries its own copy
        // of the name.
        sells = [name = viewingSmoke](const SpecialDealData& deal) { return deal.HasSmoke(name); };
    } else {
        ui::Show(CardBuySpecialDeal, false);
        EmojiItemUI::ShowFaces(EmojiPreviews, viewingEmoji);
        if (const std::shared_ptr<EmojiData> emoji = settings.GetEmoji(viewingEmoji)) {
            known = true;
            offer = {emoji->EmojiName, emoji->GetHCPrice(), emoji->GetSCPrice(), emoji->Discount,
                     player && Holds(player->Emojis, emoji->EmojiName)};
        }
        sells = [name = viewingEmoji](const SpecialDealData& deal) { return deal.HasEmoji(name); };
    }
    if (!known || offer.owned) {
        ui::Show(CardBuyHC, false);
        ui::Show(CardBuySC, false);
        ui::Show(CardBuySpecialDeal, false);
        ui::Show(ButtonApplyToAll, true);
        return;
    }
    // Hidden until the look proves to be free, because applying it everywhere must not be a way
    // around paying. A deal link returns with it still hidden.
    ui::Show(ButtonApplyToAll, false);
    // Smoke and emoji deals are linked whatever the player's league.
    if (FindDeal(sells, false)) return;
    ShowBuyButtons(offer.gems, offer.coins, offer.discount);
    // A row priced in neither currency leaves both buy buttons hidden, so it is offered for
    // applying like an owned look.
    if (offer.gems < 1 && offer.coins < 1) ui::Show(ButtonApplyToAll, true);
}

// Buys the previewed look for gems or coins and puts it on the car at once. The page, player and
// card are copied first because ReAssign and NotifyChange run other code while the purchase is
// being finished. The price is read from the settings again, not from the button's text.
void PopupCardDetails::Buy(bool withGems) {
    const DetailPage page = currentPage;
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    const std::shared_ptr<Card> card = AssignedTo();
    const GameSettings& settings = Game::settings();
    if (player && card && (page == Skin || page == Smoke || page == Emoji)) {
        std::string name;
        int64_t price = 0;
        std::vector<std::string>* owned = nullptr;
        // A pointer to member lets the three pages pick their own spending counter while the
        // payment below is written once.
        int64_t LowImportantData::* total = nullptr;
        // Smoke and emoji go on the open card's car. A skin replaces this with the car it was made
        // for.
        schema::MetaGame::ECard car = card->type;
        if (page == Skin) {
            if (const std::shared_ptr<SkinData> skin = settings.GetSkin(viewingSkin)) {
                name = skin->SkinName;
                price = withGems ? skin->GetHCPrice() : skin->GetSCPrice();
                car = skin->ForCar;
            }
            owned = &player->Skins;
            total = withGems ? &LowImportantData::TotalGemsOnSkins : &LowImportantData::TotalCoinsOnSkins;
        } else if (page == Smoke) {
            if (const std::shared_ptr<SmokeData> smoke = settings.GetSmoke(viewingSmoke)) {
                name = smoke->SmokeName;
                price = withGems ? smoke->GetHCPrice() : smoke->GetSCPrice();
            }
            owned = &player->Smokes;
            total = withGems ? &LowImportantData::TotalGemsOnSmokes : &LowImportantData::TotalCoinsOnSmokes;
        } else {
            if (const std::shared_ptr<EmojiData> emoji = settings.GetEmoji(viewingEmoji)) {
                name = emoji->EmojiName;
                price = withGems ? emoji->GetHCPrice() : emoji->GetSCPrice();
            }
            owned = &player->Emojis;
            total = withGems ? &LowImportantData::TotalGemsOnEmojis : &LowImportantData::TotalCoinsEmojis;
        }
        // Nothing is charged for an unknown name, a free one, or one the player owns (a second tap).
        if (!name.empty() && price > 0 && !Holds(*owned, name)) {
            // A reference, so the subtraction below changes the profile itself and not a copy.
            int64_t& balance = withGems ? player->HardCurrency : player->SoftCurrency;
            if (balance < price) {
                ClosePopups();
                if (withGems) {
                    PopupNotEnoughHC::Open();
                } else {
                    engine::Ref<PopupCardDetails> self(this);
                    // Only the missing part is offered: at a price of 500 with 320 coins, 180. The
                    // callback can run long after this call, so it holds an engine reference and
                    // tests it before retrying through ShowAndBuySC, where Buy repeats its checks.
                    PopupNotEnoughSC::Offer(SCAmount(price - balance, [self] {
                        if (PopupCardDetails* details = self.Get()) details->ShowAndBuySC();
                    }));
                }
            } else {
                ui::sounds::Play(withGems ? "SpendGem" : "SpendCoin");
                // Payment, ownership and equipping are complete before ReAssign and NotifyChange,
                // so whatever redraws from the profile sees the finished purchase.
                balance -= price;
                owned->push_back(name);
                if (page == Skin)
                    player->SetSkin(car, name);
                else if (page == Smoke)
                    player->SetSmoke(car, name);
                else
                    player->SetEmoji(car, name);
                if (page == Smoke) UpdateSkins(false, None);
                ReAssign();
                ui::MPBehaviour<>::NotifyChange(player);
                if (LowImportantData* statistics = Game::lowImportantData.get()) {
                    statistics->*total += price;
                    statistics->Save();
                }
                // The bought look stays in view: the re-assign previewed the equipped one, which it now is.
                if (page == Skin) viewingSkin = name;
            }
        }
    }
    // Reached on failure and success alike. currentPage is cleared here, which is why the page to
    // return to comes from the copy taken at the start.
    currentPage = None;
    UpdateSkins(false, page);
}

void PopupCardDetails::BuySkinSC() {
    Buy(false);
}

void PopupCardDetails::BuySkinHC() {
    Buy(true);
}

// Continues a purchase after the missing coins were obtained. The purchase runs before the popup
// returns, so the popup comes back with the result. TempHidden is raised just for the duration of
// Show, and the 3D preview then gets the card again.
void PopupCardDetails::ShowAndBuySC() {
    Buy(false);
    TempHidden = true;
    popup.Show();
    TempHidden = false;
    ui::Singleton<CarView3D>::DoIfNotNull([&](CarView3D& preview) {
        if (const std::shared_ptr<Card> card = AssignedTo()) preview.Assign(card);
    });
}

// Puts the viewed smoke or emoji on every card the player owns or is collecting. Skins are refused
// because each belongs to one car. UpdateCosmeticButtons offers the button for owned, unpriced or
// unlisted looks, and listeners are told once after the loop, not per card.
void PopupCardDetails::ApplyToAll() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player || (currentPage != Smoke && currentPage != Emoji)) return;
    const bool smoke = currentPage == Smoke;
    for (const auto* cards : {&player->OwnedCards, &player->InCollectionCards})
        for (const std::shared_ptr<Card>& card : *cards) {
            if (!card) continue;
            if (smoke)
                player->SetSmoke(card->type, viewingSmoke);
            else
                player->SetEmoji(card->type, viewingEmoji);
        }
    UpdateSkins(false, None);
    ReAssign();
    ui::MPBehaviour<>::NotifyChange(player);
}

// The target was left in navigateToDeal when the link was drawn. The auction marker leads to
// SocialPage; a deal id leads to ShopPage.
void PopupCardDetails::GoToSpecialDeal() {
    ClosePopups();
    const std::string deal = navigateToDeal;
    if (deal == AuctionDeal) {
        HSnapSwiping::DoOnMain(
            [](HSnapSwiping& pager) { pager.ScrollTo(std::string("SocialPage"), DefaultScrollTime, true); });
        return;
    }
    HSnapSwiping::DoOnMain(
        [](HSnapSwiping& pager) { pager.ScrollTo(std::string("ShopPage"), DefaultScrollTime, true); });
}

// Marks the owned looks of one page as seen. Skins are limited to the open car, so new skins of
// other cars stay unseen; smokes and emojis are marked all at once. SeenCustoms is one list for
// the three kinds, and AddIfNotThere keeps a name from entering it twice.
void PopupCardDetails::SetSeenCustoms(int page) {
    GamePlayer* player = Game::gamePlayer.get();
    const std::shared_ptr<Card> card = AssignedTo();
    if (!player || !card) return;
    const GameSettings& settings = Game::settings();
    if (page == Skin) {
        for (const std::shared_ptr<SkinData>& skin : settings.Skins())
            if (skin && skin->ForCar == card->type && Holds(player->Skins, skin->SkinName))
                CodeExtensions::AddIfNotThere(player->SeenCustoms, skin->SkinName);
    } else if (page == Smoke) {
        for (const std::string& smoke : player->Smokes)
            CodeExtensions::AddIfNotThere(player->SeenCustoms, smoke);
    } else if (page == Emoji) {
        for (const std::string& emoji : player->Emojis)
            CodeExtensions::AddIfNotThere(player->SeenCustoms, emoji);
    }
}

// Picks the page holding something new, with Emoji before Smoke before Skin, or None. The skin
// test uses the same car and ownership conditions as SetSeenCustoms; if the two drifted apart, a
// page could stay marked as new after being viewed.
int PopupCardDetails::GetUnseenCustomsTab() const {
    const GamePlayer* player = Game::gamePlayer.get();
    const std::shared_ptr<Card> card = AssignedTo();
    if (!player) return None;
    auto unseen = [&](const std::vector<std::string>& names) {
        return std::ranges::any_of(names, [&](const std::string& name) { return !Holds(player->SeenCustoms, name); });
    };
    if (unseen(player->Emojis)) return Emoji;
    if (unseen(player->Smokes)) return Smoke;
    if (card)
        for (const std::shared_ptr<SkinData>& skin : Game::settings().Skins())
            if (skin && skin->ForCar == card->type && Holds(player->Skins, skin->SkinName) &&
                !Holds(player->SeenCustoms, skin->SkinName))
                return Skin;
    return None;
}

std::string PopupCardDetails::GetDiscountDesc(float discount) {
    // Rounding hides the float's error: 0.3 is stored slightly off, yet gives 30 and not 29 or 31.
    // A discount of 0.25 reads "25% Off", or "-25%" in the Chinese edition.
    const int64_t percent = int64_t(std::nearbyint(double(discount) * 100.0));
    return Game::settings().CNVersion ? fmt::format("-{}%", percent) : fmt::format("{}% Off", percent);
}
