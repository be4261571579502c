// From a tap on an offer to a challenge the player can race: the joins, which wait on the hub until the servers'
// reply has put the record into the profile, and the race of the challenge in focus.
#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "engine/base/Log.h"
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
#include "ui/SpriteSet.h"

#include <cstdlib>

namespace {

constexpr const char* LogCategory = "challenge";
/// The daily challenge's join names no car of the player's.
constexpr schema::MetaGame::ECard DailyJoinCar = schema::MetaGame::AGENT;
constexpr uint8_t DailyStatus = 32;

void NotifyProfile() {
    if (Game::gamePlayer) ui::MPBehaviour<GamePlayer>::NotifyChange(Game::gamePlayer);
}

void SetJoining(bool joining) {
    ui::Singleton<ChallengePageUI>::DoIfNotNull([joining](ChallengePageUI& page) { page.Joining = joining; });
}

bool JoinWaiting() {
    const engine::Ref<ChallengePageUI> page = ui::Singleton<ChallengePageUI>::Instance();
    return page && page->Joining;
}

/// Signed requests wait for a confirmed access token; the servers confirm it once they know the player's own record.
void MakeSureTheServersKnowThePlayer() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (player && !player->AccessTokenConfirmed && Game::UpdateOwnFriendEntry) Game::UpdateOwnFriendEntry();
}

void Send(const std::shared_ptr<GameMessage>& request) {
    MakeSureTheServersKnowThePlayer();
    ui::Singleton<GameNetwork>::DoIfNotNull([&](GameNetwork& network) { network.SendMessage(request, true); });
}

/// Queues the request once no queued one counts as its equal; answers whether it went into the queue. The
/// daily's join is a challenge race like a duel's update, which a pushed notice starts at any moment: sent beside
/// it, the join would be turned away as a repeat, and nothing would ever answer it.
bool SendWhenFree(const std::shared_ptr<GameMessage>& request) {
    const engine::Ref<GameNetwork> network = GameNetwork::Instance();
    if (!network || network->Messages.HoldsEqual(*request)) return false;
    MakeSureTheServersKnowThePlayer();
    return network->SendMessage(request, true);
}

int32_t RecordIndex(const GamePlayer& player, const std::string& name) {
    for (size_t i = 0; i < player.CurrentChallenge.size(); ++i)
        if (player.CurrentChallenge[i] && player.CurrentChallenge[i]->Name == name) return int32_t(i);
    return -1;
}

} // namespace

int32_t ChallengePageUI::ZoneOfChallenge(const std::string& id, int32_t zoneCount) {
    if (zoneCount <= 0) return 0;
    // In 64 bits: the magnitude of the smallest 32-bit hash does not fit 32.
    const int64_t seed = LHelp::StringToHash(id);
    return int32_t(std::llabs(seed) % zoneCount);
}

void ChallengePageUI::Join(std::shared_ptr<ChallengeConfig> config, std::string challengeID) {
    if (!config) return;
    StartOnHub(JoinCo(std::move(config), std::move(challengeID)));
}

void ChallengePageUI::JoinDaily() {
    StartOnHub(JoinDailyCo());
}

engine::Routine ChallengePageUI::JoinCo(std::shared_ptr<ChallengeConfig> config, std::string challengeID) {
    while (JoinWaiting())
        co_await engine::NextFrame();
    Error = false;
    SetJoining(true);
    NotifyProfile();

    if (const std::shared_ptr<GamePlayer> player = Game::gamePlayer) {
        auto request = std::make_shared<GameMessage>(GameMessage::Type::ChallengeRace, nullptr, true,
                                                     GameMessage::TransportMode::Any);
        GameMessage::ChallengeJoin(*request, config->Name, player->CloudKitID, player->Name, player->Plate,
                                   player->OwnedCards, challengeID);
        engine::Log::Info(LogCategory, "Joining challenge {}", config->Name);
        Send(request);
    }

    int32_t found = -1;
    while (JoinWaiting()) {
        if (const std::shared_ptr<GamePlayer> player = Game::gamePlayer) {
            found = RecordIndex(*player, config->Name);
            if (found >= 0) SetJoining(false);
        }
        if (Error) break;
        co_await engine::NextFrame();
    }
    // The page of a reloaded scene has no flag set; a record of the kind still counts.
    if (found < 0 && Game::gamePlayer) found = RecordIndex(*Game::gamePlayer, config->Name);

    if (Error) {
        CurrentView = View::OFFERS;
        Error = false;
    } else {
        CurrentView = View::CHALLENGE;
        CurrentViewID = found;
        if (found < 0) {
            CurrentViewID = 0;
            CurrentView = View::OFFERS;
        }
        CarRecordSave::CleanUpOld();
        // The joined place is kept at once: a game ended before its next save would come back without it (the
        // servers only say what a held record holds).
        if (found >= 0 && Game::gamePlayer) Game::gamePlayer->Save(false);
    }
    SetJoining(false);
    NotifyProfile();

    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (player && CurrentView == View::CHALLENGE && CurrentViewID >= 0 &&
        size_t(CurrentViewID) < player->CurrentChallenge.size()) {
        if (engine::Ref<CloudKit> bridge = CloudKit::Instance()) {
            engine::Routine update =
                bridge->ChallengeUpdateData(player->CurrentChallenge[size_t(CurrentViewID)], false);
            while (update.Step())
                co_await engine::NextFrame();
        }
    }
    NotifyProfile();
    ui::Singleton<ChallengePageUI>::DoIfNotNull([](ChallengePageUI& page) {
        page.ScrollToTop();
        page.UpdatedData = true;
    });
    if (Game::gamePlayer) Game::gamePlayer->ReScheduleNotifications();
}

engine::Routine ChallengePageUI::JoinDailyCo() {
    const engine::Ref<ChallengePageUI> page = ui::Singleton<ChallengePageUI>::Instance();
    if (!page || !page->AssignedTo()) co_return;
    const std::shared_ptr<GamePlayer> player = page->AssignedTo();
    SetJoining(true);
    NotifyProfile();
    player->CurrentDailyChallenges.clear();

    // Held by value: a pause while the join waits reloads the settings, and with them this config.
    const std::shared_ptr<DailyChallengeConfig> daily = Game::settings().DailyChallenge;
    std::shared_ptr<GameMessage> request;
    if (daily) {
        engine::Log::Info(LogCategory, "Joing daily challenge");
        request = std::make_shared<GameMessage>(GameMessage::Type::ChallengeRace, nullptr, true,
                                                GameMessage::TransportMode::Any);
        GameMessage::ChallengeRace(*request, std::string(GamePlayer::Version), daily->Name, DailyStatus, 0,
                                   player->Name, player->Plate, nullptr, 0.0f, 0.0f, DailyJoinCar, {});
    }
    bool queued = false;
    while (true) {
        const engine::Ref<ChallengePageUI> current = ui::Singleton<ChallengePageUI>::Instance();
        if (!Game::gamePlayer) co_return;
        if (request && !queued) queued = SendWhenFree(request);
        if (!Game::gamePlayer->CurrentDailyChallenges.empty()) {
            CurrentView = View::DAILY;
            CurrentViewID = 0;
            if (current) {
                current->Joining = false;
                if (daily) current->StartRoutine(current->UpdateData(std::vector<std::string>{daily->Name}));
            }
            NotifyProfile();
            co_return;
        }
        co_await engine::NextFrame();
    }
}

void ChallengePageUI::Race() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player || CurrentViewID < 0 || size_t(CurrentViewID) >= player->CurrentChallenge.size()) return;
    const std::shared_ptr<ChallengeData> record = player->CurrentChallenge[size_t(CurrentViewID)];
    if (!record) return;
    const std::shared_ptr<ChallengeDuelData> own = record->MyDuelData();
    if (!own) return;
    const int32_t zones = Game::zoneArt ? int32_t(Game::zoneArt->Set.size()) : 8;
    const int32_t zone = ZoneOfChallenge(record->ID, zones);
    LoadingUI::Mode = LoadingUI::GameMode::CHALLENGE;
    LoadingUI::SubMode = LoadingUI::GameSubmode::VSCHALLENGE;
    LoadingUI::TrackGenerationSeed = LHelp::StringToHash(record->ID);
    LoadingUI::PrescribedCar = own->Car;
    engine::Log::Info(LogCategory, "HashSource {} hash:{}", record->ID, zone + 1);
    LoadingUI::LoadLevel("Scenes/Zone" + std::to_string(zone + 1), schema::MetaGame::Zone(zone));
}
