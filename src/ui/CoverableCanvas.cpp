/*
 * Extends the base creation hook with a lookup of the object's own canvas; without one, `canvas`
 * stays unset.
 */
#include "ui/CoverableCanvas.h"

#include "engine/canvas/Canvas.h"
#include "engine/reflect/Reflect.h"

COMPONENT(CoverableCanvas, BASE(ui::MPBehaviour<>));

void CoverableCanvas::OnCreate() {
    MPBehaviour<>::OnCreate();
    if (auto* own = GetComponent<engine::Canvas>()) canvas = engine::Ref<engine::Canvas>(own);
}
