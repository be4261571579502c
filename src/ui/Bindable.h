#pragma once

#include "engine/scene/Entity.h"
#include "engine/scene/Ref.h"

#include <any>
#include <compare>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <variant>

namespace ui {

template <class... Items>
class MultiAssignment;

/// How a view holds the data of class T: records and lists by shared pointer (identity), scene objects and
/// components by handle (identity), numbers, truth values, enumerations and texts by value.
template <class T>
struct BindTraits {
    using Held = std::shared_ptr<T>;
};
template <class T>
    requires std::is_base_of_v<engine::Entity, T>
struct BindTraits<T> {
    using Held = engine::Ref<T>;
};
template <class T>
    requires std::is_arithmetic_v<T> || std::is_enum_v<T>
struct BindTraits<T> {
    using Held = T;
};
template <>
struct BindTraits<std::string> {
    using Held = std::string;
};

/// The form in which a view of T receives its data: `Bound<Card>` is `std::shared_ptr<Card>`, `Bound<int>` is int.
template <class T>
using Bound = typename BindTraits<T>::Held;

/// The class a held form stands for: the inverse of `Bound`.
template <class H>
struct DataClassOf {
    using Type = H;
};
template <class T>
struct DataClassOf<std::shared_ptr<T>> {
    using Type = T;
};
template <class T>
struct DataClassOf<engine::Ref<T>> {
    using Type = T;
};

/// What the view registry files a view under: either the identity of a shared record or scene entity, or a value
/// with its type (every view bound to the number 3 shares one key; 3 as an int and 3 as a long are two keys).
/// An identity holds the control block of its object, so a freed and reused address never matches an old key.
class BindingKey {
public:
    BindingKey() = default;
    static BindingKey Identity(std::weak_ptr<const void> owner, const void* address);
    template <class T>
    static BindingKey OfValue(const T& value);

    bool IsEmpty() const { return kind == Kind::Empty; }
    friend bool operator<(const BindingKey& a, const BindingKey& b);
    friend bool operator==(const BindingKey& a, const BindingKey& b) { return !(a < b) && !(b < a); }

private:
    enum class Kind { Empty, Identity, Value };
    using Payload = std::variant<int64_t, double, std::string>;
    static BindingKey MakeValue(std::type_index type, Payload payload);

    Kind kind = Kind::Empty;
    std::weak_ptr<const void> owner;
    const void* address = nullptr;
    std::type_index type = typeid(void);
    Payload payload;
};

/// Anything a view can be bound to: a record, a list, a scene entity, a value, a multiple assignment, or nothing.
/// It remembers the form it was given (for the typed views), the exact runtime class (for multiple assignments)
/// and its registry key.
class Bindable {
public:
    Bindable() = default;
    Bindable(std::nullptr_t) {}
    template <class T>
    Bindable(std::shared_ptr<T> record);
    template <class T>
    Bindable(engine::Ref<T> handle);
    template <class T>
        requires std::is_base_of_v<engine::Entity, T>
    Bindable(T* entity) : Bindable(engine::Ref<T>(entity)) {}
    template <class T>
        requires std::is_arithmetic_v<T> || std::is_enum_v<T>
    Bindable(T value);
    Bindable(std::string text);
    Bindable(const char* text) : Bindable(std::string(text)) {}

    bool IsNull() const { return !held.has_value(); }
    bool IsMultiple() const { return multiple != nullptr; }
    /// The multiple assignment this is, or null.
    MultiAssignment<>* Multiple() const { return multiple.get(); }
    /// Empty for null and for a multiple assignment, which is never a key itself.
    const BindingKey& Key() const { return key; }
    /// The exact class of the object (for a record behind a base pointer, the derived class when it is polymorphic).
    std::type_index RuntimeClass() const { return runtimeClass; }
    /// The form it was made from (`std::shared_ptr<Card>`, `int`...).
    std::type_index HeldForm() const { return held.type(); }
    /// The held form when this was made from exactly that form (`std::shared_ptr<Card>`, `int`...), else null.
    template <class H>
    const H* As() const {
        return std::any_cast<H>(&held);
    }

    /// Same object (records, entities, multiple assignments) or equal value of the same type.
    friend bool operator==(const Bindable& a, const Bindable& b);

private:
    std::any held;
    BindingKey key;
    std::type_index runtimeClass = typeid(void);
    std::shared_ptr<MultiAssignment<>> multiple;
};

// Implementation.

template <class T>
BindingKey BindingKey::OfValue(const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        return MakeValue(typeid(T), Payload(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        // Equal numbers are one key: 0 and -0 alike, and every NaN is one value.
        double number = double(value);
        if (number == 0) number = 0;
        if (number != number) number = std::numeric_limits<double>::quiet_NaN();
        return MakeValue(typeid(T), Payload(number));
    } else if constexpr (std::is_enum_v<T>) {
        return MakeValue(typeid(T), Payload(int64_t(std::underlying_type_t<T>(value))));
    } else {
        return MakeValue(typeid(T), Payload(int64_t(value)));
    }
}

template <class T>
Bindable::Bindable(std::shared_ptr<T> record) {
    if (!record) return;
    if constexpr (std::is_polymorphic_v<T>)
        runtimeClass = typeid(*record);
    else
        runtimeClass = typeid(T);
    if constexpr (std::is_base_of_v<MultiAssignment<>, T>) {
        multiple = record;
    } else {
        // The most derived address, so that a base and a derived pointer to one record are one key.
        const void* address = static_cast<const void*>(record.get());
        if constexpr (std::is_polymorphic_v<T>) address = dynamic_cast<const void*>(record.get());
        key = BindingKey::Identity(std::weak_ptr<const void>(record), address);
    }
    held = std::move(record);
}

template <class T>
Bindable::Bindable(engine::Ref<T> handle) {
    if (!handle.IsSet()) return;
    // A destroyed target keeps its identity but can no longer be asked for its class.
    if (T* alive = handle.Get())
        runtimeClass = typeid(*alive);
    else
        runtimeClass = typeid(T);
    // Filed by the entity's own address, so that handles of different classes to one component are one key.
    const engine::Entity* entity = handle.Raw();
    key = BindingKey::Identity(std::weak_ptr<const void>(handle.Watched()), static_cast<const void*>(entity));
    held = std::move(handle);
}

template <class T>
    requires std::is_arithmetic_v<T> || std::is_enum_v<T>
Bindable::Bindable(T value) : held(value), key(BindingKey::OfValue(value)), runtimeClass(typeid(T)) {}

} // namespace ui
