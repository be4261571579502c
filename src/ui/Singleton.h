#pragma once

#include "engine/scene/Ref.h"
#include "engine/scene/World.h"
#include "ui/Capability.h"
#include "ui/CapabilityTables.h"

#include <functional>

namespace ui {

/// Makes a view the one registered instance of its class T, which the whole game reaches through `DoIfNotNull`:
/// the action runs only while that screen or service is loaded and alive.
///
/// When a second view of T is created, a persistent one (`KeepAcrossScenes`: the hub, the loader, the network
/// client) removes the newcomer, so the first stays; a scene screen lets the newcomer take the registration, since
/// it belongs to the scene just loaded.
template <class T>
class Singleton : public Capability<T> {
public:
    /// Survives scene changes, and a later copy is removed at its creation. Default off.
    bool KeepAcrossScenes = false;
    /// The view's object is switched off at creation (screens shown later). Default off.
    bool DisableOnCreate = false;

    explicit Singleton(T& holder, bool keepAcrossScenes = false, bool disableOnCreate = false)
        : Capability<T>(holder), KeepAcrossScenes(keepAcrossScenes), DisableOnCreate(disableOnCreate) {}

    void SetMaster(T& view) override {
        Capability<T>::SetMaster(view);
        CapabilityTables* tables = CapabilityTables::Current();
        std::any& entry = tables->Singletons[typeid(T)];
        engine::Object& object = view.GetObject();
        // An instance that has since been destroyed still counts as registered.
        const engine::Ref<T>* registered = std::any_cast<engine::Ref<T>>(&entry);
        if (registered && registered->IsSet()) {
            if (KeepAcrossScenes) {
                // Switched off first, so that the duplicate runs none of its hooks before it goes.
                object.SetActive(false);
                engine::World::Current().Destroy(object);
                return;
            }
            entry = engine::Ref<T>(&view);
            if (DisableOnCreate) object.SetActive(false);
            return;
        }
        if (KeepAcrossScenes) engine::World::Current().KeepAcrossScenes(object);
        if (DisableOnCreate) object.SetActive(false);
        entry = engine::Ref<T>(&view);
    }

    /// The registered instance, destroyed or not; unset when none was ever registered.
    static engine::Ref<T> Instance() {
        CapabilityTables* tables = CapabilityTables::Current();
        if (!tables) return {};
        auto found = tables->Singletons.find(typeid(T));
        if (found == tables->Singletons.end()) return {};
        const engine::Ref<T>* registered = std::any_cast<engine::Ref<T>>(&found->second);
        return registered ? *registered : engine::Ref<T>();
    }

    /// Runs `action` with the instance when there is one and it is alive; otherwise nothing, and nothing is queued.
    static void DoIfNotNull(const std::function<void(T&)>& action) {
        if (!action) return;
        engine::Ref<T> instance = Instance();
        if (T* alive = instance.Get()) action(*alive);
    }
};

} // namespace ui
