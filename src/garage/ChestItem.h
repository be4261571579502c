#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/Chest.h"
#include "ui/MPBehaviour.h"

#include <cstdint>

namespace engine {
class Image;
class Object;
class Slider;
class Text;
} // namespace engine
class TimeIconController;

/// A chest in the main page's row of slots, mostly its chest: waiting to start unlocking, queued or locked behind
/// the chest that unlocks, unlocking with its countdown and the gem price of opening at once, ready to open, or the
/// progress of a distance, streak or speed chest. A tap opens the chest's popup.
class ChestItem : public ui::MPBehaviour<Chest> {
public:
    /// The chest drawn small (waiting), middle-sized (unlocking, complete) or big (ready).
    engine::Ref<engine::Image> IconSmall, IconMiddle, IconBig;
    engine::Ref<engine::Object> Frame, FrameOpen, FrameOpening, FrameLocked;
    engine::Ref<engine::Object> TimeGroup;
    engine::Ref<engine::Text> TimeText;
    engine::Ref<TimeIconController> TimeIcon;
    engine::Ref<engine::Object> PriceGroup;
    engine::Ref<engine::Text> PriceText;
    /// The Chinese edition without purchases offers the advert where others see the price.
    engine::Ref<engine::Object> AdGroup;
    engine::Ref<engine::Text> ShortenByAdText;
    /// The call to open the chest.
    engine::Ref<engine::Object> ActionGroup;
    /// The call to start unlocking, or racing for it.
    engine::Ref<engine::Object> StartActionGroup;
    engine::Ref<engine::Object> LockedGroup;
    engine::Ref<engine::Text> LockedText;
    engine::Ref<engine::Object> StreakGroup;
    engine::Ref<engine::Text> StreakText;
    engine::Ref<engine::Slider> DistanceCount;
    engine::Ref<engine::Text> DistanceCountText;

    /// The one-second routine `Tick` runs.
    bool ticking = false;
    /// Gems shown while unlocking; 0 otherwise.
    int64_t price = 0;

    void Assign(Data conf) override;
    using ui::MPBehaviour<Chest>::Assign;
    /// The slot's tap: the chest's popup.
    void OnOpen();

    /// The text of a distance chest's progress: "12.3/40.2km", or in miles; once reached the target twice.
    static std::string DistanceText(double distance, double target, bool metric);
    /// Gems that open a chest with `timeLeft` seconds to go at once: at least 1.
    static int64_t TilePrice(double timeLeft, int64_t openTime);
    /// Another timed chest of the player's slots unlocks now (a queued one counts, its time left holds the wait).
    static bool AnotherUnlocking(const Chest& chest);

private:
    static engine::Routine Tick(engine::Ref<ChestItem> tile);
    void ShowOnly(std::initializer_list<engine::Object*> shown);
    void StopClock();
};
