/*
 * Switches a highlight on a graphic by giving it a private copy of its material with a shader
 * keyword turned on. `Apply` runs when the component is enabled, disabled or activated: it
 * remembers the graphic's own material, passes the state to registered children, then installs the
 * copy or puts the original back. Mesh rebuilds write highlight coordinates into `Uv1`, measured
 * against the parent if there is one.
 */
#include "ui/effects/UIHighlightable.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/assets/Assets.h"
#include "engine/canvas/RectTransform.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/reflect/Reflect.h"

#include <algorithm>

COMPONENT(UIHighlightable, FIELDS(Type, OPTIONAL(ParentHightlight), ReplacementColorEnabled, ReplacementColor));

namespace {

constexpr const char* ActionKeyword = "ACTIONHL";
constexpr const char* CurrencyKeyword = "CURRENCYHL";
constexpr const char* PulseKeyword = "ALPHAPULSING";

float LongerSide(const engine::RectTransform& rect) {
    const glm::vec2 size = rect.Size();
    return std::max(size.x, size.y);
}

} // namespace

engine::Graphic* UIHighlightable::TargetGraphic() const {
    return GetComponent<engine::Graphic>();
}

// Looks for a material object first, then for one by name, with the renderer's default when the
// name is empty. Null means there is nothing to copy, and `Apply` then leaves the graphic's
// material alone.
std::shared_ptr<engine::Material> UIHighlightable::CurrentMaterial() const {
    const engine::Graphic* graphic = TargetGraphic();
    if (!graphic) return nullptr;
    if (graphic->MaterialObject()) return graphic->MaterialObject();
    engine::RenderWorld* renderer = engine::RenderWorld::Current();
    if (!renderer) return nullptr;
    if (graphic->Material.empty()) return renderer->GetGraphics().DefaultUiMaterial();
    auto* assets = engine::World::Current().Get<engine::Assets>();
    return assets ? assets->Load<engine::Material>(graphic->Material) : nullptr;
}

void UIHighlightable::OnCreate() {
    if (UIHighlightable* parent = ParentHightlight.Get()) parent->RegisterChild(*this);
}

// Registers a child once, however often it is called. The parent's present state is not passed on
// here; the child follows from the parent's next `Apply` or deactivation.
void UIHighlightable::RegisterChild(UIHighlightable& child) {
    const engine::Ref<UIHighlightable> entry(&child);
    if (std::find(children.begin(), children.end(), entry) == children.end()) children.push_back(entry);
}

void UIHighlightable::SetEnabled(bool enabled) {
    engine::Component::SetEnabled(enabled);
    Apply();
}

void UIHighlightable::OnActivate() {
    Apply();
}

void UIHighlightable::Apply() {
    engine::Graphic* graphic = TargetGraphic();
    if (graphic) graphic->SetDirty();
    // Only a highlight being switched on needs its tint, so one going off at the game's end reads no settings.
    if (Enabled())
        HighLightColor = ReplacementColorEnabled ? ReplacementColor : engine::ToVec4(Game::settings().CurrencyHLColor);
    if (!graphic) return;
    // Taken once, before the first copy is installed; a later read could pick up the highlighted
    // copy as the original.
    if (!origMaterialTaken) {
        // Null: the graphic draws by its material's name, as it did before any highlight.
        origMaterial = graphic->MaterialObject();
        origMaterialTaken = true;
    }
    const bool enabled = Enabled();
    // Each child's `SetEnabled` runs its own `Apply`, so the state travels down the whole tree.
    // The loop walks a copy of the list, which stays valid if a child registers meanwhile.
    for (const engine::Ref<UIHighlightable>& child : std::vector(children))
        if (UIHighlightable* alive = child.Get()) alive->SetEnabled(enabled);

    if (!enabled) {
        graphic->SetMaterialObject(origMaterial);
        if (origMaterial) {
            origMaterial->DisableKeyword(ActionKeyword);
            origMaterial->DisableKeyword(CurrencyKeyword);
            origMaterial->DisableKeyword(PulseKeyword);
        }
        return;
    }
    const std::shared_ptr<engine::Material> current = CurrentMaterial();
    if (!current) return;
    // The pair holds the source and its copy. After a first run the graphic already draws with the
    // copy, so without the second test each `Apply` would copy the copy again.
    if (current != materialInstance.first && current != materialInstance.second)
        materialInstance = {current, current->Copy()};
    const std::shared_ptr<engine::Material>& copy = materialInstance.second;
    // Keywords go on the copy, because on the source they would also show on other graphics that
    // share it.
    graphic->SetMaterialObject(copy);
    switch (Type) {
    case HightlightType::ACTION:
        copy->EnableKeyword(ActionKeyword);
        break;
    case HightlightType::CURRENCYVERTICAL:
    case HightlightType::CURRENCYHORIZONTAL:
        copy->EnableKeyword(CurrencyKeyword);
        copy->SetVector("_HLTint", HighLightColor);
        break;
    case HightlightType::ALPHAPULSING:
        copy->EnableKeyword(PulseKeyword);
        break;
    }
}

// Leaves this component's own enabled flag alone, so `OnActivate` can bring the highlight back and
// switch the children on again.
void UIHighlightable::OnDeactivate() {
    if (engine::Graphic* graphic = TargetGraphic()) {
        graphic->SetDirty();
        graphic->SetMaterialObject(origMaterial);
    }
    for (const engine::Ref<UIHighlightable>& child : std::vector(children))
        if (UIHighlightable* alive = child.Get()) alive->SetEnabled(false);
}

void UIHighlightable::OnRemoved() {
    OnDeactivate();
}

void UIHighlightable::OnMeshRebuild(engine::VertexList& mesh) {
    if (!Enabled()) return;
    const UIHighlightable* parent = ParentHightlight.Get();
    const engine::RectTransform* reference =
        parent ? parent->GetComponent<engine::RectTransform>() : GetComponent<engine::RectTransform>();
    if (!reference) return;
    const float side = LongerSide(*reference);
    // A rectangle without size would divide by zero below; `Uv1` then stays as it was.
    if (side <= 0) return;
    glm::vec2 offset(0.0f);
    // Where this graphic sits in the parent's space, so both sweeps run through one shared space.
    if (parent) offset = glm::vec2(parent->GetObject().InverseTransformPoint(GetObject().WorldPosition()));
    for (engine::UiVertex& vertex : mesh.Vertices) {
        // Dividing both axes by the longer side keeps their proportions. In a parent 200 by 50, a
        // child placed 60 to the right has its vertex at x 40 mapped to (40 + 60) / 200 = 0.5.
        const glm::vec2 shared = (glm::vec2(vertex.Position) + offset) / side;
        // Swapping the axes turns the same coordinates by a quarter for the vertical type.
        vertex.Uv1 = Type == HightlightType::CURRENCYVERTICAL ? glm::vec2(shared.y, shared.x) : shared;
    }
}
