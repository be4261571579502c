// Keeping the player's copy of a duel or team challenge in step with the servers: fetching every entry, pushing the
// player's result, and claiming the reward of a finished challenge.
#include "core/Game.h"
#include "engine/base/Log.h"
#include "model/ChallengeConfig.h"
#include "model/ChallengeData.h"
#include "net/CloudKit.h"
#include "net/DefaultHandlers.h"
#include "net/GameMessage.h"
#include "net/GameNetwork.h"
#include "net/MultiResponseMessage.h"
#include "profile/GamePlayer.h"
#include "social/ChallengePageUI.h"

#include <algorithm>
#include <optional>

std::vector<std::string> CloudKit::ClaimedChallenges;

namespace {

constexpr const char* LogCategory = "challenge";
/// What a challenge record asks of the servers.
constexpr uint8_t PushStatus = 0;
constexpr uint8_t UpdateStatus = 1;
constexpr uint8_t ClaimStatus = 2;

bool StillHeld(const std::shared_ptr<ChallengeData>& data) {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player) return false;
    return std::find(player->CurrentChallenge.begin(), player->CurrentChallenge.end(), data) !=
           player->CurrentChallenge.end();
}

void Queue(const std::shared_ptr<GameMessage>& request) {
    ui::Singleton<GameNetwork>::DoIfNotNull([&](GameNetwork& network) { network.SendMessage(request, false); });
}

/// Starts fetching every entry of `data`; each part goes through the challenge-race handler, which applies it and
/// takes its pair off the waiting list.
std::shared_ptr<MultiResponseMessage<int>> FetchEntries(const std::shared_ptr<ChallengeData>& data, bool ignoreLock,
                                                        int32_t carCount) {
    auto creator = [data](GameMessage& message, const std::vector<uint16_t>* missing) {
        ChallengeDuelData entry;
        entry.ID = Game::gamePlayer ? Game::gamePlayer->CloudKitID : std::string();
        entry.Slot = 0;
        entry.Side = 0;
        if (missing && !missing->empty()) std::tie(entry.Slot, entry.Side) = CloudKit::FromID(missing->front());
        engine::Log::Info(LogCategory, "Update challenge {}", data->Name);
        GameMessage::ChallengeRace(message, data->ID, data->Name, UpdateStatus, 0, entry, nullptr, 0.0f, {});
    };
    auto processor = [data, ignoreLock, carCount](const std::vector<uint8_t>& reply) {
        const auto [slot, side] = GameMessage::ChallengeRaceSlot(reply);
        // A claim has taken the challenge over: only its own update still applies entries.
        if (!data->UpdateLocked || ignoreLock)
            ui::Singleton<DefaultHandlers>::DoIfNotNull(
                [&](DefaultHandlers&) { DefaultHandlers::ChallengeRaceHandler(reply); });
        return MRMCid<int>{CloudKit::ToID(slot, side), 2 * carCount, 0};
    };
    return MultiResponseMessage<int>::Start(GameMessage::Type::ChallengeRace, creator, processor, nullptr);
}

} // namespace

int32_t CloudKit::ToID(int32_t slot, int32_t side) {
    return slot * 2 + (side > 0 ? 1 : 0);
}

std::pair<int32_t, int32_t> CloudKit::FromID(int32_t id) {
    return {id / 2, id % 2 != 0 ? ChallengeData::RightSide : ChallengeData::LeftSide};
}

engine::Routine CloudKit::ChallengeUpdateData(std::shared_ptr<ChallengeData> data, bool ignoreLock) {
    const bool finishedAtStart = data->Finished();
    while (data->IsWaitingUpdate())
        co_await engine::NextFrame();
    if (data->UpdateLocked && !ignoreLock) co_return;
    if (data->Finished() && data->UpdatedAfterEnd) co_return;

    std::shared_ptr<MultiResponseMessage<int>> fetch;
    if (const std::shared_ptr<ChallengeConfig> kind = ChallengeConfig::Get(data->Name)) {
        for (int32_t slot = 0; slot < kind->CarCount; ++slot)
            for (const int32_t side : {ChallengeData::LeftSide, ChallengeData::RightSide})
                data->SetWaitingUpdate(slot, side);
        fetch = FetchEntries(data, ignoreLock, kind->CarCount);
    }
    while (data->IsWaitingUpdate()) {
        if (!StillHeld(data)) {
            ChallengePageUI::CurrentView = ChallengePageUI::View::OFFERS;
            co_return;
        }
        // The page's cancel clears the queue: nothing will answer, and a later update or claim must not wait on it.
        if (!fetch || fetch->gm.expired()) {
            data->WaitingForUpdate.clear();
            co_return;
        }
        co_await engine::NextFrame();
    }
    data->UpdatedAfterEnd = finishedAtStart;
}

engine::Routine CloudKit::ChallengePushResult(float newResult, float replayTime,
                                              std::shared_ptr<UserAdditionalData> uad,
                                              std::vector<uint8_t> replayData) {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    const int32_t viewed = ChallengePageUI::CurrentViewID;
    // A cloud merge or a reply may have replaced the list since the race began.
    if (!player || viewed < 0 || size_t(viewed) >= player->CurrentChallenge.size() ||
        !player->CurrentChallenge[size_t(viewed)]) {
        engine::Log::Warning(LogCategory, "The raced challenge is gone; its result is not pushed");
        co_return;
    }
    const std::shared_ptr<ChallengeData> challenge = player->CurrentChallenge[size_t(viewed)];
    const std::shared_ptr<ChallengeDuelData> own = challenge->MyDuelDataNew();
    if (!own) {
        engine::Log::Warning(LogCategory, "The player has no entry in {}; its result is not pushed", challenge->Name);
        co_return;
    }
    // Lower is better for every kind; a worse run still sends the stored result.
    own->Result = own->Result == 0 ? newResult : std::min(newResult, own->Result);
    ui::Singleton<GameNetwork>::DoIfNotNull([&](GameNetwork& network) {
        engine::Log::Info(LogCategory, "Pushing challenge result {}", challenge->Name);
        auto request =
            std::make_shared<GameMessage>(GameMessage::Type::Ok, nullptr, true, GameMessage::TransportMode::Any);
        GameMessage::ChallengeRace(*request, challenge->ID, challenge->Name, PushStatus, challenge->Timestamp, *own,
                                   uad, replayTime, replayData);
        network.SendMessage(request, false);
    });
    co_return;
}

engine::Routine CloudKit::ChallengeClaimReward(std::shared_ptr<ChallengeData> cd) {
    engine::Ref<CloudKit> self(this);
    // A verdict for this challenge from an earlier claim is still to be taken; claims of others do not hold this one.
    while (self && self->ChallengeClaimRewardState.contains(cd->ID))
        co_yield std::optional<bool>();
    if (!self) co_return;
    self->ChallengeClaimRewardState.erase(cd->ID);
    cd->UpdateLocked = true;
    engine::Routine update = self->ChallengeUpdateData(cd, true);
    while (update.Step())
        co_yield std::optional<bool>();
    if (!self) co_return;

    const std::shared_ptr<ChallengeDuelData> own = cd->MyDuelData();
    if (!own) {
        co_yield std::optional<bool>(false);
        co_return;
    }
    const std::string claimed = cd->ID;
    engine::Log::Info(LogCategory, "Claiming challenge reward {}", cd->Name);
    auto request =
        std::make_shared<GameMessage>(GameMessage::Type::ChallengeRace, nullptr, true, GameMessage::TransportMode::Any);
    GameMessage::ChallengeRace(*request, claimed, cd->Name, ClaimStatus, 0, *own, nullptr, 0.0f, {});
    Queue(request);
    // The verdict comes as a challenge record of its own, which the challenge-race handler files under the id.
    while (self && !self->ChallengeClaimRewardState.contains(claimed))
        co_yield std::optional<bool>();
    if (!self) co_return;
    const bool verdict = self->ChallengeClaimRewardState[claimed];
    co_yield std::optional<bool>(verdict);
    if (self) self->ChallengeClaimRewardState.erase(claimed);
}
