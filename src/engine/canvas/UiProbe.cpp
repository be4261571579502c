/*
 * Finds active objects by name in the persistent and active scenes, keeps those that show on
 * screen, and asks the event system what lies on top at their centre. Describe works the other way
 * round: it walks the shown canvases and writes a line for each control it meets. The work is done
 * in pixels counted from the bottom, and only results are turned to count from the top.
 */
#include "engine/canvas/UiProbe.h"

#include "engine/canvas/EventSystem.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Selectable.h"
#include "engine/canvas/UiSystem.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

#include <fmt/format.h>

namespace engine {
namespace {

// An inactive object ends its whole branch. A match does not end the search, so several objects of
// one name all come out, parents before their children.
void CollectNamed(Object& object, std::string_view name, std::vector<Object*>& out) {
    if (!object.ActiveInHierarchy()) return;
    if (object.Name == name) out.push_back(&object);
    for (Object* child : object.Children())
        CollectNamed(*child, name, out);
}

// On a screen 1080 high, y 880 from the bottom becomes 200 from the top.
glm::vec2 FromTop(glm::vec2 screen, float height) {
    return {screen.x, height - screen.y};
}

} // namespace

std::vector<Object*> UiProbe::Named(std::string_view name) const {
    std::vector<Object*> found;
    for (Scene* scene : {&world.PersistentScene(), &world.ActiveScene()})
        for (Object* root : scene->Roots())
            CollectNamed(*root, name, found);
    return found;
}

bool UiProbe::OnScreen(const Object& object) const {
    auto* rect = object.GetComponent<RectTransform>();
    Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    if (!canvas || !canvas->IsShown()) return false;
    // A fully transparent group hides the object even though its canvas is shown.
    if (CanvasGroup::Of(object).Alpha <= 0) return false;
    glm::vec2 screen = Input::Of(world).ScreenSize();
    return rect->ScreenRect().Overlaps(Rect(0.0f, 0.0f, screen.x, screen.y));
}

std::optional<glm::vec2> UiProbe::Locate(std::string_view name, std::string& why) const {
    std::vector<Object*> candidates = Named(name);
    if (candidates.empty()) {
        why = "not found";
        return std::nullopt;
    }
    EventSystem* events = EventSystem::Current();
    if (!events) {
        why = "no event system";
        return std::nullopt;
    }
    // Stands only if no candidate is on screen; otherwise each one that fails replaces it, and the
    // last reason is reported.
    why = "hidden";
    float height = Input::Of(world).ScreenSize().y;
    for (Object* object : candidates) {
        if (!OnScreen(*object)) continue;
        // OnScreen has already found a RectTransform, so it is used here without a check.
        glm::vec2 centre = object->GetComponent<RectTransform>()->ScreenRect().Center();
        Object* top = events->TopObjectAt(centre);
        // A child on top counts as reaching the object, as with a label lying over its button.
        if (top && (top == object || top->IsChildOf(*object))) return FromTop(centre, height);
        why = top ? fmt::format("covered by {}", top->Path()) : "takes no taps";
    }
    return std::nullopt;
}

bool UiProbe::IsVisible(std::string_view name) const {
    for (Object* object : Named(name))
        if (OnScreen(*object)) return true;
    return false;
}

std::vector<std::string> UiProbe::Describe() const {
    std::vector<std::string> lines;
    float height = Input::Of(world).ScreenSize().y;
    for (Canvas* root : UiSystem::Of(world).ShownRoots()) {
        std::vector<Object*> seen;
        UiSystem::Walk(*root, [&](const UiDrawEntry& entry) {
            Object& object = entry.Item->GetObject();
            // The walk visits graphics, so a control is listed only when its own object carries
            // one. The end of a mask repeats the object its beginning gave, and is passed over.
            if (entry.What == UiDrawEntry::Kind::MaskEnd || object.GetComponents<Selectable>().empty()) return;
            if (std::find(seen.begin(), seen.end(), &object) != seen.end() || !OnScreen(object)) return;
            seen.push_back(&object);
            Rect rect = object.GetComponent<RectTransform>()->ScreenRect();
            // With y counted upwards the top left is the least x and the greatest y: a rectangle
            // over 120..320 and 352..440 on a screen 1080 high prints as 120 640 200 88.
            glm::vec2 topLeft = FromTop({rect.Min().x, rect.Max().y}, height);
            lines.push_back(fmt::format("{} {:.0f} {:.0f} {:.0f} {:.0f} {}", object.Path(), topLeft.x, topLeft.y,
                                        rect.Width, rect.Height,
                                        object.GetComponent<Selectable>()->IsInteractable() ? "control" : "disabled"));
        });
    }
    return lines;
}

} // namespace engine
