/*
 * Keeps a challenge's entries in two lists, `Duels` as the player has seen them and `DuelsNew` as
 * received, and derives badges, pairs and the outcome from them. Expiry is judged by `DuelsNew`
 * but scores by `Duels`, so a received result does not count until it is in the seen list. The
 * lookups set each visited entry's `parent`, which the entry's own comparisons need to reach its
 * new counterpart. That link comes from `weak_from_this`, so the challenge must be held by a
 * shared pointer.
 */
#include "model/ChallengeData.h"

#include "core/Game.h"
#include "core/LoadingUI.h"
#include "engine/reflect/Reflect.h"
#include "model/ChallengeConfig.h"
#include "profile/GamePlayer.h"
#include "social/ChallengePageUI.h"

#include <algorithm>

RECORD(ChallengeDuelData, FIELDS(HasData, ID, Slot, Side, HasCar, Car, Name, Plate, Result, ClaimedReward, uad));
RECORD(ChallengeData, FIELDS(ID, OwnRecordId, Name, EndTime, FriendCode, Timestamp, Version, DuelsNew, Duels,
                             SawAfterEnd, Updated, UpdatedAfterEnd, SawResult));

namespace {

bool IsPast(int64_t end) {
    std::optional<engine::Date> date = engine::Date::FromBinary(end);
    // A value that is no date cannot be waited for.
    return !date || GamePlayer::Now(true) > *date;
}

/// 0 for the left side, 1 for the right, -1 for none.
int SideIndex(int32_t side) {
    // Just the sign counts. Callers must rule out -1 before using the answer as an index into the
    // score arrays.
    if (side < 0) return 0;
    if (side > 0) return 1;
    return -1;
}

} // namespace

bool ChallengeData::IsCurrentStyleType() {
    if (LoadingUI::Mode != LoadingUI::GameMode::CHALLENGE || LoadingUI::SubMode != LoadingUI::GameSubmode::VSCHALLENGE)
        return false;
    if (ChallengePageUI::CurrentView != ChallengePageUI::View::CHALLENGE || !Game::gamePlayer) return false;
    const auto& duels = Game::gamePlayer->CurrentChallenge;
    const int32_t index = ChallengePageUI::CurrentViewID;
    // The view id is an index into the player's running challenges, so it is checked against the
    // list before use.
    if (index < 0 || size_t(index) >= duels.size() || !duels[size_t(index)]) return false;
    const std::shared_ptr<ChallengeConfig> kind = ChallengeConfig::Get(duels[size_t(index)]->Name);
    return kind && kind->StyleScore;
}

std::shared_ptr<ChallengeDuelData> ChallengeDuelData::NewData() const {
    // An entry that no lookup has adopted yet, or whose challenge is gone, has no counterpart, and
    // the `HasNew...` checks then answer false.
    std::shared_ptr<ChallengeData> owner = parent.lock();
    if (!owner) return nullptr;
    for (const std::shared_ptr<ChallengeDuelData>& entry : owner->DuelsNew) {
        // Matched by seat and not by `ID`, so the counterpart may belong to another player than
        // this entry.
        if (entry && entry->Side == Side && entry->Slot == Slot) return entry;
    }
    return nullptr;
}

void ChallengeDuelData::TransferOtherNew() {
    std::shared_ptr<ChallengeDuelData> fresh = NewData();
    if (!fresh) return;
    ID = fresh->ID;
    Slot = fresh->Slot;
    Side = fresh->Side;
    ClaimedReward = fresh->ClaimedReward;
    // Shares the appearance object with the new entry instead of copying it; a later change
    // through one shows in the other.
    uad = fresh->uad;
    HasData = true;
}

bool ChallengeDuelData::HasNewCar() const {
    std::shared_ptr<ChallengeDuelData> fresh = NewData();
    // A slot that becomes taken or empty counts as a new car even when `Car` stays the same.
    return fresh && (fresh->HasCar != HasCar || fresh->Car != Car);
}

bool ChallengeDuelData::HasNewPlate() const {
    std::shared_ptr<ChallengeDuelData> fresh = NewData();
    return fresh && (fresh->Plate != Plate || fresh->Name != Name);
}

bool ChallengeDuelData::HasNewTime() const {
    std::shared_ptr<ChallengeDuelData> fresh = NewData();
    return fresh && fresh->Result != Result;
}

bool ChallengeData::IsMyDataExpired() const {
    // `none_of` is true for an empty list, which is how a challenge without received entries comes
    // out as expired.
    return std::none_of(DuelsNew.begin(), DuelsNew.end(), [this](const std::shared_ptr<ChallengeDuelData>& entry) {
        return entry && entry->ID == OwnRecordId;
    });
}

bool ChallengeData::Finished() const {
    if (IsMyDataExpired() || Error) return true;
    if (IsPast(EndTime)) return true;
    // A record without a version skips this test and ends by the other conditions alone.
    return !Version.empty() && Version != GamePlayer::Version;
}

bool ChallengeData::ShowBadge() const {
    return Updated || (Finished() && !SawAfterEnd);
}

std::shared_ptr<ChallengeDuelData>
ChallengeData::FindOwn(const std::vector<std::shared_ptr<ChallengeDuelData>>& entries) {
    for (const std::shared_ptr<ChallengeDuelData>& entry : entries) {
        if (!entry) continue;
        // Adopted before the comparison, so the returned entry has its parent. The loop stops at
        // the match, and entries behind it are not adopted by this call.
        Adopt(*entry);
        if (entry->ID == OwnRecordId) return entry;
    }
    return nullptr;
}

std::shared_ptr<ChallengeDuelData> ChallengeData::MyDuelData() {
    if (std::shared_ptr<ChallengeDuelData> seen = FindOwn(Duels)) return seen;
    return FindOwn(DuelsNew);
}

std::shared_ptr<ChallengeDuelData> ChallengeData::MyDuelDataNew() {
    return FindOwn(DuelsNew);
}

const std::vector<std::shared_ptr<DuelPair>>& ChallengeData::PairedDuels() {
    std::shared_ptr<ChallengeConfig> config = ChallengeConfig::Get(Name);
    if (!config) {
        pairedDuels.clear();
        return pairedDuels;
    }
    const int32_t cars = std::max(config->CarCount, 0);
    for (int32_t slot = 0; slot < cars; ++slot) {
        for (int32_t side : {LeftSide, RightSide}) {
            const bool taken = std::any_of(Duels.begin(), Duels.end(), [&](const auto& entry) {
                return entry && entry->Slot == slot && entry->Side == side;
            });
            if (taken) continue;
            // Placeholders go into `Duels` itself, so the next call finds the seats taken and adds
            // nothing. With 2 cars and one entry on the left of slot 0, three are added. Their
            // result stays 0, which keeps them out of the scores.
            auto placeholder = std::make_shared<ChallengeDuelData>();
            placeholder->HasCar = false;
            placeholder->Slot = slot;
            placeholder->Side = side;
            Adopt(*placeholder);
            Duels.push_back(std::move(placeholder));
        }
    }
    // The pairs are views' bindings: made once and never resized, so that bound views keep their objects.
    if (pairedDuels.empty()) pairedDuels.resize(size_t(cars));
    for (size_t slot = 0; slot < pairedDuels.size(); ++slot) {
        if (!pairedDuels[slot]) pairedDuels[slot] = std::make_shared<DuelPair>();
        DuelPair& pair = *pairedDuels[slot];
        for (const std::shared_ptr<ChallengeDuelData>& entry : Duels) {
            if (!entry || entry->Slot != int32_t(slot)) continue;
            Adopt(*entry);
            if (entry->Side < 0) pair.SetAssignment1(entry);
            if (entry->Side > 0) pair.SetAssignment2(entry);
        }
    }
    return pairedDuels;
}

ChallengeData::SideScores ChallengeData::CountScores() {
    SideScores scores;
    for (const std::shared_ptr<ChallengeDuelData>& entry : Duels) {
        if (!entry) continue;
        Adopt(*entry);
        const int side = SideIndex(entry->Side);
        // 0 is the exact mark for "no result yet"; adding it would make a side look complete with
        // too low a total.
        if (side < 0 || entry->Result == 0.0f) continue;
        ++scores.count[side];
        scores.sum[side] += double(entry->Result);
    }
    return scores;
}

int ChallengeData::CurrentWinningState() {
    std::shared_ptr<ChallengeConfig> config = ChallengeConfig::Get(Name);
    std::shared_ptr<ChallengeDuelData> own = MyDuelData();
    if (!config || !own) return 0;
    const SideScores scores = CountScores();
    // Totals are comparable only when both sides are complete, since a missing result would lower
    // the sum and look like a lead.
    if (scores.count[0] < config->CarCount || scores.count[1] < config->CarCount) return 0;
    const int mine = SideIndex(own->Side);
    if (mine < 0) return -1;
    // The lower total leads: 61.5 against 63.0 gives 1 for the first side and -1 for the other;
    // equal totals give -1 to both.
    return scores.sum[mine] < scores.sum[1 - mine] ? 1 : -1;
}

bool ChallengeData::Win() {
    // `Error` is tested separately because `Finished` is also true for a failed challenge, which
    // must not count as won.
    if (Error || !Finished()) return false;
    std::shared_ptr<ChallengeConfig> config = ChallengeConfig::Get(Name);
    std::shared_ptr<ChallengeDuelData> own = MyDuelData();
    if (!config || !own) return false;
    const int mine = SideIndex(own->Side);
    if (mine < 0) return false;
    const SideScores scores = CountScores();
    if (scores.count[mine] < config->CarCount) return false;
    const int other = 1 - mine;
    // An incomplete other side loses whatever its total. With 2 cars, two results beat one; with
    // two each, the lower sum wins and a tie is no win.
    return scores.count[other] < config->CarCount || scores.sum[mine] < scores.sum[other];
}

void ChallengeData::SetWaitingUpdate(int32_t slot, int32_t side) {
    const std::pair<int32_t, int32_t> entry{slot, side};
    // A seat is listed once however often it is asked for; `IsWaitingUpdate` stays true until the
    // last seat is answered.
    if (std::find(WaitingForUpdate.begin(), WaitingForUpdate.end(), entry) == WaitingForUpdate.end())
        WaitingForUpdate.push_back(entry);
}

void ChallengeData::FinishedWaitingForUpdate(int32_t slot, int32_t side) {
    std::erase(WaitingForUpdate, std::pair<int32_t, int32_t>{slot, side});
}
