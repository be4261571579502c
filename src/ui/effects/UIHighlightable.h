#pragma once

#include "engine/canvas/Graphic.h"

#include <boost/describe/enum.hpp>

#include <memory>
#include <utility>
#include <vector>

namespace engine {
class Material;
}

/// Switches a highlight on a graphic on and off: the graphic draws with its own copy of its material with one of
/// the game's UI shader highlights, and its vertices get second texture coordinates in a space shared with a parent
/// highlight, so that the shine lines up across a button and the graphics registered below it. Screens switch it
/// with `SetEnabled` (action buttons, currency displays, offer items, card bars).
class UIHighlightable : public engine::Component, public engine::MeshEffect {
public:
    /// The shader's highlight modes: a white sweep, a tinted sweep across or along, a breathing alpha.
    enum class HightlightType { ACTION, CURRENCYVERTICAL, CURRENCYHORIZONTAL, ALPHAPULSING };
    BOOST_DESCRIBE_NESTED_ENUM(HightlightType, ACTION, CURRENCYVERTICAL, CURRENCYHORIZONTAL, ALPHAPULSING)

    HightlightType Type = HightlightType::ACTION;
    /// The highlight whose space this one shares. Optional.
    engine::Ref<UIHighlightable> ParentHightlight;
    /// Tint with `ReplacementColor` instead of the settings' currency highlight colour.
    bool ReplacementColorEnabled = false;
    glm::vec4 ReplacementColor{1.0f};
    /// The tint in force.
    glm::vec4 HighLightColor{1.0f};

    /// Switches the highlight, and with it those registered below it.
    void SetEnabled(bool enabled);
    void RegisterChild(UIHighlightable& child);
    const std::vector<engine::Ref<UIHighlightable>>& Children() const { return children; }

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnRemoved() override;
    void OnMeshRebuild(engine::VertexList& mesh) override;

private:
    engine::Graphic* TargetGraphic() const;
    /// The material the graphic draws with now: its own object, else the named or default interface material.
    std::shared_ptr<engine::Material> CurrentMaterial() const;
    void Apply();

    std::pair<std::shared_ptr<engine::Material>, std::shared_ptr<engine::Material>> materialInstance;
    std::vector<engine::UiVertex> vLst;
    std::vector<engine::Ref<UIHighlightable>> children;
    std::shared_ptr<engine::Material> origMaterial;
    bool origMaterialTaken = false;
};
