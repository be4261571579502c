#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "engine/math/Random.h"
#include "engine/math/Scalar.h"
#include "model/MapChallenge.h"
#include "model/MapChallengeSettings.h"
#include "model/MetaGame.h"
#include "profile/GamePlayer.h"
#include "race/track/Track.h"
#include "race/track/TrackWaypoint.h"

#include <algorithm>

using engine::Vec2;
using engine::Vec3;
using Mode = LoadingUI::GameMode;
using SubMode = LoadingUI::GameSubmode;

namespace {

/// Section lengths of a race without a profile, in metres.
constexpr float DefaultMinRaceLength = 800;
constexpr float DefaultMaxRaceLength = 2000;

/// The drawn length of the race section, as fractions of the main path: the bounds it was drawn from, and the
/// fraction itself.
struct SectionLength {
    float lo;
    float hi;
    float fraction;
};

float DrawBetween(float lo, float hi) {
    return engine::Random::Range(lo, hi);
}

/// Draws the length of the section; the first draw is made in every mode, also when the section is given.
SectionLength DrawSectionLength(float pathLength) {
    const GameSettings& settings = Game::settings();
    const float distributed = settings.NormalizedRaceLengthDistribution.Evaluate(engine::Random::Value());
    SectionLength length{DefaultMinRaceLength / pathLength, DefaultMaxRaceLength / pathLength, 0};
    length.fraction = length.lo + (length.hi - length.lo) * distributed;
    GamePlayer* player = Game::gamePlayer.get();
    if (!player) return length;

    const Mode mode = LoadingUI::Mode;
    if (mode == Mode::NORMAL || mode == Mode::RACEREPLAY) {
        const schema::MetaGame::League league = player->League();
        const schema::MetaGame::Progress& progress = *Game::metaGame->_Progress;
        length.lo = float(progress.GetMinRaceLength(league)) / pathLength;
        length.hi = float(progress.GetMaxRaceLength(league)) / pathLength;
        length.fraction = length.lo + (length.hi - length.lo) * distributed;
        return length;
    }
    if (mode == Mode::SPEEDCHEST) {
        length.fraction = 1;
        return length;
    }
    const MapChallengeSettings* map =
        LoadingUI::SubMode == SubMode::MAPCHALLENGE && mode == Mode::CHALLENGE ? MapChallenge::settings() : nullptr;
    if (map) {
        length.lo = map->TrackLengthRange.x / pathLength;
        length.hi = map->TrackLengthRange.y / pathLength;
    } else {
        length.lo = settings.ChallengeMinTrackLength / pathLength;
        length.hi = settings.ChallengeMaxTrackLength / pathLength;
    }
    length.fraction = DrawBetween(length.lo, length.hi);
    return length;
}

/// Moves a drawn start or end that falls strictly inside a stretch where a race may neither start nor end: the end
/// forward to the stretch's end, the start back to its beginning.
void MoveOutOfAreas(const std::vector<Vec2>& areas, float& start, float& end) {
    for (const Vec2& area : areas) {
        if (area.x < end && end < area.y) end = area.y;
        if (area.x < start && start < area.y) start = area.x;
    }
}

} // namespace

void Track::Generate(ZoneRace* race, std::optional<float> startT, std::optional<float> endT) {
    GetObject().SetActive(true);
    LoadWaypoints();
    // Both calls append the same areas; the duplicates are harmless.
    std::vector<Vec2> areas;
    allPaths = GetPaths(&areas, false);
    allPathsSpecial = GetPaths(&areas, true);
    BuildPaths();
    for (const engine::Ref<TrackWaypoint>& waypoint : waypoints)
        waypoint->SetEnabled(false);

    const SectionLength length = DrawSectionLength(PathLength);
    float start = 0;
    if (startT) {
        start = *startT;
    } else if (Loop) {
        start = engine::Random::Value();
    } else {
        start = CorrectedRandom(0, 1 - length.fraction, length.lo, length.hi);
    }
    float end = endT ? *endT : length.fraction + start;
    if (Loop) {
        TurnLoopToStart(start);
        // A loop race covers the whole turned path, lap after lap.
        start = 0;
        end = 1;
    }
    StartT = start;
    EndT = end;
    if (!race) return;

    // Only the props move out of the areas; the section stays as drawn, since replays are stored against it.
    if (!startT) MoveOutOfAreas(areas, start, end);
    PlaceProps(*race, start, end);
}

void Track::GenerateSimple() {
    LoadWaypoints();
    allPaths = GetPaths(nullptr, false);
    BuildPaths();
}

void Track::TurnLoopToStart(float start) {
    for (std::vector<PathArray>* paths : {&allPaths, &allPathsSpecial}) {
        const std::vector<Vec3>& values = ReverseLoopPointCache.at(paths->front());
        const int count = int(values.size());
        const int shift = engine::Clamp(engine::RoundToInt(start * float(count)), 0, count - 1);
        std::vector<Vec3> turned(values.size());
        for (int k = 0; k < count; ++k)
            turned[size_t(k)] = values[size_t((k + shift) % count)];
        paths->front() = RegisterPath(turned);
    }
    BuildLookUp(LoopLookUpPointsPerTenMetres);
}

float Track::CorrectedRandom(float min, float max, float minDist, float maxDist) {
    const float mean = (minDist + maxDist) / 2;
    float r = engine::Random::Value();
    // Sections touch the very start or the very end of a course more often than an even draw would have them.
    if (r < mean) {
        r = r / 2;
    } else if (r > 1 - mean) {
        r = (r + 1) / 2;
    }
    return min + (max - min) * r;
}
