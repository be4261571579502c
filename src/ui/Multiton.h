#pragma once

#include "engine/scene/Ref.h"
#include "ui/Capability.h"
#include "ui/CapabilityTables.h"

#include <functional>
#include <optional>
#include <vector>

namespace ui {

/// Makes a view one of a set of live instances of its class T that can all be reached (every popup root, every
/// pager). Destroyed instances leave the set when `DoIfNotNull` meets them.
template <class T>
class Multiton : public Capability<T> {
public:
    explicit Multiton(T& holder) : Capability<T>(holder) {}

    void SetMaster(T& view) override {
        Capability<T>::SetMaster(view);
        std::any& entry = CapabilityTables::Current()->Multitons[typeid(T)];
        if (!entry.has_value()) entry = std::vector<engine::Ref<T>>();
        std::any_cast<std::vector<engine::Ref<T>>&>(entry).push_back(engine::Ref<T>(&view));
    }

    /// Every registered instance, destroyed ones included, in registration order; none when T never registered one.
    static std::optional<std::vector<engine::Ref<T>>> Instance() {
        if (std::vector<engine::Ref<T>>* list = List()) return *list;
        return std::nullopt;
    }

    /// Runs `action` once for each live instance in registration order, and drops the destroyed ones. Actions may
    /// register or destroy instances: the walk runs over a copy.
    static void DoIfNotNull(const std::function<void(T&)>& action) {
        if (!action || !List()) return;
        const std::vector<engine::Ref<T>> instances = *List();
        for (const engine::Ref<T>& instance : instances) {
            if (T* alive = instance.Get()) {
                action(*alive);
            } else if (std::vector<engine::Ref<T>>* list = List()) {
                std::erase(*list, instance);
            }
        }
    }

private:
    static std::vector<engine::Ref<T>>* List() {
        CapabilityTables* tables = CapabilityTables::Current();
        if (!tables) return nullptr;
        auto found = tables->Multitons.find(typeid(T));
        if (found == tables->Multitons.end()) return nullptr;
        return std::any_cast<std::vector<engine::Ref<T>>>(&found->second);
    }
};

} // namespace ui
