/*
 * Measures groups of children and places them, as a row, a column or a grid. CalculateLayout
 * stores the sizes of one axis in `totals`, which the group reports to its own parent as a layout
 * source; SetLayout then places the children within the size the group was actually given.
 * LinearLayout reads its totals back while placing, so measuring an axis must come first.
 * GridLayout works its columns and rows out again instead, and its height depends on the width
 * already being set.
 */
#include "engine/canvas/LayoutGroup.h"

#include "engine/canvas/RectTransform.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"

#include <cmath>

namespace engine {

COMPONENT(LayoutElement, FIELDS(IgnoreLayout, MinWidth, MinHeight, PreferredWidth, PreferredHeight, FlexibleWidth,
                                FlexibleHeight, Priority));
COMPONENT(LayoutGroup, FIELDS(Padding, Alignment));
COMPONENT(HorizontalLayout, BASE(LayoutGroup),
          FIELDS(Spacing, ControlChildWidth, ControlChildHeight, ExpandChildWidth, ExpandChildHeight));
COMPONENT(VerticalLayout, BASE(LayoutGroup),
          FIELDS(Spacing, ControlChildWidth, ControlChildHeight, ExpandChildWidth, ExpandChildHeight));
COMPONENT(GridLayout, BASE(LayoutGroup), FIELDS(CellSize, Spacing, Fit, Count, CentreLastRow, StretchCells));

// TakesPart requires a RectTransform, so the pointers collected here are not null.
std::vector<RectTransform*> LayoutGroup::Children() const {
    std::vector<RectTransform*> children;
    for (Object* child : GetObject().Children())
        if (LayoutPass::TakesPart(*child)) children.push_back(child->GetComponent<RectTransform>());
    return children;
}

float LayoutGroup::AlignmentAlong(int axis) const {
    // Alignments run row by row, three to a row: the column places along x, the row along y.
    const int index = int(Alignment);
    const int column = index % 3;
    const int row = index / 3;
    // MiddleRight has index 5, column 2 and row 1, which gives 1.0 along x and 0.5 along y.
    return float(axis == 0 ? column : row) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float required) const {
    float available = OwnSize(axis) - PaddingAlong(axis);
    // With 100 units available and 40 required, centring adds 30 to the padding. When the content
    // is larger than the room the difference is negative, so centred content overflows both ends
    // equally.
    return PaddingStart(axis) + (available - required) * AlignmentAlong(axis);
}

float LayoutGroup::OwnSize(int axis) const {
    auto* rect = GetComponent<RectTransform>();
    return rect ? rect->Size()[axis] : 0.0f;
}

void LayoutGroup::Place(RectTransform& child, int axis, float inset, float size) {
    // The flag is true for y, whose insets count from the top edge.
    child.SetInsetAndSize(axis, axis == 1, inset, size);
}

LinearLayout::ChildSizes LinearLayout::SizesOf(RectTransform& child, int axis) const {
    bool controlled = axis == 0 ? ControlChildWidth : ControlChildHeight;
    bool expand = axis == 0 ? ExpandChildWidth : ExpandChildHeight;
    const Object& object = child.GetObject();
    ChildSizes sizes;
    if (controlled) {
        sizes = {LayoutPass::Min(object, axis), LayoutPass::Preferred(object, axis),
                 LayoutPass::Flexible(object, axis)};
    } else {
        // A child whose size is not controlled counts with its current size as both minimum and
        // preferred, so the totals reserve the room it really takes.
        float size = child.Size()[axis];
        sizes = {size, size, 0.0f};
    }
    // Expanding gives a child a weight of at least 1; one that already asks for 3 keeps 3.
    if (expand) sizes.Flexible = std::max(sizes.Flexible, 1.0f);
    return sizes;
}

// Along the main axis the children's sizes add up; across it the largest child decides. Three
// children preferring 50, with spacing 10 and padding 5 at both ends, prefer 150 + 20 + 10 = 180
// along the main axis.
void LinearLayout::CalculateLayout(int axis) {
    std::vector<RectTransform*> children = Children();
    Totals sum;
    float padding = PaddingAlong(axis);
    for (RectTransform* child : children) {
        ChildSizes sizes = SizesOf(*child, axis);
        if (axis == mainAxis) {
            sum.Min += sizes.Min;
            sum.Preferred += sizes.Preferred;
            sum.Flexible += sizes.Flexible;
        } else {
            sum.Min = std::max(sum.Min, sizes.Min);
            sum.Preferred = std::max(sum.Preferred, sizes.Preferred);
            sum.Flexible = std::max(sum.Flexible, sizes.Flexible);
        }
    }
    // Gaps lie only between children. The empty check also matters because size() is unsigned and
    // subtracting 1 from zero would wrap to a huge count.
    if (axis == mainAxis && !children.empty()) {
        float gaps = Spacing * float(children.size() - 1);
        sum.Min += gaps;
        sum.Preferred += gaps;
    }
    sum.Min += padding;
    sum.Preferred = std::max(sum.Preferred + padding, sum.Min);
    totals[axis] = sum;
}

void LinearLayout::SetLayout(int axis) {
    std::vector<RectTransform*> children = Children();
    bool controlled = axis == 0 ? ControlChildWidth : ControlChildHeight;
    float size = OwnSize(axis);
    if (axis != mainAxis) {
        float inner = size - PaddingAlong(axis);
        for (RectTransform* child : children) {
            ChildSizes sizes = SizesOf(*child, axis);
            // With 100 units inside the padding, a minimum of 20 and a preferred size of 60, a
            // controlled child gets 60, or the full 100 if it is flexible.
            float wanted = controlled ? std::clamp(inner, sizes.Min, sizes.Flexible > 0 ? size : sizes.Preferred)
                                      : child->Size()[axis];
            Place(*child, axis, StartOffset(axis, wanted), wanted);
        }
        return;
    }
    // Between the minimum and the preferred total the children grow together; past it the spare room goes to
    // the flexible ones.
    const Totals& total = totals[axis];
    float position = PaddingStart(axis);
    float shareOfSpare = 0;
    float towardPreferred = 1;
    if (size < total.Preferred) {
        // Two children with minimum 20 and preferred 60 total 40 and 120; a group of size 80 gives
        // 0.5, so both become 40. Below the total minimum the factor stays 0 and the children keep
        // their minimums, running past the group's end. Equal totals skip the division by zero.
        towardPreferred = total.Preferred > total.Min
                              ? std::clamp((size - total.Min) / (total.Preferred - total.Min), 0.0f, 1.0f)
                              : 1.0f;
    } else if (total.Flexible > 0) {
        // Spare room per unit of flexibility: 80 spare units over weights 1 and 3 make 20 a unit,
        // so the children get 20 and 60 more.
        shareOfSpare = (size - total.Preferred) / total.Flexible;
    } else {
        // Nobody takes the spare room, so the whole run moves by the alignment. The total includes
        // the padding, which StartOffset accounts for itself, so it is taken off here.
        position = StartOffset(axis, total.Preferred - PaddingAlong(axis));
    }
    for (RectTransform* child : children) {
        ChildSizes sizes = SizesOf(*child, axis);
        float childSize =
            controlled ? sizes.Min + (sizes.Preferred - sizes.Min) * towardPreferred : child->Size()[axis];
        childSize += sizes.Flexible * shareOfSpare * (controlled ? 1.0f : 0.0f);
        float inset = position;
        // An uncontrolled child smaller than its share sits within it by the alignment.
        if (!controlled && sizes.Flexible * shareOfSpare > 0)
            inset += sizes.Flexible * shareOfSpare * AlignmentAlong(axis);
        Place(*child, axis, inset, childSize);
        // An uncontrolled child keeps its size but still uses up its share. One of 50 with a share
        // of 20 moves the next child on by 70 plus the spacing.
        position += childSize + Spacing + (controlled ? 0.0f : sizes.Flexible * shareOfSpare);
    }
}

int GridLayout::Columns(int childCount) const {
    if (Fit == Constraint::FixedColumnCount) return std::max(1, Count);
    if (Fit == Constraint::FixedRowCount) {
        int rows = std::max(1, Count);
        // Rounds up, so 7 children in 3 rows need 3 columns. The result is at least 1, because
        // callers divide by it.
        return std::max(1, (childCount + rows - 1) / rows);
    }
    float width = OwnSize(0) - PaddingAlong(0);
    // n columns need n cells but only n - 1 gaps, so adding one gap to the width lets a plain
    // division count them: width 320 with cells of 100 and gaps of 10 gives 330 / 110 = 3. The
    // small addition keeps an exact fit from losing a column to rounding.
    return std::max(1, int(std::floor((width + Spacing.x + 0.001f) / (CellSize.x + Spacing.x))));
}

float GridLayout::CellWidth(int columns) const {
    if (!StretchCells || Fit != Constraint::Flexible) return CellSize.x;
    const float width = OwnSize(0) - PaddingAlong(0) - Spacing.x * float(columns - 1);
    // A width of 250 with two columns and a gap of 10 leaves 120 for each cell. The cell never
    // becomes narrower than CellSize.x.
    return std::max(CellSize.x, width / float(columns));
}

void GridLayout::CalculateLayout(int axis) {
    int count = int(Children().size());
    Totals sum;
    if (axis == 0) {
        // A flexible grid can wrap down to a single column, so that is its minimum width. It
        // prefers a roughly square shape: 10 children ask for 4 columns.
        int columns = Fit == Constraint::Flexible ? 1 : Columns(count);
        float minimum = PaddingAlong(0) + CellSize.x * float(columns) + Spacing.x * float(columns - 1);
        int preferredColumns =
            Fit == Constraint::Flexible ? std::max(1, int(std::ceil(std::sqrt(float(count))))) : columns;
        sum.Min = minimum;
        sum.Preferred =
            PaddingAlong(0) + CellSize.x * float(preferredColumns) + Spacing.x * float(preferredColumns - 1);
    } else {
        // A flexible column count reads the group's own width, so this is right only once the
        // width pass has set it.
        int columns = Columns(count);
        int rows = std::max(1, (count + columns - 1) / columns);
        sum.Min = sum.Preferred = PaddingAlong(1) + CellSize.y * float(rows) + Spacing.y * float(rows - 1);
    }
    // A negative value means no opinion, so a LayoutElement on the same object can still supply
    // the flexible size.
    sum.Flexible = -1;
    totals[axis] = sum;
}

void GridLayout::SetLayout(int axis) {
    // Cells need both axes' sizes: place them once the height pass comes.
    if (axis == 0) return;
    std::vector<RectTransform*> children = Children();
    int count = int(children.size());
    int columns = Columns(count);
    int rows = std::max(1, (count + columns - 1) / columns);
    // Alignment uses the columns really filled: two children in a grid five columns wide are
    // aligned as a block two cells wide.
    int usedColumns = std::min(columns, std::max(1, count));
    const float cellWidth = CellWidth(columns);
    glm::vec2 required(cellWidth * float(usedColumns) + Spacing.x * float(usedColumns - 1),
                       CellSize.y * float(rows) + Spacing.y * float(rows - 1));
    glm::vec2 start(StartOffset(0, required.x), StartOffset(1, required.y));
    const int lastRowCells = count - (rows - 1) * columns;
    // Seven children in three columns leave one cell in the last row; half of the two missing
    // steps moves it under the middle column. A full last row gets no shift.
    const float lastRowShift =
        CentreLastRow ? float(usedColumns - lastRowCells) * (cellWidth + Spacing.x) * 0.5f : 0.0f;
    for (int index = 0; index < count; ++index) {
        int column = index % columns;
        int row = index / columns;
        const float shift = row == rows - 1 ? lastRowShift : 0.0f;
        Place(*children[size_t(index)], 0, start.x + shift + (cellWidth + Spacing.x) * float(column), cellWidth);
        Place(*children[size_t(index)], 1, start.y + (CellSize.y + Spacing.y) * float(row), CellSize.y);
    }
}

} // namespace engine
