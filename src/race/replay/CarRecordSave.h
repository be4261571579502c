#pragma once

#include "engine/math/Vector.h"
#include "model/MetaGame.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CarRecord;
class RecentResultData;
class UserAdditionalData;

/// One stored replay: who drove which car in which league race, the race time, the recorded length, the car's look,
/// and the replay bytes (`CarRecord`'s byte form). The same record carries league replays downloaded from our
/// servers (one file per league race and slot), challenge ghosts stored under the challenge's id, the player's own
/// finished run on its way up, and the rows of the recent results, race pairs and Deadline lineup in memory.
///
/// On disk a record is one JSON object of the stored fields, in declaration order, enumerations as numbers, the
/// bytes as base64 in `dataString`; a missing member reads as its default, so records of other versions still read.
/// Shared by pointer: lists and rows hold the record they were made from.
class CarRecordSave {
public:
    /// Hints for the finish routine's upload, filled when the record is picked as an opponent. Memory only.
    class CarRecordUploadInfo {
    public:
        float bestTime = std::numeric_limits<float>::max(); ///< Race time of the fastest stored record of the race.
        int32_t fullSlots = 0;                              ///< Usable stored records found.
        std::string bestTimeVersion;                        ///< `version` of that fastest record.
        int32_t preferredUploadSlot = -1; ///< Slot of a stored record of the player's own account; -1 for none.
    };

    std::string version; ///< Version of the game that made the record (`GamePlayer::Version` for ours).
    schema::MetaGame::League league = schema::MetaGame::League1; ///< `LeagueMAX` for duel and daily replays.
    int32_t race = 0;                                            ///< Race index within the league.
    int32_t slot = 0;                                            ///< Replay slot of the league race, 0 to 19.
    int32_t side = 0;                                            ///< The recorded car's side; challenges: -1, 1, 3.
    float time = 0.0f;                                           ///< Race time in seconds.
    float recordTime = 0.0f;                                     ///< Recorded length in seconds.
    schema::MetaGame::ECard car = schema::MetaGame::ROOKIE;
    std::string playerName;
    std::string plate; ///< Name-plate design.
    int32_t carLevel = 0;
    std::vector<uint8_t> data;                       ///< Not stored: the replay bytes.
    std::vector<uint8_t> controlsData;               ///< Not stored: steering bytes of a race pair; empty otherwise.
    std::string dataString;                          ///< Base64 of `data`, filled just before the record is written.
    std::shared_ptr<CarRecordUploadInfo> uploadInfo; ///< Not stored.
    std::string userID;                              ///< Account id of the driver; empty when unknown.
    std::shared_ptr<UserAdditionalData> uad;         ///< The look of the driver's car; null for none.

    /// Highest car number a replay may carry; later numbers are cars still to come.
    static constexpr int32_t MaxUsableCar = 44;

    /// Every field at its default, with fresh upload hints.
    CarRecordSave();
    /// A record made here: every given field, `version` = `GamePlayer::Version`.
    CarRecordSave(schema::MetaGame::League league, int32_t race, int32_t side, int32_t slot, float time,
                  float recordTime, schema::MetaGame::ECard car, std::string playerName, std::string plate,
                  int32_t carLevel, std::string userID, std::shared_ptr<UserAdditionalData> uad,
                  std::vector<uint8_t> data);
    /// The same with the look given as JSON text; text that does not read is logged and leaves `uad` null.
    CarRecordSave(schema::MetaGame::League league, int32_t race, int32_t side, int32_t slot, float time,
                  float recordTime, schema::MetaGame::ECard car, std::string playerName, std::string plate,
                  int32_t carLevel, std::string userID, std::string_view uadJson, std::vector<uint8_t> data);

    /// Writes the record into the league file of (`league`, `race`, `slot`), replacing what was there. Errors are
    /// logged.
    void Save();
    /// Writes the record into the challenge file of (ID, `side`, `slot`). An id that is not usable in a file name
    /// is logged and nothing is written.
    void SaveLocalChallenge(const std::string& ID);
    /// `Save` in a debug build inside the editor; elsewhere nothing, so the player's own runs are uploaded, not kept.
    void SaveLocal();
    /// The makers' test races (developer switch only): fills `dataString` and writes the record's JSON to
    /// "DebugReplays/" + name + ".skreplay" in the data folder, replacing an older file of that name.
    void SaveLocalDebug(const std::string& name);
    /// The test races kept for a zone scene: every file of "DebugReplays" whose name starts with `zone` (so
    /// "Zone1" also takes "Zone10_..."), in name order, skipping cars still to come, with `data` decoded. Any error
    /// is logged and gives an empty list.
    static std::vector<std::shared_ptr<CarRecordSave>> LoadAllLocalDebug(const std::string& zone);
    /// The name a test race is kept under: "Zone" + zone + "_" + the car's name + "_LVL" + level.
    static std::string DebugReplayName(int32_t zone, schema::MetaGame::ECard car, int32_t level);
    /// The zone scene of a scene's name: its last part ("Scenes/Zone10" gives "Zone10").
    static std::string ZoneOfScene(std::string_view sceneName);
    /// The number of a zone scene ("Zone10" gives 10); 0 for a name that holds none.
    static int32_t ZoneNumber(std::string_view zone);
    /// `data` = the bytes of the base64 text `dataString`. Throws `engine::CodecError` for bad base64.
    void InitData();
    /// Fills `dataString` from `data` and answers the JSON text of the record.
    std::string ToStringChallenge();
    /// Hands the record to the native bridge as a league replay upload, unless there is no bridge or `data` is
    /// longer than `GamePlayer::MaxReplaySize`.
    void PushToCloud();

    /// The decoded replay of `data`, checked for playing: the bytes decode, and `time` and `recordTime` are finite
    /// with `recordTime` above 0. Throws `ReplayFormatError` otherwise.
    CarRecord DecodeChecked() const;

    /// The JSON text of the stored fields (`dataString` as it stands).
    std::string ToJson() const;
    /// Reads a JSON text into a new record with fresh upload hints. Throws `engine::DataError` for text that does
    /// not read.
    static std::shared_ptr<CarRecordSave> FromJson(std::string_view text);

    /// "replay_" + league + "_" + race + "_" + slot + ".skreplay".
    static std::string GetFilePath(int32_t league, int32_t race, int32_t slot);
    /// "challengereplay_" + ID + "_" + side + "_" + slot + ".skreplay"; empty for an id holding a path separator or
    /// a NUL, which no challenge file may carry.
    static std::string GetFilePathChallenge(const std::string& ID, int32_t side, int32_t slot);

    /// The usable league records of a race (known car, this game's version), fastest first; empty for none.
    /// The records carry no decoded `data`.
    static std::vector<std::shared_ptr<CarRecordSave>> LoadAllLocal(int32_t league, int32_t race);
    /// The opponent of a league race, drawn from the fastest-first list between the fractions rangeFrom and
    /// rangeTo, with decoded, playable bytes that start within `Game::ReplayVerifyDistance` of
    /// verifyStartPosition, and upload hints filled; null when none qualifies.
    static std::shared_ptr<CarRecordSave> LoadLocal(int32_t league, int32_t race, float rangeFrom, float rangeTo,
                                                    engine::Vec3 verifyStartPosition);
    /// The stored challenge ghost with decoded, playable bytes; null when missing, unusable or broken.
    static std::shared_ptr<CarRecordSave> LoadLocalChallenge(const std::string& ID, int32_t side, int32_t slot);
    /// The result screen's recent runs of a league race: the fastest of each other driver, fastest first.
    static std::vector<std::shared_ptr<RecentResultData>> GetRecentResults(int32_t league, int32_t race);

    /// Deletes the league files of slots 1 to 19 of a race the player has moved on from (not in the editor, and not
    /// when the next league loses no trophies).
    static void CleanUp(int32_t league, int32_t race);
    /// Deletes challenge ghosts last written more than 30 whole days from now, either way.
    static void CleanUpOld();
    /// Deletes the challenge ghosts of one map challenge.
    static void CleanUpMapChallenge(const std::string& id);
    /// Seconds since the oldest write among the stored slot files of a race, when more than
    /// `Game::CloudRacePreloadMinCount` exist; else the largest int.
    static int32_t GetLocalAge(int32_t league, int32_t race);
};
