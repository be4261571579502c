#include "render/mesh/SetToStatic.h"

#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"

COMPONENT(SetToStatic);

namespace {

/// Its own active flags: the creation hook may run before the branch counts as active in the scene.
int MarkBelow(engine::Object& object) {
    if (!object.ActiveSelf()) return 0;
    int marked = 0;
    if (!object.GetComponent<engine::Rigidbody>()) {
        object.Static = true;
        ++marked;
    }
    for (engine::Object* child : object.Children())
        marked += MarkBelow(*child);
    return marked;
}

} // namespace

void SetToStatic::OnCreate() {
    Mark();
}

int SetToStatic::Mark() {
    return MarkBelow(GetObject());
}
