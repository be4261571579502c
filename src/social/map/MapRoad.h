#pragma once

#include "engine/canvas/Graphic.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>

namespace engine {
class Image;
}
class MapChallengeSettings;
class MapNode;

/// One road of the map board between two spot views. Its picture's colour carries no colour: its four channels are
/// the parameters of the road material (`materials/ui/MapRoad`): red open or blocked, green the travel direction and
/// the proposed-route highlight, blue the dash scroll, alpha the point reached by the own travel (1 for none).
///
/// The road is drawn along `path` by its `MapRoadStrip`; markers of travelling players are placed on the same path.
class MapRoad : public engine::Component {
public:
    static constexpr int PathPointCount = 256;

    engine::Ref<engine::Image> Icon;
    /// The end with the lower spot id: `path` starts there. Both ends are set once the board has made its spots.
    engine::Ref<MapNode> Node1;
    engine::Ref<MapNode> Node2;
    glm::vec4 Usable{1.0f};            ///< Only red is used: the material's value of an open road.
    glm::vec4 Blocked{0.0f};           ///< Only red is used: that of a blocked road.
    float StartOffset = 0;             ///< Position 0 of the road on the drawn path (0 to 1).
    float EndOffset = 1;               ///< Position 1 of the road on the drawn path.
    engine::Ref<engine::Image> Tester; ///< Optional; a layout aid, never written.
    /// Sideways bow of the drawn path in the middle, as a fraction of the distance between the two spots; positive
    /// bows to the right looking from `Node1`. The path is generated from it when the view is created.
    float Bend = 0;

    glm::vec4 currentColor{1.0f};
    float progress = -1;       ///< Own-travel progress shown on the road; -1 for none.
    bool hightlighted = false; ///< Part of a proposed route. The stored spelling is kept for old layouts.
    bool hlDirection = false;  ///< The proposed route crosses the road in the travel's direction.
    bool direction = true;     ///< The travel on the road goes from the lower spot id to the higher.
    float repeatV = 0.5f;      ///< Dash scroll; taken from the picture's blue channel at creation.
    /// The drawn path in the road's rectangle, from `Node1` to `Node2`: x 0 to 1 across the width, y 0 to 1 up the
    /// height.
    std::array<glm::vec2, PathPointCount> path{};

    void OnCreate() override;

    void SetNormal();
    void SetBlocked();
    /// Shows the own travel's progress (0 to 1; -1 for none) going from the lower spot id to the higher when
    /// `towardsHigher`.
    void SetProgress(float value, bool towardsHigher);
    void SetHighlighted(bool highlighted, bool towardsHigher);
    /// Index of the first road of the layout joining the two ends either way; -1 when none does.
    int32_t GetRoadID(const MapChallengeSettings& settings) const;
    bool IsConnecting(const MapNode* a, const MapNode* b) const;
    /// The point at position t (0 to 1) along the road, in the road's rectangle measured from its top left.
    glm::vec2 GetOffset(float t) const;

    /// Places the road's rectangle around its two spots and fills `path` with a gentle curve between them.
    void LayOut();

private:
    void Apply();
};

/// Draws the road picture as a strip along its road's path: texture x runs along the road, y across it, so the road
/// material can draw lanes, dashes and the travelled part.
class MapRoadStrip : public engine::Component, public engine::MeshEffect {
public:
    float Width = 26; ///< Reference points across the strip.

    void OnMeshRebuild(engine::VertexList& mesh) override;
};
