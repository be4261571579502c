// The player's cosmetics: granted name plates wait in a queue until the main screen presents them.
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/MappedResourceMap.h"

#include <algorithm>

namespace {

/// Name plates are the templates "NamePlate/<design>" that the resource map lists.
constexpr const char* NamePlateClass = "NamePlate";

bool Holds(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

void GamePlayer::AddPlateToUnlock(const std::string& plate) {
    if (Holds(ToUnlockPlates, plate) || Holds(UnlockedPlates, plate)) return;
    if (!ui::MappedResourceMap::Exists(NamePlateClass, plate)) return;
    ToUnlockPlates.push_back(plate);
    ui::MPBehaviour<>::NotifyChange(shared_from_this());
}
