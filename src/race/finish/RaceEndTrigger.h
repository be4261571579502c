#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Object;
class Text;
} // namespace engine

class Car;
class NamePlate;

/// The finish line: a trigger across the road at the end of the race section (on a loop, at the start). It counts
/// the laps of a loop, decides the finishing order and the winner (the first car to finish), fills the versus
/// screen's end panels, plays the finish sound and animation, hides the HUD and adds the kilometres driven to the
/// player's distance chest. Each finishing car then stamps its time and runs its finish routine.
class RaceEndTrigger : public engine::Component {
public:
    /// Finish animation with the triggers "Win", "Lose" and "Challenge"; hidden on a loop until the last lap.
    engine::Ref<engine::Animator> FinishLineAnim;
    std::vector<engine::Ref<engine::Object>> AnimWinGroup;      ///< Shown with "Win", hidden otherwise.
    engine::Ref<engine::Object> EndLine;                        ///< The painted line; hidden on loops.
    std::vector<engine::Ref<engine::Object>> LoopHiddenObjects; ///< Hidden on loops.
    engine::Ref<engine::Object> LoopCounter;                    ///< The lap counter; hidden without laps.
    engine::Ref<engine::Text> LoopCount;                        ///< The lap counter's text.

    int32_t FinishedCars = 0; ///< Cars finished so far; the race controller sets it back with the cars.
    int32_t winnerIdx = -1;   ///< Slot of the first car to finish; -1 while none has.
    /// Per slot: the car has driven the middle of the lap and may complete it.
    std::array<bool, 2> ReadyToFinish{false, false};
    std::array<int32_t, 2> LapsLeft{2, 2}; ///< Per slot: laps still to drive on a loop.

    /// Sets the laps of a loop race; the counter shows lap 1.
    void SetLapCount(int32_t lapCount);
    /// The car has reached the middle of its lap; on its last lap the finish animation shows.
    void SetReadyToFinish(Car& car);
    /// The car reaches the line: a lap on a loop, else its finish.
    void Finished(Car* car);
    /// Fills the versus screen's winner panel with the car and moves its plate to the winner's place.
    void BindWinner(Car& car);
    void BindLoser(Car& car);
    /// Moves the plate under `parent`, taking the parent's layout.
    static void MovePlate(NamePlate* plate, engine::Object* parent);

    /// The time shown for a car: its race time once finished, else empty.
    static std::string TimeText(const Car& car);
    /// Kilometres driven into the profile's first unfinished distance chest.
    static void AddDistanceToChest(float metres);

    void OnTouch(engine::Collider& other) override;

private:
    int32_t LapCount = 0;

    static bool IsSlot(const Car& car);
    /// The lap of a loop; true when the car has laps left to drive.
    bool CountLap(Car& car);
    void ShowLap();
    void FinishPlayer(Car& player);
    void PlayFinishAnimation(const Car& player);
};
