#pragma once

#include "engine/math/Vector.h"

class Car;
class CoreDrivingUI;
class Track;

/// Drives the player's car for scripted and measured runs the way a player does: through the on-screen wheel. Each
/// frame it works out where the road ahead lies, as the computer driver would, and holds the pointer on the wheel's
/// rim at the angle that steers there. A floating wheel first takes the finger where a player's thumb lands on it:
/// on its rim at the angle it rests at, which leaves it in place. Switched by the script driver's `autodrive on|off`.
///
/// It keeps clear of the other car as a careful player does: when that car is on its line ahead, or beside it, it
/// moves its line across the road and passes with room to spare, since a touch would spoil the run's recording.
///
/// A script may give it another aim than the road (`autodrive donut`, `autodrive ram`): on a course with a donut
/// stage it heads for the stage's ring of markers and circles round it, the finger running round the wheel as a
/// player's does; or it drives at the other car, as a player who rams it.
class Autodrive {
public:
    enum class Aim { Road, Donut, Opponent };

    static void Set(bool on);
    static bool IsOn();
    /// Switches on with that aim from now on; false (and nothing changes) when the race has nothing to aim at.
    static bool SetAim(Aim aim);

    /// The screen point (pixels, origin bottom left) on a wheel centred at `centre` that turns it to `angle` degrees:
    /// 0 straight below the centre, positive clockwise.
    static engine::Vec2 PointerFor(engine::Vec2 centre, float angle, float rim);
    /// Moves the pointer for this frame; the car's wheel reads it in the next.
    static void Steer(Car& car, CoreDrivingUI& hud);
    /// Lifts the finger off the wheel, as a player does at the finish: a pointer left held would swallow the next
    /// tap on the screens that follow.
    static void Release();

private:
    /// Metres right (negative: left) of the road's centre at which the car drives now, moved each frame toward the
    /// lane that passes the other car.
    static float PassingLane(Car& car, const Track& track);
    /// Where to steer (relative to the car) to run along the road ahead, on the passing lane.
    static engine::Vec3 RoadAim(Car& car, Track& track);
    /// Where to steer (relative to the car) to circle the donut stage's ring; zero when the stage is gone.
    static engine::Vec3 DonutAim(const Car& car);
    /// Where to steer (relative to the car) to hit the other car; zero when there is none to hit.
    static engine::Vec3 OpponentAim(const Car& car);

    static bool on;
    static bool holding;
    static float lane;     ///< The current lane, metres right of the centre.
    static float passSide; ///< +1 passing on the right of the other car, -1 on its left, 0 not passing.
    static Aim aim;
    static float donutTurn; ///< +1 circling clockwise seen from above, -1 the other way, 0 not chosen yet.
};
