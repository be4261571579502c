/*
 * Registers the ladder's records and its settings asset, and answers questions about a league by
 * scanning the lists from the front. The lists' order therefore matters: it sets the race numbers
 * and decides which zone counts as the highest.
 */
#include "model/LeagueProgress.h"

#include "core/SettingsAsset.h"
#include "engine/assets/Assets.h"
#include "engine/reflect/Reflect.h"
#include "model/ZoneUnlock.h"

RECORD(LeagueProgressSet, FIELDS(League, ReferenceWinRatio, MaxDifficultyControl, DifficultyControlStep,
                                 CarPowerTrophyBalanceScaleWin, CarPowerTrophyBalanceScaleLose, Races));
RECORD(LeagueProgress, FIELDS(StartingDifficultyControl, Leagues));
RECORD(ZoneUnlock, FIELDS(League, Zone));

namespace {

// The constant exists so that its initializer registers the asset type during static
// initialization, without an explicit call.
const bool registered = [] {
    core::RegisterSettingsAsset<LeagueProgress>();
    return true;
}();

} // namespace

// With entries of 3, 4 and 5 races, race 2 of the third league gets 3 + 4 + 2 = 9; an unknown
// league gets 12.
int LeagueProgress::GetRaceID(schema::MetaGame::League league, int race) const {
    int racesBefore = 0;
    for (const std::shared_ptr<LeagueProgressSet>& set : Leagues) {
        if (set->League == league) return racesBefore + race;
        racesBefore += int(set->Races.size());
    }
    return racesBefore;
}

int LeagueProgress::GetRacesInLeague(schema::MetaGame::League league) const {
    for (const std::shared_ptr<LeagueProgressSet>& set : Leagues)
        if (set->League == league) return int(set->Races.size());
    return 0;
}

// The pointer belongs to `unlocks` and is valid only while that list keeps the entry.
const ZoneUnlock* ZoneUnlock::Find(const std::vector<std::shared_ptr<ZoneUnlock>>& unlocks,
                                   schema::MetaGame::League league) {
    for (const std::shared_ptr<ZoneUnlock>& unlock : unlocks)
        if (unlock->League == league) return unlock.get();
    return nullptr;
}

schema::MetaGame::Zone ZoneUnlock::Highest(const std::vector<std::shared_ptr<ZoneUnlock>>& unlocks,
                                           schema::MetaGame::League league) {
    // A later match replaces an earlier one without comparing zones, so the result is the highest
    // zone only when the list runs in rising order.
    schema::MetaGame::Zone highest = schema::MetaGame::Zone1;
    for (const std::shared_ptr<ZoneUnlock>& unlock : unlocks)
        if (unlock->League <= league) highest = unlock->Zone;
    return highest;
}
