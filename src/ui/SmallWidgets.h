#pragma once

#include "engine/canvas/LayoutGroup.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace ui {

/// Keeps its object at one place among its siblings, checked every frame, so it returns there in the frame after
/// others were added or moved: always last, else always first, else at `Position` (-1 is the end).
class SiblingPosition : public engine::Component {
public:
    bool AlwaysLast = false;
    bool AlwaysFirst = false;
    int Position = -1;

    void OnFrame() override;
};

/// Switches on the rectangle mask of its object when it is created (masks are kept off in data while editing).
class EnableRectMask : public engine::Component {
public:
    void OnCreate() override;
};

/// Switches objects on when it is created.
class EnableOnCreate : public engine::Component {
public:
    std::vector<engine::Ref<engine::Object>> ToEnable;

    void OnCreate() override;
};

/// A vertical layout that arranges its children in a column and leaves their widths and horizontal places alone.
class OnlyVerticalLayout : public engine::VerticalLayout {
public:
    void SetLayout(int axis) override;
};

} // namespace ui
