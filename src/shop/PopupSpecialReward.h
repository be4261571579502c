#pragma once

#include "engine/scene/Ref.h"
#include "model/TrophyHuntReward.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

namespace engine {
class Image;
class Text;
} // namespace engine

/// The one popup through which a single plate, emoji, smoke, skin, card or timed effect reaches the player. Its
/// assignment credits the reward at once (an item already owned turns into gems or coins), so a reward shown is a
/// reward kept whatever happens to the popup afterwards.
class PopupSpecialReward : public ui::MPBehaviour<TrophyHuntReward> {
public:
    class PopupSpecialRewardPopup : public PopupCapability<PopupSpecialReward> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupSpecialReward> Singleton{*this};
    PopupSpecialRewardPopup popup{*this};
    /// What kind of thing was won ("New skin").
    engine::Ref<engine::Text> Title;
    /// The reward's own name or amount ("x3 Safari").
    engine::Ref<engine::Text> Description;
    engine::Ref<engine::Image> Picture;

    bool CreateWhileInactive() const override { return true; }
    /// Credits the reward to the hub's player and shows it.
    void Assign(Data conf) override;
    using ui::MPBehaviour<TrophyHuntReward>::Assign;
};
