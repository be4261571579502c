#pragma once

#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"

/// The chat of the duel or team challenge in focus, below its slot rows.
class ChallengeChatUI : public ui::MPBehaviour<GamePlayer> {
public:
    bool CreateWhileInactive() const override { return true; }
    void Assign(Data conf) override;
    using ui::MPBehaviour<GamePlayer>::Assign;
    /// The next render asks the room for its newest lines again.
    void ResetUpToDateChat();
};
