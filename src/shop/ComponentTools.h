#pragma once

#include "engine/scene/Component.h"
#include "model/SpecialDealData.h"

#include <cstdint>
#include <string>

/// A designer's aid for authoring deals and dates: a stored date value read as text, and a deal written out as
/// JSON to paste into the deal list. It changes nothing in the game; `Refresh` is for tools that edit templates.
class ComponentTools : public engine::Component {
public:
    int64_t TestTime = 0;             ///< A stored date value.
    std::string NormalTime;           ///< `TestTime` as date text.
    SpecialDealData SpecialDealInput; ///< A deal as a designer fills it in.
    std::string SpecialDealOutput;    ///< `SpecialDealInput` as JSON.

    /// Writes the two outputs from the two inputs.
    void Refresh();
};
