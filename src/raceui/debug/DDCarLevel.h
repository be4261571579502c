#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Ref.h"
#include "model/Card.h"
#include "model/MetaGame.h"
#include "ui/MPBehaviour.h"

#include <cstdint>
#include <string>

namespace engine {
class Object;
class Text;
} // namespace engine

/// A designer's chart of car balance: one cube per car and card level, standing for the step from that level to the
/// next. It sits at the step's middle in max speed (x), handling (y) and horsepower (z), is as large on each axis as
/// the step's gain and takes the car's paint colour. A car's row of cubes reads at a glance: its first cube is labelled
/// with the car's name, in the car's colour, facing the chart's camera; the later cubes go unlabelled (they follow
/// level by level), as a label on each of several hundred cubes would cover the chart.
class DDCarLevel : public ui::MPBehaviour<Card> {
public:
    engine::Ref<engine::Text> Text;   ///< The label, on a world-space canvas.
    engine::Ref<engine::Object> Cube; ///< Scaled by the step's gains.

    /// World units per unit of each value.
    static constexpr float HPAxis = 0.1f;
    static constexpr float MSAxis = 1.0f;
    static constexpr float HNDLAxis = 1.0f;

    void Assign(std::shared_ptr<Card> card) override;

    /// The car's engine force at a level: its tuning's force grown as its card's horsepower grows.
    static float GetHP(schema::MetaGame::ECard car, int32_t level);
    /// The car's top speed at a level: its tuning's top speed grown as its card's max speed grows.
    static float GetMS(schema::MetaGame::ECard car, int32_t level);
    /// A handling figure: slower, weaker cars turn more.
    static float GetHNDL(schema::MetaGame::ECard car, int32_t level);
    /// The average colour of the car's bright materials.
    static engine::Color GetColor(schema::MetaGame::ECard car);
    /// The label of a step: the car's name at its first step, none after it.
    static std::string LabelFor(const std::string& carName, int32_t level);
    bool HasLabel() const;
    /// Adds the other step's car to this label ("HAULER / BISON") and hides the other's.
    void JoinLabel(DDCarLevel& other);

    /// The same three figures from plain numbers: the level-1 tuning and the card's growth ratios.
    static float HorsePower(float force, float powerRatio) { return powerRatio * force; }
    static float MaxSpeed(float maxSpeed, float speedRatio) { return speedRatio * maxSpeed; }
    static float Handling(float force, float maxSpeed, float powerRatio, float speedRatio);
};
