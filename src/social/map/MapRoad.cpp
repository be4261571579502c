/*
 * Computes a curved path between two spots, packs the road's state into the four channels of its
 * picture's colour, and builds the strip mesh along that path. LayOut fills the path, which both
 * GetOffset and the strip then read, so markers and drawing stay on the same curve. The setters
 * change their channels in currentColor and push the whole colour to the picture. Both ends must
 * be set before the layout runs, or the path falls back to the board's centre for a missing end.
 */
#include "social/map/MapRoad.h"

#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "model/MapChallengeSettings.h"
#include "social/map/MapNode.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

COMPONENT(MapRoad, FIELDS(Icon, OPTIONAL(Node1), OPTIONAL(Node2), Usable, Blocked, StartOffset, EndOffset,
                          OPTIONAL(Tester), Bend));
COMPONENT(MapRoadStrip, FIELDS(Width));

namespace {

constexpr float ProgressNone = -1;
// The green channel's code: plain 0.5, moved up for a travel towards the higher id, down for the other way.
constexpr float GreenPlain = 0.5f;
// The step around 0.5 tells the two states apart: 0.9 or 0.1 for a plain road, 0.7 or 0.3 for a
// highlighted one, the larger value meaning towards the higher id.
constexpr float GreenDirected = 0.4f;
constexpr float GreenHighlighted = 0.2f;

glm::vec2 AnchorOf(const MapNode* node) {
    if (!node) return glm::vec2(0.5f);
    const engine::RectTransform* rect = node->GetObject().GetComponent<engine::RectTransform>();
    return rect ? (rect->AnchorMin + rect->AnchorMax) * 0.5f : glm::vec2(0.5f);
}

} // namespace

// The picture's colour is read before SetBlocked, which writes all four channels back. Blue is
// saved here because highlighting can later replace it with 0. A road starts out blocked.
void MapRoad::OnCreate() {
    LayOut();
    if (Icon) currentColor = Icon->Color;
    repeatV = currentColor.b;
    SetBlocked();
}

void MapRoad::LayOut() {
    // The road's rectangle is the board's, so the ends sit at the spots' anchors.
    if (engine::RectTransform* rect = GetObject().GetComponent<engine::RectTransform>()) {
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetPivot({0, 1});
        rect->SetSizeDelta({0, 0});
        rect->SetAnchoredPosition({0, 0});
    }
    const glm::vec2 from = AnchorOf(Node1.Get());
    const glm::vec2 to = AnchorOf(Node2.Get());
    const glm::vec2 chord = to - from;
    const glm::vec2 right(chord.y, -chord.x);
    // This is a quadratic Bezier curve, whose middle moves half as far as its control point: a
    // Bend of 0.2 shifts the control by 0.2 of the chord and the curve by 0.1.
    const glm::vec2 control = (from + to) * 0.5f + right * Bend;
    for (int index = 0; index < PathPointCount; ++index) {
        // Dividing by the count less one makes the first and last points fall exactly on the two
        // ends.
        const float t = float(index) / float(PathPointCount - 1);
        const float u = 1 - t;
        path[size_t(index)] = u * u * from + 2 * u * t * control + t * t * to;
    }
    if (Icon) Icon->SetDirty();
}

void MapRoad::Apply() {
    if (Icon) Icon->SetColor(currentColor);
}

void MapRoad::SetNormal() {
    currentColor.r = Usable.r;
    Apply();
}

void MapRoad::SetBlocked() {
    currentColor.r = Blocked.r;
    Apply();
}

void MapRoad::SetProgress(float value, bool towardsHigher) {
    progress = value;
    direction = towardsHigher;
    // Maps progress into the visible part of the path: with offsets 0.1 and 0.9, progress 0.25
    // gives 0.3. The exact comparison works because callers pass -1 itself for none.
    currentColor.a = progress == ProgressNone ? 1.0f : StartOffset + (EndOffset - StartOffset) * progress;
    // Green depends on the direction just stored, so the highlight is worked out again with its
    // old values; that call also applies the colour.
    SetHighlighted(hightlighted, hlDirection);
}

void MapRoad::SetHighlighted(bool highlighted, bool towardsHigher) {
    hightlighted = highlighted;
    hlDirection = towardsHigher;
    // A highlighted road without travel progress is shown at full alpha.
    if (hightlighted && progress <= 0) currentColor.a = 1;
    const float step = hightlighted ? GreenHighlighted : GreenDirected;
    currentColor.g = direction ? GreenPlain + step : GreenPlain - step;
    currentColor.b = hightlighted && hlDirection ? 0.0f : repeatV;
    Apply();
}

int32_t MapRoad::GetRoadID(const MapChallengeSettings& settings) const {
    if (!Node1 || !Node2) return -1;
    const int32_t first = Node1->ID();
    const int32_t second = Node2->ID();
    for (size_t index = 0; index < settings.RoadDistances.size(); ++index) {
        const MapChallengeSettings::RoadDistance& road = settings.RoadDistances[index];
        if ((road.SourceID == first && road.DestinationID == second) ||
            (road.SourceID == second && road.DestinationID == first))
            return int32_t(index);
    }
    return -1;
}

bool MapRoad::IsConnecting(const MapNode* a, const MapNode* b) const {
    const MapNode* first = Node1.Get();
    const MapNode* second = Node2.Get();
    return (first == a && second == b) || (first == b && second == a);
}

glm::vec2 MapRoad::GetOffset(float t) const {
    const float u = (StartOffset + (EndOffset - StartOffset) * t) * float(PathPointCount);
    const float whole = std::floor(u);
    // The clamp covers the far end: with offsets 0 and 1, t = 1 gives u = 256, which becomes index
    // 255, the last point.
    const int index = std::clamp(int(whole), 0, PathPointCount - 1);
    const int next = std::min(index + 1, PathPointCount - 1);
    const glm::vec2 point = glm::mix(path[size_t(index)], path[size_t(next)], u - whole);
    glm::vec2 size(0.0f);
    if (const engine::RectTransform* rect = GetObject().GetComponent<engine::RectTransform>()) size = rect->Size();
    // The path's y goes up from the bottom, the result's goes down from the top: at height 400, y
    // 0.25 becomes -300.
    return {point.x * size.x, (point.y - 1) * size.y};
}

// ---- The strip ----

void MapRoadStrip::OnMeshRebuild(engine::VertexList& mesh) {
    const MapRoad* road = GetObject().GetComponent<MapRoad>();
    const engine::RectTransform* rect = GetObject().GetComponent<engine::RectTransform>();
    if (!road || !rect || mesh.Vertices.empty()) return;
    // The colour carries the road's state, so it is taken from the old mesh before clearing and
    // given to every new vertex.
    const glm::u8vec4 colour = mesh.Vertices.front().Color;
    const engine::Rect area = rect->GetRect();
    // Points are scaled to the rectangle before measuring, so the strip keeps its width on a board
    // that isn't square.
    auto local = [&](size_t index) { return area.Min() + road->path[index] * area.Size(); };

    mesh.Clear();
    float travelled = 0;
    float length = 0;
    // The full length is needed first, to turn the distance travelled into a 0 to 1 share below.
    for (size_t index = 1; index < road->path.size(); ++index)
        length += glm::length(local(index) - local(index - 1));
    for (size_t index = 0; index < road->path.size(); ++index) {
        const glm::vec2 here = local(index);
        const glm::vec2 before = local(index == 0 ? 0 : index - 1);
        const glm::vec2 after = local(std::min(index + 1, road->path.size() - 1));
        glm::vec2 tangent = after - before;
        // Coinciding points have no direction, and normalizing a zero vector would put invalid
        // numbers into the mesh.
        if (glm::length(tangent) < 1e-4f) tangent = {1, 0};
        tangent = glm::normalize(tangent);
        const glm::vec2 side = glm::vec2(-tangent.y, tangent.x) * (Width * 0.5f);
        if (index > 0) travelled += glm::length(here - before);
        const float along = length > 0 ? travelled / length : 0;
        // The first texture set repeats by distance, the second spans the road once: the end of a
        // 250 unit road has x 2.5 in Uv0 and 1 in Uv1.
        const float points = travelled / 100.0f;
        engine::UiVertex left;
        left.Position = glm::vec3(here + side, 0);
        left.Color = colour;
        left.Uv0 = {points, 0};
        left.Uv1 = {along, 0};
        engine::UiVertex right = left;
        right.Position = glm::vec3(here - side, 0);
        right.Uv0.y = 1;
        right.Uv1.y = 1;
        const uint32_t first = mesh.Add(left);
        mesh.Add(right);
        if (index > 0) {
            // Joins this pair of vertices to the previous one: at index 1, first is 2, giving
            // triangles 0, 1, 3 and 0, 3, 2. The first point has no pair behind it.
            mesh.AddTriangle(first - 2, first - 1, first + 1);
            mesh.AddTriangle(first - 2, first + 1, first);
        }
    }
}
