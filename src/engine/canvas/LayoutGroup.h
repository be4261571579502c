#pragma once

#include "engine/canvas/LayoutPass.h"
#include "engine/scene/Component.h"

#include <boost/describe/enum.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <vector>

namespace engine {

class RectTransform;

/// Overrides the layout sizes of its object; -1 leaves one to others. `IgnoreLayout` takes the object out of its
/// parent's group altogether.
class LayoutElement : public Component, public LayoutSource {
public:
    bool IgnoreLayout = false;
    float MinWidth = -1.0f;
    float MinHeight = -1.0f;
    float PreferredWidth = -1.0f;
    float PreferredHeight = -1.0f;
    float FlexibleWidth = -1.0f;
    float FlexibleHeight = -1.0f;
    int Priority = 1;

    float MinSize(int axis) const override { return axis == 0 ? MinWidth : MinHeight; }
    float PreferredSize(int axis) const override { return axis == 0 ? PreferredWidth : PreferredHeight; }
    float FlexibleSize(int axis) const override { return axis == 0 ? FlexibleWidth : FlexibleHeight; }
    int LayoutPriority() const override { return Priority; }
};

/// Where children sit when they do not fill the group.
enum class ChildAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
BOOST_DESCRIBE_ENUM(ChildAlignment, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                    LowerLeft, LowerCenter, LowerRight)

/// Base of the groups that place their active children in sibling order, inside a padding.
class LayoutGroup : public Component, public LayoutSource, public LayoutController {
public:
    /// Canvas units: left, right, top, bottom.
    glm::vec4 Padding{0.0f};
    ChildAlignment Alignment = ChildAlignment::UpperLeft;

    float MinSize(int axis) const override { return totals[axis].Min; }
    float PreferredSize(int axis) const override { return totals[axis].Preferred; }
    float FlexibleSize(int axis) const override { return totals[axis].Flexible; }

protected:
    struct Totals {
        float Min = 0;
        float Preferred = 0;
        float Flexible = 0;
    };
    std::vector<RectTransform*> Children() const;
    float PaddingAlong(int axis) const { return axis == 0 ? Padding.x + Padding.y : Padding.z + Padding.w; }
    /// The padding at the edge placing starts from: left, or top.
    float PaddingStart(int axis) const { return axis == 0 ? Padding.x : Padding.z; }
    /// 0 at the left (top) .. 1 at the right (bottom).
    float AlignmentAlong(int axis) const;
    /// Where a run of `required` units starts inside the padding, by the alignment.
    float StartOffset(int axis, float required) const;
    float OwnSize(int axis) const;
    /// Places a child `inset` from the left (x) or the top (y) with that size.
    static void Place(RectTransform& child, int axis, float inset, float size);

    Totals totals[2];
};

/// Children in a row (horizontal) or a column (vertical, from the top), with spacing; it may set their sizes from
/// their layout sizes and share spare room by their flexible sizes.
class LinearLayout : public LayoutGroup {
public:
    float Spacing = 0.0f;
    bool ControlChildWidth = false;
    bool ControlChildHeight = false;
    bool ExpandChildWidth = true;
    bool ExpandChildHeight = true;

    void CalculateLayout(int axis) override;
    void SetLayout(int axis) override;

protected:
    explicit LinearLayout(int mainAxis) : mainAxis(mainAxis) {}

private:
    struct ChildSizes {
        float Min;
        float Preferred;
        float Flexible;
    };
    ChildSizes SizesOf(RectTransform& child, int axis) const;
    int mainAxis;
};

class HorizontalLayout : public LinearLayout {
public:
    HorizontalLayout() : LinearLayout(0) {}
};

class VerticalLayout : public LinearLayout {
public:
    VerticalLayout() : LinearLayout(1) {}
};

/// Children in cells of one size, row by row from the top left; the column count is fixed or follows the width.
class GridLayout : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    BOOST_DESCRIBE_NESTED_ENUM(Constraint, Flexible, FixedColumnCount, FixedRowCount)

    glm::vec2 CellSize{100.0f};
    glm::vec2 Spacing{0.0f};
    Constraint Fit = Constraint::Flexible;
    int Count = 2;
    /// A last row short of cells stands in the middle of the grid's width rather than at its start.
    bool CentreLastRow = false;
    /// With a flexible column count: `CellSize.x` is the narrowest a cell may be, and the columns that fit share the
    /// whole width (one wide column on a phone, two on a tablet).
    bool StretchCells = false;

    void CalculateLayout(int axis) override;
    void SetLayout(int axis) override;

private:
    int Columns(int childCount) const;
    float CellWidth(int columns) const;
};

} // namespace engine
