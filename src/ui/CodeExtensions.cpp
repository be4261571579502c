#include "ui/CodeExtensions.h"

#include "core/Game.h"
#include "engine/base/Log.h"
#include "engine/canvas/CameraView.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/text/ArabicShaping.h"
#include "engine/text/TextSystem.h"
#include "ui/Localization.h"

#include <cmath>

namespace {

/// The size of the screen box a view must touch to count as visible; its depth spans half of it each way.
constexpr float VisibleDepth = 10000.0f;
/// Preferred sizes are measured in a box this large, so that nothing wraps.
constexpr float UnboundedBox = 10000.0f;

bool InArabic() {
    return Game::localization && Game::localization->Language() == schema::Localization::Arabic;
}

} // namespace

void CodeExtensions::SetText(engine::Text* text, std::string_view str, TextAuthor author) {
    if (!text) {
        engine::Log::Error("texts", "Setting null text");
        return;
    }
    if (author == TextAuthor::Player) text->Markup = false;
    // Every text goes to the layout in reading order, Arabic too: the layout joins its letters, breaks its lines
    // where words end, orders each line right to left and reads the lines downwards.
    text->VisualOrder = false;
    text->LineSpacing = std::fabs(text->LineSpacing);
    const bool arabic = InArabic();
    const std::string shown =
        arabic ? engine::ArabicShaping::ForLayout(str, {.showTashkeel = false, .useHinduNumbers = false})
               : std::string(str);
    // Best fit in Arabic goes without the minimum that keeps one-line texts whole, as it always has. Nor does a
    // text that never wraps take it: the minimum counts the lines it would wrap into, and would stop it shrinking
    // to the one line it keeps, which then runs out of its box.
    // The minimum is worked out afresh for each text from the label's own, so that neither an earlier text nor
    // an earlier language leaves its raised minimum behind.
    if (text->DesignedBestFitMinSize) {
        text->BestFitMinSize = *text->DesignedBestFitMinSize;
        text->DesignedBestFitMinSize.reset();
    }
    const bool wraps = text->OverflowHorizontal == engine::HorizontalOverflow::Wrap;
    if (!arabic && wraps && text->BestFit && Game::localization && Game::localization->BestFix()) {
        const float designed = text->BestFitMinSize;
        FixBestFitMinimum(*text, shown);
        if (text->BestFitMinSize != designed) text->DesignedBestFitMinSize = designed;
    }
    text->SetText(shown);
    const bool markup = author == TextAuthor::Game && shown.find('<') != std::string::npos;
    if (text->Markup != markup) text->Markup = markup;
}

void CodeExtensions::FixBestFitMinimum(engine::Text& text, std::string_view str) {
    engine::World* world = engine::World::TryCurrent();
    engine::TextSystem* typesetter = world ? world->Get<engine::TextSystem>() : nullptr;
    engine::RectTransform* rect = text.GetObject().GetComponent<engine::RectTransform>();
    if (!typesetter || !rect) return;
    engine::TextSettings settings = text.Settings();
    settings.BestFit = false;
    const float width = std::fabs(rect->Size().x);
    const float height = std::fabs(rect->Size().y);
    const int fullSize = int(text.BestFitMaxSize);
    float minimum = text.BestFitMinSize;
    bool fits = false;
    for (int size = fullSize; size >= 1 && !fits; --size) {
        settings.Size = float(size);
        const float lineWidth = typesetter->PreferredWidth(str, settings);
        const float lineHeight = typesetter->PreferredHeight(str, settings, UnboundedBox);
        // A box no wider than one line's height holds no line at all at this size.
        if (width - lineHeight <= 0.0f) continue;
        const float estimate = std::ceil(lineWidth / (width - lineHeight)) * lineHeight;
        if (estimate > height) continue;
        fits = true;
        const bool oneLine = estimate <= lineHeight && lineWidth <= width;
        if (!oneLine) minimum = float(size);
    }
    if (!fits) minimum = 1.0f;
    if (fullSize < 1) minimum = text.BestFitMaxSize;
    text.BestFitMinSize = minimum;
}

bool CodeExtensions::IsVisibleFrom(const engine::RectTransform& rect, const engine::CameraView* camera) {
    if (!camera) return false;
    glm::vec3 low(std::numeric_limits<float>::max());
    glm::vec3 high(std::numeric_limits<float>::lowest());
    bool any = false;
    for (const glm::vec3& corner : rect.WorldCorners()) {
        const std::optional<glm::vec3> screen = camera->WorldToScreen(corner);
        if (!screen) continue;
        any = true;
        low = glm::min(low, *screen);
        high = glm::max(high, *screen);
    }
    if (!any) return false;
    const glm::vec3 screenLow(0.0f, 0.0f, -VisibleDepth / 2);
    const glm::vec3 screenHigh(camera->ScreenSize, VisibleDepth / 2);
    return glm::all(glm::lessThanEqual(low, screenHigh)) && glm::all(glm::greaterThanEqual(high, screenLow));
}

std::string CodeExtensions::GetPath(const engine::Object* object) {
    if (!object) return "";
    return GetPath(object->Parent()) + "/" + object->Name;
}
