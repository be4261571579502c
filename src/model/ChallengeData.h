#pragma once

#include "model/MetaGame.h"
#include "model/UserAdditionalData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ChallengeData;

/// One car entry of one side of a duel or team challenge.
class ChallengeDuelData {
public:
    bool HasData = false;
    std::string ID;     ///< The entry's user record id.
    int32_t Slot = 0;   ///< Car slot.
    int32_t Side = 0;   ///< -1 left, +1 right; 0 belongs to no side.
    bool HasCar = true; ///< False for an empty slot.
    schema::MetaGame::ECard Car = schema::MetaGame::ROOKIE;
    std::string Name;
    std::string Plate;
    float Result = 0.0f; ///< Race time or style score; lower is better; 0 = no result yet.
    bool ClaimedReward = false;
    std::shared_ptr<UserAdditionalData> uad = std::make_shared<UserAdditionalData>();

    std::weak_ptr<ChallengeData> parent; ///< Not stored: set by every lookup.
};

/// The player's copy of one running duel or team challenge.
class ChallengeData {
public:
    std::string ID;          ///< The server's challenge id.
    std::string OwnRecordId; ///< User id of the player's own entry.
    std::string Name;        ///< Name of its challenge configuration.
    int64_t EndTime = 0;     ///< Date value: the join's server time plus the kind's length.
    std::string FriendCode;  ///< Kept, never read.
    int64_t Timestamp = 0;   ///< The server time of the join, in seconds since 1970.
    std::string Version;     ///< Profile format version when the record was made.
    std::vector<std::shared_ptr<ChallengeDuelData>> DuelsNew; ///< Entries as last received.
    std::vector<std::shared_ptr<ChallengeDuelData>> Duels;    ///< Entries the player has seen.
    bool SawAfterEnd = false;
    bool Updated = false; ///< New data arrived since the player last looked.
    bool UpdatedAfterEnd = false;
    bool SawResult = false;

    bool UpdateLocked = false;                                 ///< Not stored.
    std::vector<std::pair<int32_t, int32_t>> WaitingForUpdate; ///< Not stored: (slot, side) entries asked for.
    bool Error = false;                                        ///< Not stored.
};
