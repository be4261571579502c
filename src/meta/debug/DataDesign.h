#pragma once

#include "engine/scene/Ref.h"
#include "model/MetaGame.h"
#include "ui/MPBehaviour.h"

#include <memory>
#include <vector>

class Card;
class DDCarLevel;

/// The designer scene's chart of the balance table: one cube (a `DDCarLevel`) for every car at every level step, so
/// that a designer sees how the cars' power, top speed and handling grow against each other. Releasing the space key
/// reloads the table from its resource and redraws the chart, for editing the table while the scene runs.
class DataDesign : public ui::MPBehaviour<schema::MetaGame> {
public:
    std::vector<engine::Ref<DDCarLevel>> cars;

    void OnFirstFrame() override;
    void OnFrame() override;
    void Assign(std::shared_ptr<schema::MetaGame> table) override;

    /// A card of every car for each level from 1 to one below its row's `Levels`, cars in enumeration order: the
    /// steps the chart draws (a cube stands for the step from its level to the next).
    static std::vector<std::shared_ptr<Card>> Steps(const schema::MetaGame& table);
    /// The balance table as the game loads it, or null when the world has none.
    static std::shared_ptr<schema::MetaGame> LoadTable();

private:
    /// Rows that start on the same spot share one label naming all their cars.
    void StackLabels();
};
