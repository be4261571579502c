/*
 * Holds small independent components that each adjust their own object or a given list, at
 * creation, every frame or during layout.
 */
#include "ui/SmallWidgets.h"

#include "engine/canvas/Mask.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"

namespace ui {

COMPONENT(SiblingPosition, FIELDS(AlwaysLast, AlwaysFirst, Position));
COMPONENT(EnableRectMask);
COMPONENT(EnableOnCreate, FIELDS(ToEnable));
COMPONENT(OnlyVerticalLayout, BASE(engine::VerticalLayout));

void SiblingPosition::OnFrame() {
    engine::Object& object = GetObject();
    const int index = object.SiblingIndex();
    if (AlwaysLast) {
        const engine::Object* parent = object.Parent();
        // Without a parent the object's own index counts as last, so nothing is moved.
        const int last = parent ? int(parent->Children().size()) - 1 : index;
        // Moves only when out of place, so siblings are not reordered every frame.
        if (index != last) object.SetAsLastSibling();
    } else if (AlwaysFirst) {
        if (index != 0) object.SetAsFirstSibling();
    } else if (index != Position) {
        object.SetSiblingIndex(Position);
    }
}

void EnableRectMask::OnCreate() {
    if (auto* mask = GetComponent<engine::RectMask>()) mask->SetEnabled(true);
}

void EnableOnCreate::OnCreate() {
    for (const engine::Ref<engine::Object>& object : ToEnable)
        if (engine::Object* alive = object.Get()) alive->SetActive(true);
}

void OnlyVerticalLayout::SetLayout(int axis) {
    // Axis 0 is the horizontal pass. Dropping it keeps the children's widths and horizontal
    // places, while the vertical pass runs unchanged.
    if (axis == 0) return;
    VerticalLayout::SetLayout(axis);
}

} // namespace ui
