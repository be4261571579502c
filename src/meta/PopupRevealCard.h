#pragma once

#include "engine/assets/Asset.h"
#include "engine/math/Color.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/Card.h"
#include "model/MetaGame.h"
#include "model/PartInstance.h"
#include "ui/MPBehaviour.h"
#include "ui/MultiAssignment.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace engine {
class Animator;
class Image;
class Object;
class ParticleSystem;
class RectTransform;
class Slider;
struct Sprite;
class Text;
} // namespace engine

class ChestViewItem;
class GamePlayer;
class SpriteSet;
class UIAnim;

using RevealLists = ui::MultiAssignment<std::vector<std::shared_ptr<Card>>, std::vector<std::shared_ptr<PartInstance>>>;

/// The reveal of an opened chest, over the chest's 3D model: its coins, gems, car cards, choice pairs and parts one
/// by one. Each item is credited into the profile in the step that shows it, moved from the profile's pending
/// opening to its summary at once, so that a profile saved at any moment holds every item either pending or
/// credited and a restart resumes exactly the items not yet shown. A tap shows the next item; after the last one
/// the summary follows. The lists it is given are the caller's: the reveal empties them as it walks them.
class PopupRevealCard : public ui::MPBehaviour<RevealLists> {
public:
    class PopupRevealCardPopup : public PopupCapability<PopupRevealCard> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupRevealCard> Singleton{*this};
    PopupRevealCardPopup popup{*this};

    // The car card.
    engine::Ref<engine::Animator> animatorCard;
    engine::Ref<engine::Image> CarIcon, RarityBG, CarTypeIcon, Frame, CarDecoration, CardGlow, CoverGlow;
    engine::Ref<engine::Text> NameText, AmountText, RarityText, CarTypeText, CountText, LevelText;
    engine::Ref<engine::ParticleSystem> BGParticles, FGParticles;
    engine::Ref<engine::Slider> Count;
    engine::Ref<engine::Image> FillImage;
    engine::Ref<engine::Object> PrepareBadge;
    /// Cards the car can no longer use, turned into coins.
    engine::Ref<engine::Object> MaxAmountGroup;
    engine::Ref<engine::Text> MaxAmountText, MaxAmountSCText;
    // A coin or gem packet, with the balance it counts up.
    engine::Ref<engine::Animator> animatorCurrency;
    engine::Ref<engine::Image> CurrencyIcon, CurrencyFrame;
    engine::Ref<engine::Text> CurrencyNameText, CurrencyAmountText;
    engine::Ref<engine::Object> TotalSCGroup, TotalHCGroup;
    engine::Ref<engine::Text> TotalSCText, TotalHCText;
    // A choice pair: one entry per side.
    engine::Ref<engine::Animator> animatorChoice;
    std::vector<engine::Ref<engine::Image>> ChoiceFrame, ChoiceImage, CarTypeIcons, CarDecorations, ChoiceCardGlow,
        ChoiceCoverGlow;
    std::vector<engine::Ref<engine::Text>> ChoiceAmount, CarNames;
    std::vector<engine::Ref<engine::ParticleSystem>> ChoiceBGParticles, ChoiceFGParticles;
    // A part.
    engine::Ref<engine::Animator> animatorPart;
    engine::Ref<engine::Object> PartDecoration, PartMod1;
    engine::Ref<engine::Text> PartName, PartRariry, PartModProp0, PartModValue0, PartModProp1, PartModValue1;
    engine::Ref<engine::Image> PartBG, PartIcon, PartTypeIcon, PartModIcon0, PartModIcon1;
    // Shared.
    engine::Ref<engine::Text> RemainingText;
    engine::Ref<engine::Image> PageGlow;
    /// The full-screen tap that advances; off while a choice waits.
    engine::Ref<engine::Object> BGButton;
    engine::Ref<engine::Object> LoadingObject;
    engine::Ref<engine::RectTransform> ChestViewTarget;
    engine::Asset<engine::Sprite> SCSprite, HCSprite, CurrencyBGSC, CurrencyBGHC;
    engine::Color NormalSliderColor = engine::Color::White(), UpgradeSliderColor = engine::Color::White(),
                  InCollectionSliderColor = engine::Color::White();
    /// Particle effects behind and over a card, per rarity ("effects/ui/..."); an empty entry hides the widget.
    std::vector<std::string> RarityBGParticles, RarityFGParticles;
    /// The glows behind a card ("CardGlow_Tier1" ...).
    engine::Asset<SpriteSet> GlowSprites;

    schema::MetaGame::EChest chestType = schema::MetaGame::Free;
    bool choiceChestResolved = false;
    /// Taps may advance; false while a part waits for the chest to be unlocked.
    bool showUnlocked = true;
    engine::Ref<ChestViewItem> shownChest;
    std::shared_ptr<UIAnim> WaitingAnim;
    float LastClickTime = std::numeric_limits<float>::lowest();
    /// Real seconds since start-up of the first jump-out of this opening; 0 before it.
    float JumpOutStart = 0;

    /// A tap within this many seconds of the last one while the count runs only finishes the count.
    static constexpr float HurrySeconds = 5.0f;
    /// The longest wait for the chest's drop before an item jumps out anyway.
    static constexpr float ChestWaitSeconds = 4.0f;

    /// How many of `newCards` cards of the car the player could no longer use: for an owned car below its top
    /// level those past what the top level needs, at the top all of them, for a car being collected those past
    /// preparing and every level, and none for a car the player has no card of.
    static int OverflowCardReward(GamePlayer& player, const schema::MetaGame& table, schema::MetaGame::ECard car,
                                  int64_t newCards);

    /// The first call of every opening: the chest the reveal stands on, and its model's preparation.
    void SetChestType(schema::MetaGame::EChest type);
    /// Shows the live reveal popup for a chest of `type` with these contents; nothing without one.
    static void Reveal(schema::MetaGame::EChest type, std::vector<std::shared_ptr<Card>> cards,
                       std::vector<std::shared_ptr<PartInstance>> parts);
    /// Opens a new chest of `type` in `league` (its cards and one part draw, recorded as the pending opening) and
    /// reveals it.
    static void OpenAndReveal(schema::MetaGame::EChest type, schema::MetaGame::League league);
    schema::MetaGame::EChest ChestType() const { return chestType; }

    /// Credits a coin or gem packet: exactly its amount moves from pending to the balance and the summary.
    static void CreditPacket(GamePlayer& player, const Card& packet);
    /// Credits a car card: the cards past what the car can use become coins, one pending entry of the card leaves
    /// the opening, the rest joins the garage and the summary. Answers the cards converted and their coins.
    struct CardCredit {
        int64_t oldCount = 0;
        int64_t surplus = 0;
        int64_t coins = 0;
        std::shared_ptr<Card> received;
    };
    static CardCredit CreditCard(GamePlayer& player, const schema::MetaGame& table, Card& card);
    /// Credits a part: into the parts and the summary, and off the pending opening.
    static void CreditPart(GamePlayer& player, const std::shared_ptr<PartInstance>& part);
    /// Takes one pending entry of `card` off the opening (the same object when it is there, else an equal one).
    static void RemoveOnePending(GamePlayer& player, const Card& card);
    /// Turns the car cards of a choice chest into pairs at the end of the list; packets keep their places.
    static void ProcessChoiceChest(std::vector<std::shared_ptr<Card>>& cards);

    bool CreateWhileInactive() const override { return true; }
    /// Takes the lists and shows (and credits) their first item.
    void Assign(Data conf) override;
    using ui::MPBehaviour<RevealLists>::Assign;
    /// A language change or any other re-assignment redraws the item on show: it credits and closes nothing.
    void ReAssign() override;

    /// The tap anywhere: the next item, or the summary after the last one.
    void OnNext();
    /// One of the two choice buttons (0 or 1).
    void Choice(int id);
    void OnTouchDown();
    void OnTouchUp();
    void Vibrate();
    /// The free chest's first opening right after start-up waits for the advert service to settle.
    bool IsLoading() const;

    void OnCreate() override;

private:
    /// The item on show: credited already, so that drawing it again never credits again.
    std::shared_ptr<void> shownItem;
    engine::Routine PrepareChest();
    static engine::Routine WaitForChest(engine::Ref<PopupRevealCard> self, bool open);
    engine::Routine JumpOutRoutine(engine::Ref<engine::Animator> animator, bool unlocked);
    void JumpOut(engine::Animator* animator, bool unlocked);
    void BindFirst();
    void Bind(const std::shared_ptr<Card>& item, bool credit);
    void BindPacket(const Card& packet, bool credit);
    void BindCard(const std::shared_ptr<Card>& card, bool credit);
    void BindChoice(const ChoiceCard& pair);
    void BindPart(const std::shared_ptr<PartInstance>& part, bool credit);
    void ShowRemaining(int64_t left);
    void ShowParticles(const engine::Ref<engine::ParticleSystem>& widget, const std::vector<std::string>& sources,
                       schema::MetaGame::Rarity rarity);
    void ShowGroups(bool card, bool currency, bool choice, bool part);
    std::vector<std::shared_ptr<Card>>* CardList() const;
    std::vector<std::shared_ptr<PartInstance>>* PartList() const;
};
