/*
 * Keeps a stored copy of a daily challenge's leaderboard and turns it into ranked rows for
 * display. SetCachedData replaces the records with new rows and notes whether the board changed;
 * GetCachedData builds fresh rows from the records and works out order, rank and the player's own
 * row each time. Ranks are therefore not stored, and the order in which records are saved matters
 * only between ties.
 */
#include "model/DailyChallengeData.h"

#include "core/Game.h"
#include "engine/reflect/Records.h"
#include "engine/reflect/Reflect.h"
#include "profile/GamePlayer.h"

#include <algorithm>

RECORD(DailyChallengeRecord, FIELDS(userID, name, plate, car, uad, score));
RECORD(DailyChallengeData,
       FIELDS(ID, EndTime, myResult, records, SawAfterEnd, Updated, UpdatedAfterEnd, SawResult, Version));

namespace {

/// The JSON text of the board, which tells whether a new one differs.
class DailyBoard {
public:
    std::vector<std::shared_ptr<DailyChallengeRecord>> records;
};

RECORD(DailyBoard, FIELDS(records));

std::string BoardText(const std::vector<std::shared_ptr<DailyChallengeRecord>>& records) {
    return engine::ToJson(DailyBoard{records});
}

/// Whatever is not above 0 (a not-a-number from the server included) is no run.
bool HasRun(float score) {
    return score > 0.0f;
}

} // namespace

bool DailyChallengeData::Finished() const {
    std::optional<engine::Date> end = engine::Date::FromBinary(EndTime);
    // An end time that cannot be read counts as over.
    if (!end || *end < GamePlayer::Now(true)) return true;
    // A board that names a game version is also over once the running version differs.
    return !Version.empty() && Version != GamePlayer::Version;
}

std::vector<std::shared_ptr<LeaderboardData<float>>> DailyChallengeData::GetCachedData() const {
    const std::string myId = Game::gamePlayer ? Game::gamePlayer->CloudKitID : std::string();
    std::vector<std::shared_ptr<LeaderboardData<float>>> rows;
    rows.reserve(records.size());
    for (const std::shared_ptr<DailyChallengeRecord>& record : records) {
        if (!record) continue;
        auto row = std::make_shared<LeaderboardData<float>>();
        row->name = record->name;
        row->plate = record->plate;
        row->score = record->score;
        row->userID = record->userID;
        row->uad = record->uad;
        row->car = record->car;
        row->level = 1;
        row->hasCar = HasRun(record->score);
        row->isMe = record->userID == myId;
        rows.push_back(std::move(row));
    }
    // Runs come first, the lowest score leading; entries without a run keep their stored order.
    // Scores of 0, 12.5 and 11 rank as 11, 12.5, 0. Testing for a run first keeps a not-a-number
    // out of the comparison, which would otherwise break the sort's ordering rule.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& left, const auto& right) {
        const bool leftRun = HasRun(left->score);
        const bool rightRun = HasRun(right->score);
        if (leftRun != rightRun) return leftRun;
        return leftRun && left->score < right->score;
    });
    for (size_t index = 0; index < rows.size(); ++index)
        rows[index]->Id = int32_t(index + 1);
    return rows;
}

void DailyChallengeData::SetCachedData(const std::vector<std::shared_ptr<LeaderboardData<float>>>& rows) {
    // Has to be taken before the records are cleared, as it is what the new board is compared
    // with.
    const std::string before = BoardText(records);
    records.clear();
    for (const std::shared_ptr<LeaderboardData<float>>& row : rows) {
        if (!row) continue;
        auto record = std::make_shared<DailyChallengeRecord>();
        record->name = row->name;
        record->plate = row->plate;
        record->score = row->score;
        record->userID = row->userID;
        if (row->uad) record->uad = row->uad;
        record->car = row->car;
        records.push_back(std::move(record));
    }
    // Only ever raised here: an unchanged board does not clear an earlier change.
    Updated = Updated || BoardText(records) != before;
}
