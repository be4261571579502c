#pragma once

#include "model/MetaGame.h"

#include <memory>
#include <vector>

/// The zone a league opens (settings list `ZoneUnlocks`, ascending by league).
class ZoneUnlock {
public:
    schema::MetaGame::League League = schema::MetaGame::League1;
    schema::MetaGame::Zone Zone = schema::MetaGame::Zone1;

    /// The row of exactly that league; none when the league opens no zone (`GameSettings::GetUnlockedZone`).
    static const ZoneUnlock* Find(const std::vector<std::shared_ptr<ZoneUnlock>>& unlocks,
                                  schema::MetaGame::League league);
    /// The zone of the last row, in list order, whose league is at most that league; `Zone1` when none
    /// (`GameSettings::GetHighestUnlockedZone`).
    static schema::MetaGame::Zone Highest(const std::vector<std::shared_ptr<ZoneUnlock>>& unlocks,
                                          schema::MetaGame::League league);
};

/// One row of the league list popup.
class ZoneWrapperData {
public:
    schema::MetaGame::League League = schema::MetaGame::League1;
    bool ShownAsUnlocked = false;

    ZoneWrapperData(schema::MetaGame::League league, bool shownAsUnlocked)
        : League(league), ShownAsUnlocked(shownAsUnlocked) {}
};
