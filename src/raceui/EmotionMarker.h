#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/Sprite.h"
#include "engine/scene/Ref.h"
#include "raceui/Emotion.h"
#include "ui/MPBehaviour.h"
#include "ui/plates/NamePlate.h"

#include <glm/vec4.hpp>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Image;
class Object;
class Text;
} // namespace engine

class Car;
class SpriteSet;

/// A marker that floats over one car in a race: its driver's emoji reactions, the style points of a running combo
/// and, over the player's car, the "you" arrow. Each marker tests its table of race situations by itself, once a
/// frame while it is idle; reactions never show in challenges.
class EmotionMarker : public ui::MPBehaviour<>, public IPlateHolder {
public:
    bool IsOpponent = false;                             ///< Belongs to the opponent's car.
    engine::Ref<engine::Image> Icon;                     ///< The emoji.
    engine::Ref<engine::Image> Arrow;                    ///< The you-arrow; its alpha is driven each frame. Optional.
    engine::Ref<engine::Text> Text;                      ///< Caption under the emoji. Optional.
    engine::Ref<engine::Animator> animator;              ///< Pop-in with the bool parameter "Show".
    engine::Ref<engine::Image> StylePoints;              ///< Background of the style points. Optional.
    engine::Ref<engine::Text> StylePointsText;           ///< The style points. Optional.
    std::vector<engine::Asset<engine::Sprite>> StyleBGs; ///< Background per style state: running, banked, failed.
    std::vector<glm::vec4> StyleColors;                  ///< Text colour per style state.
    /// Metres above the car's visual anchor at which the marker floats.
    float Height = 2.5f;

    /// The emoji set in use: the car's own once a car is assigned, else the game's first.
    std::shared_ptr<const SpriteSet> Emojis;
    engine::Ref<Car> thisCar;
    engine::Ref<Car> otherCar;
    /// Written by the HUD each frame: how strongly the "you" arrow shows.
    float YouMarkerAlpha = 0;
    /// 1 while the marker shows something, else 0.
    float YouMarkerAlphaInternal = 0;
    float LastNiceDriftTime = std::numeric_limits<float>::lowest(); ///< Game clock of the last nice-drift reaction.
    int LastNiceDriftCount = 0;                                     ///< Nice drifts in the current series.
    /// Seconds left of the current display; at or below 0 hidden, at or below -1 testing the table again.
    float showing = 0;

    void OnCreate() override;
    void OnLateFrame() override;

    /// Assigns the marker to `mine`, racing against `other` (which may be missing in a solo race).
    void SetCars(engine::Ref<Car> mine, engine::Ref<Car> other);
    /// Shows one reaction for `duration` seconds; `sound` adds the shared "Emoji" sound.
    void SetEmotion(Emotion emotion, const std::string& text, float duration, bool sound);
    /// Shows one of `emotions` at random, with sound.
    void SetEmotion(const std::vector<Emotion>& emotions, const std::string& text, float duration);
    /// Shows style points; state 0 a running combo, 1 banked points, 2 a failed combo (`val` negative).
    void SetStylePoint(int val, int state);
    void Hide();
    /// The reaction table: every row that holds shows its reaction, so a later row wins.
    void TestConditions();

    void SetPlate(NamePlate* newPlate, engine::Object& target) override;
    NamePlate* GetPlate(engine::Object& target) override;

private:
    void FollowCar(const Car& car);
    void ShowNameInstead();
    Emotion NiceDriftEmotion(float now);

    engine::Ref<NamePlate> plate; ///< The made-up driver's plate of the replay viewer's name mode.
};
