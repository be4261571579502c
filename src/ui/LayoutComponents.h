#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"

#include <string>
#include <vector>

namespace engine {
class LayoutElement;
class RectTransform;
} // namespace engine

namespace ui {

/// Keeps a layout element's minimum height at another rectangle's height plus a margin: a panel that grows with a
/// text block beside it. Applied on the first frame and whenever it becomes active.
class UIBindSizeDeltaToLEMinHeight : public engine::Component {
public:
    engine::Ref<engine::RectTransform> source;
    engine::Ref<engine::LayoutElement> destination;
    /// Canvas units added to the source's height.
    float difference = 0.0f;

    void Apply();
    void OnFirstFrame() override { Apply(); }
    void OnActivate() override { Apply(); }
};

/// Lays its canvas out for the phone's screen size in points once the phone has reported it: until then the
/// canvas scaler's own reference resolution holds, and it asks again every frame.
class PointScreenSizeCanvasScaler : public engine::Component {
public:
    void OnFrame() override;
};

/// Relays numbered actions and named sounds for animation events and buttons set up in data.
class TransferAction : public engine::Component {
public:
    std::vector<engine::Event> action;

    /// Runs the action at that index; an index outside the list does nothing.
    void PeformAction(int index);
    /// Plays a named sound at full volume.
    void PlaySound(const std::string& name);
};

} // namespace ui
