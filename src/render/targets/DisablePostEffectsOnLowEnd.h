#pragma once

#include "engine/scene/Component.h"

/// Switches off the full-screen image effects on its object on low-end phones: every interface graphic there that
/// draws with a material of its own (the colour grade's image).
class DisablePostEffectsOnLowEnd : public engine::Component {
public:
    void OnCreate() override;
};
