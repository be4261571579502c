// The player's chest slots: which chest a full chest bar earns, where it goes, and the timers of every chest.
#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Log.h"
#include "engine/math/Random.h"
#include "model/Card.h"
#include "model/CardPurchase.h"
#include "model/Chest.h"
#include "profile/GamePlayer.h"
#include "ui/LHelp.h"

#include <algorithm>

using schema::MetaGame;

namespace {

/// The night rule's hours: a chest earned before 4:00 or after 21:59 with the last slot free is a long one, so
/// that the player who plays late has something unlocking overnight.
constexpr int NightEndsHour = 4;
constexpr int NightStartsAfterHour = 21;
/// Share of the Giant chest's chance added for each chest since the last Giant one.
constexpr double GiantPityShare = 0.25;

const MetaGame::Chest* RowOf(MetaGame::EChest type) {
    const MetaGame* table = Game::metaGame.get();
    if (!table || type < 0 || size_t(type) >= table->_Chest.size()) return nullptr;
    return table->_Chest[size_t(type)].get();
}

int64_t OpenTimeOf(MetaGame::EChest type) {
    const MetaGame::Chest* row = RowOf(type);
    return row ? row->OpenTime : 0;
}

int64_t RefreshTimeOf(MetaGame::EChest type) {
    const MetaGame::Chest* row = RowOf(type);
    return row ? row->RefreshTime : 0;
}

bool IsSpecialType(MetaGame::EChest type) {
    return type >= MetaGame::Choice && type <= MetaGame::Speed;
}

/// A chest that will still be unlocking for hours: the night rule gives no second one.
bool IsLong(const Chest& chest) {
    if (chest.type < MetaGame::Gold) return false;
    return !chest.opened || LHelp::GetTimeLeft(chest.openingSince, OpenTimeOf(chest.type)) > GamePlayer::LongChestTime;
}

std::optional<MetaGame::EChest> DrawTimedType(MetaGame::League league) {
    const MetaGame* table = Game::metaGame.get();
    if (!table) return std::nullopt;
    std::vector<MetaGame::EChest> eligible;
    float total = 0;
    for (size_t type = 0; type < table->_Chest.size(); ++type) {
        const MetaGame::Chest& row = *table->_Chest[type];
        if (row.OpenTime <= 0 || row.Chance <= 0) continue;
        if (IsSpecialType(MetaGame::EChest(type)) && league < GameSettings::SpecialChestLeague) continue;
        eligible.push_back(MetaGame::EChest(type));
        total += float(row.Chance);
    }
    const float drawn = engine::Random::Range(0.0f, total);
    float running = 0;
    for (MetaGame::EChest type : eligible) {
        running += float(table->GetChest(type).Chance);
        if (running >= drawn) return type;
    }
    engine::Log::Warning("profile", "Probably wrong design chest probabilities {} (>100% total chance?)", total);
    return std::nullopt;
}

} // namespace

std::shared_ptr<Chest> GamePlayer::AddRandomChest() {
    if (NormalChests.size() >= size_t(ChestCount)) return nullptr;
    ChestBars = 0;
    const MetaGame::League league = League();
    auto chest = std::make_shared<Chest>();
    chest->owned = true;
    chest->league = league;
    chest->slot = 0;
    while (std::any_of(NormalChests.begin(), NormalChests.end(),
                       [&chest](const auto& held) { return held->slot == chest->slot; }))
        chest->slot += 1;

    bool drawnGiant = false;
    const int hour = Now(true).Hour();
    if (league <= Game::settings().TutorialChestMaxLeague) {
        chest->type = MetaGame::Tutorial;
    } else if (NormalChests.size() == size_t(ChestCount - 1) && (hour < NightEndsHour || hour > NightStartsAfterHour) &&
               std::none_of(NormalChests.begin(), NormalChests.end(), [](const auto& held) { return IsLong(*held); })) {
        chest->type = MetaGame::Gold;
    } else {
        chest->type = DrawTimedType(league).value_or(MetaGame::Silver);
        if (chest->type == MetaGame::Giant) {
            NumChestSG = 0;
            drawnGiant = true;
        }
    }
    if (!drawnGiant) {
        // Every chest without a Giant one makes the next Giant more likely, whatever else decided the type.
        if (NumChestSG >= 1) {
            const MetaGame::Chest* giant = RowOf(MetaGame::Giant);
            const double chance = (giant ? giant->Chance : 0.0) * GiantPityShare * double(NumChestSG);
            if (double(engine::Random::Value()) < chance) {
                chest->type = MetaGame::Giant;
                NumChestSG = 0;
            } else {
                NumChestSG += 1;
            }
        }
        if (NumChestSG <= 0) NumChestSG += 1;
    }
    NormalChests.push_back(chest);
    SortChests();
    return chest;
}

void GamePlayer::SortChests() {
    int32_t highest = 0;
    for (const std::shared_ptr<Chest>& chest : NormalChests)
        highest = std::max(highest, chest->slot);
    for (int32_t slot = 0; slot < highest; ++slot) {
        auto holds = [slot](const auto& chest) { return chest->slot == slot; };
        if (std::any_of(NormalChests.begin(), NormalChests.end(), holds)) continue;
        const auto later = std::find_if(NormalChests.begin(), NormalChests.end(),
                                        [slot](const auto& chest) { return chest->slot > slot; });
        if (later != NormalChests.end()) (*later)->slot = slot;
    }
    std::stable_sort(NormalChests.begin(), NormalChests.end(),
                     [](const auto& a, const auto& b) { return a->slot < b->slot; });
    // Every change of the chest row ends here, so the reminders follow it.
    ReScheduleNotifications();
}

bool GamePlayer::HasFreeChestReady() const {
    return std::any_of(FreeChests.begin(), FreeChests.end(), [](const std::shared_ptr<Chest>& chest) {
        return LHelp::GetTimeLeft(chest->openingSince, RefreshTimeOf(chest->type)) <= 0;
    });
}

bool GamePlayer::HasNormalAnyNormalChestReady() const {
    return std::any_of(NormalChests.begin(), NormalChests.end(), [](const std::shared_ptr<Chest>& chest) {
        return chest->opened && LHelp::GetTimeLeft(chest->openingSince, OpenTimeOf(chest->type)) <= 0;
    });
}

void GamePlayer::ReQueuePacks() {
    for (const std::shared_ptr<Chest>& chest : NormalChests)
        if (chest->IsQueued()) chest->UpdateQueue();
}

void GamePlayer::FixupLongWaitings() {
    const engine::Date now = Now(true);
    for (const std::shared_ptr<CardPurchase>& purchase : CardPurchases) {
        const std::optional<engine::Date> date = engine::Date::FromBinary(purchase->date);
        if (date && *date > now) purchase->date = now.ToBinary();
    }
    for (const std::shared_ptr<Chest>& chest : FreeChests)
        LHelp::FixupTimeLeft(chest->openingSince, RefreshTimeOf(chest->type));
    // Slot chests are pulled back by the refill time too: with the usual refill time of 0 a start in the future
    // becomes now, whereas their unlock time would finish a queued chest for free.
    for (const std::shared_ptr<Chest>& chest : NormalChests)
        LHelp::FixupTimeLeft(chest->openingSince, RefreshTimeOf(chest->type));
    if (const MetaGame* table = Game::metaGame.get()) {
        for (const std::shared_ptr<Card>& card : OwnedCards) {
            const MetaGame::Cards::Card& row = table->_Cards->GetCardSafe(card->type);
            LHelp::FixupTimeLeft(card->fixingSince, table->_Repair->GetTime(row.Rarity) * row.Durability);
        }
    }
}

std::shared_ptr<Chest> GamePlayer::GetMockChest() {
    auto chest = std::make_shared<Chest>();
    const MetaGame* table = Game::metaGame.get();
    if (!table) return chest;
    const float drawn = engine::Random::Value();
    std::optional<MetaGame::EChest> first;
    float running = 0;
    for (size_t type = 0; type < table->_Chest.size(); ++type) {
        if (table->_Chest[type]->OpenTime <= 0) continue;
        if (!first) first = MetaGame::EChest(type);
        running += float(table->_Chest[type]->Chance);
        if (running >= drawn) {
            chest->type = MetaGame::EChest(type);
            return chest;
        }
    }
    if (first) chest->type = *first;
    return chest;
}
