#include "ui/PointingHand.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/math/Rect.h"
#include "engine/scene/Object.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

namespace ui {

namespace {

/// In the order tried. From below first: right of the middle, where a centred label stays readable, then at the
/// right end past a long label, and the same on the left. Then from either side (a chest slot, labelled along its
/// top and its bottom; a tab on the bottom bar, where the hand lies along the bar over the next tab), and only then
/// from above: over a bar's tab that hand would stand on the page just above the bar and hide what it shows there.
constexpr std::array<HandPose, 8> Poses{{
    {{0.82f, 0.75f}, 0.0f, false},
    {{0.95f, 0.45f}, 0.0f, false},
    {{0.18f, 0.75f}, 0.0f, true},
    {{0.05f, 0.45f}, 0.0f, true},
    {{0.96f, 0.3f}, 90.0f, false},
    {{0.04f, 0.3f}, -90.0f, true},
    {{0.7f, 0.8f}, 180.0f, false},
    {{0.3f, 0.8f}, 180.0f, true},
}};

/// A text of fewer characters is a mark (a badge's "!"), which the hand may cover.
constexpr int LabelCharacters = 2;

engine::Rect Bounds(std::span<const glm::vec2> points) {
    glm::vec2 low(std::numeric_limits<float>::max());
    glm::vec2 high(std::numeric_limits<float>::lowest());
    for (const glm::vec2& point : points) {
        low = glm::min(low, point);
        high = glm::max(high, point);
    }
    return engine::Rect::FromMinMax(low, high);
}

engine::Rect Joined(const engine::Rect& a, const engine::Rect& b) {
    return engine::Rect::FromMinMax(glm::min(a.Min(), b.Min()), glm::max(a.Max(), b.Max()));
}

float SharedArea(const engine::Rect& a, const engine::Rect& b) {
    const glm::vec2 size = glm::min(a.Max(), b.Max()) - glm::max(a.Min(), b.Min());
    return size.x > 0 && size.y > 0 ? size.x * size.y : 0.0f;
}

float Area(const engine::Rect& rect) {
    return std::abs(rect.Width * rect.Height);
}

/// Where the hand reaches from its fingertip, in its own units before it is posed.
engine::Rect Reach(const engine::Object& model) {
    const auto* rect = model.GetComponent<engine::RectTransform>();
    if (!rect) return {};
    const glm::vec2 low = -rect->SizeDelta * rect->Pivot;
    const engine::Rect hand = engine::Rect::FromMinMax(low, low + rect->SizeDelta);
    engine::Rect reach = hand;
    for (const engine::Object* child : model.Children()) {
        const auto* part = child->GetComponent<engine::RectTransform>();
        if (!part || part->AnchorMin != glm::vec2(0.0f) || part->AnchorMax != glm::vec2(1.0f)) continue;
        reach = Joined(reach, engine::Rect::FromMinMax(hand.Min() + part->OffsetMin(), hand.Max() + part->OffsetMax()));
    }
    return reach;
}

/// `reach` posed with its fingertip at `tip`, in the same units.
engine::Rect Posed(const engine::Rect& reach, const HandPose& pose, glm::vec2 tip) {
    const float turn = glm::radians(pose.Turn);
    const float cosine = std::round(std::cos(turn));
    const float sine = std::round(std::sin(turn));
    std::array<glm::vec2, 4> corners{reach.Min(), reach.Max(), {reach.X, reach.YMax()}, {reach.XMax(), reach.Y}};
    for (glm::vec2& corner : corners) {
        if (pose.Mirrored) corner.x = -corner.x;
        corner = tip + glm::vec2(cosine * corner.x - sine * corner.y, sine * corner.x + cosine * corner.y);
    }
    return Bounds(corners);
}

/// Where a text is inked on the screen, and whether it belongs to the target.
struct Ink {
    engine::Rect area; ///< Screen pixels.
    bool own = false;
};

/// Below this share of its colour a text reads as gone: the title of a bar's tab while another tab is chosen.
constexpr float FaintAlpha = 0.05f;

/// Whether a player sees the text at all: no group above has faded it out and no clipper has culled it.
bool Shown(const engine::Text& text) {
    if (!text.Enabled() || text.CanvasCulled() || text.Mesh().Vertices.empty()) return false;
    return text.Color.a * engine::CanvasGroup::Of(text.GetObject()).Alpha >= FaintAlpha;
}

/// The ink of the labels of the target and of what stands beside it: the visible texts under the target's parent.
/// A hand over a popup's frame hides no label that belongs with its target.
std::vector<Ink> Labels(const engine::RectTransform& target) {
    std::vector<Ink> labels;
    const engine::Object* beside = target.GetObject().Parent();
    if (!beside) beside = &target.GetObject();
    for (const engine::Text* text : beside->GetComponentsInChildren<engine::Text>()) {
        if (!Shown(*text)) continue;
        if (text->Layout().VisibleCharacterCount < LabelCharacters) continue;
        const engine::Canvas* drawnOn = text->GetCanvas();
        if (!drawnOn) continue;
        const glm::mat4& toWorld = text->GetObject().LocalToWorld();
        std::vector<glm::vec2> points;
        for (const engine::UiVertex& vertex : text->Mesh().Vertices)
            points.push_back(drawnOn->WorldToScreen(glm::vec3(toWorld * glm::vec4(vertex.Position, 1.0f))));
        labels.push_back({Bounds(points), text->GetObject().IsChildOf(target.GetObject())});
    }
    return labels;
}

/// How badly a pose sits: hand off the screen first, then labels under it, the target's own counting double.
struct Fit {
    float offScreen = 0.0f; ///< Square pixels of the hand off the screen.
    float covered = 0.0f;   ///< Square pixels of ink under the hand, the target's own twice.

    bool operator<(const Fit& other) const {
        return offScreen != other.offScreen ? offScreen < other.offScreen : covered < other.covered;
    }
};

constexpr float OwnLabelWeight = 2.0f;

Fit Judge(const engine::RectTransform& target, const engine::Rect& hand, const std::vector<Ink>& labels) {
    Fit fit;
    engine::Canvas* canvas = target.GetCanvas();
    engine::Canvas* root = canvas ? canvas->RootCanvas() : nullptr;
    const auto* screen = root ? root->GetObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!screen) return fit;
    const glm::mat4& toWorld = target.GetObject().LocalToWorld();
    std::array<glm::vec2, 4> corners{hand.Min(), hand.Max(), {hand.X, hand.YMax()}, {hand.XMax(), hand.Y}};
    for (glm::vec2& corner : corners)
        corner = canvas->WorldToScreen(glm::vec3(toWorld * glm::vec4(corner, 0.0f, 1.0f)));
    const engine::Rect seen = Bounds(corners);
    fit.offScreen = Area(seen) - SharedArea(seen, screen->ScreenRect());
    // Rounding of a hand that fits exactly must not count against it.
    if (fit.offScreen < 1.0f) fit.offScreen = 0.0f;
    for (const Ink& label : labels)
        fit.covered += SharedArea(seen, label.area) * (label.own ? OwnLabelWeight : 1.0f);
    return fit;
}

} // namespace

HandPose PlaceHand(engine::Object& hand, const engine::Object& model, engine::RectTransform& target) {
    const engine::Rect area = target.GetRect();
    const engine::Rect reach = Reach(model);
    const std::vector<Ink> labels = Labels(target);
    HandPose best = Poses.front();
    Fit bestFit{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    for (const HandPose& pose : Poses) {
        const Fit fit = Judge(target, Posed(reach, pose, area.PointAt(pose.Spot)), labels);
        if (fit < bestFit) {
            best = pose;
            bestFit = fit;
        }
        if (fit.offScreen == 0 && fit.covered == 0) break;
    }
    if (auto* rect = hand.GetComponent<engine::RectTransform>()) {
        rect->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
        rect->SetAnchoredPosition(area.Size() * best.Spot);
    }
    hand.SetLocalRotation(glm::angleAxis(glm::radians(best.Turn), glm::vec3(0.0f, 0.0f, 1.0f)));
    hand.SetLocalScale({best.Mirrored ? -1.0f : 1.0f, 1.0f, 1.0f});
    return best;
}

} // namespace ui
