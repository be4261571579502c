#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/Sprite.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/DailyChallengeData.h"
#include "model/LeaderboardData.h"
#include "model/MetaGame.h"
#include "ui/MPBehaviour.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Animator;
class Image;
class Object;
class Text;
} // namespace engine
class DailyChallengeConfig;
class GamePlayer;
class UIAnim;
class UIParticles;
template <class T>
class MultiResponseMessage;

/// The header of the daily challenge: the time left, the prize the board pays now and the race button while it
/// runs; after the day's end, once the final board is in, the won or lost result with its collect or ok button. It
/// fetches the board and pays the prize.
class DailyHeaderItem : public ui::MPBehaviour<DailyChallengeData> {
public:
    using Row = std::shared_ptr<LeaderboardData<float>>;

    engine::Ref<engine::Text> NameText, DescText;
    engine::Ref<engine::Image> RewardIcon; ///< Where the prize's coins fly from.
    engine::Ref<engine::Object> RaceButton, OkButton, CollectRewardButton;
    engine::Ref<engine::Object> ActionGroup, ProcessingGroup;
    engine::Ref<engine::Image> TopBar;
    std::vector<glm::vec4> TopBarColors; ///< After the end, while running.
    engine::Ref<engine::Image> ZoneImage;
    /// Bool "HaveSeen", triggers "ShowWin" and "ShowLose"; each result clip calls `HaveSeenResult` before it loops.
    engine::Ref<engine::Animator> animator;
    engine::Ref<UIParticles> particles;
    engine::Ref<engine::Image> BGImage;
    engine::Asset<engine::Sprite> BGSprite, BGSPriteCN;
    bool ticking = false;
    std::shared_ptr<MultiResponseMessage<Row>> mrm; ///< The board request in flight.
    std::vector<Row> litems = {};                   ///< The rows the prize is worked out from.

    void Assign(Data conf) override;
    void OnDeactivate() override;

    /// Asks for the board of the assigned record, unless a request is still queued.
    void GetDailyChallenge();
    bool IsUpdating() const { return mrm != nullptr; }
    int64_t ComputeReward() const { return ComputeReward(litems); }

    void Race();
    void CollectReward();
    void Ok();
    void Back();
    void HaveSeenResult();

    /// The zone of a daily id: the hash of its decimal text, in 64 bits, over the zone pictures' count.
    static schema::MetaGame::Zone GetZone(int64_t id);
    /// The coins `rows` pay the player: the table's coins for the player's place times coins per player times every
    /// row; 0 without an own time or beyond the table.
    static int64_t ComputeReward(const std::vector<Row>& rows);
    /// The finished board: rows in arrival order without repeated users, timed rows fastest first, then the rows
    /// without a time by user id, numbered from 1.
    static std::vector<Row> OrderBoard(const std::vector<Row>& arrived);
    /// Ends the daily challenge and pays `prize` in one step, so that no save can fall between the two: answers
    /// false, paying nothing, when the profile no longer holds the record of `id`.
    static bool PayPrize(GamePlayer& player, int64_t id, int64_t prize);
    /// A collection runs; taps on collect wait for it.
    static bool collecting;

private:
    static engine::Routine Tick(engine::Ref<DailyHeaderItem> header);
    static engine::Routine CollectRewardCo(engine::Ref<DailyHeaderItem> header, int64_t id);
};
