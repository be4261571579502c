#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace engine {
class Object;
}
class MapChallengeUI;

/// The map screen's sheet scene: the screen with a made-up match of the shipped layout in each of its phases (the
/// join view, players gathering, the running map with travelling pins, crates and an attack, a selected spot, the
/// garage with cards to claim, a win, a draw, a loss and an error), with long and non-Latin names. "Next" steps
/// through them. For looking at the screen without the servers or a race.
class MapSheetShowcase : public engine::Component {
public:
    /// The list the screen is placed in.
    engine::Ref<engine::Object> List;
    /// The phase shown first.
    int32_t Phase = 0;

    void OnFirstFrame() override;
    void Next();

private:
    engine::Ref<MapChallengeUI> screen;
    void Show();
};
