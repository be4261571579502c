#pragma once

#include "engine/assets/Asset.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/ChallengeConfig.h"
#include "ui/MPBehaviour.h"

#include <glm/vec4.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Button;
class Image;
class Object;
struct Sprite;
class Text;
} // namespace engine
class ChallengeData;
class SpriteSet;
class UIParticles;

/// Counted results of the two teams of a challenge: an entry counts once it has a result.
struct TeamTotals {
    int count[2] = {0, 0}; ///< [0] left team, [1] right team.
    double sum[2] = {0, 0};

    static TeamTotals Of(const ChallengeData& record);
    /// "-" until the team has every result; then the style points or the summed race time.
    std::string Text(int team, const ChallengeConfig& kind) const;
    /// 0 or 1 for the leading team once both teams have every result (equal sums: the right), else -1.
    int Leader(const ChallengeConfig& kind) const;
};

/// The header of the challenge view of the challenge page: the kind's name, background and chest, the time left,
/// what the player should do next and, once the challenge is over, its outcome with Ok or Collect. The end of a
/// challenge (claim, refund, chest) runs on the hub, so that it survives the page.
class ChallengeHeaderItem : public ui::MPBehaviour<ChallengeConfig> {
public:
    engine::Ref<engine::Text> DescText;
    engine::Ref<engine::Image> RewardIcon;
    engine::Ref<engine::Object> RaceButton;
    engine::Ref<engine::Object> OkButton;
    engine::Ref<engine::Object> CollectRewardButton;
    engine::Ref<engine::Object> ActionGroup;
    engine::Ref<engine::Object> ProcessingGroup;
    engine::Ref<engine::Image> TopBar;
    /// [0] ended, [1] running.
    std::vector<glm::vec4> TopBarColors;
    engine::Ref<engine::Image> BGImage;
    engine::Asset<SpriteSet> ChallengeBGs, ChallengeBGsCN;
    engine::Ref<engine::Object> RewardBG;
    engine::Ref<engine::Image> OkButtonBG;
    engine::Asset<engine::Sprite> OkButtonBlue, OkButtonYellow;
    engine::Ref<engine::Text> NameText;
    engine::Ref<engine::Animator> animator;
    engine::Ref<UIParticles> particles;

    bool ticking = false;

    /// The outcome the end display plays.
    enum class Outcome { None, Win, Lose, Error };

    bool CreateWhileInactive() const override { return true; }
    void Assign(Data conf) override;
    using ui::MPBehaviour<ChallengeConfig>::Assign;
    void OnDeactivate() override;

    /// Title key of each duel and team kind; the open time kinds share one title, a kind not listed shows the
    /// table's first key.
    static const std::map<std::string, std::string> challengeNames;
    /// Background of the kinds whose picture is another kind's; every other kind has a picture of its own name.
    static const std::map<std::string, std::string> challengeBGs;

    static std::string GetChallengeName(const std::string& kind);
    static std::string GetChallengeBG(const std::string& kind);

    engine::Routine Tick();
    void HaveSeenResult();
    /// Outcome animation events: the win's stars and fanfare, the loss's sound.
    void Celebrate();
    void Commiserate();
    void Ok();
    void CollectReward();
    void Back();
    void OnRewardDetail();
    void Race();

    /// Ends a lost or failed challenge: the claim, then, in the step that removes the record, the refund of a failed
    /// run with a result and the statistics.
    static engine::Routine OkCo(std::shared_ptr<ChallengeData> record);
    /// Ends a won challenge: the claim, then the chest of the claimed record's kind once no popup is open.
    static engine::Routine CollectRewardCo(std::shared_ptr<ChallengeData> record);

    /// The outcome shown for the record once it is over (none while it runs).
    static Outcome OutcomeOf(ChallengeData& record, const ChallengeConfig& kind);
    /// The record is over and every slot row has played its changes, or the player's entry was replaced.
    static bool ShowsEnd(ChallengeData& record);

private:
    void PlayOutcome(Outcome outcome, ChallengeData& record);
};
