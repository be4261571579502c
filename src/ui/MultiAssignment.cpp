#include "ui/MultiAssignment.h"

namespace ui {

bool MultiAssignment<>::TakeNoticed(const Bindable& changed) {
    if (changed.IsNull()) return false;
    // Two items of one class (a duel row of two players): a notice for the second must not overwrite the first.
    for (const Bindable& item : items)
        if (item == changed) return false;
    for (Bindable& item : items) {
        if (item.IsNull()) continue;
        if (item.RuntimeClass() == changed.RuntimeClass() && item.HeldForm() == changed.HeldForm()) {
            item = changed;
            return true;
        }
    }
    return false;
}

} // namespace ui
