#pragma once

#include <glm/glm.hpp>

#include <span>
#include <vector>

/// The centre line of a road, sampled every metre along its length, grown from a list of pieces (length, turn).
/// Distances run from the start of the run-in; the waypoints cover [WaypointStart, WaypointEnd].
class CoursePath {
public:
    struct Sample {
        glm::vec3 Position{0.0f};
        glm::vec3 Forward{0.0f, 0.0f, 1.0f};
        float Curvature = 0.0f; ///< Radians a metre, positive turning right.
    };

    static constexpr float Step = 1.0f; ///< Metres between samples.

    /// Pieces are (length in metres, turn in degrees over that length, positive to the right). Heading is in
    /// degrees from +z. A loop spreads the gap between its end and its start over its whole length.
    static CoursePath FromTurns(glm::vec3 start, float headingDegrees, std::span<const glm::vec2> turns, bool loop,
                                float runIn, float runOut);
    /// A path through given points, one sample a metre between them (branches).
    static CoursePath Through(std::span<const glm::vec3> points);

    bool IsLoop() const { return loop; }
    float Length() const { return float(samples.size() - 1) * Step; }
    float WaypointStart() const { return waypointStart; }
    float WaypointEnd() const { return waypointEnd; }
    const std::vector<Sample>& Samples() const { return samples; }

    /// The sample at a distance, interpolated; clamped to the ends (wrapped on loops).
    Sample At(float distance) const;
    /// Unit vector to the right of the road at a sample.
    static glm::vec3 RightOf(const Sample& sample);

    /// Evenly spaced points over the waypoint range, about `spacing` apart; a loop does not repeat its first.
    std::vector<float> WaypointDistances(float spacing) const;

private:
    std::vector<Sample> samples;
    float waypointStart = 0.0f;
    float waypointEnd = 0.0f;
    bool loop = false;

    void ComputeFrames();
};
