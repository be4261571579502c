/*
 * Builds a course as a row of samples and answers for any distance along it. FromTurns lays the
 * samples from lengths and angles, Through from given points, and both end with ComputeFrames,
 * which needs the final positions to derive direction and curvature. At takes a sample's index
 * times Step as its distance and blends between neighbours. The waypoint range leaves out the
 * run-in and run-out.
 */
#include "render/zone/CoursePath.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Zero points along +z and a quarter turn along +x; the result is level and of length 1.
glm::vec3 HeadingDirection(float radians) {
    return {std::sin(radians), 0.0f, std::cos(radians)};
}

} // namespace

// Each turn holds a length in x and an angle in degrees in y, positive to the right. A loop
// ignores both runs, since it has no ends to extend.
CoursePath CoursePath::FromTurns(glm::vec3 start, float headingDegrees, std::span<const glm::vec2> turns, bool loop,
                                 float runIn, float runOut) {
    CoursePath path;
    path.loop = loop;
    float heading = glm::radians(headingDegrees);
    if (loop) {
        runIn = 0.0f;
        runOut = 0.0f;
    }
    // Starts behind the given point, so that the run-in leads up to it, to within the rounding to
    // whole steps.
    glm::vec3 position = start - HeadingDirection(heading) * runIn;
    auto addStraight = [&](float length) {
        const int steps = int(std::round(length / Step));
        for (int i = 0; i < steps; ++i) {
            position += HeadingDirection(heading) * Step;
            path.samples.push_back({position});
        }
    };
    path.samples.push_back({position});
    addStraight(runIn);
    path.waypointStart = path.Length();
    for (const glm::vec2& piece : turns) {
        // At least one step, so that even a very short piece makes its full turn and the division
        // below has no zero.
        const int steps = std::max(1, int(std::round(piece.x / Step)));
        const float turnPerStep = glm::radians(piece.y) / float(steps);
        for (int i = 0; i < steps; ++i) {
            // Half the turn before the step and half after keeps the arc centred on its chord.
            heading += turnPerStep * 0.5f;
            position += HeadingDirection(heading) * Step;
            heading += turnPerStep * 0.5f;
            path.samples.push_back({position});
        }
    }
    path.waypointEnd = path.Length();
    if (loop) {
        // The closing sample equals the first; the gap left by rounding is spread along the loop.
        const glm::vec3 gap = path.samples.front().Position - path.samples.back().Position;
        // The share grows from 0 to 1: with five samples they move by 0, 1/4, 1/2, 3/4 and all of
        // the gap. The first stays put and the last lands on it.
        const float count = float(path.samples.size() - 1);
        for (size_t i = 0; i < path.samples.size(); ++i)
            path.samples[i].Position += gap * (float(i) / count);
        // The last sample now repeats the first and wrapping supplies it, so it goes; the length
        // below still counts the closing step.
        path.samples.pop_back();
        path.waypointEnd = float(path.samples.size()) * Step;
    } else {
        addStraight(runOut);
    }
    path.ComputeFrames();
    return path;
}

CoursePath CoursePath::Through(std::span<const glm::vec3> points) {
    CoursePath path;
    if (points.empty()) return path;
    path.samples.push_back({points.front()});
    float carried = 0.0f;
    for (size_t i = 1; i < points.size(); ++i) {
        const glm::vec3 from = points[i - 1];
        const glm::vec3 to = points[i];
        const float length = glm::length(to - from);
        // Carried is the distance since the last sample, so spacing runs on across corners. A
        // segment of 2.5 steps gets samples at 1 and 2 and carries 0.5, so the next one starts
        // half a step in. A repeated point has no length and changes nothing.
        float along = Step - carried;
        while (along <= length) {
            path.samples.push_back({from + (to - from) * (along / length)});
            along += Step;
        }
        carried = length - (along - Step);
    }
    // Keeps the true end of the line; this last gap may be shorter than Step.
    if (carried > 0.01f) path.samples.push_back({points.back()});
    path.waypointEnd = path.Length();
    path.ComputeFrames();
    return path;
}

void CoursePath::ComputeFrames() {
    const size_t count = samples.size();
    if (count < 2) return;
    auto positionAt = [&](long index) {
        // The remainder of a negative number is negative in C++, so the count is added and the
        // remainder taken again: with 10 samples, -1 becomes 9.
        if (loop) return samples[size_t((index % long(count) + long(count)) % long(count))].Position;
        return samples[size_t(std::clamp(index, 0L, long(count) - 1))].Position;
    };
    for (size_t i = 0; i < count; ++i) {
        // Taken from the neighbours on both sides; at the ends of an open path the sample itself
        // stands in for the missing one. Height is dropped, so Forward stays level on slopes.
        const glm::vec3 ahead = positionAt(long(i) + 1) - positionAt(long(i) - 1);
        samples[i].Forward = glm::normalize(glm::vec3(ahead.x, 0.0f, ahead.z));
    }
    // A second pass, because curvature needs the Forward of the next sample as well.
    for (size_t i = 0; i < count; ++i) {
        const glm::vec3 before = samples[i == 0 ? (loop ? count - 1 : 0) : i - 1].Forward;
        const glm::vec3 after = samples[i + 1 == count ? (loop ? 0 : i) : i + 1].Forward;
        // Turning right (towards +x from +z) is a positive angle; the y of the cross product is its sine.
        const float sine = before.z * after.x - before.x * after.z;
        // The neighbours lie two steps apart, so this is radians per unit of distance. The clamp
        // keeps rounding from pushing asin out of its range.
        samples[i].Curvature = std::asin(std::clamp(sine, -1.0f, 1.0f)) / (2.0f * Step);
    }
}

// Needs at least one sample. A loop accepts any distance, also a negative one: with 100 samples,
// index -5 becomes 95. An open path holds at its ends.
CoursePath::Sample CoursePath::At(float distance) const {
    const float count = float(samples.size());
    float index = distance / Step;
    if (loop)
        index = std::fmod(std::fmod(index, count) + count, count);
    else
        index = std::clamp(index, 0.0f, count - 1.0f);
    const size_t below = size_t(index);
    // On a loop the last sample blends into the first; on an open path it blends with itself.
    const size_t above = loop ? (below + 1) % samples.size() : std::min(below + 1, samples.size() - 1);
    const float blend = index - float(below);
    Sample sample;
    sample.Position = glm::mix(samples[below].Position, samples[above].Position, blend);
    sample.Forward = glm::normalize(glm::mix(samples[below].Forward, samples[above].Forward, blend));
    sample.Curvature = glm::mix(samples[below].Curvature, samples[above].Curvature, blend);
    return sample;
}

glm::vec3 CoursePath::RightOf(const Sample& sample) {
    return {sample.Forward.z, 0.0f, -sample.Forward.x};
}

// Spacing is a wish, bent so that the waypoints divide the range evenly. A span of 100 with
// spacing 30 gives three intervals of 33.3: an open path gets four waypoints, both ends included,
// a loop three, as its end is its start.
std::vector<float> CoursePath::WaypointDistances(float spacing) const {
    const float span = waypointEnd - waypointStart;
    std::vector<float> distances;
    if (loop) {
        const int count = std::max(3, int(std::round(span / spacing)));
        for (int i = 0; i < count; ++i)
            distances.push_back(waypointStart + span * float(i) / float(count));
        return distances;
    }
    const int intervals = std::max(1, int(std::round(span / spacing)));
    for (int i = 0; i <= intervals; ++i)
        distances.push_back(waypointStart + span * float(i) / float(intervals));
    return distances;
}
