// Seasons: the server counts them from 1; the game's season chest opens once a reply names a new id.
#include "server/Seasons.h"

#include "net/wire/ChallengeMessages.h"
#include "server/Features.h"
#include "server/Identity.h"
#include "server/Log.h"

namespace server {

namespace {

constexpr int64_t DaySeconds = int64_t{24} * 3600;

/// A signed report also stores the player's trophies for the season; every request gets the season either way,
/// since the season is no secret.
void AnswerSeason(Exchange& exchange) {
    const wire::SeasonInfo report = exchange.Read<wire::SeasonInfo>().body;
    const Season season = RunningSeason(exchange.Data(), exchange.Settings().seasonSeconds, exchange.NowSeconds());
    // Most reports repeat what the player reported last: those change nothing.
    if (IsSafeId(report.userId) && exchange.SignedBy(report.userId) &&
        exchange.Data().SeasonTrophies(report.userId, season.id) != report.trophies)
        exchange.Data().ReportSeasonTrophies(report.userId, season.id, report.trophies, exchange.NowSeconds());
    wire::SeasonInfo reply;
    reply.seasonId = season.id;
    reply.endTime = season.endSeconds;
    exchange.Reply(reply);
}

} // namespace

Season RunningSeason(Store& store, int64_t seasonSeconds, int64_t nowSeconds) {
    std::optional<Season> season = store.CurrentSeason();
    if (!season) {
        const int64_t firstEnd = (nowSeconds + seasonSeconds) / DaySeconds * DaySeconds + DaySeconds;
        const Season first{1, nowSeconds, firstEnd};
        store.AddSeason(first);
        return first;
    }
    if (nowSeconds < season->endSeconds) return *season;
    const int64_t lengths = (nowSeconds - season->endSeconds) / seasonSeconds + 1;
    const Season next{season->id + 1, season->endSeconds, season->endSeconds + lengths * seasonSeconds};
    store.AddSeason(next);
    Log(LogLevel::Info, "season " + std::to_string(next.id) + " started");
    return next;
}

void AddSeasons(Router& router) {
    router.OnRead(wire::Type::SeasonInfo, AnswerSeason);
}

} // namespace server
