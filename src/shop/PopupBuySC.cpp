/*
 * Shows a coin pack with its price in gems and carries out the purchase. Assign finds the pack's
 * tier, which picks the name, the picture and the number of flying coins. OnBuy changes the
 * player's balances first and animates afterwards, so the coins are owned whatever happens to the
 * animation. FlyCurrency is static and needs no open popup, which lets its chain run on after
 * OnBuy has hidden it.
 */
#include "shop/PopupBuySC.h"

#include "core/Game.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "meta/TopBarUI.h"
#include "profile/GamePlayer.h"
#include "profile/LowImportantData.h"
#include "shop/PopupNotEnoughHC.h"
#include "ui/LHelp.h"
#include "ui/PopupSystem.h"
#include "ui/SinkEffect.h"
#include "ui/ToastSystem.h"
#include "ui/UIAnim.h"
#include "ui/UIAnimSettings.h"
#include "ui/UiSounds.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"

#include <boost/describe/enum_to_string.hpp>

#include <fmt/format.h>

COMPONENT(PopupBuySC, BASE(ui::MPBehaviour<>), FIELDS(popup, icon, nameText, resultText, priceText), HANDLERS(OnBuy));

namespace {

std::string Text(std::string_view key) {
    return ui::widgetlinks::LocalizedText(key);
}

// One name serves as the text key and as the picture's key: Tier2 gives "SC_Tier2".
std::string TierName(schema::MetaGame::SCTier tier) {
    return std::string("SC_") + boost::describe::enum_to_string(tier, "Tier1");
}

} // namespace

void PopupBuySC::Assign(Data conf) {
    ui::MPBehaviour<schema::MetaGame::Shop::SC>::Assign(conf);
    if (!conf || !Game::metaGame || !Game::metaGame->_Shop) return;
    const auto& rows = Game::metaGame->_Shop->_SC;
    // A pack carries no tier here; its place among the first three shop rows gives it. Rows are
    // compared by pointer, so the pack must be the shop's own object and not a copy. A pack found
    // in none of them leaves Tier as it was.
    for (size_t index = 0; index < rows.size() && index < 3; ++index)
        if (rows[index] == conf) {
            Tier = schema::MetaGame::SCTier(index);
            break;
        }
    ui::SetText(nameText, Text(TierName(Tier)));
    ui::SetSpriteFrom(icon, Game::currencyArt, TierName(Tier));
    ui::SetText(resultText, fmt::format(fmt::runtime(Text("BUYRESULTDESC")), LHelp::FormatCurrency(conf->Count)));
    ui::SetText(priceText, LHelp::FormatCurrency(conf->HCPrice));
}

void PopupBuySC::OnBuy() {
    const std::shared_ptr<schema::MetaGame::Shop::SC> pack = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!pack || !player) return;
    // Nothing has changed yet at this point, so turning back is free of side effects. A balance
    // equal to the price buys: 50 gems for a price of 50 leave 0.
    if (player->HardCurrency < pack->HCPrice) {
        PopupNotEnoughHC::Open();
        return;
    }
    ui::sounds::Play("SpendGem");
    player->HardCurrency -= pack->HCPrice;
    if (Game::lowImportantData) {
        Game::lowImportantData->TotalGemsOnCoins += pack->HCPrice;
        Game::lowImportantData->Save();
    }
    // Kept from before the coins are added, as the start of the counter's run.
    const int64_t before = player->SoftCurrency;
    player->SoftCurrency += pack->Count;
    player->AddActionCounter(1);
    // The pack is spent: a second tap on the closing popup buys nothing.
    SetAssignedTo(nullptr);
    ui::MPBehaviour<>::NotifyChange(player);
    // The counter is put back to the old amount after NotifyChange, since a redraw there could
    // already show the new one and the run up would start with a jump.
    ui::Singleton<TopBarUI>::DoIfNotNull(
        [&](TopBarUI& bar) { ui::SetText(bar.SoftCurrency, TopBarUI::CounterText(before)); });
    // Read before the popups are hidden below, while the popup system still knows what opened this
    // one.
    engine::Object* source = popup.popupSystem ? popup.popupSystem->OpeningSource.Get() : nullptr;
    FlyCurrency(Tier, before, source);
    PopupSystem::HideAllPopupsEverywhere();
}

int PopupBuySC::IconCount(schema::MetaGame::SCTier tier) {
    switch (tier) {
    case schema::MetaGame::SCTier::Tier2:
        return 20;
    case schema::MetaGame::SCTier::Tier3:
        return 30;
    default:
        return 10;
    }
}

void PopupBuySC::FlyCurrency(schema::MetaGame::SCTier tier, int64_t previous, engine::Object* start) {
    engine::Ref<TopBarUI> bar = ui::Singleton<TopBarUI>::Instance();
    if (!bar || !start) return;
    const int count = IconCount(tier);
    engine::Ref<engine::Object> from(start);
    engine::Ref<SinkEffect> target = bar->SCTarget;
    std::shared_ptr<const SpriteSet> sprites = UIAnim::Config().CoinsAnim.Shared();
    // The chain blocks the coin display, sends the icons, waits for them at the target, runs the
    // counter and then unblocks. The block has to come before the icons and the unblock after the
    // count, because others wait on it, such as the lucky wheel's reveals.
    std::shared_ptr<UIAnim> chain = UIAnim::New();
    // Uncancellable before the target starts the chain: a stop under way would otherwise end it at its first step.
    chain->UnCancellable()
        .Target(bar.Get())
        .Block(UIAnim::BlockingType::SC)
        .Action([from, target, sprites, count](UIAnim&) {
            // The action runs later than this call, and the source may have been destroyed by
            // then.
            if (!from) return;
            ui::sounds::Play("Ring");
            for (int icon = 0; icon < count; ++icon)
                UIAnim::New()->UnCancellable().FlyItem(from.Get(), target.Get(), sprites, 0);
            ToastSystem::PlayEffect("SCExplosion", from->WorldPosition());
        })
        .WaitSinkEffect(target.Get());
    // Read while the chain is being built, after the purchase: 1000 coins and a pack of 500 run
    // from 1000 to 1500.
    const int64_t now = Game::gamePlayer ? Game::gamePlayer->SoftCurrency : previous;
    chain->NumericText(bar->SoftCurrency.Get(), LHelp::CurrencyFormat, previous, now, true, true)
        .UnBlock()
        .PunchScale(bar->SoftCurrency.Get(), {}, 1);
}
