/*
 * Registers the stored fields of friends and hands out friend records: two shared ones that live
 * as long as the program, and a fresh one per lookup. A lookup returns its record at once and the
 * reply fills that same object later, so a caller keeps the pointer and waits for the change
 * notice.
 */
#include "model/FriendData.h"

#include "core/Game.h"
#include "engine/reflect/Reflect.h"
#include "net/GameMessage.h"
#include "net/GameNetwork.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"

RECORD(FriendData, FIELDS(userID, name, plate, leagueScore, ActiveTime));
RECORD(FriendChallengeData, FIELDS(userID, name, plate, challengeID));

const std::shared_ptr<FriendData>& FriendData::NoFriendData() {
    static const std::shared_ptr<FriendData> none = std::make_shared<FriendData>();
    return none;
}

const std::shared_ptr<FriendData>& FriendData::MyFriendData() {
    static const std::shared_ptr<FriendData> mine = std::make_shared<FriendData>();
    // Without a live profile the record keeps what the previous call wrote, or stays empty if
    // there was none.
    if (const std::shared_ptr<GamePlayer>& player = Game::gamePlayer) {
        mine->userID = player->CloudKitID;
        mine->name = player->Name;
        mine->plate = player->Plate;
    }
    return mine;
}

std::shared_ptr<FriendData> FriendData::LookUp(const std::string& userID) {
    auto record = std::make_shared<FriendData>();
    record->userID = userID;
    record->IsLoading = true;
    loadingFriendData.push_back(record);

    engine::Ref<GameNetwork> network = GameNetwork::Instance();
    // With no network or profile nothing is sent; the record goes back holding just its userID and
    // still marked as loading.
    if (!network || !Game::gamePlayer) return record;
    auto request = std::make_shared<GameMessage>(
        GameMessage::Type::FriendDataUpdate,
        [record](const std::vector<uint8_t>& reply) {
            // Cleared before the notice goes out, so that listeners already see a loaded record.
            record->IsLoading = false;
            const GameMessage::FriendDataReply row = GameMessage::FriendDataUpdate(reply);
            record->friendCount = row.count;
            record->userID = row.firstId;
            record->name = row.name;
            record->plate = row.plate;
            record->leagueScore = row.leagueScore;
            ui::MPBehaviour<>::NotifyChange(record);
            return true;
        },
        true, GameMessage::TransportMode::Any);
    GameMessage::FriendDataArguments lookUp;
    lookUp.action = LookUpAction;
    lookUp.otherUserId = userID;
    GameMessage::FriendDataUpdate(*request, *Game::gamePlayer, lookUp);
    network->SendMessage(request, false);
    return record;
}
