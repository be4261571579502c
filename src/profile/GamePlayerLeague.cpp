// The league the trophies place the player in, and the ladder of races inside each league.
#include "core/Game.h"
#include "core/LoadingUI.h"
#include "model/LeagueProgress.h"
#include "model/SeasonData.h"
#include "net/CloudKit.h"
#include "profile/GamePlayer.h"
#include "race/replay/CarRecordSave.h"

#include <algorithm>
#include <optional>

using schema::MetaGame;

namespace {

/// Losses recorded on entering a league that has no difficulty control, so that the control starts from a
/// struggling player there.
constexpr int LossesOnUncontrolledLeague = 5;

// Null covers a missing table, a league outside it and an empty slot alike; callers treat null as
// a league without races.
const LeagueProgressSet* LadderOf(MetaGame::League league) {
    const LeagueProgress* ladder = Game::leagueProgress.get();
    if (!ladder || league < 0 || size_t(league) >= ladder->Leagues.size()) return nullptr;
    return ladder->Leagues[size_t(league)].get();
}

/// The table's requirement of a league; none when the table has no row for it.
std::optional<int64_t> Requirement(MetaGame::League league) {
    // An absent row stays distinct from a requirement of 0, which any player with no trophies
    // would meet.
    const MetaGame* table = Game::metaGame.get();
    if (!table || !table->_Progress || league < 0 || size_t(league) >= table->_Progress->_TrophyReq.size())
        return std::nullopt;
    return table->_Progress->GetTrophyReq(league);
}

} // namespace

// Walks down from the top, so the first requirement met is the highest one. With neighbouring
// requirements of 100 and 300, 250 trophies give the lower league. League1 is the fallback and its
// own requirement is not checked.
MetaGame::League GamePlayer::GetLeague(int32_t trophies) {
    const MetaGame* table = Game::metaGame.get();
    // Without the table the few numbers the hub copied for creating profiles still place the player.
    if (!table || !table->_Progress) return gameData.LeagueOf(trophies);
    for (int league = MetaGame::League19; league > MetaGame::League1; --league) {
        std::optional<int64_t> requirement = Requirement(MetaGame::League(league));
        if (requirement && *requirement <= trophies) return MetaGame::League(league);
    }
    return MetaGame::League1;
}

// More than a getter: each call also raises the highest league of the profile and of the active
// season. Neither is lowered here, so losing trophies leaves both marks standing.
MetaGame::League GamePlayer::League() {
    const MetaGame::League league = GetLeague(Trophies);
    _HighestLeague = std::max(_HighestLeague, league);
    if (ActiveSeason) ActiveSeason->MaxLeague = std::max(ActiveSeason->MaxLeague, league);
    return league;
}

MetaGame::League GamePlayer::HighestLeague() {
    return std::max(League(), _HighestLeague);
}

// The league number plus the share of the way from the previous requirement to this one. If
// leagues 1 and 2 require 100 and 300, 200 trophies give 2.5. The share is clamped, so trophies
// far above the last requirement add no more than 1.
float GamePlayer::LeagueRate() const {
    if (!Game::metaGame || !Game::metaGame->_Progress) return 1.0f;
    for (int league = MetaGame::League19; league >= 1; --league) {
        std::optional<int64_t> from = Requirement(MetaGame::League(league - 1));
        std::optional<int64_t> to = Requirement(MetaGame::League(league));
        if (!from || !to || Trophies < *from) continue;
        // Two equal requirements would divide by zero, so they count as no progress.
        const float share = *to == *from ? 0.0f : float(Trophies - *from) / float(*to - *from);
        return float(league) + std::clamp(share, 0.0f, 1.0f);
    }
    return 1.0f;
}

// Each league keeps its own position on its ladder. A list that is too short is filled up with
// zeros and keeps the positions it already has.
int32_t GamePlayer::Race() {
    if (Races.size() < size_t(MetaGame::LeagueCount)) Races.resize(size_t(MetaGame::LeagueCount), 0);
    const size_t index = size_t(std::clamp<int>(League(), 0, int(Races.size()) - 1));
    return Races[index];
}

// Writes to the slot of the league the trophies give now, so a change of Trophies between Race()
// and SetRace() would move the position to another league.
void GamePlayer::SetRace(int32_t race) {
    if (Races.size() < size_t(MetaGame::LeagueCount)) Races.resize(size_t(MetaGame::LeagueCount), 0);
    const size_t index = size_t(std::clamp<int>(League(), 0, int(Races.size()) - 1));
    Races[index] = race;
}

// Moves on along the current league's ladder and returns the zone to drive. The clean-up must come
// first, since it needs the position of the race being left.
MetaGame::Zone GamePlayer::NextRace(bool increase) {
    // The other drivers' runs of the race left behind are not needed again.
    CarRecordSave::CleanUp(League(), Race());
    if (increase) SetRace(Race() + 1);
    const LeagueProgressSet* ladder = LadderOf(League());
    const int32_t races = ladder ? int32_t(ladder->Races.size()) : 0;
    // Past the end the ladder starts over: with 5 races, position 4 becomes 5 and then 0. Without
    // a ladder the position falls back to 0 too.
    if (Race() >= races) SetRace(0);
    CloudKit::RequestNextRaces();
    if (!ladder || ladder->Races.empty()) return MetaGame::Zone1;
    return ladder->Races[size_t(std::clamp(Race(), 0, races - 1))];
}

// Only looks ahead and stores nothing, unlike NextRace. With 5 races and a stored position of 4 it
// answers with the first race again.
MetaGame::Zone GamePlayer::GetNextRace(MetaGame::League league) {
    const LeagueProgressSet* ladder = LadderOf(league);
    if (!ladder || ladder->Races.empty()) return MetaGame::Zone1;
    int32_t stored = 0;
    if (!Races.empty()) stored = Races[size_t(std::clamp<int>(league, 0, int(Races.size()) - 1))];
    const size_t next = size_t(std::max(stored + 1, 0));
    return next < ladder->Races.size() ? ladder->Races[next] : ladder->Races.front();
}

// Counts how often the zone comes up on the ladders before the current race. If two lower leagues
// hold it 2 times and once, and the current one once before this race, the answer is 4. The sets
// must be in rising league order, since the walk ends at the first one that reaches the current
// league.
int32_t GamePlayer::GetLeagueRaceID(MetaGame::Zone zone) {
    const LeagueProgress* ladder = Game::leagueProgress.get();
    if (!ladder) return 0;
    const MetaGame::League current = League();
    const int32_t currentRace = Race();
    int32_t visits = 0;
    for (const std::shared_ptr<LeagueProgressSet>& set : ladder->Leagues) {
        for (size_t race = 0; race < set->Races.size(); ++race) {
            if (set->League >= current && int32_t(race) == currentRace) return visits;
            if (set->Races[race] == zone) ++visits;
        }
        // Reached when the stored position lies beyond this set; the whole set has then been
        // counted.
        if (set->League >= current) break;
    }
    return visits;
}

int32_t GamePlayer::GetCurrentModeRaceID() {
    const LoadingUI::GameMode mode = LoadingUI::Mode;
    if (mode != LoadingUI::GameMode::NORMAL && mode != LoadingUI::GameMode::RACEREPLAY) return 0;
    if (!Game::gamePlayer || !Game::leagueProgress || Game::leagueProgress->Leagues.empty()) return 0;
    return Game::gamePlayer->GetLeagueRaceID(LoadingUI::CurrentZone);
}

void GamePlayer::AddTrophies(int32_t n) {
    // Must be read before the trophies change, or a promotion could not be noticed.
    const MetaGame::League before = League();
    Trophies += n;
    const MetaGame::League after = League();
    if (after > before && Game::leagueProgress) {
        const auto& leagues = Game::leagueProgress->Leagues;
        const auto entered = std::find_if(leagues.begin(), leagues.end(),
                                          [after](const auto& set) { return set && set->League == after; });
        // DifficultyConrol() answers 0 in a league with such a cap, so what these losses do to the
        // raw value shows only in a league with a positive cap. When several leagues are skipped
        // at once, only the one arrived in is looked at.
        if (entered != leagues.end() && (*entered)->MaxDifficultyControl <= 0) {
            for (int loss = 0; loss < LossesOnUncontrolledLeague; ++loss)
                ResolveDifficultyControl(false);
        }
    }
    AddToTrophyHunt(n);
}

// Sets the trophies to exactly the next league's requirement. In League19 the next league is
// League19 itself, so surplus trophies are cut back to its requirement.
void GamePlayer::DebugAddLeagueProgress() {
    const MetaGame::League next = MetaGame::League(std::min<int>(League() + 1, MetaGame::League19));
    if (std::optional<int64_t> requirement = Requirement(next)) Trophies = int32_t(*requirement);
    HasUpdatedOwnData = false;
    NeedToSeeLeagueAnimation = next;
    const LeagueProgressSet* ladder = LadderOf(League());
    const int32_t last = ladder ? std::max<int32_t>(int32_t(ladder->Races.size()) - 1, 0) : 0;
    // League() already gives the new league here. Its stored position is pulled onto its ladder: 7
    // on a ladder of 5 races becomes 4.
    SetRace(std::clamp(Race(), 0, last));
    NotifyChanged();
}

void GamePlayer::DebugRemoveLeagueProgress() {
    const MetaGame::League previous = MetaGame::League(std::max<int>(League() - 1, MetaGame::League1));
    if (std::optional<int64_t> requirement = Requirement(previous)) Trophies = int32_t(*requirement);
    HasUpdatedOwnData = false;
    NeedToSeeLeagueAnimation = previous;
    NotifyChanged();
}
