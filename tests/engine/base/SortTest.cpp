#include "engine/base/Sort.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace engine {
namespace {

TEST(InsertionSort, KeepsEqualItemsInOrderAndToleratesFuzzyComparisons) {
    std::vector<std::pair<int, char>> items = {{3, 'a'}, {1, 'b'}, {3, 'c'}, {2, 'd'}, {1, 'e'}};
    InsertionSort(items.begin(), items.end(), [](auto& a, auto& b) { return a.first < b.first; });
    EXPECT_EQ(items, (std::vector<std::pair<int, char>>{{1, 'b'}, {1, 'e'}, {2, 'd'}, {3, 'a'}, {3, 'c'}}));

    // "Earlier by more than one" is not a strict weak order; the result is still fixed by the input.
    // Neighbours one apart compare equal, so 2, 1, 0 is already in order although 0 is "earlier" than 2.
    auto earlier = [](int a, int b) { return a < b - 1; };
    std::vector<int> times = {2, 1, 0};
    InsertionSort(times.begin(), times.end(), earlier);
    EXPECT_EQ(times, (std::vector<int>{2, 1, 0}));
    times = {5, 0, 3, 1};
    InsertionSort(times.begin(), times.end(), earlier);
    EXPECT_EQ(times, (std::vector<int>{0, 1, 3, 5}));
}

} // namespace
} // namespace engine
