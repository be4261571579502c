#include "render/SkyboxSetter.h"

#include "engine/reflect/Reflect.h"

COMPONENT(SkyboxSetter, FIELDS(Night));

bool SkyboxSetter::IsEnvironmentNight = false;

void SkyboxSetter::OnActivate() {
    IsEnvironmentNight = Night;
}

void SkyboxSetter::OnDeactivate() {
    // The next scene's setter says again; a scene without one is lit by day.
    IsEnvironmentNight = false;
}
