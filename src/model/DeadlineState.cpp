/*
 * Starts a run stamped with the game clock's current moment, at stage 0 and with the full time
 * budget.
 */
#include "model/DeadlineState.h"

#include "profile/GamePlayer.h"

DeadlineState DeadlineState::Generate() {
    DeadlineState run;
    run.ID = GamePlayer::Now(true).ToBinary();
    run.TimeLeft = StartingTime;
    run.Stage = 0;
    return run;
}
