/*
 * Keeps a canvas drawn through a chosen camera by copying that camera's pose and lens settings
 * into the canvas every late frame. Set stores the camera and runs that copy at once; creation,
 * activation, SetAll and Bind all go through it. Creation can also hand one shared material to the
 * graphics below the object.
 */
#include "ui/widgets/AssignUICamera.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Graphic.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "ui/WidgetLinks.h"

namespace {

/// The layer "UI" of layers.yaml, which every canvas is on.
constexpr uint32_t UiLayer = 5;

} // namespace

COMPONENT(AssignUICamera, BASE(ui::MPBehaviour<>), FIELDS(AssignAlwaysPassMaterial, OPTIONAL(AlwaysPassMaterial)));

void AssignUICamera::OnCreate() {
    ui::MPBehaviour<>::OnCreate();
    Set(ui::widgetlinks::GetMainCamera());
    if (!AssignAlwaysPassMaterial) return;
    // The component's own material comes first and the renderer's is the fallback; with neither,
    // the graphics keep what they have. This runs once, so graphics added later are not covered.
    std::shared_ptr<engine::Material> material = AlwaysPassMaterial.Shared();
    if (!material)
        if (engine::RenderWorld* renderer = engine::RenderWorld::Current())
            material = renderer->GetGraphics().AlwaysPassDepthMaterial();
    if (!material) return;
    for (engine::Graphic* graphic : GetObject().GetComponentsInChildren<engine::Graphic>(true))
        graphic->SetMaterialObject(material);
}

void AssignUICamera::OnActivate() {
    // The main camera may have changed while the canvas was switched off, so it is asked for
    // again.
    Set(ui::widgetlinks::GetMainCamera());
}

void AssignUICamera::Set(engine::Camera* view) {
    camera = engine::Ref<engine::Camera>(view);
    // Adds bit 5, the value 32, and leaves the camera's other layers as they were.
    if (view) view->CullingMask |= 1u << UiLayer;
    // Copies right away, so the canvas need not wait for the next late frame to follow the new
    // camera.
    OnLateFrame();
}

void AssignUICamera::SetAll(engine::Camera* view) {
    ui::Multiton<AssignUICamera>::DoIfNotNull([view](AssignUICamera& binder) { binder.Set(view); });
}

void AssignUICamera::Bind(engine::Object& object, engine::Camera* view) {
    AssignUICamera* binder = object.GetComponent<AssignUICamera>();
    if (!binder) binder = object.AddComponent<AssignUICamera>();
    // Comes after the component is added, so that `view` replaces the main camera that its
    // creation picks.
    binder->Set(view);
}

void AssignUICamera::OnLateFrame() {
    // The canvas takes the camera's pose afresh each frame, as the camera moves.
    auto* canvas = GetComponent<engine::Canvas>();
    if (!canvas) return;
    engine::Camera* view = camera.Get();
    if (!view) return;
    engine::CameraView seen;
    seen.Position = view->GetObject().WorldPosition();
    seen.Rotation = view->GetObject().WorldRotation();
    seen.Orthographic = view->Orthographic;
    seen.FieldOfView = view->FieldOfView;
    seen.OrthographicSize = view->OrthographicSize;
    seen.Near = view->NearClip;
    seen.Far = view->FarClip;
    // Read every frame, so a resized screen reaches the canvas without a separate notice.
    seen.ScreenSize = engine::Input::Of(engine::World::Current()).ScreenSize();
    canvas->SetCamera(seen);
}
