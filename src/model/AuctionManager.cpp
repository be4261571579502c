#include "model/AuctionManager.h"
#include "engine/base/Contains.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Log.h"
#include "engine/canvas/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/KeyValueStore.h"
#include "model/AuctionData.h"
#include "model/AuctionState.h"
#include "model/AuctionVote.h"
#include "net/GameMessage.h"
#include "net/GameNetwork.h"
#include "net/wire/BinaryStreamExtensions.h"
#include "profile/GamePlayer.h"
#include "profile/LowImportantData.h"
#include "shop/AuctionItem.h"

#include <algorithm>
#include <cmath>

COMPONENT(AuctionManager, BASE(ui::MPBehaviour<>));

namespace {

/// The sort key of a shown auction: its prize's gems, so that plates and skins come before gem packs.
int32_t GemReward(const AuctionState& state) {
    std::shared_ptr<AuctionConfig> prize = AuctionConfig::Get(state.rewardID);
    return prize ? prize->gemReward : 0;
}

/// The stored settings' key of the votes not yet sent: one line per vote, "L " or "R " and the auction's id.
constexpr const char* WaitingVotesKey = "AuctionVotesWaiting";

/// The world's stored settings; none in a screen shown without them.
engine::KeyValueStore* Stored() {
    engine::World* world = engine::World::TryCurrent();
    return world ? world->Get<engine::KeyValueStore>() : nullptr;
}

/// Writes the votes waiting for a poll into the stored settings.
void KeepWaitingVotes() {
    std::string lines;
    for (const auto& [waiting, side] :
         {std::pair{&AuctionManager::votesLeft, "L "}, std::pair{&AuctionManager::votesRight, "R "}})
        for (const std::string& id : *waiting)
            lines += side + id + "\n";
    engine::KeyValueStore* stored = Stored();
    if (!stored) return;
    if (lines.empty())
        stored->DeleteKey(WaitingVotesKey);
    else
        stored->SetString(WaitingVotesKey, lines);
    try {
        stored->Flush();
    } catch (const engine::StorageError& error) {
        engine::Log::Error("auction", "The votes waiting to be sent could not be written: {}", error.what());
    }
}

/// Moves the votes that reached the server into the statistics, which keep them cast across restarts.
void KeepSentVotes(const std::vector<std::string>& left, const std::vector<std::string>& right) {
    if (left.empty() && right.empty()) return;
    for (const auto& [sent, isLeft] : {std::pair{&left, true}, std::pair{&right, false}}) {
        std::vector<std::string>& waiting = isLeft ? AuctionManager::votesLeft : AuctionManager::votesRight;
        for (const std::string& id : *sent) {
            if (Game::lowImportantData) {
                auto vote = std::make_shared<AuctionVote>();
                vote->id = id;
                vote->left = isLeft;
                Game::lowImportantData->AuctionVotes.push_back(std::move(vote));
            }
            if (auto at = std::find(waiting.begin(), waiting.end(), id); at != waiting.end()) waiting.erase(at);
            engine::Log::Info("auction", "The server has the vote for {} on the {}", id, isLeft ? "left" : "right");
        }
    }
    if (Game::lowImportantData) Game::lowImportantData->Save();
    KeepWaitingVotes();
}

} // namespace

void AuctionManager::CastVote(const std::string& auctionId, bool left) {
    RestoreWaitingVotes();
    std::vector<std::string>& votes = left ? votesLeft : votesRight;
    if (engine::Contains(votes, auctionId)) return;
    votes.push_back(auctionId);
    KeepWaitingVotes();
}

void AuctionManager::RestoreWaitingVotes() {
    const engine::KeyValueStore* stored = Stored();
    if (!stored) return;
    // The stored list mirrors the waiting one, so taking it in again changes nothing within a run.
    const std::string lines = stored->GetString(WaitingVotesKey);
    size_t start = 0;
    while (start < lines.size()) {
        const size_t end = std::min(lines.find('\n', start), lines.size());
        const std::string_view line(lines.data() + start, end - start);
        start = end + 1;
        if (line.size() < 3 || (line[0] != 'L' && line[0] != 'R') || line[1] != ' ') continue;
        std::vector<std::string>& votes = line[0] == 'L' ? votesLeft : votesRight;
        const std::string id(line.substr(2));
        if (engine::Contains(votes, id)) continue;
        votes.push_back(id);
        engine::Log::Info("auction", "The vote for {} cast before the game ended goes with the next poll", id);
    }
}

bool AuctionManager::IsVoteBeingProcessed(const std::string& auctionId) {
    if (engine::Contains(votesLeft, auctionId) || engine::Contains(votesRight, auctionId)) return true;
    if (!Game::lowImportantData) return false;
    const auto& kept = Game::lowImportantData->AuctionVotes;
    return std::any_of(kept.begin(), kept.end(), [&](const auto& vote) { return vote && vote->id == auctionId; });
}

bool AuctionManager::StateUpdate(const std::vector<uint8_t>& reply) {
    engine::Ref<AuctionManager> manager = ui::Singleton<AuctionManager>::Instance();
    if (!manager) return true;
    std::vector<std::shared_ptr<AuctionState>> received;
    std::vector<std::shared_ptr<AuctionPrevBuyer>> buyers;
    try {
        GameMessage::AuctionState(reply, received, buyers);
    } catch (const EndOfDataError& error) {
        engine::Log::Warning("auction", "an auction reply that ends early is dropped: {}", error.what());
        return true;
    }
    manager->states = std::move(received);
    prevBuyers = std::move(buyers);
    manager->ReAssign();
    return true;
}

bool AuctionManager::MayTakePart(const GamePlayer& player) const {
    const GameSettings& settings = Game::settings();
    if (Game::gamePlayer->League() < settings.AuctionUnlock) return false;
    if (player.CloudKitID.empty() || !player.InControl) return false;
    int64_t cheating = 0;
    ui::Singleton<Game>::DoIfNotNull([&cheating](Game& hub) { cheating = hub.CheatingSeconds(); });
    if (cheating > 0) return false;
    return GamePlayer::Now(true) <= Game::CorrectedNow();
}

void AuctionManager::Assign(std::shared_ptr<GamePlayer> player) {
    ui::MPBehaviour<GamePlayer>::Assign(player);
    if (!player || player != Game::gamePlayer || !MayTakePart(*player)) return;
    RestoreWaitingVotes();
    if (!process || !process->IsActive()) process.emplace(Process(engine::Ref<AuctionManager>(this)), *this);
    if (!states) {
        if (!emptyStates[0]) {
            emptyStates[0] = std::make_shared<AuctionState>();
            emptyStates[1] = std::make_shared<AuctionState>();
            emptyStates[1]->rewardID = EmptyGemsReward;
        }
        ShowStates({emptyStates[0], emptyStates[1]});
        return;
    }
    std::vector<std::shared_ptr<AuctionState>> known;
    for (const std::shared_ptr<AuctionState>& state : *states) {
        if (state && AuctionConfig::Get(state->rewardID)) known.push_back(state);
    }
    std::stable_sort(known.begin(), known.end(),
                     [](const auto& left, const auto& right) { return GemReward(*left) < GemReward(*right); });
    ShowStates(std::move(known));
}

void AuctionManager::ShowStates(std::vector<std::shared_ptr<AuctionState>> shown) {
    AssignSubArray<AuctionState, AuctionItem>(std::move(shown), auctionItems, 0);
}

bool AuctionManager::IsVisible() const {
    // Laid out on a canvas, the block is on screen once the pager has brought its page over most of the screen's
    // width, wherever the canvas puts its origin. A block off any canvas stands where its page is centred.
    const engine::RectTransform* rect = GetComponent<engine::RectTransform>();
    engine::World* world = engine::World::TryCurrent();
    const float width = world ? engine::Input::Of(*world).ScreenSize().x : 0.0f;
    if (!rect || !rect->GetCanvas() || width <= 0.0f) return std::abs(GetObject().WorldPosition().x) <= 1.0f;
    const engine::Rect shown = rect->ScreenRect();
    const float overlap = std::min(shown.XMax(), width) - std::max(shown.X, 0.0f);
    return overlap >= 0.5f * width;
}

void AuctionManager::ShowLoading(bool shown) {
    for (const engine::Ref<AuctionItem>& item : auctionItems) {
        if (AuctionItem* card = item.Get()) card->ShowLoading(shown);
    }
}

engine::Routine AuctionManager::Process(engine::Ref<AuctionManager> self) {
    while (self) {
        while (self && !self->IsVisible())
            co_await engine::NextFrame();
        if (!self) co_return;

        const std::vector<std::string> left = votesLeft;
        const std::vector<std::string> right = votesRight;
        auto request = std::make_shared<GameMessage>(GameMessage::Type::AuctionState, &AuctionManager::StateUpdate,
                                                     true, GameMessage::TransportMode::Any);
        const schema::MetaGame::League league =
            Game::gamePlayer ? Game::gamePlayer->League() : schema::MetaGame::League1;
        GameMessage::GetAuctionState(*request, league, left, right);
        engine::Ref<GameNetwork> network = GameNetwork::Instance();
        if (network) network->SendMessage(request, true);
        self->ShowLoading(true);

        // A request dropped as a duplicate or cleared from the queue gets no reply: stop waiting for it, keep the
        // votes for the next poll.
        while (!request->HasResponse && network && network->Messages.IsQueued(*request))
            co_await engine::NextFrame();
        if (!self) co_return;
        if (request->HasResponse) KeepSentVotes(left, right);
        self->ShowLoading(false);

        // Step every frame while waiting, so that the watcher sees the poll alive.
        const float pollAt = engine::Time::GameTime() + PollSeconds;
        while (self && engine::Time::GameTime() < pollAt)
            co_await engine::NextFrame();
    }
}
