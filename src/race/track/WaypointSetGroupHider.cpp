/*
 * Switches a scenery group on or off by looking for the given track in the group's list.
 */
#include "race/track/WaypointSetGroupHider.h"

#include "engine/reflect/Reflect.h"
#include "race/track/Track.h"

#include <algorithm>

COMPONENT(WaypointSetGroupHider, BASE(ui::MPBehaviour<>), FIELDS(VisibleIn));

void WaypointSetGroupHider::ShowFor(const Track& track) {
    if (!VisibleIn) return;
    // An empty list still counts as a list and hides the group for every track.
    const bool listed =
        std::ranges::any_of(*VisibleIn, [&](const engine::Ref<Track>& entry) { return entry.Get() == &track; });
    GetObject().SetActive(listed);
}
