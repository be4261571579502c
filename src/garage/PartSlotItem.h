#pragma once

#include "engine/scene/Ref.h"
#include "ui/MPBehaviour.h"

#include <string>

namespace engine {
class Object;
class Text;
} // namespace engine
class PartItem;

/// One part slot of a car or of the fuse popup. It is bound to its lock text: empty for an open slot, which shows
/// its part (with the mark that a tap takes it out) or an empty socket; otherwise the padlock and the text, for
/// example the level that opens the slot.
class PartSlotItem : public ui::MPBehaviour<std::string> {
public:
    engine::Ref<PartItem> Item;
    engine::Ref<engine::Object> Locked, EmptyText;
    engine::Ref<engine::Text> LockedText;
    engine::Ref<engine::Object> RemoveIcon; ///< Optional.

    void Assign(Data conf) override;
    using ui::MPBehaviour<std::string>::Assign;
};
