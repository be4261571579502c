#include "profile/ProfileGameData.h"

schema::MetaGame::League ProfileGameData::LeagueOf(int32_t trophies) const {
    const int leagues = std::min(int(TrophyRequirements.size()), int(schema::MetaGame::LeagueCount));
    for (int league = leagues - 1; league > 0; --league)
        if (TrophyRequirements[size_t(league)] <= trophies) return schema::MetaGame::League(league);
    return schema::MetaGame::League1;
}
