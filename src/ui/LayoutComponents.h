#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"

#include <cstdint>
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

/// Resizes `frame` so that `list`, which stretches with it, is `listHeight` tall, but never makes the frame taller
/// than `tallest`. A change under half a unit is left alone, so that a fitted frame is not laid out again each frame.
void FitFrameToList(engine::RectTransform& frame, const engine::RectTransform& list, float listHeight, float tallest);

/// Keeps a popup's frame only as tall as the list in it needs: `List` stretches with the frame, which grows or
/// shrinks until the list is as tall as `Content` would like to be, up to the frame's height as made (a longer list
/// scrolls inside that). A few items end the frame under them instead of leaving an empty band, also when items
/// leave or join the list while the popup shows. Hidden, and for `SettleFrames` frames once shown, the frame stays
/// centred where it was made; from then on its top edge stays put, so that a row leaving the list (a part put into
/// a slot) does not move the rest from under the finger, and it never reaches below its made bottom.
class FrameFitsList : public engine::Component {
public:
    engine::Ref<engine::RectTransform> List;
    /// The list's contents, laid out by a layout group, whose preferred height the list takes.
    engine::Ref<engine::RectTransform> Content;
    int32_t SettleFrames = 15;

    void OnLateFrame() override;
    void OnActivate() override { framesShown = 0; }

private:
    /// The frame's height and place as made, read at the first fit.
    float tallest = 0.0f;
    float madeY = 0.0f;
    /// Frames the canvas has shown in a row, up to `SettleFrames`.
    int32_t framesShown = 0;
};

/// Scales its object up where the parent is wider than the design, up to `MaxScale`: on a 3:4 tablet the middle of
/// a screen made for the phone's width grows into the spare width instead of standing small between empty sides.
class ScaleWithWidth : public engine::Component {
public:
    float DesignWidth = 750.0f; ///< Canvas units of parent width at which the scale is 1; narrower keeps 1.
    float MaxScale = 1.0f;

    void OnLateFrame() override;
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
