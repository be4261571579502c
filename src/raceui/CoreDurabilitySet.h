#pragma once

#include "engine/assets/Asset.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <vector>

class MeshImage;
class SimpleColor;

/// One layout of a durability bar: its pieces in order, one per point.
class DurabilityMeshImages {
public:
    std::vector<engine::Ref<MeshImage>> Pieces;
};

/// A car's durability drawn as a row of pieces, whole ones in one colour and lost ones in another. It holds one
/// layout per full durability a car can have, and shows the layout with as many pieces as the car has points.
class CoreDurabilitySet : public engine::Component {
public:
    std::vector<DurabilityMeshImages> DurabilitySets;
    engine::Asset<SimpleColor> FullColor;  ///< Points the car still has.
    engine::Asset<SimpleColor> EmptyColor; ///< Points lost and not yet repaired.

    /// Shows the layout of `max` pieces with the first `current` whole. `max` is held to the piece counts the sets
    /// have; when no set has exactly that many, the bar stays blank. `flipped` is taken for callers that mirror the
    /// bar and draws the same.
    void SetDurability(int max, int current, bool flipped);
};
