#pragma once

#include "engine/assets/Asset.h"
#include "engine/scene/Ref.h"
#include "model/SpecialEffect.h"
#include "model/TrophyHuntReward.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

#include <string>

namespace engine {
class Image;
class Object;
class Text;
} // namespace engine
class SpriteSet;

/// The popup of the current timed special offer: one reward (cards of a car, a magnet or a doubling effect, a
/// cosmetic) for gems. Closing it declines the offer; either way the offer leaves the profile and the next one is
/// timed.
class PopupSpecialOffer : public ui::MPBehaviour<TrophyHuntReward> {
public:
    class PopupSpecialOfferPopup : public PopupCapability<PopupSpecialOffer> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupSpecialOffer> Singleton{*this};
    PopupSpecialOfferPopup popup{*this};

    /// The offer's headline.
    engine::Ref<engine::Text> Message;
    /// A card offer's picture.
    engine::Ref<engine::Object> CarFrameGroup;
    engine::Ref<engine::Image> CarFrame, CarIcon;
    engine::Ref<engine::Text> CarCount;
    engine::Ref<engine::Object> MagnetImage, DoublingImage;
    /// Any other reward: its description.
    engine::Ref<engine::Text> Description;
    engine::Ref<engine::Object> GemButtonObject;
    engine::Ref<engine::Text> GemButtonPrice, TimeLeftText;

    /// Gems the offer costs; 0 or less offers no gem button. -1 until assigned.
    int gemPrice = -1;
    /// The offer kind for analytics.
    std::string analyticsType;
    bool ticking = false;

    bool CreateWhileInactive() const override { return true; }
    void Assign(Data conf) override;
    using ui::MPBehaviour<TrophyHuntReward>::Assign;

    void OnBuyByGem();
    /// Takes the offer: closes the popup, times the next offer and grants the reward.
    void Reward();

private:
    void Decline();
    static engine::Routine Tick(engine::Ref<PopupSpecialOffer> popup);
};

/// The badge of one running timed effect on the main page: its icon and the time left; a tap tells when it ends.
class EffectItem : public ui::MPBehaviour<SpecialEffect> {
public:
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Text> TimeLeft;
    /// One sprite per effect type, named like the type.
    engine::Asset<SpriteSet> Icons;

    void Assign(Data conf) override;
    using ui::MPBehaviour<SpecialEffect>::Assign;
    void OnClick();
};
