#include "meta/debug/PopupDebugRace.h"

#include "core/Game.h"
#include "core/LoadingUI.h"
#include "engine/reflect/Reflect.h"
#include "profile/GamePlayer.h"
#include "raceui/league/LeagueWidgetUI.h"
#include "ui/PopupSystem.h"

COMPONENT(PopupDebugRace, BASE(ui::MPBehaviour<>), FIELDS(popup), HANDLERS(Play, Deadline));

void PopupDebugRace::Play() {
    PopupSystem::HideAllPopupsEverywhere();
    ui::Singleton<LeagueWidgetUI>::DoIfNotNull([](LeagueWidgetUI& widget) { widget.StartRace(); });
}

void PopupDebugRace::Deadline() {
    if (!Game::gamePlayer) return;
    Game::gamePlayer->Deadlines.clear();
    LoadingUI::Mode = LoadingUI::GameMode::CHALLENGE;
    LoadingUI::SubMode = LoadingUI::GameSubmode::DEADLINE;
    LoadingUI::LoadLevel(DeadlineScene, std::nullopt);
}
