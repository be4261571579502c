#pragma once

#include "engine/routine/Routine.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <cstdint>
#include <vector>

/// Takes the two kinds of datagram the servers send without a pending request, or in answer to several different
/// ones: league replays, which it stores as the opponents of the player's coming races, and challenge records (a
/// duel entry, a claim's verdict or an error), which it applies to the player's challenges. It lives across scenes
/// on the hub's services and registers itself with the network client once that exists.
class DefaultHandlers : public ui::MPBehaviour<> {
public:
    ui::Singleton<DefaultHandlers> Singleton{*this, true, false};

    /// Stores a league replay in the file of its league, race and slot, replacing one there. Always true.
    static bool LeagueRaceHandler(const std::vector<uint8_t>& bytes);
    /// Applies one challenge record to the profile: the error flag, the daily challenge's record, a challenge of the
    /// player's own not yet held, an entry of a held one, or the verdict on a claim. Always true.
    static bool ChallengeRaceHandler(const std::vector<uint8_t>& bytes);

    void OnFirstFrame() override;

private:
    engine::Routine RegisterWhenTheClientExists();
};
