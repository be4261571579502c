// The Details page's actions: prepare a collected car, upgrade an owned one, repair a worn-out one.
#include "core/Game.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventTrigger.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/ScrollArea.h"
#include "engine/canvas/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "garage/CardDetail.h"
#include "garage/EmojiItemUI.h"
#include "garage/PartItem.h"
#include "garage/PartSlotItem.h"
#include "garage/PartSummaryItem.h"
#include "garage/PartWidget.h"
#include "garage/PopupCardDetails.h"
#include "garage/PopupUpgradeCard.h"
#include "garage/SkinItemUI.h"
#include "garage/SmokeItemUI.h"
#include "model/MetaGame.h"
#include "profile/GamePlayer.h"
#include "profile/LowImportantData.h"
#include "profile/ProfileCardOwner.h"
#include "shop/PopupNotEnoughHC.h"
#include "shop/PopupNotEnoughSC.h"
#include "shop/ShopUI.h"
#include "ui/LHelp.h"
#include "ui/PaginationHelper.h"
#include "ui/PopupSimpleMessage.h"
#include "ui/PopupSystem.h"
#include "ui/TimeIconController.h"
#include "ui/ToastSystem.h"
#include "ui/UiSounds.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"

#include <cmath>

namespace {

/// Cars whose row unlocks past the last league come only from the lucky wheel.
constexpr int LastLeague = 18;
// The pause between two redraws of the repair countdown, and also the wait before its first one.
constexpr float TickSeconds = 1.0f;

const schema::MetaGame::Cards::Card& Row(const Card& card) {
    return Game::metaGame->_Cards->GetCardSafe(card.type);
}

/// Seconds of the running repair in total: the rarity's time per missing point.
int64_t RepairLength(const Card& card) {
    const schema::MetaGame::Cards::Card& row = Row(card);
    const int64_t missing = std::max<int64_t>(0, row.Durability - card.durability);
    return int64_t(Game::metaGame->_Repair->GetTime(row.Rarity)) * missing;
}

} // namespace

// Card::Upgrade decides the outcome, and each failure leads the player to what is lacking: coins,
// cards, or a notice that the top level is reached.
void PopupCardDetails::OnUpgrade() {
    const std::shared_ptr<Card> card = AssignedTo();
    if (!card || !Game::metaGame || !Game::gamePlayer) return;
    ProfileCardOwner owner(Game::gamePlayer);
    switch (card->Upgrade(true, *Game::metaGame, owner)) {
    case Card::SUCCESS:
        // Hiding comes before the level-up popup is shown; the other way round it would be hidden
        // along with the rest.
        PopupSystem::HideAllPopupsEverywhere();
        ui::Singleton<PopupUpgradeCard>::DoIfNotNull([&](PopupUpgradeCard& levelUp) {
            levelUp.Assign(card);
            levelUp.popup.Show();
        });
        break;
    case Card::NOTENOUGHCURRENCY: {
        engine::Ref<PopupCardDetails> self(this);
        // Only the shortfall is offered: with a price of 1500 and 1200 coins held, that is 300.
        // The callback runs the whole upgrade again, so the card and balance are checked afresh,
        // and it does nothing if this popup is gone by then.
        PopupNotEnoughSC::Offer(SCAmount(UpgradePrice - Game::gamePlayer->SoftCurrency, [self] {
            if (PopupCardDetails* details = self.Get()) details->OnUpgrade();
        }));
        break;
    }
    case Card::NOTENOUGHCARDS:
        StreamLinePacks();
        break;
    case Card::MAXLEVEL:
        ToastSystem::Show(ui::Localized("TOAST_MAXLEVEL"));
        break;
    }
}

// Moves the card from the collected list to the owned one and pays for it in cards: with 12 held
// and an unlock count of 10, 2 remain towards later levels.
void PopupCardDetails::Prepare() {
    const std::shared_ptr<Card> card = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!card || !player || !Game::metaGame) return;
    const int64_t unlockCount = Row(*card).UnlockCount;
    if (card->count < unlockCount) {
        StreamLinePacks();
        return;
    }
    // A second tap reaches a card that is owned already: it is never prepared twice.
    if (std::ranges::find(player->OwnedCards, card) != player->OwnedCards.end()) return;
    ClosePopups();
    player->OwnedCards.push_back(card);
    std::erase(player->InCollectionCards, card);
    card->count -= unlockCount;
    if (card->level < 1) card->level = 1;
    player->AddActionCounter(1);
    // Both notices come after the lists, count and level have changed, so listeners that redraw
    // find the card already owned and paid for.
    ui::MPBehaviour<>::NotifyChange(card);
    ui::MPBehaviour<>::NotifyChange(player);
}

// Replaces this popup with a message that points to more cards. The callback holds the card
// itself, so dismissing the message without pressing its button brings back the same card.
void PopupCardDetails::StreamLinePacks() {
    const std::shared_ptr<Card> card = AssignedTo();
    if (!card || !Game::metaGame) return;
    ClosePopups();
    engine::Ref<PopupCardDetails> self(this);
    auto reopen = [self, card](bool pressed) {
        PopupCardDetails* details = self.Get();
        if (pressed || !details) return;
        details->Assign(card);
        details->popup.Show();
    };
    // The unclamped row: a car past the table is no lucky-wheel car.
    const auto& rows = Game::metaGame->_Cards->_Card;
    // A negative type would turn into a huge index here and fail the size test below, just like
    // one past the table.
    const size_t index = size_t(card->type);
    // An UnlocksAt of 18 still leads to the shop's packs; 19 leads to the lucky wheel.
    const bool wheelCar = index < rows.size() && rows[index] && int(rows[index]->UnlocksAt) > LastLeague;
    ui::Singleton<PopupSimpleMessage>::DoIfNotNull([&](PopupSimpleMessage& message) {
        if (wheelCar)
            message.Assign(std::make_shared<SimpleMessage>(
                ui::Localized("NOTENOUGHCARDS"), ui::Localized("NOTENOUGHCARDSLUCKYSPIN"), ui::Localized("LUCKYSPIN"),
                [] { ui::Singleton<ShopUI>::DoIfNotNull([](ShopUI& shop) { shop.OnLuckyWheel(); }); }, reopen));
        else
            message.Assign(std::make_shared<SimpleMessage>(ui::Localized("NOTENOUGHCARDS"),
                                                           ui::Localized("TOAST_NOTENOUGHCARDS"),
                                                           ui::Localized("GOTOSHOP"), ShopUI::ShowPacks, reopen));
        message.popup.Show();
    });
}

// Runs on binding and again on each countdown step, so the time left and the gem price fall
// together.
void PopupCardDetails::BindRepairButton() {
    const std::shared_ptr<Card> card = AssignedTo();
    if (!card || !Game::metaGame) return;
    const schema::MetaGame::Cards::Card& row = Row(*card);
    if (card->durability >= row.Durability) {
        ui::Show(RepairButton, false);
        // Clearing the flag tells a running countdown that the repair is over; on its next step it
        // assigns the card again and ends.
        ticking = false;
        if (TimeIcon) TimeIcon->StopCounting();
        return;
    }
    // This path leaves the ticking flag alone, so a countdown already running calls back here a
    // second later.
    if (card->CheckDurability(*Game::metaGame, GamePlayer::Now(false))) {
        ui::Show(RepairButton, false);
        return;
    }
    const int64_t length = RepairLength(*card);
    ui::Show(RepairButton, true);
    ui::SetText(RepairTimeText, LHelp::FormatTimeLeft(card->fixingSince, length));
    const double secondsLeft = LHelp::GetTimeLeft(card->fixingSince, length);
    // The price follows the minutes left, rounded up: 90 seconds at 3 gems a minute is 4.5, so 5
    // gems. OnRepair charges this stored value, which keeps the charge equal to the price shown.
    repairPrice = int64_t(std::ceil(float(secondsLeft / 60.0) * float(Game::metaGame->_Repair->GetCostHC(row.Rarity))));
    ui::SetText(RepairCost, LHelp::FormatCurrency(repairPrice));
    // Reached on every step too, but Tick returns at once while the flag is set, so the steps
    // don't pile up countdowns.
    StartRoutine(Tick(engine::Ref<PopupCardDetails>(this)));
}

// Static and given a Ref, because the popup may be destroyed while the routine waits; the Ref is
// tested again after each wait before anything is touched.
engine::Routine PopupCardDetails::Tick(engine::Ref<PopupCardDetails> popup) {
    if (!popup || popup->ticking) co_return;
    popup->ticking = true;
    if (popup->TimeIcon) popup->TimeIcon->StartCounting(popup.Get());
    while (popup) {
        // The first step waits: a popup is assigned its card before it is shown, so it is not open yet.
        co_await engine::Seconds(TickSeconds);
        if (!popup) co_return;
        // Once the popup has closed the countdown ends without drawing it again: a closed popup keeps its card
        // for the retries, and a late draw would move the preview and reset the previewed cosmetics.
        const std::shared_ptr<Card> card = popup->AssignedTo();
        if (!popup->IsOpen() || !card) {
            // Without this reset, the next showing of a worn card would find the flag set and
            // start no countdown.
            popup->ticking = false;
            co_return;
        }
        // The flag was cleared by BindRepairButton, so the card is at full durability; assigning
        // it redraws the whole popup, not just the repair button.
        if (!popup->ticking) {
            popup->Assign(card);
            co_return;
        }
        popup->BindRepairButton();
    }
}

// Finishes the running repair at once for the price last shown. A price of zero means that no
// repair has been priced since the last payment, and nothing happens.
void PopupCardDetails::OnRepair() {
    const std::shared_ptr<Card> card = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!card || !player || !Game::metaGame || repairPrice <= 0) return;
    const schema::MetaGame::Cards::Card& row = Row(*card);
    // A repair that just ended, or a second tap, finds nothing to pay for.
    if (card->durability >= row.Durability) return;
    if (player->HardCurrency < repairPrice) {
        PopupNotEnoughHC::Open();
        return;
    }
    ui::sounds::Play("SpendGem");
    player->HardCurrency -= repairPrice;
    // The statistics are optional; the repair goes through without them.
    if (LowImportantData* statistics = Game::lowImportantData.get()) {
        statistics->TotalGemsOnRepair += repairPrice;
        statistics->Save();
    }
    // Zeroed before the notices go out, so a further call stops at the first check until a new
    // repair is priced.
    repairPrice = 0;
    card->durability = int32_t(row.Durability);
    ui::MPBehaviour<>::NotifyChange(player);
    ui::MPBehaviour<>::NotifyChange(card);
}
