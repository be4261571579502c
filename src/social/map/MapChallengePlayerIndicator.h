#pragma once

#include "engine/assets/Asset.h"
#include "engine/scene/Ref.h"
#include "ui/MPBehaviour.h"
#include "ui/MultiAssignment.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {
class Image;
class Object;
class Text;
struct Sprite;
} // namespace engine
class MapRoad;

/// The marker of one player on the map board (template `map/PlayerMarker`), assigned (side, index within the side):
/// a pin in the team's colour with the player's letter. It stands in a marker place of a spot or rides along a road.
class MapChallengePlayerIndicator : public ui::MPBehaviour<ui::MultiAssignment<int32_t, int32_t>> {
public:
    /// The player letters, by index within a side.
    static constexpr std::array<std::string_view, 8> PlayerIndicatorText{"a", "b", "c", "d", "e", "f", "g", "h"};

    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Text> Text;
    std::vector<engine::Asset<engine::Sprite>> SideIcons; ///< By side.
    std::vector<glm::vec4> SideColors;                    ///< Letter colour by side.
    engine::Ref<engine::Object> OrigParent;               ///< The parent it was made under; not saved.

    void OnCreate() override;
    void Assign(Data conf) override;
    using ui::MPBehaviour<ui::MultiAssignment<int32_t, int32_t>>::Assign;

    int32_t Side() const;
    /// Moves the marker into a place, at its centre.
    void PlaceAtCentre(engine::Object& place);
    /// Puts the marker at a point of a road (from `MapRoad::GetOffset`), then back under its own parent where it is
    /// drawn above every road, keeping where it stands.
    void PlaceOnRoad(MapRoad& road, glm::vec2 offset);

    /// The letter of a player number under a layout of `playerCount` players a side: blue 2 and red
    /// `playerCount` + 2 both read "c".
    static std::string_view LetterOf(int32_t player, int32_t playerCount);
};
