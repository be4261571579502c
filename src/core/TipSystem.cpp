#include "core/TipSystem.h"

#include "core/Game.h"
#include "engine/base/Log.h"
#include "engine/math/Random.h"
#include "model/Card.h"
#include "model/CardOwner.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileCardOwner.h"
#include "ui/Localization.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

/// The tips' one look-up of their texts: the hub's table in the player's language, without the repair of
/// right-to-left placeholders (tips have none).
std::optional<std::string> TipText(std::string_view key) {
    if (!Game::localization) return std::nullopt;
    return Game::localization->Get(key);
}

bool IsZoneScene(const std::string& level, schema::MetaGame::Zone zone) {
    return level == LoadingUI::ZoneScene(zone);
}

/// Whether tip `number` suits the situation; tips without a condition always do.
bool Suits(int number, const TipSystem::Situation& situation) {
    using schema::MetaGame;
    switch (number) {
    case 5:
        return situation.Mode == LoadingUI::GameMode::NORMAL;
    case 6:
    case 10:
        return IsZoneScene(situation.Level, MetaGame::Zone2);
    case 7:
    case 17:
        return situation.CanUpgradeCar;
    case 8:
    case 9:
        return IsZoneScene(situation.Level, MetaGame::Zone3);
    case 12:
        return !IsZoneScene(situation.Level, MetaGame::Zone5);
    case 13:
        return IsZoneScene(situation.Level, MetaGame::Zone4);
    case 16:
        return situation.CanBuyChest;
    default:
        return true;
    }
}

} // namespace

std::vector<int> TipSystem::EligibleTips(const Situation& situation) {
    std::vector<int> eligible;
    for (int number = 1; number <= TipCount; ++number)
        if (Suits(number, situation)) eligible.push_back(number);
    return eligible;
}

std::string TipSystem::GetTip() {
    // The load after the tutorial race has texts but no profile yet: it shows a tip too, of those that ask nothing
    // of the player.
    if (!Game::localization) return LoadingUI::ICPMessage();
    try {
        const Situation situation{LoadingUI::Mode, LoadingUI::LastLoadedLevel, CanUpgradeCar(), CanBuyChest()};
        const std::vector<int> eligible = EligibleTips(situation);
        // Without a profile (the load after the tutorial race) the draw leaves the game's generator as it was, so
        // that what the tutorial's reward and the first races draw does not hang on the loading screen.
        const engine::RandomState::State kept = engine::Random::GetState();
        const int picked = eligible[size_t(engine::Random::Range(0, int32_t(eligible.size())))];
        if (!Game::gamePlayer) engine::Random::SetState(kept);
        std::optional<std::string> heading = TipText("TIP");
        std::optional<std::string> tip = TipText(fmt::format("TIP{}", picked));
        if (!heading || !tip) return LoadingUI::ICPMessage();
        return *heading + *tip;
    } catch (const std::exception& error) {
        engine::Log::Error("tips", "cannot choose a tip: {}", error.what());
        return LoadingUI::ICPMessage();
    }
}

bool TipSystem::CanBuyChest(const schema::MetaGame& table, schema::MetaGame::League league, int64_t gems) {
    // A chest that costs nothing is no reason to tell the player about buying one.
    return std::any_of(table._Chest.begin(), table._Chest.end(),
                       [&](const std::shared_ptr<schema::MetaGame::Chest>& chest) {
                           if (!chest || size_t(league) >= chest->_Cost.size()) return false;
                           const int64_t price = chest->GetCost(league);
                           return price > 0 && gems >= price;
                       });
}

bool TipSystem::CanUpgradeCar(const schema::MetaGame& table, const CardOwner& owner,
                              const std::vector<std::shared_ptr<Card>>& ownedCards) {
    return std::any_of(ownedCards.begin(), ownedCards.end(), [&](const std::shared_ptr<Card>& card) {
        return card && card->IsUpgradableAndHasCoins(table, owner);
    });
}

bool TipSystem::CanBuyChest() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player || !Game::metaGame) return false;
    // The league of the trophies, read without raising the highest league as the profile's own reading does.
    return CanBuyChest(*Game::metaGame, GamePlayer::GetLeague(player->Trophies), player->HardCurrency);
}

bool TipSystem::CanUpgradeCar() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player || !Game::metaGame) return false;
    const ProfileCardOwner owner(player);
    return CanUpgradeCar(*Game::metaGame, owner, player->OwnedCards);
}
