#pragma once

#include "engine/scene/Ref.h"
#include "ui/MPBehaviour.h"
#include "ui/Multiton.h"

#include <optional>
#include <vector>

class Track;

/// A group of scenery that belongs to some courses of a zone only: generating a race track shows the group when the
/// track is one of `VisibleIn` and hides it otherwise. A group without a list is left as the scene has it.
class WaypointSetGroupHider : public ui::MPBehaviour<> {
public:
    ui::Multiton<WaypointSetGroupHider> Multiton{*this};

    std::optional<std::vector<engine::Ref<Track>>> VisibleIn; ///< The courses this group is shown on.

    /// Hidden groups must still be found when their course is generated.
    bool CreateWhileInactive() const override { return true; }

    /// Shows the group exactly when `track` is one of `VisibleIn`; without a list, nothing changes.
    void ShowFor(const Track& track);
};
