/*
 * Lets the credits popup open the debug popup, by assigning it a fresh request, in debug builds
 * only.
 */
#include "support/PopupCredits.h"

#include "core/Game.h"
#include "engine/reflect/Reflect.h"
#include "meta/PopupDebugs.h"

COMPONENT(PopupCredits, BASE(ui::MPBehaviour<>), FIELDS(popup), HANDLERS(ShowDebugs));

void PopupCredits::ShowDebugs() {
    if (!Game::isDebugBuild()) return;
    ui::Singleton<PopupDebugs>::DoIfNotNull(
        [](PopupDebugs& debugs) { debugs.Assign(std::make_shared<PopupDebugsRequest>()); });
}
