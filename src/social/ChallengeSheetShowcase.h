#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Object;
}

/// The solo and daily views' sheet scene: a player in the middle of a style ladder (two stages collected, the third
/// waiting for its reward) and of a won daily challenge with a full board, shown in the views the challenges tab
/// uses. With `ShowDaily` the daily tile, header and board; otherwise the solo tiles, header and stage rows. For
/// looking at the screens without the servers or a race.
class ChallengeSheetShowcase : public engine::Component {
public:
    bool ShowDaily = false;
    /// The list the views are placed in.
    engine::Ref<engine::Object> List;

    void OnFirstFrame() override;
};
