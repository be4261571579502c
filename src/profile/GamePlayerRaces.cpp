// How a league race's result moves trophies, the streak chest, the gem drops and the difficulty control.
#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Log.h"
#include "model/Chest.h"
#include "model/LeagueProgress.h"
#include "model/RaceCollection.h"
#include "profile/GamePlayer.h"

#include <algorithm>

using schema::MetaGame;

namespace {

/// The remote change of a league's trophy gain is trusted only this far either way.
constexpr int32_t MaxRemoteGainChange = 50;

const LeagueProgressSet* LadderOf(MetaGame::League league) {
    const LeagueProgress* ladder = Game::leagueProgress.get();
    if (!ladder || league < 0 || size_t(league) >= ladder->Leagues.size()) return nullptr;
    return ladder->Leagues[size_t(league)].get();
}

// A league without a row counts as 0, so the sums below still work.
int64_t TableValue(const std::vector<int64_t>& values, MetaGame::League league) {
    return league >= 0 && size_t(league) < values.size() ? values[size_t(league)] : 0;
}

/// The streak chest that the next win or loss moves: the first one not yet one win short of full, since a chest
/// that is keeps its streak for the race that fills it.
std::shared_ptr<Chest> OpenStreakChest(const std::vector<std::shared_ptr<Chest>>& chests, MetaGame::League league) {
    const MetaGame* table = Game::metaGame.get();
    if (!table || !table->_Cards) return nullptr;
    // If a chest needs 5 wins, one with a streak of 4 is passed over and the next with 2 is taken.
    // Without a row the count is 0, and no chest with a streak of 0 or more qualifies.
    const int64_t wins = TableValue(table->_Cards->_StreakChestWins, league);
    for (const std::shared_ptr<Chest>& chest : chests)
        if (chest->type == MetaGame::Streak && chest->streak < wins - 1) return chest;
    return nullptr;
}

} // namespace

// Fills RaceCollection with the prize and leaves Trophies itself alone, so the league read here is
// still the one that was raced in.
void GamePlayer::RaceWon(bool isAgainstAI, int32_t carPowerBalance) {
    ResolveDifficultyControl(true);
    const MetaGame::League league = League();
    const MetaGame::Progress* progress = Game::metaGame ? Game::metaGame->_Progress.get() : nullptr;
    const int64_t gain = progress ? TableValue(progress->_TrophyGain, league) : 0;
    int64_t trophies = 0;
    if (isAgainstAI) {
        // The computer is beaten more easily, so its wins are worth the league's loss less.
        trophies = gain + (progress ? TableValue(progress->_TrophyLoss, league) : 0);
    } else {
        int32_t remote = 0;
        if (size_t(league) < Game::LeagueGainDiffs.size()) {
            // A remote change of 80 counts as 50. With a gain of 30 and a balance of 5 the win is
            // then worth 85.
            remote = std::clamp(Game::LeagueGainDiffs[size_t(league)], -MaxRemoteGainChange, MaxRemoteGainChange);
            engine::Log::Info("profile", "Remote gain: {}", remote);
        }
        trophies = carPowerBalance + remote + gain;
    }
    if (!RaceCollection) RaceCollection = std::make_shared<::RaceCollection>();
    // A win pays at least 1 trophy: a gain of 30, a remote change of -50 and a balance of 5 make
    // -15, which becomes 1. The amount replaces what the collection held, whereas RaceLost adds to
    // it.
    RaceCollection->Trophies = int32_t(std::max<int64_t>(1, trophies));
    RaceCollection->state = ::RaceCollection::Won;
    if (std::shared_ptr<Chest> streak = OpenStreakChest(NormalChests, league)) streak->streak += 1;
    HandleHCDrops();
    NotifyChanged();
}

// Only the first chest that OpenStreakChest finds loses its streak; one that is a single win short
// of full keeps it through the loss.
void GamePlayer::RaceLost(int32_t carPowerBalance) {
    ResolveDifficultyControl(false);
    if (!RaceCollection) RaceCollection = std::make_shared<::RaceCollection>();
    RaceCollection->Trophies += carPowerBalance;
    if (std::shared_ptr<Chest> streak = OpenStreakChest(NormalChests, League())) streak->streak = 0;
    HandleHCDrops();
}

// Keeps a sliding window of the latest results and moves the raw control one step against the win
// ratio. Above the reference it falls, below it rises, and an equal ratio leaves it. The result is
// recorded even when the league has no ladder.
void GamePlayer::ResolveDifficultyControl(bool win) {
    LastResults.push_back(win);
    while (LastResults.size() > size_t(LastResultCount))
        LastResults.erase(LastResults.begin());
    const LeagueProgressSet* ladder = LadderOf(League());
    if (!ladder) return;
    const float ratio = WinRatio();
    if (ratio > ladder->ReferenceWinRatio)
        DifficultyControlRaw -= ladder->DifficultyControlStep;
    else if (ratio < ladder->ReferenceWinRatio)
        DifficultyControlRaw += ladder->DifficultyControlStep;
    else
        return;
    // Only the lower end is held here. The league's cap is applied on reading, so a raw value of
    // 0.8 reads as 0.5 under a cap of 0.5 and shows in full under a higher one.
    DifficultyControlRaw = std::max(0.0f, DifficultyControlRaw);
}

float GamePlayer::DifficultyConrol() {
    const LeagueProgressSet* ladder = LadderOf(League());
    const float cap = ladder ? ladder->MaxDifficultyControl : 0.0f;
    // A negative cap is raised to 0 first, because std::clamp needs an upper bound that is not
    // below the lower one.
    return std::clamp(DifficultyControlRaw, 0.0f, std::max(cap, 0.0f));
}

float GamePlayer::WinRatio() const {
    // An empty history counts as even and also avoids dividing by zero.
    if (LastResults.empty()) return 0.5f;
    const auto wins = std::count(LastResults.begin(), LastResults.end(), true);
    return float(wins) / float(LastResults.size());
}

// Needs the collection that RaceWon and RaceLost create before calling it. Gems picked up start
// the waiting time for the next drop; any other race counts as spinless.
void GamePlayer::HandleHCDrops() {
    if (!RaceCollection) return;
    if (RaceCollection->HCDrops && RaceCollection->HC > 0) {
        NextHCDrops = Now(true).AddSeconds(double(Game::settings().GemPickupTimeout)).ToBinary();
    } else {
        RaceCollection->HCDrops = false;
        SpinlessRaces += 1;
    }
    // Must follow the counting above, so that a race that brought spin tokens ends at 0 and not at
    // 1.
    if (RaceCollection->Spintokens > 0) SpinlessRaces = 0;
}

void GamePlayer::AddSpintokens(int32_t n) {
    // The limit stops gains but takes nothing away: at a limit of 10, 8 plus 5 gives 10, while a
    // player who already holds 15 stays at 15.
    Spintokens = std::min(Spintokens + n, std::max(Spintokens, Game::settings().SpinTokensMaxCount));
}
