#pragma once

namespace engine {

class Object;

/// Something that knows how big it would like to be on an axis (0 x, 1 y). Where several on one object answer, the
/// highest priority with a value of 0 or more wins; -1 means "no opinion".
class LayoutSource {
public:
    virtual ~LayoutSource() = default;
    /// Works out the sizes on an axis; layout groups sum their children here. Runs children first.
    virtual void CalculateLayout(int axis) {}
    virtual float MinSize(int axis) const { return -1.0f; }
    virtual float PreferredSize(int axis) const { return -1.0f; }
    virtual float FlexibleSize(int axis) const { return -1.0f; }
    virtual int LayoutPriority() const { return 0; }
};

/// Sets sizes on an axis: layout groups place their children, fitters size their own object. Runs parents first.
class LayoutController {
public:
    virtual ~LayoutController() = default;
    virtual void SetLayout(int axis) = 0;
    /// Fitters (which size their own object) run before groups on the same object.
    virtual bool SizesItself() const { return false; }
};

/// Told after every layout pass over its tree, once both axes are set: for what reads the settled rectangles
/// (scroll bounds, positions of rows). Active and enabled components only, parents first.
class LayoutListener {
public:
    virtual ~LayoutListener() = default;
    virtual void OnLayoutFinished() = 0;
};

/// Lays out a tree: for the width, then the height, sizes are gathered from the leaves up and set from the root down,
/// so that a height may depend on a width (wrapped text, grids, aspect ratios). Switched-off groups and fitters keep
/// the sizes they last set. Then every `LayoutListener` of the tree hears that the layout is finished.
class LayoutPass {
public:
    static void Run(Object& root);

    /// An object's combined layout sizes on an axis (0 when nothing has an opinion).
    static float Min(const Object& object, int axis);
    static float Preferred(const Object& object, int axis);
    static float Flexible(const Object& object, int axis);
    /// Inactive objects and those with a layout element that ignores layout are left out of groups.
    static bool TakesPart(const Object& object);
};

} // namespace engine
