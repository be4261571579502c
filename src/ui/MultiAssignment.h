#pragma once

#include "ui/Bindable.h"

#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace ui {

/// The items of a multiple assignment, in order: what the view registry files a view under, one entry per item.
/// A multiple assignment is never a registry key itself.
template <>
class MultiAssignment<> {
public:
    virtual ~MultiAssignment() = default;
    const std::vector<Bindable>& Items() const { return items; }

    /// What a change notice for `changed` does to the items: unless an item already is `changed`, the first item of
    /// exactly its class (and held in the same form) becomes `changed`. That is how a view bound to the page and the
    /// old profile comes to show the new profile. Returns whether an item changed.
    bool TakeNoticed(const Bindable& changed);

protected:
    explicit MultiAssignment(size_t count) : items(count) {}

private:
    template <class... Ts>
    friend class MultiAssignment;
    std::vector<Bindable> items;
};

/// One view bound to two or three objects at once (a shop row shows the offer, the player's card and a price).
/// A view of `MPBehaviour<MultiAssignment<A, B>>` is registered under each non-null item, so a change notice for
/// any one item reaches it. Items are held as `Bound<T>`: records by shared pointer, numbers and texts by value.
/// Setting an item does not touch the registry: assign the multiple assignment to the view again.
template <class... Ts>
class MultiAssignment : public MultiAssignment<> {
    static_assert(sizeof...(Ts) == 2 || sizeof...(Ts) == 3, "a multiple assignment has two or three items");
    template <size_t I>
    using Item = std::tuple_element_t<I, std::tuple<Ts...>>;

public:
    /// Every item null.
    MultiAssignment() : MultiAssignment<>(sizeof...(Ts)) {}
    explicit MultiAssignment(Bound<Ts>... values) : MultiAssignment<>(sizeof...(Ts)) {
        size_t index = 0;
        ((items[index++] = Bindable(std::move(values))), ...);
    }

    /// The item at place I; a null record or handle is null, a null value item reads as the type's default.
    template <size_t I>
    Bound<Item<I>> Get() const {
        const Bindable& item = items[I];
        if (item.IsNull()) return Bound<Item<I>>{};
        const Bound<Item<I>>* typed = item.template As<Bound<Item<I>>>();
        if (!typed) throw std::logic_error("a multiple assignment holds an item of another class than declared");
        return *typed;
    }
    template <size_t I>
    void Set(Bound<Item<I>> value) {
        items[I] = Bindable(std::move(value));
    }

    Bound<Item<0>> Assignment1() const { return Get<0>(); }
    Bound<Item<1>> Assignment2() const { return Get<1>(); }
    auto Assignment3() const
        requires(sizeof...(Ts) == 3)
    {
        return Get<2>();
    }
    void SetAssignment1(Bound<Item<0>> value) { Set<0>(std::move(value)); }
    void SetAssignment2(Bound<Item<1>> value) { Set<1>(std::move(value)); }
    template <class Value>
        requires(sizeof...(Ts) == 3)
    void SetAssignment3(Value value) {
        Set<2>(std::move(value));
    }
};

} // namespace ui
