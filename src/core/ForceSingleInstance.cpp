#include "core/ForceSingleInstance.h"

#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

COMPONENT(ForceSingleInstance);

std::map<std::string, engine::Ref<ForceSingleInstance>> ForceSingleInstance::InstanceMap;

void ForceSingleInstance::OnCreate() {
    engine::Object& object = GetObject();
    auto kept = InstanceMap.find(object.Name);
    if (kept != InstanceMap.end() && kept->second && kept->second.Get() != this) {
        engine::World::Current().Destroy(object);
        return;
    }
    InstanceMap[object.Name] = engine::Ref<ForceSingleInstance>(this);
    engine::World::Current().KeepAcrossScenes(object);
}

void ForceSingleInstance::OnRemoved() {
    // A refused copy must not take the kept object's entry with it, or the next copy would survive too.
    auto kept = InstanceMap.find(GetObject().Name);
    if (kept != InstanceMap.end() && (kept->second.Get() == this || !kept->second)) InstanceMap.erase(kept);
}
