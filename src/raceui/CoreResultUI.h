#pragma once

#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <vector>

class Car;

/// The result screen after the finish line: it takes each finished car from that car's finish routine, and the
/// player leaves the race from it only once the player's car has completed its finish. It starts hidden.
class CoreResultUI : public ui::MPBehaviour<> {
public:
    ui::Singleton<CoreResultUI> Singleton{*this, false, true};

    /// The player has left the result screen: the finish routines stop waiting for it.
    bool FinishedResultScreen = false;
    /// The finished cars handed over so far, in the order they came.
    std::vector<engine::Ref<Car>> shownCars;

    /// Takes a finished car onto the screen and shows the screen.
    void Show(Car& car);
};
