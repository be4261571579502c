#pragma once

#include <cstdint>
#include <functional>
#include <vector>

/// What the profile asks of the cloud bridge (`CloudKit`): its saved-game state and the write of the profile's
/// blob. The bridge registers itself with `SetInstance` while it exists; without a bridge the profile is only stored
/// on the phone.
class ProfileCloud {
public:
    /// The main screen's cloud indicator.
    enum class Indicator { Off, Processing, Saved };

    virtual ~ProfileCloud() = default;
    /// True while the bridge loads or writes the cloud saved game.
    virtual bool ProcessingSave() const = 0;
    /// Writes the blob to the signed-in account's saved game. `done` runs once, later, with whether it was stored:
    /// false when nobody is signed in, the edition keeps no cloud copy or the write failed.
    virtual void SavePlayerProfile(std::vector<uint8_t> blob, std::function<void(bool stored)> done) = 0;
    /// Sets the indicator one frame later.
    virtual void SetIndicator(Indicator state) = 0;

    /// The live bridge, or null.
    static ProfileCloud* Instance();
    static void SetInstance(ProfileCloud* bridge);
};
