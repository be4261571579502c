/*
 * Copies balance and league numbers into a plain struct and finds a league from a trophy count.
 */
#include "profile/ProfileGameData.h"

#include "model/LeagueProgress.h"

#include <algorithm>

ProfileGameData ProfileGameData::From(const schema::MetaGame& table, const LeagueProgress* ladder) {
    using schema::MetaGame;
    ProfileGameData data;
    if (const std::shared_ptr<MetaGame::Progress>& progress = table._Progress) {
        data.StartingHC = progress->StartingHC;
        data.StartingSC = progress->StartingSC;
        if (!progress->_TrophyGain.empty()) data.FirstLeagueTrophyGain = int32_t(progress->_TrophyGain.front());
        if (!progress->_WinsPerChest.empty()) data.FirstLeagueWinsPerChest = int32_t(progress->_WinsPerChest.front());
        for (int64_t requirement : progress->_TrophyReq)
            data.TrophyRequirements.push_back(int32_t(requirement));
    }
    // Stops at the shorter of the two lists; a missing chest keeps 0 seconds.
    for (size_t type = 0; type < data.RefreshSeconds.size() && type < table._Chest.size(); ++type)
        if (table._Chest[type]) data.RefreshSeconds[type] = double(table._Chest[type]->RefreshTime);
    // Without a ladder the race list stays empty, which means no league has a limit.
    if (ladder) {
        data.StartingDifficultyControl = ladder->StartingDifficultyControl;
        for (int league = 0; league < MetaGame::LeagueCount; ++league)
            data.RacesPerLeague.push_back(ladder->GetRacesInLeague(MetaGame::League(league)));
    }
    return data;
}

schema::MetaGame::League ProfileGameData::LeagueOf(int32_t trophies) const {
    const int leagues = std::min(int(TrophyRequirements.size()), int(schema::MetaGame::LeagueCount));
    // Searches from the top so the highest requirement met wins: with 0, 300 and 600, 450 trophies
    // fail at index 2 and match at index 1. Index 0 is not tested, so an empty list or a count
    // below every requirement gives the first league.
    for (int league = leagues - 1; league > 0; --league)
        if (TrophyRequirements[size_t(league)] <= trophies) return schema::MetaGame::League(league);
    return schema::MetaGame::League1;
}
