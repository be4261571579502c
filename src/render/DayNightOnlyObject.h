#pragma once

#include "ui/MPBehaviour.h"
#include "ui/Multiton.h"

#include <cstdint>

/// An object that belongs to night or to day only (street lamps, lit windows, a sunny beach bar): hidden at load,
/// then shown or hidden by each lighting alternative that becomes current, and optionally by the edition.
class DayNightOnlyObject : public ui::MPBehaviour<> {
public:
    enum class NightDay : int32_t { Night = 0, Day = 1 };
    enum class CNVersionFilter : int32_t { Always = 0, OnlyInCN = 1, OnlyInGlobal = 2 };

    ui::Multiton<DayNightOnlyObject> Multiton{*this};

    NightDay ShowOnlyDuring = NightDay::Night;
    CNVersionFilter CNVersion = CNVersionFilter::Always;

    /// Shows the object exactly when its time of day matches and its edition is the running one.
    void Apply(bool isNight);

    void OnCreate() override;
};
