/*
 * Stores recorded runs as JSON files in the replay folder, picks one of them as the opponent for a
 * race and deletes files that are no longer wanted. A record holds its run twice, as raw bytes in
 * data and as Base64 text in dataString; saving refreshes the text from the bytes, and after
 * loading InitData must restore the bytes before DecodeChecked can read them. League runs are
 * found by league, race and slot, challenge runs by id, side and slot. LoadAllLocal reads and
 * sorts the league files for both LoadLocal and GetRecentResults. Errors while writing, listing or
 * deleting files are logged here and not passed to the caller.
 */
#include "race/replay/CarRecordSave.h"

#include "core/Game.h"
#include "engine/base/Codec.h"
#include "engine/base/Log.h"
#include "engine/math/Random.h"
#include "engine/reflect/Records.h"
#include "engine/reflect/Reflect.h"
#include "engine/storage/DataFolder.h"
#include "host/Platform.h"
#include "model/RecentResultData.h"
#include "model/UserAdditionalData.h"
#include "net/CloudKit.h"
#include "profile/GamePlayer.h"
#include "race/replay/CarRecord.h"
#include "race/replay/ReplayFolder.h"
#include "ui/WidgetLinks.h"

#include <algorithm>
#include <cmath>
#include <exception>

// Neither data nor uploadInfo is listed, so the JSON carries the run only as dataString and the
// upload hints stay in memory.
RECORD(CarRecordSave, FIELDS(version, league, race, slot, side, time, recordTime, car, playerName, plate, carLevel,
                             dataString, userID, uad));

namespace {

constexpr const char* LogCategory = "replay";
constexpr const char* ChallengePrefix = "challengereplay_";
constexpr int64_t ChallengeKeepDays = 30;

// The unsigned comparison rejects negative values too: -1 becomes 4294967295.
bool IsUsableCar(schema::MetaGame::ECard car) {
    return uint32_t(int32_t(car)) <= uint32_t(CarRecordSave::MaxUsableCar);
}

/// The player as the replay files compare drivers: name and account; empty without a profile.
struct Me {
    std::string name;
    std::string accountId;
    static Me Now() {
        if (!Game::gamePlayer) return {};
        return {Game::gamePlayer->Name, Game::gamePlayer->CloudKitID};
    }
    // An empty user ID matches nobody; otherwise, without a profile, every record lacking an
    // account would count as the player's own.
    bool IsAccount(const std::string& userID) const { return !userID.empty() && userID == accountId; }
};

// A failed write is only logged, so callers cannot tell it from a successful one.
void WriteFile(const std::string& name, const std::string& contents) {
    try {
        ReplayFolder::Write(name, contents);
    } catch (const std::exception& error) {
        engine::Log::Error(LogCategory, "{} could not be written: {}", name, error.what());
    }
}

} // namespace

CarRecordSave::CarRecordSave() : uploadInfo(std::make_shared<CarRecordUploadInfo>()) {}

// Stamps the running version into the record. LoadAllLocal accepts only an equal version, so
// league runs stored under another one are passed over.
CarRecordSave::CarRecordSave(schema::MetaGame::League league, int32_t race, int32_t side, int32_t slot, float time,
                             float recordTime, schema::MetaGame::ECard car, std::string playerName, std::string plate,
                             int32_t carLevel, std::string userID, std::shared_ptr<UserAdditionalData> uad,
                             std::vector<uint8_t> data)
    : version(GamePlayer::Version), league(league), race(race), slot(slot), side(side), time(time),
      recordTime(recordTime), car(car), playerName(std::move(playerName)), plate(std::move(plate)), carLevel(carLevel),
      data(std::move(data)), uploadInfo(std::make_shared<CarRecordUploadInfo>()), userID(std::move(userID)),
      uad(std::move(uad)) {}

// Delegates with a typed empty pointer, which selects the constructor above instead of this one.
// Appearance text that does not parse leaves uad null and keeps the rest of the record.
CarRecordSave::CarRecordSave(schema::MetaGame::League league, int32_t race, int32_t side, int32_t slot, float time,
                             float recordTime, schema::MetaGame::ECard car, std::string playerName, std::string plate,
                             int32_t carLevel, std::string userID, std::string_view uadJson, std::vector<uint8_t> data)
    : CarRecordSave(league, race, side, slot, time, recordTime, car, std::move(playerName), std::move(plate), carLevel,
                    std::move(userID), std::shared_ptr<UserAdditionalData>(), std::move(data)) {
    try {
        uad = UserAdditionalData::FromJsonText(uadJson);
    } catch (const std::exception& error) {
        engine::Log::Warning(LogCategory, "replay appearance does not read: {}", error.what());
    }
}

// The name depends on league, race and slot alone, so two runs for the same slot share one file.
void CarRecordSave::Save() {
    dataString = engine::Base64Encode(data);
    WriteFile(GetFilePath(league, race, slot), ToJson());
}

void CarRecordSave::SaveLocalChallenge(const std::string& ID) {
    const std::string name = GetFilePathChallenge(ID, side, slot);
    // An empty name means the id contains a path separator or a zero character.
    if (name.empty()) {
        engine::Log::Warning(LogCategory, "challenge replay not stored: its id is no file name");
        return;
    }
    dataString = engine::Base64Encode(data);
    WriteFile(name, ToJson());
}

// Writes only in a debug build running in the editor; anywhere else the call has no effect.
void CarRecordSave::SaveLocal() {
    if (host::Platform::IsDebugBuild() && host::Platform::IsEditor()) Save();
}

void CarRecordSave::InitData() {
    data = engine::Base64Decode(dataString);
}

std::string CarRecordSave::ToStringChallenge() {
    dataString = engine::Base64Encode(data);
    return ToJson();
}

void CarRecordSave::PushToCloud() {
    engine::Ref<CloudKit> bridge = CloudKit::Instance();
    if (!bridge) return;
    // The limit applies to the raw bytes; their Base64 text is about a third longer, 4000
    // characters for 3000 bytes.
    if (data.size() > std::size_t(GamePlayer::MaxReplaySize)) {
        engine::Log::Warning(LogCategory, "Replay too large for cloud");
        return;
    }
    bridge->RegisterCarReplay(*this);
}

// Throws on bad numbers and leaves the point data to CarRecord's own checks. Called on a loaded
// record before InitData it throws as well, because data is still empty and shorter than the
// header.
CarRecord CarRecordSave::DecodeChecked() const {
    if (!std::isfinite(time) || !std::isfinite(recordTime) || recordTime <= 0.0f)
        throw ReplayFormatError("replay time or length is not a positive number");
    return CarRecord(data);
}

std::string CarRecordSave::ToJson() const {
    return engine::ToJson(*this);
}

// Leaves data empty; the caller runs InitData when it needs the bytes.
std::shared_ptr<CarRecordSave> CarRecordSave::FromJson(std::string_view text) {
    auto record = std::make_shared<CarRecordSave>();
    engine::FromJson(text, *record);
    // The reader makes every nested record; an appearance with nothing in it is no appearance.
    const UserAdditionalData* look = record->uad.get();
    if (look && look->skin.empty() && look->smoke.empty() && look->emoji.empty() && look->parts.empty())
        record->uad.reset();
    return record;
}

// League 2, race 5, slot 0 gives replay_2_5_0.skreplay.
std::string CarRecordSave::GetFilePath(int32_t league, int32_t race, int32_t slot) {
    return fmt::format("replay_{}_{}_{}.skreplay", league, race, slot);
}

std::string CarRecordSave::GetFilePathChallenge(const std::string& ID, int32_t side, int32_t slot) {
    // The length of 3 is given because the set contains a zero character, at which a view built
    // from the bare literal would end.
    if (ID.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) return {};
    return fmt::format("{}{}_{}_{}.skreplay", ChallengePrefix, ID, side, slot);
}

std::vector<std::shared_ptr<CarRecordSave>> CarRecordSave::LoadAllLocal(int32_t league, int32_t race) {
    std::vector<std::shared_ptr<CarRecordSave>> records;
    for (int32_t slot = 0; slot < GamePlayer::ReplaySlots; ++slot) {
        const std::string name = GetFilePath(league, race, slot);
        std::optional<std::string> text;
        // The try block lies inside the loop, so an unreadable file costs only its own slot. The
        // text is declared outside it to be available for the warning.
        try {
            text = ReplayFolder::Read(name);
            if (!text) continue;
            auto record = FromJson(*text);
            if (!IsUsableCar(record->car) || record->version != GamePlayer::Version) continue;
            // A time that is not a number would break the order of the list.
            if (!std::isfinite(record->time)) continue;
            engine::Log::Info(LogCategory, "Has replay {}", name);
            records.push_back(std::move(record));
        } catch (const std::exception& error) {
            // Downloaded data, not a fault of the game: a warning, and the slot is skipped.
            engine::Log::Warning(LogCategory, "{}\n{}", error.what(), text.value_or(""));
        }
    }
    // Fastest first. The stable sort keeps equal times in slot order, and from here on a record's
    // index is its rank, not its slot.
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a->time < b->time; });
    return records;
}

// Draws a stored run from a band of the ranking, where 0 is the fast end and 1 the slow end. Ten
// records with a band of 0.2 to 0.5 give ranks 2 to 5. Returns null when no file is usable or when
// as many draws as there were records found no run that decodes and starts near the given
// position.
std::shared_ptr<CarRecordSave> CarRecordSave::LoadLocal(int32_t league, int32_t race, float rangeFrom, float rangeTo,
                                                        engine::Vec3 verifyStartPosition) {
    std::vector<std::shared_ptr<CarRecordSave>> records = LoadAllLocal(league, race);
    if (records.empty()) return nullptr;
    const int32_t count = int32_t(records.size());
    const int32_t from = int32_t(std::nearbyint(float(count) * rangeFrom));
    const int32_t to = int32_t(std::nearbyint(float(count) * rangeTo));
    const Me me = Me::Now();
    for (int32_t round = 0; round < count && !records.empty(); ++round) {
        // If rangeTo lies below rangeFrom, the maximum keeps the bounds in order and the draw
        // starts at from.
        const int32_t drawn = engine::Random::Range(from, std::max(from, to) + 1);
        // A rangeTo of 1 with ten records gives 10, one past the last index, and records dropped
        // in earlier rounds shorten the list while from and to stay fixed.
        const int32_t index = std::clamp(drawn, 0, int32_t(records.size()) - 1);
        const std::shared_ptr<CarRecordSave>& record = records[std::size_t(index)];
        try {
            record->InitData();
            // Decoded in full here, so that a broken replay counts as no replay before the race relies on it.
            const CarRecord decoded = record->DecodeChecked();
            if (!record->uploadInfo) record->uploadInfo = std::make_shared<CarRecordUploadInfo>();
            CarRecordUploadInfo& hints = *record->uploadInfo;
            // The list is sorted, so the front is the fastest record still in it; records dropped
            // in earlier rounds no longer count.
            hints.bestTime = records.front()->time;
            hints.bestTimeVersion = records.front()->version;
            hints.fullSlots = int32_t(records.size());
            hints.preferredUploadSlot = -1;
            // Searching from the fastest, this takes the slot of the player's best stored run.
            // Without one, -1 stays and FinishRules::UploadSlot picks by its other rules.
            for (const auto& other : records) {
                if (me.IsAccount(other->userID)) {
                    hints.preferredUploadSlot = other->slot;
                    break;
                }
            }
            // The default name does not identify anyone, so sharing it is no reason to rename the
            // opponent; a matching account still is.
            const bool myName = !me.name.empty() && record->playerName == me.name &&
                                record->playerName != ui::widgetlinks::LocalizedText("DEFAULTPLAYERNAME");
            if (myName || me.IsAccount(record->userID))
                record->playerName = ui::widgetlinks::LocalizedText("IDENTICALPLAYERNAME");
            const engine::Vec3 start = decoded.pos.front();
            // Measures from the decoded first centre to the position the caller expects. A run
            // that fails stays in the list and may be drawn again, unlike a broken one.
            if (engine::Magnitude(start - verifyStartPosition) > Game::ReplayVerifyDistance) {
                engine::Log::Info(LogCategory, "Replay starting point verification failed! ({}, {}, {}) ({}, {}, {})",
                                  start.x, start.y, start.z, verifyStartPosition.x, verifyStartPosition.y,
                                  verifyStartPosition.z);
                continue;
            }
            return record;
        } catch (const std::exception& error) {
            engine::Log::Warning(LogCategory, "stored replay dropped: {}", error.what());
            // Removes the record from this list only, its file stays. The index still fits because
            // nothing else changes the list during a round.
            records.erase(records.begin() + index);
        }
    }
    return nullptr;
}

// Returns null for an unusable id, a missing file, a car out of range or a run that does not
// decode. Unlike LoadAllLocal it does not compare versions.
std::shared_ptr<CarRecordSave> CarRecordSave::LoadLocalChallenge(const std::string& ID, int32_t side, int32_t slot) {
    const std::string name = GetFilePathChallenge(ID, side, slot);
    if (name.empty()) return nullptr;
    try {
        const std::optional<std::string> text = ReplayFolder::Read(name);
        if (!text) return nullptr;
        auto record = FromJson(*text);
        if (!IsUsableCar(record->car)) return nullptr;
        record->InitData();
        // The decoded result is dropped; the call is made for the exception it throws on a broken
        // run.
        record->DecodeChecked();
        return record;
    } catch (const std::exception& error) {
        engine::Log::Warning(LogCategory, "challenge replay {} dropped: {}", name, error.what());
        return nullptr;
    }
}

// Builds the ranking of other drivers for a race, one row per name, from the sorted league files.
std::vector<std::shared_ptr<RecentResultData>> CarRecordSave::GetRecentResults(int32_t league, int32_t race) {
    const std::vector<std::shared_ptr<CarRecordSave>> records = LoadAllLocal(league, race);
    // Of the records of one name only the fastest stays; of equal times, the one of the lower slot.
    const auto beaten = [&](const CarRecordSave& record) {
        // Compares with all records, skipping the record itself by address. Of one name with 61.2
        // in slot 3 and 60.8 in slot 5, slot 5 stays; with equal times in slots 1 and 4, slot 1
        // stays.
        return std::any_of(records.begin(), records.end(), [&](const auto& other) {
            if (other.get() == &record || other->playerName != record.playerName) return false;
            return other->time < record.time || (other->time == record.time && other->slot < record.slot);
        });
    };
    const Me me = Me::Now();
    std::vector<std::shared_ptr<RecentResultData>> rows;
    for (const auto& record : records) {
        if (beaten(*record)) continue;
        // Without a profile the player's name is empty, so records with an empty name are left out
        // here too.
        if (record->playerName == me.name || me.IsAccount(record->userID)) continue;
        // The rank comes from the rows added so far, so skipped records leave no gap in the
        // numbering.
        rows.push_back(std::make_shared<RecentResultData>(int32_t(rows.size()) + 1, record->playerName, record->plate,
                                                          record->car, record->uad, record->carLevel, record->time,
                                                          false, record));
    }
    return rows;
}

// Empties the slots of a race except slot 0, which stays. Nothing is deleted in the editor or when
// the next league has a negative trophy loss; when league + 1 lies past League19 that lookup is
// skipped and the files go.
void CarRecordSave::CleanUp(int32_t league, int32_t race) {
    if (host::Platform::IsEditor()) return;
    const int32_t next = league + 1;
    if (next <= int32_t(schema::MetaGame::League19) && Game::metaGame && Game::metaGame->_Progress &&
        Game::metaGame->_Progress->GetTrophyLoss(schema::MetaGame::League(next)) < 0)
        return;
    for (int32_t slot = 1; slot < GamePlayer::ReplaySlots; ++slot) {
        const std::string name = GetFilePath(league, race, slot);
        // Caught per slot, so one file that cannot be deleted does not keep the others.
        try {
            ReplayFolder::Delete(name);
        } catch (const std::exception& error) {
            engine::Log::Error(LogCategory, "{} could not be deleted: {}", name, error.what());
        }
    }
}

void CarRecordSave::CleanUpOld() {
    try {
        for (const std::string& name : ReplayFolder::List()) {
            if (name.find(ChallengePrefix) == std::string::npos) continue;
            const std::optional<int64_t> age = ReplayFolder::SecondsSinceWrite(name);
            // Whole days are compared: 30 days and 23 hours count as 30 and stay, 31 full days go.
            // The absolute value also removes files dated more than 30 days ahead, and a file
            // without a known age is kept.
            if (age && std::abs(*age / 86400) > ChallengeKeepDays) ReplayFolder::Delete(name);
        }
    } catch (const std::exception& error) {
        engine::Log::Error(LogCategory, "old challenge replays could not be cleaned up: {}", error.what());
    }
}

void CarRecordSave::CleanUpMapChallenge(const std::string& id) {
    if (id.empty() || GetFilePathChallenge(id, 0, 0).empty()) return;
    const std::string prefix = ChallengePrefix + id + "_";
    // Only this match's files: the rest of the name is "SIDE_SLOT.skreplay", so a match whose id starts with this
    // one keeps its runs.
    const auto ofThisMatch = [&](const std::string& name) {
        if (!name.starts_with(prefix) || !name.ends_with(".skreplay")) return false;
        // The 9 is the length of ".skreplay". The prefix ends in an underscore and the suffix
        // starts with a dot, so they cannot overlap and the length cannot go below zero.
        const std::string rest = name.substr(prefix.size(), name.size() - prefix.size() - 9);
        const size_t split = rest.find('_');
        const auto digits = [](std::string_view text) {
            // The minus sign is allowed because side and slot are signed numbers.
            return !text.empty() &&
                   std::ranges::all_of(text, [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
        };
        // For id "7" the rest "0_1" matches. A file of id "7_2" leaves "2_0_1", whose second part
        // "0_1" holds an underscore, so it is kept.
        return split != std::string::npos && digits(std::string_view(rest).substr(0, split)) &&
               digits(std::string_view(rest).substr(split + 1));
    };
    try {
        for (const std::string& name : ReplayFolder::List())
            if (ofThisMatch(name)) ReplayFolder::Delete(name);
    } catch (const std::exception& error) {
        engine::Log::Error(LogCategory, "map challenge replays could not be cleaned up: {}", error.what());
    }
}

// Gives the age in seconds of the oldest stored run of a race, judging by the files' presence
// without reading them. With too few files it returns the largest int32, the same as for an
// extremely old set.
int32_t CarRecordSave::GetLocalAge(int32_t league, int32_t race) {
    int32_t count = 0;
    int64_t oldest = 0;
    for (int32_t slot = 0; slot < GamePlayer::ReplaySlots; ++slot) {
        const std::string name = GetFilePath(league, race, slot);
        try {
            const std::optional<int64_t> age = ReplayFolder::SecondsSinceWrite(name);
            if (!age) continue;
            ++count;
            oldest = std::max(oldest, *age);
        } catch (const std::exception& error) {
            engine::Log::Error(LogCategory, "{}: {}", name, error.what());
        }
    }
    // The count must exceed the minimum, so exactly that many files still count as too few. The
    // cap keeps an age beyond the int32 range from turning negative in the cast.
    if (count > Game::CloudRacePreloadMinCount)
        return int32_t(std::min<int64_t>(oldest, std::numeric_limits<int32_t>::max()));
    return std::numeric_limits<int32_t>::max();
}
