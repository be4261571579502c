#pragma once

#include <iterator>
#include <utility>

namespace engine {

/// Stable in-place insertion sort. Unlike std::sort it is well defined for comparisons that are not a
/// strict weak order (such as "more than a second apart"), and it gives the same order on every platform,
/// so seeded contents repeat. Quadratic: meant for short lists.
template <class Iterator, class Less>
void InsertionSort(Iterator first, Iterator last, Less less) {
    if (first == last) return;
    for (Iterator next = std::next(first); next != last; ++next) {
        auto moving = std::move(*next);
        Iterator hole = next;
        while (hole != first) {
            Iterator before = std::prev(hole);
            if (!less(moving, *before)) break;
            *hole = std::move(*before);
            hole = before;
        }
        *hole = std::move(moving);
    }
}

} // namespace engine
