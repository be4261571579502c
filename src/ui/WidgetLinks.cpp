#include "ui/WidgetLinks.h"

#include "engine/canvas/Text.h"
#include "engine/graphics/components/Camera.h"

namespace ui::widgetlinks {

void SetText(engine::Text* text, std::string_view content) {
    if (text) text->SetText(content);
}

bool IsAnyPopupOpen() {
    return AnyPopupOpen && AnyPopupOpen();
}

void ApplyTutorial() {
    if (TutorialApply) TutorialApply();
}

void RequestFrameRateBoost() {
    if (FrameRateBoost) FrameRateBoost();
}

engine::Camera* GetMainCamera() {
    if (MainCamera)
        if (engine::Camera* camera = MainCamera()) return camera;
    return engine::Camera::Main();
}

const engine::Curve* GetBadgeCurve() {
    return BadgeYMovement ? BadgeYMovement() : nullptr;
}

bool ProfileExists() {
    return Profile.Exists && Profile.Exists();
}

std::string FilteredName(const std::string& name) {
    return FilterName ? FilterName(name) : name;
}

std::string LocalizedText(std::string_view keyName) {
    return Localized ? Localized(keyName) : std::string(keyName);
}

} // namespace ui::widgetlinks
