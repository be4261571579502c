#pragma once

#include "engine/assets/Asset.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "ui/MPBehaviour.h"
#include "ui/Multiton.h"

#include <cstdint>
#include <vector>

namespace engine {
class Material;
class MeshRenderer;
} // namespace engine
class DonutIndicator;

/// A donut stage of the Deadline course: a ring of markers on the ground that the player's car lights by driving
/// over them. With every marker lit at once the stage blinks, drops its reward and adds `BonusTime` to the run.
/// A scene with a donut stage always runs as a Deadline race.
class DonutStage : public ui::MPBehaviour<> {
public:
    ui::Multiton<DonutStage> Multiton{*this};

    float ActivatedTime = 2;     ///< Seconds a marker stays lit.
    int32_t ActivationCount = 1; ///< Rewards the stage gives.
    engine::Asset<engine::Material> ActivatedMaterial;
    engine::Asset<engine::Material> DeactivatedMaterial;
    engine::Ref<engine::Object> RewardPrefab; ///< Copied under the spawn point as the reward.
    engine::Ref<engine::Object> RewardSpawnPoint;
    float BonusTime = 15; ///< Seconds added to the Deadline run.

    std::vector<engine::Ref<DonutIndicator>> Indicators; ///< Filled by the markers themselves.
    bool Rewarding = false;
    int32_t Rewarded = 0;

    void OnFirstFrame() override;
    void OnFrame() override;
    /// Back to waiting with every marker unlit, unless every reward is given: then the markers go.
    void Reset();
    engine::Routine Reward();

private:
    void ShowIndicators(bool lit);
    void ResetIndicators();
    void HideIndicators();
    void AddBonusTime();
};

/// One marker of a donut stage: lit for the stage's `ActivatedTime` whenever the player's car touches it.
class DonutIndicator : public engine::Component {
public:
    engine::Ref<DonutStage> Stage;
    engine::Ref<engine::MeshRenderer> Renderer;
    float Activated = 0; ///< Seconds of light left.

    void OnCreate() override;
    void OnTouch(engine::Collider& other) override;
    void SetLit(bool lit);
};
