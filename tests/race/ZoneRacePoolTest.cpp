/*
 * Checks that a race pool counts its definitions per mode: an index is a position among the
 * matching entries, not in the whole list, and an index outside them gives null. Races are told
 * apart by their lap counts, so one number in a case shows which entry was found.
 */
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
    // The null entry is passed over. TUTORIAL matches positions 0 and 3 of the list, so id 1 finds
    // the race of 4 laps and id 2 finds none.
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

TEST(ZoneRacePool, ChallengeDefinitionsServeTheirOwnSubModeWhileLeagueOnesServeEveryLeagueRace) {
    using SubMode = LoadingUI::GameSubmode;
    ZoneRacePool pool;
    auto daily = Race(Mode::CHALLENGE, 2);
    daily->subMode = SubMode::DAILYCHALLENGE;
    auto league = Race(Mode::NORMAL, 3);
    league->subMode = SubMode::BOWLINGCHALLENGE; // not compared outside challenges
    // NORMAL matches the first and last entries whatever sub-mode is asked for, so index 1 gives 3
    // laps. The daily race answers only to DAILYCHALLENGE, where it is index 0.
    pool.definitions = {Race(Mode::NORMAL, 1), daily, league};
    struct Case {
        Mode mode;
        SubMode subMode;
        int index;
        int32_t laps; ///< 0: none.
    } cases[] = {{Mode::NORMAL, SubMode::VSCHALLENGE, 1, 3},
                 {Mode::NORMAL, SubMode::MAPCHALLENGE, 0, 1},
                 {Mode::CHALLENGE, SubMode::VSCHALLENGE, 0, 0},
                 {Mode::CHALLENGE, SubMode::DAILYCHALLENGE, 0, 2},
                 {Mode::CHALLENGE, SubMode::DAILYCHALLENGE, 1, 0}};
    for (const Case& c : cases) {
        const RaceDefinition* race = pool.GetDefinition(c.mode, c.subMode, c.index);
        EXPECT_EQ(race ? race->lapCount : 0, c.laps) << int(c.mode) << "/" << int(c.subMode) << " #" << c.index;
    }
}
