#include "garage/PopupChestDetail.h"

#include "core/Game.h"
#include "engine/base/Text.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "meta/PopupRevealCard.h"
#include "model/Card.h"
#include "model/MetaGame.h"
#include "model/PartInstance.h"
#include "profile/GamePlayer.h"
#include "profile/LowImportantData.h"
#include "ui/CodeExtensions.h"
#include "ui/LHelp.h"
#include "ui/PopupSystem.h"
#include "ui/SpriteSet.h"
#include "ui/ToastSystem.h"
#include "ui/UiSounds.h"
#include "ui/WidgetLinks.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

COMPONENT(PopupChestDetail, BASE(ui::MPBehaviour<>),
          FIELDS(popup, NameText, Picture, OPTIONAL(ChoiceCoinsText), OPTIONAL(ChoiceCardCount), StartOpeningGroup,
                 StartOpeningButton, OPTIONAL(StartOpeningTimeText), OPTIONAL(QueueGroup), SpeedUpGroup,
                 OPTIONAL(TimeLeftText), OPTIONAL(SpeedUpPriceText), OpenNowGroup, OpenButton),
          HANDLERS(OnStartOpening, OnQueue, OnSpeedUp, OnOpenNow));

namespace {

/// The countdown and the skip price change once a second.
constexpr float TickSeconds = 1.0f;

std::string Text(std::string_view key) {
    return ui::widgetlinks::LocalizedText(key);
}

void SetShown(const engine::Ref<engine::Object>& object, bool shown) {
    if (engine::Object* alive = object.Get()) alive->SetActive(shown);
}

void SetTextOf(const engine::Ref<engine::Text>& text, std::string_view content) {
    if (text) CodeExtensions::SetText(text.Get(), content);
}

double TimeLeft(const Chest& chest) {
    return LHelp::GetTimeLeft(chest.openingSince, Game::metaGame->GetChest(chest.type).OpenTime);
}

bool InSlots(const GamePlayer& player, const Chest& chest) {
    return std::any_of(player.NormalChests.begin(), player.NormalChests.end(),
                       [&](const std::shared_ptr<Chest>& slot) { return slot.get() == &chest; });
}

} // namespace

int64_t PopupChestDetail::SpeedUpCost(double secondsLeft) {
    const double perMinute = Game::metaGame && Game::metaGame->_Cards ? Game::metaGame->_Cards->SpeecUpHCPerMin : 0.0;
    return std::max<int64_t>(1, int64_t(std::ceil(float(secondsLeft / 60.0 * perMinute))));
}

bool PopupChestDetail::OtherUnlocking(const Chest& chest) {
    const GamePlayer* player = Game::gamePlayer.get();
    if (!player || !Game::metaGame || !chest.IsTimedChest() || !InSlots(*player, chest)) return false;
    return std::any_of(
        player->NormalChests.begin(), player->NormalChests.end(), [&](const std::shared_ptr<Chest>& other) {
            return other && other.get() != &chest && other->opened && other->IsTimedChest() && TimeLeft(*other) > 0;
        });
}

void PopupChestDetail::Assign(Data conf) {
    ui::MPBehaviour<Chest>::Assign(conf);
    cost = 0;
    if (!conf || !Game::metaGame) return;
    const Chest& chest = *conf;
    const schema::MetaGame::Chest& row = Game::metaGame->GetChest(chest.type);
    const schema::MetaGame::League league = Game::gamePlayer ? Game::gamePlayer->League() : chest.league;

    const std::string type = boost::describe::enum_to_string(chest.type, "Silver");
    SetTextOf(NameText, Text("CHEST_" + engine::ToUpper(type)));
    if (Picture && Game::packArt)
        if (auto sprite = Game::packArt->Get(type)) Picture->SetSprite(engine::Asset<engine::Sprite>(type, sprite));
    const schema::MetaGame::Chest::SC& coins = row.GetSC(league);
    SetTextOf(ChoiceCoinsText, fmt::format("{} - {}", LHelp::FormatCurrency(coins.Min),
                                           LHelp::FormatCurrency(std::max(coins.Min, coins.Max - 1))));
    SetTextOf(ChoiceCardCount, "x" + std::to_string(row.GetCards(league)));

    const double left = TimeLeft(chest);
    const bool waiting = chest.owned && !chest.opened && row.OpenTime > 0;
    const bool queued = waiting && OtherUnlocking(chest);
    const bool unlocking = chest.owned && chest.opened && left > 0;
    const bool ready = chest.owned && !waiting && !unlocking;
    SetShown(StartOpeningGroup, waiting && !queued);
    SetShown(QueueGroup, queued);
    SetShown(SpeedUpGroup, unlocking);
    SetShown(OpenNowGroup, ready);
    SetTextOf(StartOpeningTimeText, LHelp::FormatTimeLeftStatic(double(row.OpenTime)));
    if (unlocking) {
        cost = SpeedUpCost(left);
        SetTextOf(TimeLeftText, LHelp::FormatTimeLeft(chest.openingSince, row.OpenTime));
        SetTextOf(SpeedUpPriceText, std::to_string(cost));
        if (!ticking) StartRoutine(Tick(engine::Ref<PopupChestDetail>(this)));
    }
}

engine::Routine PopupChestDetail::Tick(engine::Ref<PopupChestDetail> popup) {
    popup->ticking = true;
    while (popup && popup->AssignedTo()) {
        co_await engine::Seconds(TickSeconds);
        if (!popup) co_return;
        const std::shared_ptr<Chest> chest = popup->AssignedTo();
        if (!chest || !chest->opened || !Game::metaGame) break;
        const bool stillUnlocking = TimeLeft(*chest) > 0;
        popup->ticking = stillUnlocking;
        popup->Assign(chest);
        if (!stillUnlocking) {
            // Ready now: the hand may move on to the open button.
            ui::widgetlinks::ApplyTutorial();
            co_return;
        }
    }
    if (popup) popup->ticking = false;
}

void PopupChestDetail::OnStartOpening() {
    const std::shared_ptr<Chest> chest = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!chest || !player) return;
    chest->openingSince = GamePlayer::Now(false).ToBinary();
    chest->opened = true;
    if (chest->type != schema::MetaGame::Tutorial && !player->EverOpenedChest) {
        player->EverOpenedChest = true;
        player->ReScheduleNotifications();
    }
    ui::MPBehaviour<>::NotifyChange(player);
    ui::MPBehaviour<>::NotifyChange(chest);
    ui::widgetlinks::ApplyTutorial();
}

void PopupChestDetail::OnQueue() {
    const std::shared_ptr<Chest> chest = AssignedTo();
    if (!chest) return;
    chest->Queue();
    ReAssign();
    ui::MPBehaviour<>::NotifyChange(Game::gamePlayer);
}

void PopupChestDetail::OnSpeedUp() {
    const std::shared_ptr<Chest> chest = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!chest || !player || chest->rewarded) return;
    const int64_t price = cost;
    PopupSystem::HideAllPopupsEverywhere();
    if (player->HardCurrency < price) {
        ToastSystem::Show(Text("NOTENOUGHHC"));
        return;
    }
    Open(chest);
    ui::sounds::Play("SpendGem");
    player->HardCurrency -= price;
    if (LowImportantData* statistics = Game::lowImportantData.get()) {
        statistics->TotalGemsOnSpeedUp += price;
        statistics->Save();
    }
    player->ReQueuePacks();
    ui::MPBehaviour<>::NotifyChange(player);
}

void PopupChestDetail::OnOpenNow() {
    const std::shared_ptr<Chest> chest = AssignedTo();
    if (!chest || chest->rewarded) return;
    PopupSystem::HideAllPopupsEverywhere();
    Open(chest);
    ui::MPBehaviour<>::NotifyChange(Game::gamePlayer);
}

void PopupChestDetail::Open(const std::shared_ptr<Chest>& chest) {
    // The opening is recorded as pending in the profile; the reveal credits it item by item from its own copies of
    // the lists, and a start-up resumes whatever a closed game left uncredited.
    const schema::MetaGame::EChest type = chest->type;
    auto cards = std::make_shared<std::vector<std::shared_ptr<Card>>>(chest->Open());
    auto parts = std::make_shared<std::vector<std::shared_ptr<PartInstance>>>(chest->OpenParts(1));
    ui::Singleton<PopupRevealCard>::DoIfNotNull([&](PopupRevealCard& reveal) {
        reveal.SetChestType(type);
        reveal.Assign(std::make_shared<RevealLists>(cards, parts));
        reveal.popup.Show();
    });
}
