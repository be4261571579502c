#include "engine/canvas/LayoutPass.h"

#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/RectTransform.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <functional>

namespace engine {
namespace {

void Collect(Object& object, std::vector<Object*>& out) {
    if (!object.ActiveInHierarchy()) return;
    out.push_back(&object);
    for (Object* child : object.Children())
        Collect(*child, out);
}

float Combined(const Object& object, const std::function<float(const LayoutSource&)>& read) {
    float best = -1.0f;
    int bestPriority = std::numeric_limits<int>::min();
    for (Component* component : object.Components()) {
        auto* source = dynamic_cast<LayoutSource*>(component);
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

void LayoutPass::Run(Object& root) {
    std::vector<Object*> objects;
    Collect(root, objects);
    for (int axis = 0; axis < 2; ++axis) {
        for (auto object = objects.rbegin(); object != objects.rend(); ++object)
            for (Component* component : (*object)->Components())
                if (auto* source = dynamic_cast<LayoutSource*>(component); source && component->IsActiveAndEnabled())
                    World::Guard(*component, "CalculateLayout", [&] { source->CalculateLayout(axis); });
        for (Object* object : objects) {
            std::vector<Component*> components = object->Components();
            for (bool itself : {true, false})
                for (Component* component : components)
                    if (auto* controller = dynamic_cast<LayoutController*>(component);
                        controller && controller->SizesItself() == itself && component->IsActiveAndEnabled())
                        World::Guard(*component, "SetLayout", [&] { controller->SetLayout(axis); });
        }
    }
    for (Object* object : objects)
        for (Component* component : object->Components())
            if (auto* listener = dynamic_cast<LayoutListener*>(component); listener && component->IsActiveAndEnabled())
                World::Guard(*component, "OnLayoutFinished", [&] { listener->OnLayoutFinished(); });
}

} // namespace engine
