#pragma once

#include "engine/scene/Ref.h"
#include "model/Chest.h"
#include "ui/MPBehaviour.h"

namespace engine {
class Image;
class Object;
class Text;
} // namespace engine

/// A chest in the main page's row of slots: mostly its chest, with its name and what it waits for: a tap to start
/// unlocking, the time left while it unlocks, or "Open" once it is unlocked.
class ChestItem : public ui::MPBehaviour<Chest> {
public:
    engine::Ref<engine::Image> Picture;
    engine::Ref<engine::Text> Title;
    engine::Ref<engine::Text> Status;
    /// Shown while the chest unlocks. Optional.
    engine::Ref<engine::Object> Timer;
    /// Shown once it can be opened. Optional.
    engine::Ref<engine::Object> Ready;

    void Assign(Data conf) override;
    using ui::MPBehaviour<Chest>::Assign;
    /// Counts the unlocking time down.
    void OnFrame() override;
    /// The slot's tap: the chest's popup.
    void OnClick();

private:
    void ShowStatus();
    float sinceRefresh = 0;
};
