#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "model/MapChallenge.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace engine {
class Image;
class RectTransform;
} // namespace engine
class MapChallengePlayerIndicator;
class MapChallengeSettings;
class MapRoad;

/// One spot of the map board (template `map/Node`), named by its spot id ("1", "2", ...): the spot tinted by its
/// holder, the pack on it, the turning mark of an attack, places for the markers of players standing on it, and the
/// markers of players travelling away from it, which it moves along their roads every frame.
class MapNode : public engine::Component {
public:
    /// A marker on its way from this spot to another.
    struct TravelData {
        engine::Ref<MapNode> Target;
        engine::Ref<MapChallengePlayerIndicator> PlayerIndicator;
        int64_t EndTime = 0;    ///< Date value: arrival.
        int32_t TravelTime = 0; ///< Seconds of the road.
        engine::Ref<MapRoad> Road;
        bool IsMe = false; ///< The own player's travel.
    };

    std::vector<engine::Ref<engine::RectTransform>> Blue; ///< Places of blue players' markers.
    std::vector<engine::Ref<engine::RectTransform>> Red;  ///< Places of red players' markers.
    engine::Ref<engine::Image> Icon;
    std::vector<glm::vec4> StateColors; ///< [0] neutral, [1] held by blue, [2] held by red.
    engine::Ref<engine::Image> ChestIconNormal;
    engine::Ref<engine::Image> ChestIconUpdgraded; ///< Stored spelling; layouts depend on it.
    engine::Ref<engine::Image> ChestIconComming;   ///< Stored spelling; layouts depend on it.
    engine::Ref<engine::Image> ChestCountDown;     ///< Radial fill of the coming pack's countdown.
    engine::Ref<engine::Image> AttackIndicator;
    float AttackIndicatorRotationSpeed = 45; ///< Degrees per second.

    std::vector<TravelData> travels;
    int64_t chestEndTime = 0;    ///< Date value: end of the coming pack's countdown.
    int32_t chestAppearTime = 0; ///< Seconds of that countdown; 0 when none runs.

    /// The spot id, read once from the object's name.
    int32_t ID() const;
    void SetStateColor(int32_t state);
    void SetChest(const MapChallenge::ChestInfo* chest, const MapChallengeSettings& settings);
    void AttachPlayerIndicator(MapChallengePlayerIndicator& indicator);
    void Travel(MapChallengePlayerIndicator& indicator, MapNode& target, int64_t endTime,
                const MapChallengeSettings& settings, MapRoad* road, bool isMe);
    void ClearTravel(const MapChallengePlayerIndicator& indicator);
    void ClearTravels();
    void UpdateTravels(bool writeResults);
    /// Selects the spot on the map screen.
    void Click();

    void OnFrame() override;

private:
    mutable int32_t id = -1;
    void UpdateCountDown();
};
