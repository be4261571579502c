#pragma once

#include "model/MetaGame.h"
#include "model/UserAdditionalData.h"
#include "ui/MultiAssignment.h"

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

    /// The parent's newly received entry of the same side and slot; null without parent or match.
    std::shared_ptr<ChallengeDuelData> NewData() const;
    /// Takes over the new entry's identity and appearance but keeps car, name, plate and result, so that the screen
    /// can show those changing.
    void TransferOtherNew();
    bool HasNewCar() const;
    bool HasNewPlate() const;
    bool HasNewTime() const;
    bool HasName() const { return !ID.empty(); }
};

class ChallengeConfig;

/// The two entries racing each other in one slot: left, then right.
using DuelPair = ui::MultiAssignment<ChallengeDuelData, ChallengeDuelData>;

/// The player's copy of one running duel or team challenge.
class ChallengeData : public std::enable_shared_from_this<ChallengeData> {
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
    bool Error = false;                                        ///< Not stored: the server reported an error.

    /// Sides of a duel entry.
    static constexpr int32_t LeftSide = -1;
    static constexpr int32_t RightSide = 1;

    /// The race being driven is a duel started from the challenge page whose kind is judged by style score.
    static bool IsCurrentStyleType();

    /// The player's own server entry has gone (also when nothing was received).
    bool IsMyDataExpired() const;
    /// Expired, failed, past its end, or made by another profile format version.
    bool Finished() const;
    bool ShowBadge() const;
    /// The player's entry among the seen ones, else among the new ones; null when neither has it.
    std::shared_ptr<ChallengeDuelData> MyDuelData();
    std::shared_ptr<ChallengeDuelData> MyDuelDataNew();
    /// One (left, right) pair per car slot, with empty entries for the slots nobody has taken yet. No pairs for a kind
    /// the settings no longer hold.
    const std::vector<std::shared_ptr<DuelPair>>& PairedDuels();
    /// 1 while the player's side leads, -1 while it trails or ties, 0 until both sides have every result (or for a
    /// kind the settings no longer hold).
    int CurrentWinningState();
    /// Whether the finished challenge is won: the player's side has every result and the other side has not, or
    /// the player's side has the lower total.
    bool Win();
    void SetWaitingUpdate(int32_t slot, int32_t side);
    void FinishedWaitingForUpdate(int32_t slot, int32_t side);
    bool IsWaitingUpdate() const { return !WaitingForUpdate.empty(); }

private:
    /// Results counted over the seen entries, left side first.
    struct SideScores {
        int count[2] = {0, 0};
        double sum[2] = {0, 0};
    };
    SideScores CountScores();
    std::shared_ptr<ChallengeDuelData> FindOwn(const std::vector<std::shared_ptr<ChallengeDuelData>>& entries);
    void Adopt(ChallengeDuelData& entry) { entry.parent = weak_from_this(); }

    std::vector<std::shared_ptr<DuelPair>> pairedDuels; ///< Not stored: made once, at the kind's car count.
};
