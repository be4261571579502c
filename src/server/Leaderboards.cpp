// Leaderboards, one row per part, positions from 0: the global board by trophies, the players of one country, the
// trophy hunt of the week, the running season and the previous seasons under their headings. Only reserved names
// are listed, since the game knows its own row by name alone.
#include "server/Features.h"
#include "server/Identity.h"
#include "server/Seasons.h"

#include "net/wire/SocialMessages.h"

#include <algorithm>

namespace server {

namespace {

/// Positions are bytes.
constexpr int MaxRows = 256;
/// Rows under each previous season's heading.
constexpr int RowsPerPastSeason = 20;
constexpr const char* SeasonHeadingPrefix = "season_";

bool DebugBoard(int8_t platform) {
    return wire::Platform(platform) == wire::Platform::Debug;
}

void ReplyRows(Exchange& exchange, std::vector<BoardRow> rows, const std::vector<uint16_t>& missing) {
    if (rows.size() > size_t(MaxRows)) rows.resize(MaxRows);
    if (rows.empty()) return exchange.Reply(wire::LeaderboardResultNew{});
    for (size_t index = 0; index < rows.size(); ++index) {
        if (!missing.empty() && std::find(missing.begin(), missing.end(), uint16_t(index)) == missing.end()) continue;
        wire::LeaderboardResultNew row;
        row.position = uint8_t(index);
        row.name = rows[index].name;
        row.plate = rows[index].plate;
        row.car = rows[index].car;
        row.level = rows[index].level;
        row.score = rows[index].score;
        row.rowCount = uint16_t(rows.size());
        row.appearance = rows[index].appearance;
        exchange.Reply(row);
    }
}

void AnswerGlobal(Exchange& exchange) {
    const wire::GetLeaderboardNew request = exchange.Read<wire::GetLeaderboardNew>().body;
    ReplyRows(exchange, exchange.Data().TrophyBoard(DebugBoard(request.platform), "", MaxRows), request.missingParts);
}

/// Each previous season, newest first, under a heading row that the game shows as the season's separator.
std::vector<BoardRow> PastSeasons(Store& store, bool debug, uint32_t running) {
    std::vector<BoardRow> rows;
    for (uint32_t season = running; season-- > 1 && int(rows.size()) < MaxRows;) {
        const std::vector<BoardRow> best = store.SeasonBoard(debug, season, RowsPerPastSeason);
        if (best.empty()) continue;
        BoardRow heading;
        heading.name = SeasonHeadingPrefix + std::to_string(season);
        heading.plate = std::string(SeparatorPlate);
        rows.push_back(heading);
        rows.insert(rows.end(), best.begin(), best.end());
    }
    return rows;
}

void AnswerSpecial(Exchange& exchange) {
    const wire::GetLeaderboardSpecial request = exchange.Read<wire::GetLeaderboardSpecial>().body;
    Store& store = exchange.Data();
    const bool debug = DebugBoard(request.platform);
    const std::optional<User> asker = IsSafeId(request.userId) ? store.FindUser(request.userId) : std::nullopt;
    std::vector<BoardRow> rows;
    if (request.board == "local") {
        const std::string country = !request.parameter.empty() ? request.parameter : asker ? asker->country : "";
        if (!country.empty()) rows = store.TrophyBoard(debug, country, MaxRows);
    } else if (request.board == "trophyhunt") {
        const uint32_t week = asker && asker->huntWeek ? asker->huntWeek : store.LatestTrophyHuntWeek(debug);
        rows = store.TrophyHuntBoard(debug, week, MaxRows);
    } else if (request.board == "special" || request.board == "prevseasons") {
        const Season season = RunningSeason(store, exchange.Settings().seasonSeconds, exchange.NowSeconds());
        rows = request.board == "special" ? store.SeasonBoard(debug, season.id, MaxRows)
                                          : PastSeasons(store, debug, season.id);
    }
    ReplyRows(exchange, std::move(rows), request.missingParts);
}

} // namespace

void AddLeaderboards(Router& router) {
    router.OnRead(wire::Type::GetLeaderboardNew, AnswerGlobal);
    router.OnRead(wire::Type::GetLeaderboardSpecial, AnswerSpecial);
}

} // namespace server
