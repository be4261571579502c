#pragma once

#include "engine/scene/Ref.h"
#include "model/Card.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <vector>

namespace engine {
class Text;
} // namespace engine
class DDSelectCar;

/// The developer's car picker of a race scene: every car at level 1 and at its top level, one tile each; a tile
/// restarts the race with that car. Debug builds open it with Backspace while no profile is loaded.
class DDCarSelection : public ui::MPBehaviour<> {
public:
    ui::Singleton<DDCarSelection> Singleton{*this, false, false};

    std::vector<engine::Ref<DDSelectCar>> items;

    /// The cards the picker lists: for every car, itself at level 1 and at its top level.
    static std::vector<std::shared_ptr<Card>> ListCards(const schema::MetaGame& table);

    /// The picker starts hidden.
    void OnFirstFrame() override;
    void OnActivate() override;
};

/// One tile of the developer's car picker.
class DDSelectCar : public ui::MPBehaviour<Card> {
public:
    engine::Ref<engine::Text> text;

    void Assign(std::shared_ptr<Card> card) override;
    /// Restarts the race with this tile's car.
    void OnTap();
};
