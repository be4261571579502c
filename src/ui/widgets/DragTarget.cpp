#include "ui/widgets/DragTarget.h"

#include "engine/reflect/Reflect.h"
#include "ui/widgets/DragObject.h"

COMPONENT(DragTarget, FIELDS(DragEnd), HANDLERS(Accept));

engine::Ref<DragTarget> DragTarget::Receiving;

void DragTarget::Accept() {
    DragObject* item = DragObject::CurrentlyDragging.Get();
    if (!item) return;
    item->SuccessfulDrag = true;
    item->GetObject().SetParent(&GetObject(), true);
}

void DragTarget::OnDropReceived(engine::PointerEvent&) {
    if (!DragEnd.Empty()) {
        Receiving = engine::Ref<DragTarget>(this);
        DragEnd.Invoke(engine::Value(GetObject().Name));
        Receiving = engine::Ref<DragTarget>();
        return;
    }
    Accept();
}
