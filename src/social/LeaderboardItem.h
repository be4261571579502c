#pragma once

#include "engine/math/Color.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/LeaderboardData.h"
#include "ui/ColorSet.h"
#include "ui/MPBehaviour.h"
#include "ui/WatchedCoroutine.h"

#include <glm/vec4.hpp>

#include <memory>
#include <optional>
#include <vector>

namespace engine {
class Animator;
class Image;
class Object;
class RectTransform;
class Text;
} // namespace engine
class NamePlate;

/// One row of a board: the place (the first few of each season block drawn larger in their own colours), the
/// player's plate, the car and the score, trophies or a race time. A row reused for a row whose score changed first
/// plays its "Change" animation, whose end (`ChangeComplete`) shows the new values. Used by the leaderboard popup
/// and by the daily challenge's board.
class LeaderboardItem : public ui::MPBehaviour<LeaderboardData<>> {
public:
    engine::Ref<engine::RectTransform> Trns;
    engine::Ref<engine::Text> IdTextOdd, IdTextEven, IdTextSpecial;
    engine::Ref<engine::Image> IdBGOdd, IdBGEven, IdBGSpecial;
    engine::Ref<engine::Object> PlayerNameParent;
    engine::Ref<engine::Image> CarFrame, CarIcon;
    engine::Ref<engine::Text> TimeText;
    engine::Ref<engine::Image> BG, Frame, TrophyBG, TrophyBGSpecial;
    glm::vec4 ColorOthers{1.0f}, ColorMe{1.0f};
    /// Frame colour per highlighted place (its length is the number of highlighted places of a block), and the
    /// row's background for each.
    SimpleColorSet Top, Inner;
    std::vector<engine::Ref<engine::Object>> EmptyObjects;
    engine::Ref<engine::Object> PlateLoading, PlaterShadow;
    float NormalHeight = 96.0f, SpecialHeight = 112.0f;
    /// Trigger and state "Change"; a board without it shows changes at once.
    engine::Ref<engine::Animator> ChangeAnimator;
    engine::Ref<NamePlate> PlayerNamePlate;
    std::optional<ui::WatchedCoroutine> delaying;
    bool bindingPlayerPlate = false;

    void Assign(Data conf) override;
    void OnDeactivate() override;
    /// The end of the "Change" animation: shows the row bound meanwhile.
    void ChangeComplete();

    /// The place shown, within the row's season block.
    static int32_t Rank(const LeaderboardData<>& row) { return row.Id - row.BaseId; }
    /// The scores differ as the board compares them: whole trophies, or race times.
    static bool ScoreChanged(const LeaderboardData<>& before, const LeaderboardData<>& after);

private:
    std::shared_ptr<LeaderboardData<>> shown;
    void Render(const LeaderboardData<>& row);
    static engine::Routine DelayedChange(engine::Ref<LeaderboardItem> row);
    static engine::Routine BindPlayerPlate(engine::Ref<LeaderboardItem> row, std::string plate, std::string name);
};

/// The heading that opens a season's block on a board of several seasons: "Week 3, 2021" for "season_2103".
class LeaderboardSeparator : public ui::MPBehaviour<LeaderboardSeparatorData> {
public:
    engine::Ref<engine::Text> text;

    void Assign(Data conf) override;
    void SiblingPosition(int index, int siblingOffset) override;

    /// The week and the year's last two digits of a season key; 0 and 0 when it holds no number.
    static std::pair<int32_t, int32_t> WeekAndYear(const std::string& key);
};
