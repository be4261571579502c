#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class RawImage;
} // namespace engine

/// Shows the 3D world's picture (MainRenderTexture) in a full-screen interface image once the picture exists.
class AssignRenderTexture : public engine::Component {
public:
    engine::Ref<engine::RawImage> image;

    void OnFirstFrame() override;

private:
    engine::Routine ShowWhenReady();
};
