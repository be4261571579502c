/*
 * Sets the source's mute from the profile's sound setting both ways, so sound on also unmutes it.
 */
#include "ui/audio/VolumeControl.h"

#include "engine/audio/AudioSource.h"
#include "engine/reflect/Reflect.h"
#include "ui/WidgetLinks.h"

COMPONENT(VolumeControl);

void VolumeControl::OnFirstFrame() {
    auto* source = GetComponent<engine::AudioSource>();
    if (!source || !ui::widgetlinks::ProfileExists()) return;
    source->Mute = !ui::widgetlinks::ProfileSoundOn();
}
