#pragma once

#include "engine/scene/Ref.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

namespace engine {
class Image;
class Object;
class Text;
} // namespace engine

/// Which ranking the leaderboard shows.
enum class LeaderboardMode : int32_t { NORMAL, SEASON, FRIENDS };

/// The leaderboard popup: the player's own standing (league, trophies, name) over the ranking of the mode asked
/// for; the ranking rows come from the game's servers.
class PopupLeaderboard : public ui::MPBehaviour<GamePlayer> {
public:
    class PopupLeaderboardPopup : public PopupCapability<PopupLeaderboard> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupLeaderboard> Singleton{*this};
    PopupLeaderboardPopup popup{*this};

    LeaderboardMode Mode = LeaderboardMode::NORMAL;
    engine::Ref<engine::Text> OwnName, OwnTrophies, OwnLeague, Status;
    engine::Ref<engine::Image> OwnLeagueIcon;

    bool CreateWhileInactive() const override { return true; }
    void Assign(Data conf) override;
    using ui::MPBehaviour<GamePlayer>::Assign;
};
