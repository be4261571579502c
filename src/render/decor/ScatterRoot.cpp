#include "render/decor/ScatterRoot.h"

#include "engine/reflect/Reflect.h"

RECORD(ScatteredObject, FIELDS(Template, MinScale, MaxScale, MaxTurn, AlignToGround));
COMPONENT(ScatterRoot, FIELDS(scatteredObjects));

void ScatterRoot::OnCreate() {
    scatteredObjects.clear();
}
