/*
 * Holds the switch, off at start, and limits debug popups to debug builds.
 */
#include "core/DeveloperTools.h"

#include "core/Game.h"

bool DeveloperTools::On = false;

bool DeveloperTools::DebugPopups() {
    return On && Game::isDebugBuild();
}
