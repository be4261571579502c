#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/Chest.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

#include <cstdint>

namespace engine {
class Image;
class Object;
class Text;
} // namespace engine

/// The popup of one chest: its picture and contents, and the one action its state allows: start unlocking, queue
/// it behind the chest that unlocks, pay gems to skip the wait, or open it once it is ready. Chest slots and the
/// free-chest button assign a chest and show it; the tutorial's hand points at its start and open buttons.
class PopupChestDetail : public ui::MPBehaviour<Chest> {
public:
    class PopupChestDetailPopup : public PopupCapability<PopupChestDetail> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupChestDetail> Singleton{*this};
    PopupChestDetailPopup popup{*this};

    engine::Ref<engine::Text> NameText;
    engine::Ref<engine::Image> Picture;
    /// Contents: the coin range and the number of cards.
    engine::Ref<engine::Text> ChoiceCoinsText, ChoiceCardCount;
    /// A waiting chest: how long it takes, and the button that starts it.
    engine::Ref<engine::Object> StartOpeningGroup, StartOpeningButton;
    engine::Ref<engine::Text> StartOpeningTimeText;
    /// A waiting chest while another unlocks: the button that queues it.
    engine::Ref<engine::Object> QueueGroup;
    /// An unlocking chest: the time left and the gem price of opening at once.
    engine::Ref<engine::Object> SpeedUpGroup;
    engine::Ref<engine::Text> TimeLeftText, SpeedUpPriceText;
    /// A ready chest: the button that opens it.
    engine::Ref<engine::Object> OpenNowGroup, OpenButton;

    /// Gems the action on offer asks; 0 when none.
    int64_t cost = 0;
    /// The one-second refresh runs.
    bool ticking = false;

    bool CreateWhileInactive() const override { return true; }
    void Assign(Data conf) override;
    using ui::MPBehaviour<Chest>::Assign;

    void OnStartOpening();
    void OnQueue();
    void OnSpeedUp();
    void OnOpenNow();

    /// Another timed chest of the player's slots unlocks now, so `chest` would have to queue.
    static bool OtherUnlocking(const Chest& chest);
    /// Gems that skip `secondsLeft` of unlocking at the table's rate: at least 1, rounded up.
    static int64_t SpeedUpCost(double secondsLeft);

private:
    static engine::Routine Tick(engine::Ref<PopupChestDetail> popup);
    void Open(const std::shared_ptr<Chest>& chest);
};
