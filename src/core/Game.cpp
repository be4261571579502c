#include "core/Game.h"

#include "core/GameSettings.h"
#include "engine/reflect/Reflect.h"
#include "host/Platform.h"

namespace {

/// The prepared settings copy; rebuilt on the first read after `Game::ResetSettings`.
std::shared_ptr<GameSettings> preparedSettings;

} // namespace

COMPONENT(Game, BASE(ui::MPBehaviour<>));

bool Game::Ready = false;
std::shared_ptr<schema::Localization> Game::localization;
std::shared_ptr<schema::MetaGame> Game::metaGame;
std::shared_ptr<GamePlayer> Game::gamePlayer;
std::shared_ptr<LowImportantData> Game::lowImportantData;
std::shared_ptr<const LeagueProgress> Game::leagueProgress;
std::shared_ptr<const ColorSet> Game::rarityColors, Game::chestWideGlows;
std::shared_ptr<const SpriteSet> Game::cardArt, Game::packArt, Game::currencyArt, Game::leagueArt, Game::cardTypeArt,
    Game::rarityBGs, Game::rarityPopupBGs, Game::zoneArt, Game::rarityDecorations, Game::tireSmokes, Game::seasonArt,
    Game::seasonGlow, Game::leagueGradients, Game::partBGs, Game::partMods;
std::vector<std::shared_ptr<const SpriteSet>> Game::emojis;

const GameSettings& Game::settings() {
    if (!preparedSettings) preparedSettings = GameSettings::Prepare();
    return *preparedSettings;
}

void Game::SetSettings(std::shared_ptr<GameSettings> replacement) {
    preparedSettings = std::move(replacement);
}

void Game::ResetSettings() {
    preparedSettings.reset();
}

bool Game::isDebugBuild() {
    return host::Platform::IsDebugBuild();
}

engine::Date Game::SystemNow() {
    return engine::Date::Now();
}

engine::Date Game::CorrectedNow() {
    return SystemNow().AddSeconds(-double(ServerTimeCorrection));
}

int64_t Game::CheatingSeconds() const {
    return ServerCheating > settings().CheatingSaveTime ? ServerCheating : 0;
}
