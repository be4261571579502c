/*
 * Turns league replays and challenge records from the servers into stored runs and changes to the
 * player's profile. A routine waits for the network client and gives it one static function for
 * each of the two message types. The challenge function sorts a record by a chain of early
 * returns: error, daily challenge, challenge not held, challenge held. The order of those tests
 * matters, because each later step relies on the earlier cases being gone. The shared state is the
 * current player's challenge lists, the claim states kept by CloudKit and the error flag of the
 * challenge page.
 */
#include "net/DefaultHandlers.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Date.h"
#include "engine/base/Log.h"
#include "engine/reflect/Records.h"
#include "engine/reflect/Reflect.h"
#include "model/ChallengeConfig.h"
#include "model/ChallengeData.h"
#include "model/DailyChallengeData.h"
#include "net/CloudKit.h"
#include "net/GameMessage.h"
#include "net/GameNetwork.h"
#include "profile/GamePlayer.h"
#include "race/replay/CarRecordSave.h"
#include "social/ChallengePageUI.h"
#include "ui/LHelp.h"

#include <algorithm>

COMPONENT(DefaultHandlers, BASE(ui::MPBehaviour<>));

namespace {

constexpr const char* LogCategory = "challenge";
/// The challenge id the servers send when something went wrong with the player's challenges.
constexpr const char* ErrorId = "ERROR";
/// Statuses of a claim's verdict: refused and granted.
constexpr uint8_t ClaimRefused = 2;
constexpr uint8_t ClaimGranted = 3;

using Record = GameMessage::ChallengeRaceRecord;

/// The date value of a record's time stamp, seconds since 1970, moved into the local zone.
engine::Date FromServerSeconds(int64_t seconds) {
    return LHelp::FromTimestamp(seconds * 1000, false);
}

/// A challenge id the file of a challenge replay can be named after.
bool UsableInFileName(const std::string& id) {
    // The explicit length of 3 keeps the zero character in the set: built from the bare literal,
    // the string would end in front of it and only the two slashes would be sought.
    return id.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// A record without a car clears HasCar but leaves the entry's former Car in place, so Car means
// something only while HasCar is set. The caller works out `claimed`, because the two callers read
// the status against different limits.
void Fill(ChallengeDuelData& entry, const Record& record, bool claimed) {
    entry.HasCar = record.car.has_value();
    if (record.car) entry.Car = *record.car;
    entry.ClaimedReward = claimed;
    entry.ID = record.userId;
    entry.Name = record.name;
    entry.Plate = record.plate;
    entry.Result = record.raceTime;
    entry.Side = record.side;
    entry.Slot = record.slot;
    entry.uad = record.appearance;
}

void ApplyDaily(GamePlayer& player, const Record& record) {
    if (player.CurrentDailyChallenges.empty()) {
        auto daily = std::make_shared<DailyChallengeData>();
        daily->Version = std::string(GamePlayer::Version);
        player.CurrentDailyChallenges.push_back(std::move(daily));
    }
    DailyChallengeData& daily = *player.CurrentDailyChallenges.front();
    // The stamp serves both as the identity and as the end itself: no challenge length is added
    // here, unlike for the other kinds.
    daily.ID = record.timestamp;
    daily.myResult = record.raceTime;
    daily.EndTime = FromServerSeconds(record.timestamp).ToBinary();
}

/// The player's own entry of a challenge the profile does not hold yet: a challenge joined elsewhere.
void AddOwnChallenge(GamePlayer& player, const Record& record) {
    // An id in this list keeps a late record from bringing back a challenge whose reward was taken
    // already.
    if (std::find(CloudKit::ClaimedChallenges.begin(), CloudKit::ClaimedChallenges.end(), record.challengeId) !=
        CloudKit::ClaimedChallenges.end()) {
        engine::Log::Warning(LogCategory, "Challenge already claimed");
        return;
    }
    const std::shared_ptr<ChallengeConfig> kind = ChallengeConfig::Get(record.type);
    if (!kind) {
        engine::Log::Warning(LogCategory, "A record of the unknown challenge kind {} is ignored", record.type);
        return;
    }
    auto challenge = std::make_shared<ChallengeData>();
    challenge->Version = std::string(GamePlayer::Version);
    challenge->ID = record.challengeId;
    challenge->Name = record.type;
    // ApplyEntry later compares against this id to recognise the player's own entry.
    challenge->OwnRecordId = record.userId;
    challenge->Timestamp = record.timestamp;
    // The stamp is the start: with a stamp of 1000 and a length of 3600 seconds the challenge ends
    // at second 4600.
    challenge->EndTime = FromServerSeconds(record.timestamp).AddSeconds(double(kind->GetTimeLength())).ToBinary();
    auto entry = std::make_shared<ChallengeDuelData>();
    Fill(*entry, record, record.status > 0);
    challenge->DuelsNew.push_back(std::move(entry));
    player.CurrentChallenge.push_back(std::move(challenge));
}

/// One entry of a held challenge: fills or adds it, moves the end, keeps the ghost.
void ApplyEntry(ChallengeData& challenge, const Record& record) {
    const std::shared_ptr<ChallengeConfig> kind = ChallengeConfig::Get(record.type);
    if (!kind) {
        engine::Log::Warning(LogCategory, "A record of the unknown challenge kind {} is ignored", record.type);
        return;
    }
    std::shared_ptr<ChallengeDuelData> entry;
    // Side and slot together identify an entry, so a repeated record updates the one there instead
    // of adding a second.
    for (const auto& candidate : challenge.DuelsNew)
        if (candidate && candidate->Side == record.side && candidate->Slot == record.slot) {
            entry = candidate;
            break;
        }
    // Stays empty for a new entry, so the comparison at the end finds a difference and marks the
    // challenge as updated.
    std::string before;
    if (entry) {
        before = engine::ToJson(*entry);
    } else {
        entry = std::make_shared<ChallengeDuelData>();
        challenge.DuelsNew.push_back(entry);
    }
    // The own result is pushed as the race ends, while the page asks for every entry: the answer may tell of the
    // place as it stood before the push arrived. Until the end a server's answer never takes back a better result
    // of the player's own (lower is better for every kind), which the push brings there; after it the server's
    // entries are the ones the verdict goes by.
    const bool own = !record.userId.empty() && record.userId == challenge.OwnRecordId && entry->ID == record.userId &&
                     !challenge.Finished();
    // Has to be read before Fill overwrites the entry. Zero stands for no result.
    const float ownResult = own ? entry->Result : 0.0f;
    Fill(*entry, record, record.status > 1);
    // With 31.5 held, an answer of 0 or 33 is put back to 31.5, while an answer of 30 stays.
    if (ownResult != 0 && (entry->Result == 0 || ownResult < entry->Result)) entry->Result = ownResult;
    challenge.ID = record.challengeId;
    // A record without a stamp leaves the known start and end alone.
    if (record.timestamp != 0) {
        challenge.EndTime = FromServerSeconds(record.timestamp).AddSeconds(double(kind->GetTimeLength())).ToBinary();
        challenge.Timestamp = record.timestamp;
    }
    if (!record.replay.empty() && record.car) {
        if (UsableInFileName(record.challengeId)) {
            CarRecordSave ghost(schema::MetaGame::LeagueMAX, 0, record.side, record.slot, record.raceTime,
                                record.replayTime, *record.car, record.name, record.plate, 1, record.userId,
                                record.appearance, record.replay);
            ghost.SaveLocalChallenge(record.challengeId);
        } else {
            engine::Log::Warning(LogCategory, "No ghost is kept for a challenge id that names a path");
        }
    }
    // Once set, the mark survives further records that change nothing.
    challenge.Updated = challenge.Updated || engine::ToJson(*entry) != before;
}

void ApplyToHeld(ChallengeData& challenge, const Record& record, const GamePlayer& player) {
    if (record.userId.empty()) return;
    // A verdict on the player's own claim ends here and never touches the entries. Status 2 stores
    // false, 3 stores true, and higher ones are dropped.
    if (record.userId == player.CloudKitID && record.status >= ClaimRefused) {
        if (record.status == ClaimRefused || record.status == ClaimGranted)
            ui::Singleton<CloudKit>::DoIfNotNull([&](CloudKit& bridge) {
                bridge.ChallengeClaimRewardState[record.challengeId] = record.status == ClaimGranted;
            });
        return;
    }
    // After the end, one complete update is final: later records no longer change the entries.
    if (challenge.Finished() && challenge.UpdatedAfterEnd) return;
    ApplyEntry(challenge, record);
    ui::MPBehaviour<>::NotifyChange(Game::gamePlayer);
}

} // namespace

void DefaultHandlers::OnFirstFrame() {
    // Only the instance the singleton holds registers, so a second component does not start
    // another routine.
    if (ui::Singleton<DefaultHandlers>::Instance().Get() != this) return;
    StartRoutine(RegisterWhenTheClientExists());
}

engine::Routine DefaultHandlers::RegisterWhenTheClientExists() {
    while (!GameNetwork::Instance().Get())
        co_await engine::NextFrame();
    ui::Singleton<GameNetwork>::DoIfNotNull([](GameNetwork& network) {
        network.RegisterDefaultHandler(GameMessage::Type::LeagueRace, &DefaultHandlers::LeagueRaceHandler);
        network.RegisterDefaultHandler(GameMessage::Type::ChallengeRace, &DefaultHandlers::ChallengeRaceHandler);
    });
}

bool DefaultHandlers::LeagueRaceHandler(const std::vector<uint8_t>& bytes) {
    CarRecordSave record;
    GameMessage::LeagueRace(bytes, record);
    record.Save();
    return true;
}

bool DefaultHandlers::ChallengeRaceHandler(const std::vector<uint8_t>& bytes) {
    const Record record = GameMessage::ChallengeRace(bytes);
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    // Tested before the profile, so that the page learns of the error even when no player is
    // loaded.
    if (record.challengeId == ErrorId) {
        ChallengePageUI::Error = true;
        if (player) ui::MPBehaviour<>::NotifyChange(player);
        return true;
    }
    if (!player) return true;
    const std::shared_ptr<DailyChallengeConfig>& daily = Game::settings().DailyChallenge;
    if (daily && record.type == daily->Name) {
        ApplyDaily(*player, record);
        return true;
    }
    std::shared_ptr<ChallengeData> held;
    // The match goes by kind, not by id, so one held challenge per kind is assumed; ApplyEntry
    // then takes over the record's id.
    for (const auto& challenge : player->CurrentChallenge)
        if (challenge && challenge->Name == record.type) {
            held = challenge;
            break;
        }
    if (!held) {
        if (record.userId == player->CloudKitID) {
            AddOwnChallenge(*player, record);
            ui::MPBehaviour<>::NotifyChange(player);
        }
        return true;
    }
    ApplyToHeld(*held, record, *player);
    // Called even when ApplyToHeld dropped the record, since the answer for this slot and side has
    // arrived either way.
    held->FinishedWaitingForUpdate(record.slot, record.side);
    return true;
}
