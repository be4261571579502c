#pragma once

#include "engine/scene/Ref.h"
#include "race/replay/CarRecordSave.h"
#include "ui/MPBehaviour.h"

namespace engine {
class Image;
class Text;
} // namespace engine

/// One recorded run in the replay viewer: the car, its side and race time; a glow while it is selected. A tap on a
/// selected tile cycles the run's skin.
class RaceRecordingItem : public ui::MPBehaviour<CarRecordSave> {
public:
    engine::Ref<engine::Image> Car;
    engine::Ref<engine::Text> Text;
    engine::Ref<engine::Image> Glow;
    bool Selected = false;

    void Assign(std::shared_ptr<CarRecordSave> run) override;
    void OnClick();
    /// Redraws the tile for the run it holds.
    void Redraw();
};
