#pragma once

#include "engine/routine/Routine.h"

#include <cstdint>
#include <string>

class GamePlayer;
enum class BBModeType : int32_t;

/// The Chinese edition's per-player compliance record: the play-time and spending counters that the age mode's
/// limits are checked against. Stored as the first element of the profile's `bbState`; saves depend on the names.
class BBState {
public:
    int64_t timestamp = 0;       ///< Stored date of the last bookkeeping step; 0 before the first.
    float IAPsThisMonth = 0;     ///< Money spent in the month of `timestamp`.
    float PlaytimeToday = 0;     ///< Seconds played on the day of `timestamp`.
    float PlaytimeThisMonth = 0; ///< Seconds played in the month of `timestamp`.
    int32_t PacksToday = 0;      ///< Chests opened on the day of `timestamp`.
    /// Real seconds since the start of the app at the last bookkeeping step of this run.
    static float Runtime;

    /// The age mode of the hub's profile, from the birthday of its identity answer.
    static BBModeType Mode(const GamePlayer* player);
    BBModeType mode() const;
    /// Rolls the day and month over, checks the limits (a notice that ends the app when one is passed) and counts
    /// the time played since the last step. Nothing until the verification popup was closed in this run.
    void Update();
    /// Whether a purchase of that much money is allowed now; `Spend` records one.
    bool CanSpend(float amount);
    void Spend(float amount);

    /// In the Chinese edition a chest may be bought or sped up only with a compliance record and while the day's
    /// chests stay below the mode's allowance; a refusal shows the limit's notice. True elsewhere.
    static bool AllowsPack();

    /// The compliance notice as the hub's routine; `textKey` is a key of the compliance texts or a composed text.
    static void ShowPopup(bool timesUp, std::string textKey, bool disableStreamlineLogin);
    /// The notice: a times-up one quits the app when dismissed; otherwise, unless disabled or in the review build,
    /// it offers to sign in.
    static engine::Routine ShowPopupCo(bool timesUp, std::string textKey, bool disableStreamlineLogin);
};
