// The game clock and the action counter: together they make moving the phone's clock unprofitable.
#include "core/Game.h"
#include "engine/base/Log.h"
#include "profile/GamePlayer.h"
#include "ui/Singleton.h"

engine::Date GamePlayer::Now(bool counterCheating) {
    engine::Date now = Game::CorrectedNow();
    if constexpr (DebugCheating) engine::Log::Info("profile", "Normal time {}", now.ToText());
    if (counterCheating) {
        ui::Singleton<Game>::DoIfNotNull([&now](Game& hub) {
            const int64_t cheating = hub.CheatingSeconds();
            now = now.AddSeconds(-2.0 * double(cheating));
            if constexpr (DebugCheating) {
                engine::Log::Info("profile", "Cheating Seconds {}", cheating);
                engine::Log::Info("profile", "UnCheated time {}", now.ToText());
            }
        });
    }
    // Only the live profile holds the clock back: a copy being loaded or merged has no say.
    if (const std::shared_ptr<GamePlayer>& live = Game::gamePlayer) {
        if (std::optional<engine::Date> highest = engine::Date::FromBinary(live->HighestNow); highest && *highest > now)
            now = *highest;
    }
    if constexpr (DebugCheating) engine::Log::Info("profile", "Time after highest{}", now.ToText());
    return now;
}

engine::Date GamePlayer::Today(bool counterCheating) {
    return engine::Date(Now(counterCheating).DatePart().Ticks());
}

void GamePlayer::AddActionCounter(int64_t n) {
    ActionCounter += n;
    HighestNow = Now(true).ToBinary();
}

void GamePlayer::NotifyChanged() {
    if (std::shared_ptr<GamePlayer> self = weak_from_this().lock()) ui::MPBehaviour<GamePlayer>::NotifyChange(self);
}
