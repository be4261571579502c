/*
 * Follows the server's league seasons and turns an ended one into its chest. UpdateSeasonInfo
 * starts a coroutine that reports the active season to the server; the reply goes through
 * SeasonInfoHandler into TakeSeasonInfo, which writes the profile's RemoteSeason. ActiveSeason is
 * a separate copy, so a difference between the two IDs tells ClaimSeasonChest that the played
 * season has ended. The claim pays out, records the season as claimed and copies RemoteSeason into
 * ActiveSeason.
 */
#include "model/SeasonData.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Time.h"
#include "model/Card.h"
#include "model/Chest.h"
#include "model/PartInstance.h"
#include "model/SeasonLeagueConfig.h"
#include "net/GameMessage.h"
#include "net/GameNetwork.h"
#include "net/wire/BinaryStreamExtensions.h"
#include "ui/LHelp.h"

#include <algorithm>
#include <charconv>

using schema::MetaGame;

RECORD(SeasonData, FIELDS(ID, EndTime, MaxLeague));
RECORD(SeasonLeagueConfig, FIELDS(Name, Min, Max, Reward, ResetTrophiesTo));

namespace {

/// The latest season end that is still a date in every time zone: the last day of year 9999, less a day.
constexpr int64_t LatestEndSeconds = 253'402'214'399;
constexpr int64_t MillisecondsPerSecond = 1000;

} // namespace

std::shared_ptr<SeasonData> SeasonData::Copy() const {
    return std::make_shared<SeasonData>(*this);
}

// Both ends of a band belong to it, and empty list entries are skipped. The result points into the
// settings' own list, so it is not the caller's to delete.
const SeasonLeagueConfig* SeasonData::GetLeagueConfig(MetaGame::League league) {
    for (const std::shared_ptr<SeasonLeagueConfig>& band : Game::settings().seasonLeagues)
        if (band && band->Min <= league && league <= band->Max) return band.get();
    return nullptr;
}

const SeasonLeagueConfig* SeasonData::GetCurrentSeasonLeague() {
    const std::shared_ptr<GamePlayer>& player = Game::gamePlayer;
    if (!player || !player->ActiveSeason) return nullptr;
    const std::vector<uint32_t>& claimed = player->ClaimedSeasons;
    if (std::find(claimed.begin(), claimed.end(), player->ActiveSeason->ID) != claimed.end()) return nullptr;
    const MetaGame::League current = player->League();
    // The higher league counts, so a player who reached the fifth league and fell back to the
    // third still gets the fifth league's band.
    return GetLeagueConfig(std::max(current, player->ActiveSeason->MaxLeague));
}

int32_t SeasonData::GetSeasonLeagueCoins() {
    const SeasonLeagueConfig* band = GetCurrentSeasonLeague();
    if (!band) return 0;
    // Floored at 0: with a reset level of 3000, 3200 trophies give 200 coins and 2900 give none.
    return std::max(0, Game::gamePlayer->Trophies - band->ResetTrophiesTo);
}

bool SeasonData::TakeSeasonInfo(uint32_t id, std::string_view endSeconds) {
    const std::shared_ptr<GamePlayer>& player = Game::gamePlayer;
    if (!player) return false;
    int64_t seconds = 0;
    const auto [end, error] = std::from_chars(endSeconds.data(), endSeconds.data() + endSeconds.size(), seconds);
    // Text left over after the digits, as in "12x", is refused along with empty text, overflow and
    // negative numbers. The upper limit also keeps the later multiplication to milliseconds within
    // 64 bits.
    if (error != std::errc() || end != endSeconds.data() + endSeconds.size() || seconds < 0 ||
        seconds > LatestEndSeconds) {
        engine::Log::Error("season", "The server's season {} ends at \"{}\", which is no date; the season stays", id,
                           endSeconds);
        return false;
    }
    // With no bands in the settings this stays LeagueMAX, and an active season with a lower top
    // league then gives way to the server's.
    MetaGame::League lowestBand = MetaGame::LeagueMAX;
    for (const std::shared_ptr<SeasonLeagueConfig>& band : Game::settings().seasonLeagues)
        if (band) lowestBand = std::min(lowestBand, band->Min);

    if (!player->RemoteSeason) player->RemoteSeason = std::make_shared<SeasonData>();
    player->RemoteSeason->ID = id;
    player->RemoteSeason->EndTime = LHelp::FromTimestamp(seconds * MillisecondsPerSecond, false).ToBinary();
    // A season that reached no band has nothing to claim, so it simply follows the server.
    if (!player->ActiveSeason || player->ActiveSeason->MaxLeague < lowestBand)
        player->ActiveSeason = player->RemoteSeason->Copy();
    player->NotifyChanged();
    player->UpdateTrophyHunt();
    return true;
}

void SeasonData::UpdateSeasonInfo() {
    ui::Singleton<Game>::DoIfNotNull([](Game& hub) { hub.StartRoutine(UpdateSeasonInfoCo()); });
}

engine::Routine SeasonData::UpdateSeasonInfoCo() {
    const float now = engine::Time::RealTimeSinceStartup();
    if (now - LastUpdateSeason < RequestIntervalSeconds) co_return;
    // Stamped before the wait below, so further calls within the interval end at the check above
    // instead of polling alongside.
    LastUpdateSeason = now;
    while (true) {
        const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
        if (player && !player->CloudKitID.empty() && player->AccessTokenConfirmed) {
            if (engine::Ref<GameNetwork> network = GameNetwork::Instance()) {
                auto request = std::make_shared<GameMessage>(GameMessage::Type::SeasonInfo, &SeasonInfoHandler, true,
                                                             GameMessage::TransportMode::Any);
                // A player without an active season reports the defaults, ID 0 and end 0.
                const SeasonData active = player->ActiveSeason ? *player->ActiveSeason : SeasonData{};
                GameMessage::SeasonInfo(*request, *player, active.ID, active.EndTime, player->Trophies);
                network->SendMessage(request, true);
            }
            co_return;
        }
        // The profile is fetched anew each second, so an account ID or a confirmed token that
        // arrives meanwhile is noticed.
        co_await engine::RealSeconds(1);
    }
}

bool SeasonData::SeasonInfoHandler(const std::vector<uint8_t>& reply) {
    GameMessage::SeasonInfoReply season;
    try {
        season = GameMessage::SeasonInfo(reply);
    } catch (const WireError& error) {
        engine::Log::Error("season", "The season reply of {} bytes does not read ({}); the season stays", reply.size(),
                           error.what());
        return true;
    }
    // The chest popup refreshes its season texts from the profile's change notice sent here.
    TakeSeasonInfo(season.seasonId, std::to_string(season.endSeconds));
    return true;
}

SeasonData::Claim SeasonData::ClaimSeasonChest(Chest& chest) {
    Claim claim;
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player || !player->ActiveSeason || !player->RemoteSeason) return claim;
    if (player->ActiveSeason->ID == player->RemoteSeason->ID) {
        UpdateSeasonInfo();
        return claim;
    }

    claim.Claimed = true;
    // Opened before the trophies drop, while GetSeasonLeagueCoins still counts those above the
    // reset level.
    claim.Cards = chest.Open();
    claim.Parts = chest.OpenParts(1);
    // Level and band are read before the season is marked claimed and replaced:
    // GetCurrentSeasonLeague answers none for a claimed season, and the trophies would then stay
    // as they are.
    player->SeasonSDLevel = player->ActiveSeason->MaxLeague;
    if (const SeasonLeagueConfig* band = GetCurrentSeasonLeague())
        player->Trophies = std::min(player->Trophies, band->ResetTrophiesTo);
    player->ClaimedSeasons.push_back(player->ActiveSeason->ID);
    player->ActiveSeason = player->RemoteSeason->Copy();
    // Season deals carry this number in their record id, so the same deal gets a new record id
    // with the new season.
    player->SeasonSDAvail = player->ActiveSeason->ID;
    UpdateSeasonInfo();
    player->NotifyChanged();
    return claim;
}
