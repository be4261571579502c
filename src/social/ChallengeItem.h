#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/Sprite.h"
#include "engine/scene/Ref.h"
#include "model/ICItem.h"
#include "ui/MPBehaviour.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>

namespace engine {
class Button;
class Image;
class Object;
class Text;
} // namespace engine
class GamePlayer;
class IndividualChallengeData;
class UIAnim;

/// One stage of the solo ladder in focus: its number, zone, score to reach and reward, and what it offers now:
/// the race of the current stage, the reward of a passed one, or a look at the chest it pays.
class ChallengeItem : public ui::MPBehaviour<ICItem> {
public:
    engine::Ref<engine::Text> RequirementText;
    engine::Ref<engine::Object> CarObject;
    engine::Ref<engine::Image> CarFrame, CarImage, CarDecoration;
    engine::Ref<engine::Image> RewardIcon;
    engine::Ref<engine::Text> RewardText;
    engine::Ref<engine::Object> CollectRewardButton, RaceButton;
    engine::Ref<engine::Image> Cover1, Cover2, TopCover;
    engine::Ref<engine::Image> ZoneIcon;
    engine::Ref<engine::Text> NumberText, FailedNumberText, CompleteText;
    engine::Ref<engine::Object> NumberGroup, FailedGroup, CompleteGroup;
    engine::Ref<engine::Object> Connector; ///< The line to the stage before.
    engine::Ref<engine::Button> RewardButton;
    glm::vec4 NormalColor{1.0f}, FadeOutColor{1.0f, 1.0f, 1.0f, 0.35f};
    engine::Asset<engine::Sprite> CoinSprite;
    float ScaleUp = 1.1f; ///< The scale of a stage that waits for the player.

    void Assign(Data conf) override;
    void Race();
    void RewardDetail();
    void CollectReward();

    /// Coin icons that fly for a reward of `coins`: coins^0.3 to the nearest whole, 1 to 15.
    static int CoinIcons(int64_t coins);
    /// Coins fly from the view into the top bar, whose count runs from `before` to `after`; the chain, to wait on.
    static std::shared_ptr<UIAnim> FlyCoins(const engine::Ref<engine::Object>& from, int64_t before, int64_t after);
    /// Pays the reward of stage `step` of `ladder` once: marks it collected and credits the coins, or opens the chest
    /// (whose reveal credits it). Answers false, paying nothing, when the stage is not the one waiting to be
    /// collected. Collecting the last stage removes the ladder and returns the page to the offers.
    static bool Collect(GamePlayer& player, IndividualChallengeData& ladder, const ICItem& step);
    /// Every owned car has raced in the ladder: no stage can start.
    static bool NoCarsLeft(const GamePlayer& player, const IndividualChallengeData& ladder);
    /// The race request of a stage: mode, sub-mode and seed; the caller loads the zone's scene.
    static void PrepareRace(const ICItem& step);

private:
    void Fade();
};
