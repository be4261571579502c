#include "render/decor/ObjectOnlyInGameMode.h"

#include "core/Game.h"
#include "engine/reflect/Reflect.h"

#include <boost/describe/enum.hpp>

BOOST_DESCRIBE_ENUM(LoadingUI::GameMode, NORMAL, CHALLENGE, TUTORIAL, SPEEDCHEST, RACEREPLAY)
BOOST_DESCRIBE_ENUM(LoadingUI::GameSubmode, VSCHALLENGE, STYLECHALLENGE, BOWLINGCHALLENGE, DAILYCHALLENGE, MAPCHALLENGE,
                    DEADLINE)

COMPONENT(ObjectOnlyInGameMode, FIELDS(Mode, SubMode));

bool ObjectOnlyInGameMode::Belongs() const {
    // Before a profile is loaded (the first scene) no race is being set up.
    if (!Game::gamePlayer) return false;
    if (LoadingUI::Mode != Mode) return false;
    return Mode != LoadingUI::GameMode::CHALLENGE || LoadingUI::SubMode == SubMode;
}

void ObjectOnlyInGameMode::OnCreate() {
    if (!Belongs()) GetObject().SetActive(false);
}
