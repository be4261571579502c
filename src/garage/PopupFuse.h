#pragma once

#include "engine/scene/Ref.h"
#include "model/PartInstance.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

#include <array>
#include <memory>
#include <vector>

namespace engine {
class Animator;
class Image;
class Object;
class ScrollArea;
class Text;
} // namespace engine
class PartItem;
class PartSection;
class PartSlotItem;
class PartWidget;

/// Four parts of one kind and rarity fuse into one part of the next rarity, for gems. The player picks parts from
/// the list into the four slots, sees the price and the rarity to come, fuses, watches the new part appear and taps
/// to go on. Bound to the profile, it redraws at every change notice.
class PopupFuse : public ui::MPBehaviour<GamePlayer> {
public:
    class PopupFusePopup : public PopupCapability<PopupFuse> {
    public:
        using PopupCapability::PopupCapability;
    };
    static constexpr int SlotCount = 4;

    ui::Singleton<PopupFuse> Singleton{*this};
    PopupFusePopup popup{*this};

    /// The parts in the four fuse slots; an empty slot holds none.
    std::array<std::shared_ptr<PartInstance>, SlotCount> Fusing;
    int32_t FusePrice = 0; ///< Gems, as shown.
    /// The part just made, while it is on screen.
    std::shared_ptr<PartInstance> FusedResult;
    int32_t tapToContinue = 0; ///< Frames the result has been on screen.

    std::vector<engine::Ref<PartSlotItem>> PartSlots;
    engine::Ref<engine::Object> PartSlotGroup, MiddleSlot;
    engine::Ref<engine::Image> MiddleRarity;
    engine::Ref<engine::Object> FuseButton;
    engine::Ref<engine::Text> FusePriceText;
    engine::Ref<PartSection> Parts;
    engine::Ref<PartWidget> PartWidget;
    engine::Ref<engine::Object> ActionButton;
    engine::Ref<engine::Object> AddButton; ///< Optional: leads to more parts; shown while `ActionButton` is not.
    engine::Ref<engine::Text> ActionButtonText, InfoText;
    engine::Ref<engine::Object> ResultGroup;
    engine::Ref<engine::Text> ResultNameText, ResultRarityText;
    engine::Ref<engine::Image> ResultBG, ResultIcon, ResultTypeIcon, ResultMod0Icon, ResultMod1Icon;
    engine::Ref<engine::Text> ResultMod0Property, ResultMod0Value, ResultMod1Property, ResultMod1Value;
    engine::Ref<engine::Object> ResultMod0; ///< Optional: hidden for a part without a known first bonus.
    engine::Ref<engine::Object> ResultMod1;
    engine::Ref<engine::Animator> FuseAnimator;
    engine::Ref<engine::Object> CloseButton;
    engine::Ref<engine::ScrollArea> Scroll;
    engine::Ref<engine::Object> PartAddFree; ///< Optional.

    bool CreateWhileInactive() const override { return true; }
    void OnCreate() override;
    void Assign(Data conf) override;
    using ui::MPBehaviour<GamePlayer>::Assign;
    void OnFrame() override;

    void OnActionButton();
    void OnFuse();
    void OnAdd();
    void ScrollChanged(float position);

    /// The fuse slot that holds `part`; -1 when none.
    int FuseSlotOf(const PartInstance& part) const;

private:
    void ShowResult(const PartInstance& result);
    void SetAnimatorState(const char* trigger);
    bool CanvasEnabled() const;
};
