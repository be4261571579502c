/*
 * Shows the coin and gem packs of the shop and runs the flight of gems to the top bar. Each item's
 * Assign works out its tier from the row's place in the shop table, and the tier names the
 * picture, title and particles. A coin pack's tap opens its purchase popup; a gem item's tap plays
 * an advert for the video row or tells why the pack is closed. FlyCurrency finds where the gems
 * start and passes on to FlyCurrencyAction, which builds the animation chain and at its end
 * notifies the profile's views.
 */
#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "meta/TopBarUI.h"
#include "model/GemSale.h"
#include "net/AdsManager.h"
#include "shop/PopupBuySC.h"
#include "shop/ShopUI.h"
#include "ui/LHelp.h"
#include "ui/SinkEffect.h"
#include "ui/SpriteSet.h"
#include "ui/ToastSystem.h"
#include "ui/UIAnim.h"
#include "ui/UIAnimSettings.h"
#include "ui/UiSounds.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"
#include "ui/effects/UIParticles.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

COMPONENT(ShopSCItem, BASE(ui::MPBehaviour<>),
          FIELDS(OPTIONAL(Icon), OPTIONAL(NameText), AmountText, PriceText, OPTIONAL(TierParticles)), HANDLERS(OnBuy));
COMPONENT(ShopHCItem, BASE(ui::MPBehaviour<>),
          FIELDS(OPTIONAL(Icon), OPTIONAL(NameText), AmountText, PriceText, OPTIONAL(VideoAd), OPTIONAL(TierParticles),
                 OPTIONAL(PurchaseInProgress), OPTIONAL(SelfButton), OPTIONAL(AmountNormal), OPTIONAL(AmountDiscount),
                 OPTIONAL(AmountTextDiscount), OPTIONAL(AmountTextDiscounted), OPTIONAL(PricePlate), OPTIONAL(Body),
                 OPTIONAL(BodyDrop)),
          HANDLERS(OnBuy));

namespace {

std::string Text(std::string_view key) {
    return ui::widgetlinks::LocalizedText(key);
}

// A value without a described name reads as "Tier1", so the art and text keys stay well formed.
template <class Enum>
std::string NameOf(Enum value) {
    return boost::describe::enum_to_string(value, "Tier1");
}

/// Sets the picture when the art set has one of that name; keeps the old one otherwise.
void SetIfPresent(const engine::Ref<engine::Image>& image, const std::string& name) {
    if (image && Game::currencyArt && Game::currencyArt->Get(name)) ui::SetSpriteFrom(image, Game::currencyArt, name);
}

// Leaves the view's present particles alone when either the view or a source of that name is
// missing.
void TakeParticles(const engine::Ref<UIParticles>& particles, const std::string& name) {
    UIParticles* view = particles.Get();
    engine::ParticleSystem* source = ToastSystem::GetParticles(name);
    if (!view || !source) return;
    view->sourcePS = engine::Ref<engine::ParticleSystem>(source);
    view->UpdateSourceParticleSystem();
}

/// "Unlocks in League 3": the league from which gem packs are on sale.
std::string GemShopUnlockText() {
    const std::string league =
        fmt::format(fmt::runtime(Text("LEAGUENUMBER_0NUMBER")), int(Game::settings().GemShopUnlock) + 1);
    return fmt::format(fmt::runtime(Text("FEATUREUNLOCKS_0LEAGUE")), league);
}

// Ties go to the even neighbour under the default rounding mode: 15 gems at a ratio of 1.5 make
// 22.5 and show as 22, while 25 make 37.5 and show as 38.
int64_t RoundHalfEven(double value) {
    return int64_t(std::nearbyint(value));
}

} // namespace

// ---- Coin packs ----

void ShopSCItem::Assign(Data conf) {
    ui::MPBehaviour<schema::MetaGame::Shop::SC>::Assign(conf);
    if (!conf || !Game::metaGame || !Game::metaGame->_Shop) return;
    // The index is looked up by the row itself, so conf must come from the table's own coin list.
    Tier = LHelp::GetIndexEnum<schema::MetaGame::SCTier>(conf.get(), Game::metaGame->_Shop->_SC);
    ui::SetText(PriceText, LHelp::FormatCurrency(conf->HCPrice));
    ui::SetText(AmountText, LHelp::FormatCurrency(conf->Count));
    const std::string name = "SC_" + NameOf(Tier);
    ui::SetText(NameText, Text(name));
    ui::SetSpriteFrom(Icon, Game::currencyArt, name);
    TakeParticles(TierParticles, name);
}

void ShopSCItem::OnBuy() {
    const std::shared_ptr<schema::MetaGame::Shop::SC> pack = AssignedTo();
    if (!pack) return;
    ui::Singleton<PopupBuySC>::DoIfNotNull([&](PopupBuySC& popup) {
        popup.Assign(pack);
        popup.popup.Show();
    });
}

// ---- Gem packs ----

bool ShopHCItem::IsVideoRow() const {
    // The video row is known only by its id, which ShopUI writes when it builds that row.
    const std::shared_ptr<schema::MetaGame::Shop::HC> pack = AssignedTo();
    return pack && pack->IosId == ShopUI::videoAdId;
}

void ShopHCItem::Assign(Data conf) {
    ui::MPBehaviour<schema::MetaGame::Shop::HC>::Assign(conf);
    if (!conf || !Game::metaGame || !Game::metaGame->_Shop) return;
    // No store runs on this machine: nothing is ever in progress, and no product has a price.
    ui::Show(PurchaseInProgress, false);
    if (SelfButton) SelfButton->SetInteractable(true);
    // The video row is built on the fly and is not in the gem table, so a lookup there has nothing
    // to find; it takes the first tier's look.
    const bool video = IsVideoRow();
    Tier = video ? schema::MetaGame::HCTier::Tier1
                 : LHelp::GetIndexEnum<schema::MetaGame::HCTier>(conf.get(), Game::metaGame->_Shop->_HC);
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    const bool locked = player && int(player->League()) < int(Game::settings().GemShopUnlock);
    // The game sells nothing for money: an open pack names no price, a locked one the league that opens it.
    ui::SetText(PriceText, locked ? GemShopUnlockText() : std::string());
    // The video row pays its plain amount, sale or not.
    const float ratio = Game::GemSale && !video ? Game::GemSale->GetRatio() : 1.0f;
    // Needs both a ratio above 1 and a discount group in the layout; without the group the plain
    // amount shows even during a sale. The two groups exclude each other.
    const bool discounted = ratio > 1.0f && AmountDiscount;
    ui::Show(AmountNormal, !discounted);
    ui::Show(AmountDiscount, discounted);
    if (discounted) {
        ui::SetText(AmountTextDiscount, LHelp::FormatCurrency(conf->Count));
        ui::SetText(AmountTextDiscounted, LHelp::FormatCurrency(RoundHalfEven(double(ratio) * double(conf->Count))));
    } else {
        ui::SetText(AmountText, LHelp::FormatCurrency(conf->Count));
    }
    const std::string name = "HC_" + NameOf(Tier);
    ui::SetText(NameText, Text(name));
    SetIfPresent(Icon, name);
    TakeParticles(TierParticles, name);
    // One item can serve as the video row on one rebuild and as a pack on the next, so the mark is
    // set both ways.
    if (VideoAd) VideoAd->GetObject().SetActive(video);
    // The price line shows only with something in it: an open pack's picture and amount take its room instead.
    const bool priceLine = locked && !video;
    if (PriceText) PriceText->GetObject().SetActive(priceLine);
    ui::Show(PricePlate, priceLine);
    FitBody(!priceLine && !video);
}

void ShopHCItem::FitBody(bool withoutPriceLine) {
    engine::RectTransform* body = Body.Get();
    if (!body) return;
    // A negative bodyHeight means "not measured yet". The layout's own height is kept once and
    // each call starts from it, so repeated rebuilds don't add up: with a height of 200 and a drop
    // of 30 the body is 230 each time, not 260 on the second.
    if (bodyHeight < 0) bodyHeight = body->SizeDelta.y;
    body->SetSizeDelta(glm::vec2(body->SizeDelta.x, bodyHeight + (withoutPriceLine ? BodyDrop : 0.0f)));
}

void ShopHCItem::OnBuy() {
    const GameSettings& settings = Game::settings();
    // The video row is handled before the version and league tests, so it works while the gem
    // packs are locked.
    if (IsVideoRow()) {
        if (!AdsManager::IsAvailable(AdsManager::RewardType::Gem)) {
            ToastSystem::Show(Text("NOADAVAILABLE"));
            return;
        }
        engine::Object* source = &GetObject();
        ui::Singleton<AdsManager>::DoIfNotNull(
            [&](AdsManager& ads) { ads.ShowAd(source, AdsManager::RewardType::Gem); });
        return;
    }
    if (settings.CNVersion && !settings.CNVersionWithIAP) {
        ToastSystem::Show(Text("LOCKED"));
        return;
    }
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (player && int(player->League()) < int(settings.GemShopUnlock)) {
        ToastSystem::Show(GemShopUnlockText());
    }
    // Unlocked, a pack would go to the store, which this game does not have: nothing is sold for money.
}

// Grows with the amount to the power 0.3, held between 1 and 15: 100 gems give 4 icons, 1000 give
// 8, and 10000 would give 16 but stop at 15. Zero and negative amounts give 1.
int ShopHCItem::IconCount(int64_t amount) {
    const double icons = std::nearbyint(std::pow(double(std::max<int64_t>(amount, 0)), 0.3));
    return int(std::clamp(icons, 1.0, 15.0));
}

// Returns false only when there is no place to fly from. A missing top bar or player still returns
// true, though nothing flies.
bool ShopHCItem::FlyCurrency(const std::string& id, int64_t amount, engine::Object* start) {
    engine::Ref<ShopHCItem> item;
    ui::Singleton<ShopUI>::DoIfNotNull([&](ShopUI& shop) {
        for (const engine::Ref<ShopHCItem>& candidate : shop.hcItems)
            if (candidate && candidate->AssignedTo() && candidate->AssignedTo()->IosId == id) {
                item = candidate;
                break;
            }
        // An id that no item carries falls back to the first gem item. A start given by the caller
        // wins over both.
        if (!item && !shop.hcItems.empty()) item = shop.hcItems.front();
    });
    if (!item && !start) return false;
    engine::Object* from = start ? start : &item->GetObject();
    engine::Ref<TopBarUI> bar = ui::Singleton<TopBarUI>::Instance();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!bar || !player) return true;
    // The gems must already be in the profile: the counter runs from the balance minus the amount
    // up to the balance, so after 50 gems bring it to 150 it counts from 100 to 150.
    FlyCurrencyAction(IconCount(amount), from, bar->HCTarget.Get(), UIAnim::Config().GemsAnim.Shared(),
                      bar->HardCurrency.Get(), 0, player->HardCurrency - amount, player->HardCurrency);
    return true;
}

void ShopHCItem::FlyCurrencyAction(int count, engine::Object* start, SinkEffect* target,
                                   const std::shared_ptr<const SpriteSet>& sprites, engine::Text* targetText,
                                   float timeLengthOffset, int64_t fromValue, int64_t toValue) {
    // The steps run later, when the start object may be gone, so the chain holds references and
    // tests the origin before use.
    engine::Ref<engine::Object> origin(start);
    engine::Ref<SinkEffect> sink(target);
    engine::Ref<engine::Text> text(targetText);
    std::shared_ptr<UIAnim> chain = UIAnim::New();
    // Uncancellable before the target starts the chain: a stop under way would otherwise end it at its first step.
    chain->UnCancellable();
    if (TopBarUI* bar = ui::Singleton<TopBarUI>::Instance().Get()) chain->Target(bar);
    // The order matters: the gem display is blocked while the icons fly, the number starts
    // counting once the sink effect is done, and the block is lifted before the final notification
    // redraws the views with the real balance.
    chain->Block(UIAnim::BlockingType::HC)
        .Action([origin, sink, sprites, count, timeLengthOffset](UIAnim&) {
            if (!origin) return;
            ui::sounds::Play("Ring");
            for (int icon = 0; icon < count; ++icon)
                UIAnim::New()->UnCancellable().FlyItem(origin.Get(), sink.Get(), sprites, timeLengthOffset);
        })
        .WaitSinkEffect(sink.Get())
        .NumericText(text.Get(), LHelp::CurrencyFormat, fromValue, toValue, true, true)
        .UnBlock()
        .PunchScale(text.Get(), {}, 1)
        .Action([](UIAnim&) {
            if (Game::gamePlayer) ui::MPBehaviour<>::NotifyChange(Game::gamePlayer);
        });
}
