#pragma once

#include <string>

class GameSettings;

/// The edition a run was started with, laid over the edition flags of the settings asset whenever the game prepares
/// its settings copy.
struct Edition {
    /// "global", "cn", "cn-iap" (selling gem packs) or "cn-review" (the review build of the edition that sells
    /// them); empty keeps the asset's flags.
    static std::string Choice;

    /// Sets the three edition flags for `Choice`; false for an unknown name, which changes nothing.
    static bool Apply(GameSettings& settings);
};
