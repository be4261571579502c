#include "race/ZoneRacePool.h"
#include "race/RaceDefinition.h"

#include <gtest/gtest.h>

using Mode = LoadingUI::GameMode;

namespace {

std::shared_ptr<RaceDefinition> Race(Mode mode, int32_t laps) {
    auto race = std::make_shared<RaceDefinition>();
    race->mode = mode;
    race->lapCount = laps;
    return race;
}

} // namespace

TEST(ZoneRacePool, ARaceIsCountedAmongTheRacesOfItsOwnModeOnly) {
    ZoneRacePool pool;
    pool.definitions = {Race(Mode::TUTORIAL, 1), Race(Mode::NORMAL, 2), nullptr, Race(Mode::TUTORIAL, 4),
                        Race(Mode::NORMAL, 5)};
    struct Case {
        Mode mode;
        int id;
        int32_t laps; ///< 0: none.
    } cases[] = {{Mode::TUTORIAL, 0, 1}, {Mode::TUTORIAL, 1, 4}, {Mode::TUTORIAL, 2, 0},
                 {Mode::NORMAL, 1, 5},   {Mode::NORMAL, -1, 0},  {Mode::CHALLENGE, 0, 0}};
    for (const Case& c : cases) {
        const RaceDefinition* race = pool.GetDefinition(c.mode, c.id);
        EXPECT_EQ(race ? race->lapCount : 0, c.laps) << int(c.mode) << " #" << c.id;
    }
}
