#pragma once

#include "engine/assets/Asset.h"
#include "engine/graphics/Material.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

/// One material swap of a lighting alternative: while it is current, every renderer under `Parent` draws with
/// `Replacement` wherever it would draw with `Source`.
struct MaterialSwitcher {
    engine::Ref<engine::Object> Parent; ///< Optional: a swap without one is skipped.
    engine::Asset<engine::Material> Source;
    engine::Asset<engine::Material> Replacement;

    /// Puts `to` in every slot that holds `from`, on every renderer under Parent, active or not.
    void Swap(const engine::Material* from, const std::shared_ptr<engine::Material>& to) const;
};
