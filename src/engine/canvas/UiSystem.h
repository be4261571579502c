#pragma once

#include "engine/canvas/Canvas.h"
#include "engine/canvas/UiBatch.h"
#include "engine/scene/Ref.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

class EventSystem;
class Graphic;
class RectTransform;
class World;

/// One graphic as a canvas walk meets it, in drawing order, with what it inherits from above.
struct UiDrawEntry {
    enum class Kind { Graphic, MaskBegin, MaskEnd };
    Kind What = Kind::Graphic;
    Graphic* Item = nullptr;
    Canvas* Root = nullptr;
    int SortOrder = 0;
    std::optional<Rect> Clip; ///< Intersection of the rectangle masks above, in the root canvas's plane.
    int StencilRef = 0;
    bool ShowMaskGraphic = true;
    /// Rectangles (rectangle masks and masks) that a hit must also fall inside. A view into the walk's own list,
    /// good only while the entry is visited.
    std::span<const RectTransform* const> HitLimits;
};

/// Runs the UI for the world: places root canvases, lays out and rebuilds dirty graphics once a frame after the late
/// frame hooks, builds the sorted batches, hands them to the renderer, and runs the current event system in the
/// input phase. Made on first use by a canvas or an event system.
class UiSystem {
public:
    explicit UiSystem(World& world);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    static UiSystem& Of(World& world);

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    /// Root canvases that are shown, in drawing order (sort order, then the order they came).
    std::vector<Canvas*> ShownRoots() const;

    void SetEventSystem(EventSystem* system);
    EventSystem* CurrentEventSystem() const;

    /// Places, lays out and rebuilds now (the UI pass does it every frame); for a jump that needs current layout.
    void Update();
    /// Every graphic of a root canvas in drawing order, with masks' begin and end marks.
    static void Walk(Canvas& root, const std::function<void(const UiDrawEntry&)>& visit);
    /// The batches of the last update, sorted for drawing.
    const std::vector<UiBatch>& Batches() const { return batches; }
    /// The pictures that graphics hidden by a canvas covering the screen named in the last update (the loading
    /// screen's): the renderer makes them meanwhile, so that they show at once when the cover goes.
    const std::vector<std::string>& CoveredTextures() const { return coveredTextures; }
    /// Joins entries in order into batches.
    static std::vector<UiBatch> BuildBatches(const std::vector<UiDrawEntry>& entries);

    void SetSink(UiBatchSink* sink) { this->sink = sink; }

private:
    void Draw();

    World& world;
    std::vector<Ref<Canvas>> canvases;
    Ref<Component> eventSystem;
    std::vector<UiBatch> batches;
    std::vector<std::string> coveredTextures;
    UiBatchSink* sink = nullptr;
    std::vector<int> systemIds;
};

} // namespace engine
