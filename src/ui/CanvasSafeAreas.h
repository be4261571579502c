#pragma once

#include "engine/scene/Component.h"

/// Keeps a popup's or screen's content clear of notches and rounded corners: shrinks its rectangle from the top and
/// the bottom by the screen's unsafe bands plus its own offsets, once.
class CanvasSafeAreas : public engine::Component {
public:
    float TopBorderOffset = 0;    ///< Canvas units taken from the top beyond the unsafe band.
    float BottomBorderOffset = 0; ///< The same at the bottom.
    bool applied = false;

    /// Shrinks the rectangle once its canvas is set, enabled and taller than 0; later calls do nothing.
    void Apply();
    /// The screen has a notch or cut corners: the safe area leaves a band at the bottom and one at the top.
    static bool HasSafeAreas();
};
