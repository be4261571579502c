#pragma once

#include "model/MetaGame.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bench {

class GameSession;

/// One car of a finished (or abandoned) race, as the sweep judges it.
struct CarOutcome {
    bool Present = false;
    bool Finished = false;
    float Seconds = 0; ///< Race time, start to line.
    int StuckResets = 0;
    bool FellThrough = false; ///< Ended up well below the road.
    bool NotANumber = false;  ///< Position or velocity stopped being a number.
    /// Each corner the car went through: its lowest speed (m/s) and its widest slide (degrees between heading and
    /// travel), its run-out included. A corner is a stretch where the road turns by more than `CornerTurn` degrees
    /// between the chords `CornerSpan` m behind and ahead.
    std::vector<float> CornerSpeeds;
    std::vector<float> CornerSlides;
    int Spins = 0;      ///< Corners in which the car slid by more than 90 degrees.
    int CrashSpins = 0; ///< Corners in which a hard hit turned the car by more than that (not counted above).
    /// The player's recording was spoiled by a touch of the other car (it may not be uploaded), and how: the other car
    /// came from behind (its centre behind the player's and it was the faster), or the player ran into it.
    bool RecordingSpoiled = false;
    bool SpoiledFromBehind = false;
    /// Hard hits (those that would cost the player's car a durability point, at most one in the protection time),
    /// and of them the ones on a traffic car and on the other racing car; the rest met a wall.
    int HardHits = 0;
    int TrafficHits = 0;
    int CarHits = 0;
    int DurabilityLost = 0; ///< Points the card lost in the race (the player's car only).
    /// The longest stretch (seconds) the car crawled below `CrawlShare` of its top speed, from `CrawlFrom` s after
    /// the start and not within `CrawlAfterHit` s of a hard hit: a car that cannot find its way back to speed.
    float LongestCrawl = 0;
};

/// Degrees the road turns between the chords `CornerSpan` metres behind and ahead of the car for that stretch to count
/// as a corner: a bend of less than about 115 m radius, one that a car at speed has to be turned into. Gentler bends
/// need no slide and are not counted.
constexpr float CornerTurn = 5;
constexpr float CrawlShare = 0.4f;
constexpr float CrawlFrom = 5;
constexpr float CrawlAfterHit = 3;
/// Seconds of such crawling that the sweep reports.
constexpr float LongCrawl = 5;
constexpr float CornerSpan = 10;

/// What one league race showed: where it ran, how both cars did and, when drawn, what each racing frame cost.
struct RaceOutcome {
    bool Started = false;
    std::string Course;
    float LoadSeconds = 0;                    ///< Wall time from the request to the race's scene marking itself ready.
    CarOutcome Player;                        ///< Driven through the wheel by the autodrive.
    CarOutcome Opponent;                      ///< The computer driver.
    std::vector<double> FrameMilliseconds;    ///< Wall time of each frame between the start and the player's finish.
    std::vector<double> FrameCpuMilliseconds; ///< The game thread's CPU time in those frames.
    int MaxTriangles = 0;                     ///< Drawn in one frame, shadows included.
    int MaxDrawCalls = 0;                     ///< In one frame, shadow passes included.
    /// The frame with the most draw calls: the world's, the shadow map's and the interface's.
    int WorldDrawCalls = 0;
    int ShadowDrawCalls = 0;
    int InterfaceDrawCalls = 0;
    int ShadowTriangles = 0; ///< Of the frame with the most triangles.
    int OutOfPoolFrames = 0; ///< Frames in which a traffic car had no pool instance to show it.
    /// What the frame with the most triangles drew, by the scene branch that drew it: one line per branch.
    std::vector<std::string> Breakdown;
};

/// What an observer of a running race is told after each frame.
struct RaceMoment {
    float RacingSeconds = 0; ///< Since the player's car started; 0 before.
    bool Finished = false;   ///< The player's car is over the line.
    int Courses = 1;         ///< Courses the zone can draw from.
};

/// A league race as the main screen's race button starts it: the profile is put at `league` and race `race` of
/// the ladder (which seeds the track) with one card in the garage, the zone's scene is loaded through the loader,
/// car selection is confirmed, and the player's car is driven by the autodrive against the computer until both
/// are over the line or `limit` seconds of racing have passed.
struct LeagueRace {
    schema::MetaGame::Zone Zone = schema::MetaGame::Zone1;
    schema::MetaGame::League League = schema::MetaGame::League1;
    int32_t Race = 0;
    schema::MetaGame::ECard Car = schema::MetaGame::ROOKIE;
    int32_t Level = 1;
    float Limit = 150;
    float FrameSeconds = 1.0f / 60.0f;
    /// Prints each counted spin's frames from a second before its corner: speed, slide, drift, throttle, steering.
    bool TraceSpins = false;
    std::function<void(const RaceMoment&)> Observe; ///< Optional.

    RaceOutcome Run(GameSession& session) const;
};

/// The slowest car of the table at its first level and the fastest at its last, by their listed top speeds.
struct CarChoice {
    schema::MetaGame::ECard Car;
    int32_t Level;
};
CarChoice SlowestCar(const schema::MetaGame& table);
CarChoice FastestCar(const schema::MetaGame& table);

} // namespace bench
