#include "model/FriendData.h"

#include "core/Game.h"
#include "engine/reflect/Reflect.h"
#include "profile/GamePlayer.h"

RECORD(FriendData, FIELDS(userID, name, plate, leagueScore, ActiveTime));
RECORD(FriendChallengeData, FIELDS(userID, name, plate, challengeID));

const std::shared_ptr<FriendData>& FriendData::NoFriendData() {
    static const std::shared_ptr<FriendData> none = std::make_shared<FriendData>();
    return none;
}

const std::shared_ptr<FriendData>& FriendData::MyFriendData() {
    static const std::shared_ptr<FriendData> mine = std::make_shared<FriendData>();
    if (const std::shared_ptr<GamePlayer>& player = Game::gamePlayer) {
        mine->userID = player->CloudKitID;
        mine->name = player->Name;
        mine->plate = player->Plate;
    }
    return mine;
}
