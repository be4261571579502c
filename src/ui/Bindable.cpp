/*
 * Builds the keys that views are filed under, orders them by kind and then by identity or typed
 * value, and compares bindables through them.
 */
#include "ui/Bindable.h"

#include "ui/MultiAssignment.h"

namespace ui {

BindingKey BindingKey::Identity(std::weak_ptr<const void> owner, const void* address) {
    BindingKey key;
    key.kind = Kind::Identity;
    key.owner = std::move(owner);
    key.address = address;
    return key;
}

BindingKey BindingKey::MakeValue(std::type_index type, Payload payload) {
    BindingKey key;
    key.kind = Kind::Value;
    key.type = type;
    key.payload = std::move(payload);
    return key;
}

bool operator<(const BindingKey& a, const BindingKey& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    switch (a.kind) {
    case BindingKey::Kind::Empty:
        return false;
    case BindingKey::Kind::Identity:
        // The control block decides; the address only tells apart objects that share one (aliasing pointers).
        if (a.owner.owner_before(b.owner)) return true;
        if (b.owner.owner_before(a.owner)) return false;
        return std::less<const void*>()(a.address, b.address);
    case BindingKey::Kind::Value:
        if (a.type != b.type) return a.type < b.type;
        // The types are equal here and OfValue picks the payload form by type, so the right side
        // holds a double too.
        if (const double* left = std::get_if<double>(&a.payload)) {
            const double right = std::get<double>(b.payload);
            // NaN is one value here and sorts last.
            if (*left != *left) return false;
            if (right != right) return true;
            return *left < right;
        }
        return a.payload < b.payload;
    }
    return false;
}

// The key is made from the text before the body moves it away; the other order could file the view
// under the wrong text.
Bindable::Bindable(std::string text) : key(BindingKey::OfValue(text)), runtimeClass(typeid(std::string)) {
    held = std::move(text);
}

bool operator==(const Bindable& a, const Bindable& b) {
    if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
    // Multiple assignments have empty keys, so comparing keys would make any two of them equal;
    // the objects themselves are compared.
    if (a.multiple || b.multiple) return a.multiple == b.multiple;
    return a.key == b.key;
}

} // namespace ui
