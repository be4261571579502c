#include "engine/canvas/LayoutPass.h"

#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/RectTransform.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <functional>
#include <span>

namespace engine {
namespace {

void Collect(Object& object, std::vector<Object*>& out) {
    if (!object.ActiveInHierarchy()) return;
    out.push_back(&object);
    for (int index = 0; index < object.ChildCount(); ++index)
        Collect(*object.Child(index), out);
}

float Combined(const Object& object, const std::function<float(const LayoutSource&)>& read) {
    float best = -1.0f;
    int bestPriority = std::numeric_limits<int>::min();
    for (Component* component : object.Components()) {
        auto* source = ComponentCast<LayoutSource>(component);
        if (!source || !component->Enabled()) continue;
        float value = read(*source);
        if (value < 0) continue;
        int priority = source->LayoutPriority();
        if (priority > bestPriority) {
            best = value;
            bestPriority = priority;
        } else if (priority == bestPriority) {
            best = std::max(best, value);
        }
    }
    return std::max(best, 0.0f);
}

} // namespace

float LayoutPass::Min(const Object& object, int axis) {
    return Combined(object, [axis](const LayoutSource& source) { return source.MinSize(axis); });
}

float LayoutPass::Preferred(const Object& object, int axis) {
    float preferred = Combined(object, [axis](const LayoutSource& source) { return source.PreferredSize(axis); });
    return std::max(preferred, Min(object, axis));
}

float LayoutPass::Flexible(const Object& object, int axis) {
    return Combined(object, [axis](const LayoutSource& source) { return source.FlexibleSize(axis); });
}

bool LayoutPass::TakesPart(const Object& object) {
    if (!object.ActiveInHierarchy() || !object.GetComponent<RectTransform>()) return false;
    auto* element = object.GetComponent<LayoutElement>();
    return !(element && element->Enabled() && element->IgnoreLayout);
}

namespace {

/// The components of one object in the pass, each with what it is to layout. The casts are taken once per pass and
/// again only when the object's component list has changed since (a hook may add components; none is removed before
/// the frame ends).
struct LayoutParts {
    Object* Owner = nullptr;
    std::vector<Component*> Components;
    std::vector<LayoutSource*> Sources; ///< By component; null where it is none.
    std::vector<LayoutController*> Controllers;
    std::vector<LayoutListener*> Listeners;

    /// Makes the next refresh take the casts afresh for `owner`, keeping the lists' room.
    void Reset(Object* owner) {
        Owner = owner;
        Components.clear();
        Sources.clear();
        Controllers.clear();
        Listeners.clear();
    }

    void Refresh(std::vector<Component*>& scratch) {
        Owner->Components(scratch);
        if (scratch == Components) return;
        Components = scratch;
        Sources.clear();
        Controllers.clear();
        Listeners.clear();
        for (Component* component : Components) {
            Sources.push_back(ComponentCast<LayoutSource>(component));
            Controllers.push_back(ComponentCast<LayoutController>(component));
            Listeners.push_back(ComponentCast<LayoutListener>(component));
        }
    }
};

/// The lists of earlier passes, kept so that a pass every frame does not allocate them all again. A pass may start
/// another from a hook, so each takes a set of its own.
thread_local std::vector<std::vector<LayoutParts>> sparePasses;

} // namespace

void LayoutPass::Run(Object& root) {
    std::vector<Object*> objects;
    Collect(root, objects);
    std::vector<LayoutParts> kept;
    if (!sparePasses.empty()) {
        kept = std::move(sparePasses.back());
        sparePasses.pop_back();
    }
    // Never shrunk: canvases of every size take turns with the same lists.
    if (kept.size() < objects.size()) kept.resize(objects.size());
    const std::span<LayoutParts> parts(kept.data(), objects.size());
    for (size_t index = 0; index < objects.size(); ++index)
        parts[index].Reset(objects[index]);
    std::vector<Component*> scratch;
    for (int axis = 0; axis < 2; ++axis) {
        for (auto object = parts.rbegin(); object != parts.rend(); ++object) {
            object->Refresh(scratch);
            for (size_t index = 0; index < object->Components.size(); ++index) {
                Component* component = object->Components[index];
                if (LayoutSource* source = object->Sources[index]; source && component->IsActiveAndEnabled())
                    World::Guard(*component, "CalculateLayout", [&] { source->CalculateLayout(axis); });
            }
        }
        for (LayoutParts& object : parts) {
            // A component that a hook adds meanwhile joins at the object's next refresh, as it would with a copy of
            // the list taken here.
            object.Refresh(scratch);
            for (bool itself : {true, false})
                for (size_t index = 0; index < object.Components.size(); ++index)
                    if (LayoutController* controller = object.Controllers[index];
                        controller && controller->SizesItself() == itself &&
                        object.Components[index]->IsActiveAndEnabled())
                        World::Guard(*object.Components[index], "SetLayout", [&] { controller->SetLayout(axis); });
        }
    }
    for (LayoutParts& object : parts) {
        object.Refresh(scratch);
        for (size_t index = 0; index < object.Components.size(); ++index) {
            Component* component = object.Components[index];
            if (LayoutListener* listener = object.Listeners[index]; listener && component->IsActiveAndEnabled())
                World::Guard(*component, "OnLayoutFinished", [&] { listener->OnLayoutFinished(); });
        }
    }
    sparePasses.push_back(std::move(kept));
}

} // namespace engine
