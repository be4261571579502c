#include "raceui/RaceRecordingUI.h"

#include "core/Game.h"
#include "core/LoadingUI.h"
#include "engine/reflect/Reflect.h"
#include "net/GameMessage.h"
#include "net/GameNetwork.h"
#include "profile/GamePlayer.h"
#include "profile/LowImportantData.h"

COMPONENT(RaceRecordingUI, BASE(ui::MPBehaviour<>));

int32_t RaceRecordingUI::CamMode = 0;
int32_t RaceRecordingUI::SpecialMode = 0;

namespace {

/// Minutes before the full race-pair delay from which the opponent is recorded: the race itself takes that long.
constexpr int32_t RecordAheadMinutes = 5;

} // namespace

bool RaceRecordingUI::ShouldInitOpponentRecorder() {
    if (LoadingUI::Mode != LoadingUI::GameMode::NORMAL) return false;
    GamePlayer* profile = Game::gamePlayer.get();
    if (profile && profile->League() >= Game::RacePairLeague) {
        const int64_t lastPair = Game::lowImportantData ? Game::lowImportantData->LastRacePair : 0;
        const engine::Date last = engine::Date::FromBinary(lastPair).value_or(engine::Date());
        const double waitSeconds = 60.0 * (Game::RacePairDelayMinutes - RecordAheadMinutes);
        if (GamePlayer::Now(true) > last.AddSeconds(waitSeconds)) return true;
    }
    return Game::isDebugBuild();
}

void RaceRecordingUI::UploadRacePair(const CarRecordSave& own, const CarRecordSave& other,
                                     const std::vector<uint8_t>& steering) {
    ui::Singleton<GameNetwork>::DoIfNotNull([&](GameNetwork& network) {
        auto message = std::make_shared<GameMessage>(
            GameMessage::Type::Ok, [](const std::vector<uint8_t>&) { return true; }, true,
            GameMessage::TransportMode::Any);
        GameMessage::RacePair(*message, own, other, steering);
        network.SendMessage(std::move(message), false);
    });
}
int RaceRecordingUI::CoinMode = 0;
bool RaceRecordingUI::MagnetMode = false;
