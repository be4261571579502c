// The daily challenge: one board a day (an hour for debug builds), each player's best time with its run. A player
// is served the board of the day they joined, frozen after it ended, until they join again, so that a late result
// or the final board never moves to the next day.
#include "server/Challenges.h"

#include "server/Features.h"
#include "server/Identity.h"
#include "server/Log.h"

#include <algorithm>
#include <cmath>

namespace server {

namespace {

constexpr int64_t DaySeconds = int64_t{24} * 3600;
constexpr int64_t HourSeconds = 3600;

/// The running day's id: its end, the next UTC midnight (the next full hour for debug builds).
int64_t DayEnd(int64_t nowSeconds, bool debugBuild) {
    const int64_t length = debugBuild ? HourSeconds : DaySeconds;
    return (nowSeconds / length + 1) * length;
}

/// The board a new row joins: the day's last one, or a new one once that holds as many as a board may.
int BoardForNewRow(Store& store, const std::string& pool, int64_t day, int groupSize) {
    const auto [board, rows] = store.LastDailyBoard(pool, day);
    return rows >= std::max(1, groupSize) ? board + 1 : board;
}

wire::ChallengeRace DailyRecord(const wire::ChallengeRace& request, const std::string& kindName, int64_t day,
                                float best) {
    wire::ChallengeRace reply;
    reply.challengeId = request.challengeId;
    reply.userId = request.userId;
    reply.challengeType = kindName;
    reply.status = wire::ChallengeRace::DailyStatus;
    reply.timestamp = day;
    reply.name = request.name;
    reply.plate = request.plate;
    reply.car = request.car;
    reply.raceTime = best;
    return reply;
}

DailyRow NewRow(Store& store, const ServerSettings& settings, const std::string& pool, int64_t day,
                const wire::ChallengeRace& request) {
    DailyRow row;
    row.pool = pool;
    row.day = day;
    row.userId = request.userId;
    row.board = BoardForNewRow(store, pool, day, settings.dailyGroupSize);
    row.name = request.name;
    row.plate = request.plate;
    row.car = request.car;
    return row;
}

/// The board the player is on: the day they joined (or, never having joined, the running one).
struct Standing {
    std::string pool;
    int64_t day = 0;
    std::optional<DailyRow> row;
};

Standing StandingOf(Exchange& exchange, const std::string& userId, const std::string& version) {
    Standing standing;
    standing.pool = PoolOf(exchange.IsDebugClient(), version);
    const std::optional<int64_t> joined = exchange.Data().DailyDayOf(userId, standing.pool);
    standing.day = joined ? *joined : DayEnd(exchange.NowSeconds(), exchange.IsDebugClient());
    standing.row = exchange.Data().FindDailyRow(standing.pool, standing.day, userId);
    return standing;
}

void AnswerBoard(Exchange& exchange) {
    const wire::GetDailyChallenge request = exchange.Read<wire::GetDailyChallenge>().body;
    std::vector<DailyRow> rows;
    if (IsSafeId(request.userId) && exchange.SignedBy(request.userId)) {
        const Standing standing = StandingOf(exchange, request.userId, request.version);
        const int board =
            standing.row ? standing.row->board : exchange.Data().LastDailyBoard(standing.pool, standing.day).first;
        rows = exchange.Data().DailyBoard(standing.pool, standing.day, board);
    }
    if (rows.empty()) return exchange.Reply(wire::MultiResponseWrapper{});
    // The game keeps the last run it receives: it gets the one of the next faster rival, whom the player can beat.
    const auto own = std::find_if(rows.begin(), rows.end(),
                                  [&](const DailyRow& row) { return row.userId == request.userId && row.time > 0; });
    const auto timed = std::find_if(rows.begin(), rows.end(), [](const DailyRow& row) { return row.time <= 0; });
    const auto rival = own != rows.end() ? own : timed;
    const size_t rivalIndex = rival == rows.begin() ? rows.size() : size_t(rival - rows.begin()) - 1;
    const uint16_t count = uint16_t(std::min<size_t>(rows.size(), 0xffff));
    for (uint16_t index = 0; index < count; ++index) {
        const auto& missing = request.missingParts;
        if (!missing.empty() && std::find(missing.begin(), missing.end(), index) == missing.end()) continue;
        const DailyRow& row = rows[index];
        wire::ChallengeRace record;
        record.challengeId = std::to_string(row.day);
        record.userId = row.userId;
        record.challengeType = request.dailyName;
        record.status = wire::ChallengeRace::DailyStatus;
        record.timestamp = row.day;
        record.name = row.name;
        record.plate = row.plate;
        record.car = row.car;
        record.appearance = row.appearance;
        record.raceTime = row.time;
        record.replayTime = row.replayTime;
        if (index == rivalIndex && row.userId != request.userId) record.replay = row.replay;
        wire::MultiResponseWrapper part;
        part.partId = index;
        part.partCount = count;
        part.content = wire::Encode(record, exchange.WeakId(), exchange.PlatformOfRequest());
        exchange.Reply(part);
    }
}

} // namespace

void AnswerDailyRace(Exchange& exchange, const wire::Framed<wire::ChallengeRace>& framed) {
    const wire::ChallengeRace& request = framed.body;
    const std::string kindName =
        request.challengeType.empty() ? exchange.Settings().dailyChallengeName : request.challengeType;
    const bool debug = exchange.IsDebugClient();
    const int64_t today = DayEnd(exchange.NowSeconds(), debug);
    // The join has no refusal: a request that does not count still hears of the running day.
    if (!IsSafeId(request.userId) || !exchange.SignedBy(request.userId))
        return exchange.Reply(DailyRecord(request, kindName, today, 0));
    Store& store = exchange.Data();
    const std::string pool = PoolOf(debug, request.challengeId);
    const bool join = request.raceTime <= 0 || !std::isfinite(request.raceTime);
    if (join) {
        store.SetDailyDay(request.userId, pool, today);
        std::optional<DailyRow> row = store.FindDailyRow(pool, today, request.userId);
        if (!row) {
            row = NewRow(store, exchange.Settings(), pool, today, request);
            store.SaveDailyRow(*row);
        }
        return exchange.Reply(DailyRecord(request, kindName, today, row->time));
    }
    const std::optional<int64_t> joined = store.DailyDayOf(request.userId, pool);
    const int64_t day = joined ? *joined : today;
    if (!joined) store.SetDailyDay(request.userId, pool, today);
    std::optional<DailyRow> row = store.FindDailyRow(pool, day, request.userId);
    // A result after the player's day ended changes nothing: its board is final.
    if (day <= exchange.NowSeconds()) return exchange.Reply(DailyRecord(request, kindName, day, row ? row->time : 0));
    if (!row) row = NewRow(store, exchange.Settings(), pool, day, request);
    if (row->time <= 0 || request.raceTime < row->time) {
        row->time = request.raceTime;
        row->replayTime = std::isfinite(request.replayTime) ? request.replayTime : 0;
        row->name = request.name;
        row->plate = request.plate;
        row->car = request.car;
        row->appearance = request.appearance;
        row->replay = request.replay.size() <= MaxReplayBytes ? request.replay : std::vector<uint8_t>{};
    }
    store.SaveDailyRow(*row);
    exchange.Reply(DailyRecord(request, kindName, day, row->time));
}

void AddDaily(Router& router) {
    router.OnRead(wire::Type::GetDailyChallenge, AnswerBoard);
}

} // namespace server
