#pragma once

#include "engine/canvas/LayoutPass.h"
#include "engine/scene/Component.h"

#include <boost/describe/enum.hpp>

namespace engine {

/// Sizes its own rectangle to its content's minimum or preferred size on each axis (a list that grows with its
/// rows, a label that grows with its text).
class ContentSizeFitter : public Component, public LayoutController {
public:
    enum class Fit { Unconstrained, MinSize, PreferredSize };
    BOOST_DESCRIBE_NESTED_ENUM(Fit, Unconstrained, MinSize, PreferredSize)

    Fit HorizontalFit = Fit::Unconstrained;
    Fit VerticalFit = Fit::Unconstrained;

    void SetLayout(int axis) override;
    bool SizesItself() const override { return true; }
};

/// Keeps its rectangle at a width-to-height ratio: one side follows the other, or it fits inside (or covers) its
/// parent.
class AspectRatioFitter : public Component, public LayoutController {
public:
    enum class Mode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
    BOOST_DESCRIBE_NESTED_ENUM(Mode, None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent)

    Mode Aspect = Mode::None;
    float AspectRatio = 1.0f; ///< Width over height.

    void SetLayout(int axis) override;
    bool SizesItself() const override { return true; }
};

} // namespace engine
