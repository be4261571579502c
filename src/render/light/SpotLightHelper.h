#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Light;
} // namespace engine

/// A car's headlight: hands its spot light to the lit shaders through one of two global slots (slot 1 the player's
/// car, slot 2 the other car), which they use while "CARSPOTLIGHTS" is on, and switches the engine light off. Its
/// child objects (beams, glows) show only at night and never in the garage's 3D car view.
class SpotLightHelper : public engine::Component {
public:
    /// Intensity the slots carry in daylight, when the shaders do not read them.
    static constexpr float DaylightIntensity = 10.0f;

    bool PlayersLight = true; ///< Writes slot 1; false writes slot 2.

    engine::Ref<engine::Light> spotLight;
    bool ForCarView3D = false; ///< The object lies under the garage's 3D car view.
    int lastWasNight = -1;     ///< The night flag the children were last set for; -1: never.

    /// Blackens this helper's slot.
    void Reset();
    /// Blackens both slots: the 3D car view calls it after spawning a car.
    static void ResetAll();

    void OnFirstFrame() override;
    void OnLateFrame() override;
    void OnDeactivate() override;
    void OnRemoved() override;

private:
    void WriteSlot() const;
    void ShowChildren(bool night);
};
