/*
 * Controls whether an object shows: creation hides it, and each Apply call works the visibility
 * out afresh from the time of day and the edition.
 */
#include "render/DayNightOnlyObject.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/reflect/Reflect.h"

#include <boost/describe/enum.hpp>

BOOST_DESCRIBE_ENUM(DayNightOnlyObject::NightDay, Night, Day)
BOOST_DESCRIBE_ENUM(DayNightOnlyObject::CNVersionFilter, Always, OnlyInCN, OnlyInGlobal)

COMPONENT(DayNightOnlyObject, BASE(ui::MPBehaviour<>), FIELDS(ShowOnlyDuring, CNVersion));

void DayNightOnlyObject::OnCreate() {
    MPBehaviour<>::OnCreate();
    // Hidden until a lighting alternative says whether it is night.
    GetObject().SetActive(false);
}

void DayNightOnlyObject::Apply(bool isNight) {
    // The comparison covers both kinds: for a Day object by day it is false == false, so the
    // object shows.
    bool show = (ShowOnlyDuring == NightDay::Night) == isNight;
    if (CNVersion != CNVersionFilter::Always) {
        const bool chinese = Game::settings().CNVersion;
        show = show && (CNVersion == CNVersionFilter::OnlyInCN) == chinese;
    }
    GetObject().SetActive(show);
}
