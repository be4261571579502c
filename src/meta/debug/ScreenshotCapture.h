#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {
class Object;
} // namespace engine

/// A makers' screenshot: while `takeScreenShot` is set (the P key sets it with the developer switch), the screen
/// as drawn at the end of the frame goes to "Screenshot.png" beside the data folder, replacing an older one.
class ScreenshotCapture : public engine::Component {
public:
    bool takeScreenShot = false;

    void OnFrame() override;
    engine::Routine TakeScreenShot();

    /// Where the picture goes: the data folder's parent.
    static std::filesystem::path FilePath();
};

/// Shows or hides scene objects for one special mode of the replay viewer: only while a replay is recorded in that
/// mode are `OnlyInThisMode` shown and `NeverInThisMode` hidden.
class RRSpecialsMode : public engine::Component {
public:
    int32_t SpecialMode = 0;
    std::vector<engine::Ref<engine::Object>> OnlyInThisMode;
    std::vector<engine::Ref<engine::Object>> NeverInThisMode;

    void OnFirstFrame() override;
};
