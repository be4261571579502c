/*
 * Switches one part slot between locked, empty and filled.
 */
#include "garage/PartSlotItem.h"

#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "garage/PartItem.h"
#include "ui/ViewRefs.h"

COMPONENT(PartSlotItem, BASE(ui::MPBehaviour<>), FIELDS(Item, Locked, EmptyText, LockedText, OPTIONAL(RemoveIcon)));

void PartSlotItem::Assign(Data conf) {
    ui::MPBehaviour<std::string>::Assign(conf);
    const bool open = conf.empty();
    // Read from the item at this moment, so the item must be bound before the slot; binding it
    // later does not update the slot's own marks.
    const bool holdsPart = Item && Item->AssignedTo();
    ui::Show(Locked, !open);
    ui::Show(EmptyText, open);
    ui::Show(RemoveIcon, open && holdsPart);
    ui::Show(Item, open && holdsPart);
    if (!open) ui::SetText(LockedText, conf);
}
