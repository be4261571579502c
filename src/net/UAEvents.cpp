/*
 * Checks the player's progress against a fixed table of milestones and passes newly reached ones
 * to the host's attribution SDK. `Update` walks the table, skips codes already in the profile's
 * `ReportedEvents` and hands the reached ones to `Report`, which records the code and sends its
 * token. That list in the profile is the only memory of what was sent.
 */
#include "net/UAEvents.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Date.h"
#include "engine/scene/World.h"
#include "host/Host.h"
#include "profile/GamePlayer.h"
#include "ui/CodeExtensions.h"

#include <algorithm>
#include <array>
#include <functional>

namespace {

using Code = UAEvents::UACodes;

constexpr double SecondsPerDay = 86400.0;

struct Milestone {
    Code code;
    std::function<bool(const GamePlayer&)> reached;
};

// Elapsed time, not calendar days: 36 hours give 1.5, which reaches the one-day milestone but not
// the two-day one. A first play that cannot be decoded counts as 0 days, so no retention milestone
// is reached.
double DaysSinceFirstPlay(const GamePlayer& player) {
    const std::optional<engine::Date> first = engine::Date::FromBinary(player.FP);
    if (!first) return 0;
    return (GamePlayer::Now(true) - *first).TotalSeconds() / SecondsPerDay;
}

// The threshold is captured by value because the condition outlives this call inside the static
// table.
auto DaysAtLeast(double days) {
    return [days](const GamePlayer& player) { return DaysSinceFirstPlay(player) >= days; };
}

auto GemValueAtLeast(int32_t gems) {
    return [gems](const GamePlayer& player) { return player.GetGemValue() >= gems; };
}

auto AdsAtLeast(int32_t ads) {
    return [ads](const GamePlayer& player) { return player.WA >= ads; };
}

// Built on the first call and kept. A new milestone needs an entry here and one in `reportCodes`;
// without tokens `Report` returns before doing anything.
const std::array<Milestone, 12>& Milestones() {
    static const std::array<Milestone, 12> milestones{{
        {Code::D1Retention, DaysAtLeast(1.0)},
        {Code::D2Retention, DaysAtLeast(2.0)},
        {Code::D3Retention, DaysAtLeast(3.0)},
        {Code::D7Retention, DaysAtLeast(7.0)},
        {Code::GemValue0500, GemValueAtLeast(500)},
        {Code::GemValue1500, GemValueAtLeast(1500)},
        {Code::GemValue2000, GemValueAtLeast(2000)},
        {Code::GemValue4000, GemValueAtLeast(4000)},
        {Code::Watched05Ads, AdsAtLeast(5)},
        {Code::Watched10Ads, AdsAtLeast(10)},
        {Code::Watched20Ads, AdsAtLeast(20)},
        {Code::Watched50Ads, AdsAtLeast(50)},
    }};
    return milestones;
}

host::Host* TheHost() {
    engine::World* world = engine::World::TryCurrent();
    return world ? world->Get<host::Host>() : nullptr;
}

} // namespace

const std::map<UAEvents::UACodes, std::pair<std::string, std::string>> UAEvents::reportCodes{
    {Code::D1Retention, {"d1rt7k", "c1rt2m"}},  {Code::D2Retention, {"d2rt4p", "c2rt8w"}},
    {Code::D3Retention, {"d3rt9q", "c3rt5x"}},  {Code::D7Retention, {"d7rt3v", "c7rt6b"}},
    {Code::GemValue0500, {"gv05ak", "cg05ne"}}, {Code::GemValue1500, {"gv15dh", "cg15ur"}},
    {Code::GemValue2000, {"gv20fs", "cg20jy"}}, {Code::GemValue4000, {"gv40lt", "cg40oz"}},
    {Code::Watched05Ads, {"wa05bc", "cw05gi"}}, {Code::Watched10Ads, {"wa10em", "cw10kn"}},
    {Code::Watched20Ads, {"wa20hp", "cw20qs"}}, {Code::Watched50Ads, {"wa50iu", "cw50vx"}},
};

void UAEvents::Update() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player) return;
    // Has to come before the loop, whose day conditions count from this value.
    if (player->FP == 0) player->FP = GamePlayer::Now(true).ToBinary();
    for (const Milestone& milestone : Milestones()) {
        if (std::find(player->ReportedEvents.begin(), player->ReportedEvents.end(), int32_t(milestone.code)) !=
            player->ReportedEvents.end())
            continue;
        // One pass can report several: 12 adverts with nothing reported yet send the codes for 5
        // and 10, in table order.
        if (milestone.reached(*player)) Report(milestone.code);
    }
}

void UAEvents::Report(UACodes code) {
    const auto tokens = reportCodes.find(code);
    host::Host* phone = TheHost();
    // Every check comes before the code is recorded, since a recorded code is skipped by later
    // updates.
    if (tokens == reportCodes.end() || !Game::gamePlayer || !phone || !phone->Attribution.IsStarted()) return;
    // The list holds the enum's numbers, so renumbering a code would break the match with entries
    // already made.
    CodeExtensions::AddIfNotThere(Game::gamePlayer->ReportedEvents, int32_t(code));
    phone->Attribution.TrackEvent(Game::settings().CNVersion ? tokens->second.second : tokens->second.first);
}
