#pragma once

#include "engine/assets/Asset.h"
#include "engine/base/Date.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/ChallengeConfig.h"
#include "ui/MPBehaviour.h"

#include <glm/vec4.hpp>

#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
class Object;
class Text;
} // namespace engine
class SpriteSet;
class UIHighlightable;

/// The offer tile of one duel or team kind in the offers view of the challenge page (template
/// `challenge/OfferTile`): locked, ready to join, running with its time left, over with a result to look at, or
/// refused for a while after a replacement. A tap joins, opens the running challenge or leads to friends.
class ChallengeOfferItem : public ui::MPBehaviour<ChallengeConfig> {
public:
    /// Status bar colours.
    enum BarColour : size_t { ReadyColour = 0, RunningColour = 1, LockedColour = 2, TimeLockedColour = 3 };

    engine::Ref<engine::Button> Button;
    engine::Ref<engine::Text> VSText;
    /// How many cars race a side ("2 vs 2"): the wild card and the team kinds share their picture.
    engine::Ref<engine::Text> TeamSizeText;
    engine::Ref<engine::Image> BGImage;
    engine::Ref<engine::Image> StatusBar;
    engine::Ref<engine::Text> StatusText;
    engine::Ref<engine::Object> NoConnection;
    engine::Ref<engine::Object> ConnectionNotReadyButton;
    engine::Ref<engine::Object> Lock;
    std::vector<glm::vec4> TopBarColors;
    engine::Asset<SpriteSet> ChallengeBGs, ChallengeBGsCN;
    engine::Ref<engine::Object> Badge;
    engine::Ref<UIHighlightable> StatusHL;
    engine::Ref<engine::Image> LockIcon, LockBanner;
    engine::Ref<engine::Text> LockText;
    engine::Ref<engine::Text> LockedName; ///< Optional: a locked kind's name, on the cover in place of the status bar.
    engine::Ref<engine::Object> WeekendGroup;
    engine::Ref<engine::Text> WeekendTimeText, WeekendRewardText;
    engine::Ref<engine::Image> WeekendReward;

    bool isActive = false;
    bool ticking = false;

    void Assign(Data conf) override;
    using ui::MPBehaviour<ChallengeConfig>::Assign;
    void OnDeactivate() override;

    void OnClick();
    void Join();
    void View();
    void ConnectionNotReady();
    engine::Routine Tick();

    /// Saturday or Sunday in UTC by the game clock.
    static bool IsWeekend();
    /// The next Saturday 00:00 UTC (today's when today is Saturday), as a local date.
    static engine::Date NextWeekend();
    /// The same from a given UTC moment.
    static bool IsWeekendAt(engine::Date utc);
    static engine::Date NextWeekendFrom(engine::Date utc);

private:
    void SetBar(size_t colour);
};

/// A tile of a kind still to come; the page assigns "0", "1", ... and the look is the template's.
class CommingSoonOfferItem : public ui::MPBehaviour<std::string> {
public:
    void Assign(Data conf) override { ui::MPBehaviour<std::string>::Assign(std::move(conf)); }
    using ui::MPBehaviour<std::string>::Assign;
};
