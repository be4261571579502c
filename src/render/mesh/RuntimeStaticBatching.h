#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class ShadowMerger;

/// Merges the scenery meshes below it into static batches at scene start, on phones with memory to spare: fewer
/// draws, each object still culled and switched on its own. Objects tagged `SkipTag`, and those with three or more
/// materials, stay apart. What is merged is marked static: it must never move afterwards.
class RuntimeStaticBatching : public engine::Component {
public:
    static constexpr const char* SkipTag = "SkipStaticBatching";
    static constexpr int MaxMaterials = 2;

    engine::Ref<::ShadowMerger> ShadowMerger; ///< Optional: the branch's shadow cells; batching does not use them.

    void OnFirstFrame() override;

    /// Merges now; returns the number of objects merged.
    int Batch();

private:
    engine::Routine BatchCo();
};
