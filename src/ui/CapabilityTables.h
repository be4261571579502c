#pragma once

#include <any>
#include <map>
#include <typeindex>

namespace ui {

/// The class-level tables of `Singleton<T>` and `Multiton<T>`: the instances registered per view class. Kept by the
/// running world, so that they last as long as the game and a new world starts with none.
class CapabilityTables {
public:
    /// Per class: the `Ref<T>` of the registered singleton.
    std::map<std::type_index, std::any> Singletons;
    /// Per class: the `std::vector<Ref<T>>` of the registered multiton instances.
    std::map<std::type_index, std::any> Multitons;

    /// The running world's tables, made on first use; null when no world runs.
    static CapabilityTables* Current();
};

} // namespace ui
