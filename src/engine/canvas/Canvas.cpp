/*
 * Places root canvases on the screen or in front of a camera, maps points between screen and
 * canvas, and works out scaling and group effects. Mode and camera are read from the root, so
 * nested canvases share them. Place runs each frame: the scaler sets the factor first, then the
 * root rect is sized and posed from it. Activation registers a canvas with the UiSystem, and a
 * switch of the canvas alone is passed on to the components below.
 */
#include "engine/canvas/Canvas.h"

#include "engine/canvas/RectTransform.h"
#include "engine/canvas/UiSystem.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"

#include <cmath>

namespace engine {

COMPONENT(Canvas, FIELDS(Mode, SortOrder, OverrideSorting, PlaneDistance, PixelPerfect, CoversScreen), ORDER(-110));
COMPONENT(CanvasScaler, FIELDS(Mode, ScreenMatch, ReferenceResolution, MatchWidthOrHeight, ConstantScale));
COMPONENT(CanvasGroup, FIELDS(Alpha, Interactable, BlocksRaycasts, IgnoreParentGroups));

CanvasMode Canvas::GetMode() const {
    return RootCanvas()->Mode;
}

bool Canvas::IsRoot() const {
    return ParentCanvas() == nullptr;
}

Canvas* Canvas::ParentCanvas() const {
    // The search starts at the parent object, so a canvas does not find itself.
    Object* parent = GetObject().Parent();
    return parent ? parent->GetComponentInParent<Canvas>() : nullptr;
}

Canvas* Canvas::RootCanvas() {
    // The cast picks the const overload; without it this method would call itself forever.
    return static_cast<const Canvas*>(this)->RootCanvas();
}

Canvas* Canvas::RootCanvas() const {
    const Canvas* root = this;
    while (Canvas* above = root->ParentCanvas())
        root = above;
    return const_cast<Canvas*>(root);
}

bool Canvas::IsShown() const {
    if (!GetObject().ActiveInHierarchy()) return false;
    for (const Canvas* canvas = this; canvas; canvas = canvas->ParentCanvas())
        if (!canvas->Enabled()) return false;
    return true;
}

void Canvas::SetScaleFactor(float factor) {
    // Place divides the screen size by this factor, so zero and negative values fall back to 1.
    scaleFactor = factor > 0 ? factor : 1.0f;
}

void Canvas::SetCamera(std::optional<CameraView> view) {
    RootCanvas()->camera = view;
}

glm::vec2 Canvas::WorldToScreen(const glm::vec3& world) const {
    const Canvas* root = RootCanvas();
    if (root->Mode == CanvasMode::Overlay || !root->camera) return glm::vec2(world);
    std::optional<glm::vec3> screen = root->camera->WorldToScreen(world);
    return screen ? glm::vec2(*screen) : glm::vec2(-1e9f);
}

std::optional<glm::vec3> Canvas::ScreenToPlane(glm::vec2 screen, const Object& object) const {
    const Canvas* root = RootCanvas();
    Ray ray;
    if (root->Mode == CanvasMode::Overlay || !root->camera) {
        // Overlay: the screen looks straight along +z at the canvas.
        constexpr float Behind = -100000.0f;
        ray = {glm::vec3(screen, Behind), glm::vec3(0.0f, 0.0f, 1.0f)};
    } else {
        ray = root->camera->ScreenToRay(screen);
    }
    // The plane is the object's own, not the canvas's, so a tilted object is hit where it is seen.
    glm::vec3 normal = object.TransformDirection({0.0f, 0.0f, 1.0f});
    std::optional<glm::vec3> hit = IntersectPlane(ray, object.WorldPosition(), normal);
    if (!hit) hit = IntersectPlane(ray, object.WorldPosition(), -normal);
    return hit;
}

void Canvas::Place() {
    // World canvases keep their own transform, and nested ones are not placed against the screen.
    if (!IsRoot() || Mode == CanvasMode::World) return;
    glm::vec2 screen = Input::Of(World::Current()).ScreenSize();
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->Enabled())
        SetScaleFactor(scaler->ScaleFor(screen));
    auto* rect = GetComponent<RectTransform>();
    if (!rect) rect = GetObject().AddComponent<RectTransform>();
    Object& object = GetObject();
    rect->AnchorMin = rect->AnchorMax = glm::vec2(0.0f);
    rect->Pivot = glm::vec2(0.5f);
    // The size is in canvas units: a 1500 x 2668 screen at factor 2 gives 750 x 1334. The factor
    // must therefore be settled before this line.
    rect->SizeDelta = screen / scaleFactor;
    if (Mode == CanvasMode::Camera && camera) {
        // World units per pixel at the plane, times pixels per canvas unit. With a 60 degree lens,
        // distance 100, 960 pixels of height and factor 2: 115.47 / 960 * 2 is about 0.24 world
        // units per canvas unit.
        float unit = camera->ViewHeightAt(PlaneDistance) / screen.y * scaleFactor;
        glm::vec3 forward = camera->Rotation * glm::vec3(0.0f, 0.0f, 1.0f);
        object.SetWorldPosition(camera->Position + forward * PlaneDistance);
        object.SetWorldRotation(camera->Rotation);
        object.SetLocalScale(glm::vec3(unit));
    } else {
        // Only on change: a pose change dirties every transform below, and this runs every frame.
        glm::vec3 centre(screen * 0.5f, 0.0f);
        glm::quat upright(1.0f, 0.0f, 0.0f, 0.0f);
        if (object.LocalPosition() != centre) object.SetLocalPosition(centre);
        if (object.LocalRotation() != upright) object.SetLocalRotation(upright);
        if (object.LocalScale() != glm::vec3(scaleFactor)) object.SetLocalScale(glm::vec3(scaleFactor));
    }
    rect->Apply();
}

void Canvas::OnActivate() {
    UiSystem::Of(World::Current()).Register(*this);
    NotifyCanvasChanged();
}

void Canvas::OnDeactivate() {
    if (UiSystem* system = World::Current().Get<UiSystem>()) system->Unregister(*this);
    NotifyCanvasChanged();
}

void Canvas::NotifyCanvasChanged() {
    // Only a switch of this canvas alone is news to the objects below: when the whole object comes or goes, its
    // children are activated after this hook (and deactivated with it), and they meet the canvas then.
    if (!GetObject().ActiveInHierarchy()) return;
    for (Object* child : GetObject().Children()) {
        // A hook may destroy components further down the list, so they are held as Refs and each
        // is checked again just before its call.
        std::vector<Ref<Component>> below;
        for (Component* component : child->GetComponentsInChildren<Component>(false))
            below.emplace_back(component);
        for (const Ref<Component>& ref : below)
            if (Component* component = ref.Get(); component && component->IsActiveAndEnabled())
                World::Guard(*component, "OnCanvasChanged", [component] { component->OnCanvasChanged(); });
    }
}

float CanvasScaler::ScaleFor(glm::vec2 screen) const {
    if (Mode == ScaleMode::ConstantPixelSize) return ConstantScale;
    // Sizes of zero or less have no usable logarithm.
    if (ReferenceResolution.x <= 0 || ReferenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    float byWidth = std::log2(screen.x / ReferenceResolution.x);
    float byHeight = std::log2(screen.y / ReferenceResolution.y);
    if (ScreenMatch == ScreenMatchMode::Expand) return std::exp2(std::min(byWidth, byHeight));
    float match = std::clamp(MatchWidthOrHeight, 0.0f, 1.0f);
    // For a 750 x 1334 reference and a 1500 x 1334 screen the logs are 1 and 0; a match of 0.5
    // gives 2^0.5, about 1.41, while Expand takes the smaller and gives 1.
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

CanvasGroup::Effect CanvasGroup::Of(const Object& object) {
    Effect effect;
    for (const Object* at = &object; at; at = at->Parent()) {
        // Most objects hold no group, and the first lookup is remembered.
        if (!at->GetComponent<CanvasGroup>()) continue;
        bool stop = false;
        at->ForEachComponent<CanvasGroup>([&](const CanvasGroup& group) {
            // A disabled group neither contributes nor stops the climb.
            if (!group.Enabled()) return;
            effect.Alpha *= std::clamp(group.Alpha, 0.0f, 1.0f);
            effect.Interactable = effect.Interactable && group.Interactable;
            effect.BlocksRaycasts = effect.BlocksRaycasts && group.BlocksRaycasts;
            stop = stop || group.IgnoreParentGroups;
        });
        // Checked after all groups on this object are counted, so a group that ignores its parents
        // still combines with its siblings. Alphas of 0.5 on an object and 0.5 on its parent give
        // 0.25, or 0.5 if the lower group stops here.
        if (stop) break;
    }
    return effect;
}

} // namespace engine
