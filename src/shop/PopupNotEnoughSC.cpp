/*
 * Turns a coin shortfall into a gem purchase. Offer assigns the shortfall, Assign prices it
 * through SCtoHC, and OnBuy trades the gems for the coins before it runs the stored action. A
 * player short of gems as well is passed on to PopupNotEnoughHC with nothing spent.
 */
#include "shop/PopupNotEnoughSC.h"

#include "core/Game.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "model/MetaGame.h"
#include "profile/GamePlayer.h"
#include "shop/PopupNotEnoughHC.h"
#include "ui/LHelp.h"
#include "ui/PopupSystem.h"
#include "ui/UiSounds.h"
#include "ui/ViewRefs.h"

#include <cmath>

COMPONENT(PopupNotEnoughSC, BASE(ui::MPBehaviour<>), FIELDS(popup, PriceText, OPTIONAL(AmountText)), HANDLERS(OnBuy));

int64_t PopupNotEnoughSC::SCtoHC(int64_t coins) {
    if (!Game::metaGame || !Game::metaGame->_Shop) return 0;
    int64_t result = 0;
    bool first = true;
    for (const auto& pack : Game::metaGame->_Shop->_SC) {
        if (!pack || pack->Count <= 0) continue;
        // The last fitting pack wins, so packs must be listed by rising Count; the first usable
        // one also prices smaller amounts. With packs of 100 coins for 10 gems and 500 for 40, 750
        // coins cost 750 / 500 * 40 = 60 gems and 50 coins cost 5.
        if (first || pack->Count <= coins)
            result = int64_t(std::ceil(float(coins) / float(pack->Count) * float(pack->HCPrice)));
        first = false;
    }
    return result;
}

void PopupNotEnoughSC::Assign(Data conf) {
    ui::MPBehaviour<SCAmount>::Assign(conf);
    Price = conf ? SCtoHC(conf->Amount) : 0;
    ui::SetText(PriceText, LHelp::FormatCurrency(Price));
    if (conf) ui::SetText(AmountText, LHelp::FormatCurrency(conf->Amount));
}

void PopupNotEnoughSC::OnBuy() {
    const std::shared_ptr<SCAmount> amount = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!amount || !player) return;
    if (player->HardCurrency < Price) {
        PopupNotEnoughHC::Open();
        return;
    }
    ui::sounds::Play("SpendGem");
    player->HardCurrency -= Price;
    player->SoftCurrency += amount->Amount;
    ui::MPBehaviour<>::NotifyChange(player);
    PopupSystem::HideAllPopupsEverywhere();
    // The amount is dropped before the retry, so a second tap on a closing popup buys nothing twice.
    Price = 0;
    SetAssignedTo(nullptr);
    // The local pointer still holds the amount after the popup has let go of it, so its action can
    // run here.
    if (amount->AfterPurchaseAction) amount->AfterPurchaseAction();
}

void PopupNotEnoughSC::Offer(SCAmount amount) {
    ui::Singleton<PopupNotEnoughSC>::DoIfNotNull([&](PopupNotEnoughSC& popup) {
        PopupSystem::HideAllPopupsEverywhere();
        popup.Assign(std::make_shared<SCAmount>(std::move(amount)));
        popup.popup.Show();
    });
}
