#include "ui/widgets/DragTarget.h"

#include "engine/reflect/Reflect.h"
#include "ui/widgets/DragObject.h"

#include <utility>

COMPONENT(DragTarget, FIELDS(DragEnd), HANDLERS(Accept));

engine::Ref<DragTarget> DragTarget::Receiving;

void DragTargetEvent::Invoke(DragTarget& target) const {
    // Handlers may start a drop of their own: the outer target is receiving again once they are done.
    engine::Ref<DragTarget> outer = std::exchange(DragTarget::Receiving, engine::Ref<DragTarget>(&target));
    engine::Event::Invoke(engine::Value(target.GetObject().Name));
    DragTarget::Receiving = outer;
}

void DragTarget::Accept() {
    DragObject* item = DragObject::CurrentlyDragging.Get();
    if (!item) return;
    item->SuccessfulDrag = true;
    item->GetObject().SetParent(&GetObject(), true);
}

void DragTarget::OnDropReceived(engine::PointerEvent&) {
    if (!DragEnd.Empty()) {
        DragEnd.Invoke(*this);
        return;
    }
    Accept();
}
