#include "raceui/CoreResultUI.h"

#include "engine/reflect/Reflect.h"
#include "race/car/Car.h"

COMPONENT(CoreResultUI, BASE(ui::MPBehaviour<>), FIELDS(FinishedResultScreen));

void CoreResultUI::Show(Car& car) {
    shownCars.emplace_back(&car);
    GetObject().SetActive(true);
}
