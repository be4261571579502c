#pragma once

#include "engine/assets/Asset.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "garage/DeckUI.h"
#include "model/SpecialEffect.h"
#include "model/TrophyHuntReward.h"
#include "shop/SpecialDealUI.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"
#include "ui/plates/NamePlate.h"

#include <string>

namespace engine {
class Image;
class Object;
class RectTransform;
class Text;
} // namespace engine
class EmojiItemUI;
class SpriteSet;

/// The popup of the current timed special offer: one reward (a plate, an emoji set, a tyre smoke, a paint job, a
/// trade of one car's cards for another's, cards of a car, or a magnet or doubling effect) for gems or a video.
/// Closing it declines the offer; either way the offer leaves the profile and the next one is timed.
class PopupSpecialOffer : public ui::MPBehaviour<TrophyHuntReward>, public IPlateHolder {
public:
    class PopupSpecialOfferPopup : public PopupCapability<PopupSpecialOffer> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupSpecialOffer> Singleton{*this};
    PopupSpecialOfferPopup popup{*this};

    engine::Ref<engine::Text> Message; ///< The offer's headline.
    engine::Ref<EmojiItemUI> Emoji;
    engine::Ref<engine::Image> Smoke;
    SpecialDealUI::SkinObject Skin;
    /// A card offer's picture.
    engine::Ref<engine::Image> CarFrame, CarIcon, CarDecoration;
    engine::Ref<engine::Text> CarCount;
    engine::Ref<engine::RectTransform> PlateParent;
    engine::Ref<engine::Object> GemButtonObject;
    engine::Ref<engine::Text> GemButtonPrice;
    engine::Ref<engine::Image> MagnetImage, DoublingImage;
    /// A trade: the cards given up and the cards gained.
    engine::Ref<engine::Object> ConversionGroup;
    CardUIBinding Source, Destination;
    engine::Ref<engine::Text> TimeLeftText; ///< Optional: how long the offer stays.

    /// Gems the offer costs; 0 or less offers no gem button. -1 until assigned.
    int gemPrice = -1;
    /// The offer kind for analytics.
    std::string analyticsType;
    bool ticking = false;

    bool CreateWhileInactive() const override { return true; }
    void Assign(Data conf) override;
    using ui::MPBehaviour<TrophyHuntReward>::Assign;
    /// Redraws only: a closed popup keeps its last offer without starting its refresh or its decline again.
    void ReAssign() override;
    void SetPlate(NamePlate* shown, engine::Object& target) override;
    NamePlate* GetPlate(engine::Object& target) override;

    void OnBuyByGem();
    void OnByAd();
    /// Takes the offer: closes the popup, times the next offer and grants the reward.
    void Reward();

private:
    engine::Ref<NamePlate> plate;
    bool redrawOnly = false;

    void Decline();
    void Hide(bool emoji, bool smoke, bool car, bool plateShown, bool magnet, bool doubling, bool conversion);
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
