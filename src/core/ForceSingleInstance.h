#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <map>
#include <string>

/// Keeps exactly one object of each name alive across scene loads: the first one survives scene changes, and a
/// later object of the same name (a scene that holds its own copy) is destroyed as it is created. Put it on a
/// root object.
class ForceSingleInstance : public engine::Component {
public:
    /// The kept object of each name.
    static std::map<std::string, engine::Ref<ForceSingleInstance>> InstanceMap;

    void OnCreate() override;
    void OnRemoved() override;
};
