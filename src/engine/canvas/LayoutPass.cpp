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

/// The components of one object in the pass, each with what it is to layout. The casts are taken again only when
/// the object's component list has changed since they were (a hook may add components; none is removed before the
/// frame ends): an object that sits at the same place of the same canvas's walk frame after frame keeps them.
struct LayoutParts {
    Object* Owner = nullptr;
    uint64_t Version = 0;
    bool Taken = false;
    std::vector<Component*> Components;
    std::vector<LayoutSource*> Sources; ///< By component; null where it is none.
    std::vector<LayoutController*> Controllers;
    std::vector<LayoutListener*> Listeners;

    /// Makes the next refresh take the casts afresh unless they are `owner`'s, keeping the lists' room.
    void Reset(Object* owner) {
        if (Owner == owner) return;
        Owner = owner;
        Taken = false;
    }

    void Refresh() {
        if (Taken && Owner->ComponentsVersion() == Version) return;
        Taken = true;
        Version = Owner->ComponentsVersion();
        Owner->Components(Components);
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

/// The lists of a tree's earlier passes, kept so that a pass every frame neither allocates them nor takes the casts
/// again. Kept by root, so that canvases taking turns each find their own; a pass that a hook starts on a tree whose
/// pass is under way takes a set of its own.
struct KeptPass {
    const Object* Root = nullptr;
    std::vector<Object*> Objects;
    std::vector<LayoutParts> Parts;
};

/// More trees than a screen shows at once; the one used longest ago goes first.
constexpr size_t KeptTrees = 64;
thread_local std::vector<KeptPass> keptPasses;

KeptPass TakeKept(const Object& root) {
    for (auto kept = keptPasses.begin(); kept != keptPasses.end(); ++kept)
        if (kept->Root == &root) {
            KeptPass taken = std::move(*kept);
            keptPasses.erase(kept);
            return taken;
        }
    return KeptPass{.Root = &root};
}

void PutBack(KeptPass kept) {
    if (keptPasses.size() >= KeptTrees) keptPasses.erase(keptPasses.begin());
    keptPasses.push_back(std::move(kept));
}

} // namespace

void LayoutPass::Run(Object& root) {
    KeptPass kept = TakeKept(root);
    std::vector<Object*>& objects = kept.Objects;
    objects.clear();
    Collect(root, objects);
    // Never shrunk: the same tree with more objects shown next time keeps the lists' room.
    if (kept.Parts.size() < objects.size()) kept.Parts.resize(objects.size());
    const std::span<LayoutParts> parts(kept.Parts.data(), objects.size());
    for (size_t index = 0; index < objects.size(); ++index)
        parts[index].Reset(objects[index]);
    for (int axis = 0; axis < 2; ++axis) {
        for (auto object = parts.rbegin(); object != parts.rend(); ++object) {
            object->Refresh();
            for (size_t index = 0; index < object->Components.size(); ++index) {
                Component* component = object->Components[index];
                if (LayoutSource* source = object->Sources[index]; source && component->IsActiveAndEnabled())
                    World::Guard(*component, "CalculateLayout", [&] { source->CalculateLayout(axis); });
            }
        }
        for (LayoutParts& object : parts) {
            // A component that a hook adds meanwhile joins at the object's next refresh, as it would with a copy of
            // the list taken here.
            object.Refresh();
            for (bool itself : {true, false})
                for (size_t index = 0; index < object.Components.size(); ++index)
                    if (LayoutController* controller = object.Controllers[index];
                        controller && controller->SizesItself() == itself &&
                        object.Components[index]->IsActiveAndEnabled())
                        World::Guard(*object.Components[index], "SetLayout", [&] { controller->SetLayout(axis); });
        }
    }
    for (LayoutParts& object : parts) {
        object.Refresh();
        for (size_t index = 0; index < object.Components.size(); ++index) {
            Component* component = object.Components[index];
            if (LayoutListener* listener = object.Listeners[index]; listener && component->IsActiveAndEnabled())
                World::Guard(*component, "OnLayoutFinished", [&] { listener->OnLayoutFinished(); });
        }
    }
    PutBack(std::move(kept));
}

} // namespace engine
