#pragma once

#include "ui/MPBehaviour.h"
#include "ui/Multiton.h"

/// A boost strip on the road: every physics step a car stays inside its trigger, the car is boosted. Player,
/// opponent and replayed cars alike.
class BoostPatch : public ui::MPBehaviour<> {
public:
    ui::Multiton<BoostPatch> Multiton{*this};

    void OnTouchStay(engine::Collider& other) override;
};
