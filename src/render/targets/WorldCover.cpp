/*
 * Registers a test with the renderer under the name of the 3D world's picture and takes it back
 * when the component is removed. ShowsWhole works from the present state at each call and
 * remembers nothing, so a fade or a move counts at the next question.
 */
#include "render/targets/WorldCover.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "render/targets/MainRenderTexture.h"

COMPONENT(WorldCover);

namespace {

/// Colour and fade at least this close to 1 let nothing through in 8-bit colour.
constexpr float OpaqueAlpha = 1.0f - 0.5f / 255.0f;
/// Pixels an edge may fall short of the screen's by rounding: no pixel centre lies there.
constexpr float EdgeSlack = 0.5f;

} // namespace

// Each doubtful case answers false. That costs only the drawing of a hidden world, while a wrong
// true would leave the world undrawn where it can be seen.
bool WorldCover::ShowsWhole() const {
    const engine::Object& object = GetObject();
    if (!object.ActiveInHierarchy() || !Enabled()) return false;
    const engine::Image* image = GetComponent<engine::Image>();
    if (!image || !image->IsActiveAndEnabled() || !image->Sprite || image->CanvasCulled()) return false;
    // Only a picture stretched over its whole rectangle fills it.
    const bool whole =
        image->Type == engine::ImageType::Simple || (image->Type == engine::ImageType::Sliced && image->FillCenter);
    // Keeping the picture's proportions could leave strips of the rectangle uncovered.
    if (!whole || image->PreserveAspect) return false;
    const engine::Canvas* canvas = image->GetCanvas();
    if (!canvas || !canvas->IsActiveAndEnabled()) return false;
    // The two alphas multiply, so both must be close to 1: 0.999 each gives 0.998001, just below
    // the limit of about 0.99804.
    if (image->Color.a * engine::CanvasGroup::Of(object).Alpha < OpaqueAlpha) return false;
    const engine::RectTransform* rect = image->GetRectTransform();
    const engine::RenderWorld* renderer = engine::RenderWorld::Current();
    if (!rect || !renderer) return false;
    const engine::Rect covered = rect->ScreenRect();
    const engine::Vec2i screen = renderer->ScreenSize();
    // On a screen 1080 wide, a right edge at 1079.5 passes and one at 1079.4 doesn't.
    return covered.X <= EdgeSlack && covered.Y <= EdgeSlack && covered.XMax() >= float(screen.x) - EdgeSlack &&
           covered.YMax() >= float(screen.y) - EdgeSlack;
}

void WorldCover::OnCreate() {
    if (engine::RenderWorld* renderer = engine::RenderWorld::Current())
        coverId = renderer->AddCover(MainRenderTexture::InterfaceName, [self = engine::Ref<WorldCover>(this)] {
            const WorldCover* cover = self.Get();
            return cover && cover->ShowsWhole();
        });
}

void WorldCover::OnRemoved() {
    // An id of 0 means that no cover is registered; resetting it below makes a second removal
    // harmless.
    if (engine::RenderWorld* renderer = engine::RenderWorld::Current(); renderer && coverId != 0)
        renderer->RemoveCover(coverId);
    coverId = 0;
}
