#include "model/MapChallenge.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/reflect/Reflect.h"
#include "model/MapChallengeSettings.h"
#include "profile/GamePlayer.h"

RECORD(MapChallengeSettings, FIELDS(Id, TrackLengthRange, LapRange));

const MapChallengeSettings* MapChallenge::settings() {
    const GamePlayer* player = Game::gamePlayer.get();
    if (!player || player->CurrentMapChallenges.empty()) return nullptr;
    const GameSettings& gameSettings = Game::settings();
    const int32_t active = gameSettings.ActiveMapChallenge;
    if (active < 0 || size_t(active) >= gameSettings.MapChallengeSettings.size()) return nullptr;
    return gameSettings.MapChallengeSettings[size_t(active)].get();
}
