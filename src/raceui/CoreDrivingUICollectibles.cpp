// The HUD's side of the pickups and of the style meters.
#include "core/Game.h"
#include "core/LoadingUI.h"
#include "model/RaceCollection.h"
#include "profile/GamePlayer.h"
#include "raceui/CoreDrivingUI.h"

void CoreDrivingUI::SetCollectible(CoreRing::Type type) {
    if (type == CoreRing::Type::CASH || type == CoreRing::Type::RING) CollectibleKind = type;
}

void CoreDrivingUI::DisableCollectible() {
    ShowsCollectibles = false;
}

void CoreDrivingUI::AddCollectible(CoreRing::Type type) {
    if (type == CollectibleKind) ++CurrentCollectibles;
    // The replay viewer's runs count on screen only: its pickups must not pay out in the next league race.
    if (LoadingUI::Mode == LoadingUI::GameMode::RACEREPLAY) return;
    RaceCollection* pending = Game::gamePlayer ? Game::gamePlayer->RaceCollection.get() : nullptr;
    if (!pending) return;
    switch (type) {
    case CoreRing::Type::RING:
        ++pending->Rings;
        break;
    case CoreRing::Type::CASH:
        ++pending->SC;
        break;
    case CoreRing::Type::GEM:
        ++pending->HC;
        break;
    case CoreRing::Type::SPINTOKEN:
        ++pending->Spintokens;
        break;
    }
}

void CoreDrivingUI::SetStyleCounters(float pose, float time, float speed) {
    StyleCounters = {pose, time, speed};
}
