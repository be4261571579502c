#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/MetaGame.h"
#include "model/ZoneUnlock.h"
#include "ui/MPBehaviour.h"
#include "ui/MultiAssignment.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

#include <glm/vec2.hpp>
#include <memory>
#include <vector>

namespace engine {
class Image;
class Object;
class RectTransform;
class ScrollArea;
class Text;
} // namespace engine

class MilestoneItem;
class MilestoneStep;
class ZoneCardItem;
namespace ui {
class MPPoolPlaceholder;
}

/// The milestone views that all rows of the league list share: few enough to stay cheap, lent to the rows'
/// placeholders while those are on screen.
using MilestonePool = std::vector<engine::Ref<MilestoneItem>>;

/// One row of the league list: the league's name, number, emblem and trophy requirement, the zone whose track it
/// opens, the cars first found in it, its season chest, the trophy milestones inside it, and the separator below it
/// (where lost races start to cost trophies, or where a season resets them).
class ZoneItem : public ui::MPBehaviour<ZoneWrapperData> {
public:
    engine::Ref<engine::Text> NameText;
    engine::Ref<engine::Text> NumberText; ///< From 1.
    std::vector<engine::Ref<engine::Image>> Banner;
    engine::Ref<engine::Image> BannerGlow; ///< Lit behind the player's own league.
    std::vector<engine::Ref<engine::Image>> LeagueIcon;
    std::vector<engine::Ref<engine::Object>> UnlockedCarsGroup; ///< Shown when cars are first found here.
    std::vector<engine::Ref<engine::Object>> UnlockedTrackGroup;
    engine::Ref<engine::Object> SeasonGroup; ///< The season chest of the league's season band.
    engine::Ref<engine::Object> SeparatorBasic;
    engine::Ref<engine::Object> SeparatorSafe; ///< Below the last league whose lost races cost no trophies.
    engine::Ref<engine::Object> SeparatorNoUnlocks;
    engine::Ref<engine::Object> SeparatorSeason; ///< Where a season resets the trophies.
    engine::Ref<engine::Text> SeperatorSeasonText;
    std::vector<engine::Ref<engine::Object>> LockedObjects; ///< Shown while the row looks locked.
    engine::Ref<engine::Image> TrackIcon;
    engine::Ref<engine::Text> TrophyText;
    engine::Ref<engine::Image> SeasonIcon, SeasonGlow;
    engine::Ref<engine::Image> SeasonDesc; ///< Backdrop of the season chest, tinted in the league's colour.
    /// The row's background; the milestone placeholders park under it while a pooled view stands in for them.
    engine::Ref<engine::RectTransform> BG;
    /// Shown when the row has milestones but neither a track nor cars, so the milestones do not crowd the banner.
    engine::Ref<engine::Object> SpecialSpacer;
    /// (anchored y, size delta y) of `BG` above an ordinary separator, and above a safe or season separator.
    glm::vec2 NormalBottomOffset{0.0f}, SeparatorBottomOffset{0.0f};
    engine::Ref<ui::MPPoolPlaceholder> PoolingPlaceholder; ///< Template of the milestone placeholders.

    /// The car views, in the row's car list.
    std::vector<engine::Ref<ZoneCardItem>> cardItems;
    std::vector<engine::Ref<ui::MPPoolPlaceholder>> milestonePlaceholders;
    /// The list's shared pool, taken on the first assignment.
    std::shared_ptr<MilestonePool> milestoneItems;

    void Assign(Data conf) override;
    void SetLocked(bool locked);
    /// Opens the league's season chest as a preview in the chest popup.
    void OnSeasonInfo();
    /// The pool's assign action: a borrowed milestone view shows its step.
    static void MilestoneAssignAction(MilestoneItem& view, std::shared_ptr<MilestoneStep> value);

    /// Milestone views on screen at once, over all rows.
    static constexpr int MilestonePoolSize = 14;

private:
    /// Shows the league's season chest; answers whether the league is in a season band.
    bool BindSeason(schema::MetaGame::League league);
    void BindMilestones(schema::MetaGame::League league, bool hasTrack, bool hasCars);
};

/// A car first found in a league, on that league's row: its card picture in its rarity's frame.
class ZoneCardItem : public ui::MPBehaviour<ui::MultiAssignment<schema::MetaGame::Cards::Card, ZoneItem>> {
public:
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Image> Frame;
    engine::Ref<engine::Image> Decoration;

    void Assign(Data conf) override;
    /// Opens the card of the car: the player's own, the one being collected, the garage's placeholder, or a toast
    /// that says where the car is found.
    void OnSelect();
};

/// The league ladder: a row for every league, opened scrolled to the player's. After a promotion into a league
/// not shown before it glides from the previous league to the new one, lights the new banner, unlocks its track and
/// shows its cars one by one.
class PopupZoneList : public ui::MPBehaviour<schema::MetaGame::Progress> {
public:
    class PopupZoneListPopup : public PopupCapability<PopupZoneList> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupZoneList> Singleton{*this};
    PopupZoneListPopup popup{*this};
    engine::Ref<engine::ScrollArea> scroll;
    float GlowAnimTime = 1;   ///< Seconds of each banner glow phase.
    float ScrollAnimTime = 1; ///< Seconds of the glide from the previous league to the new one.
    float CarAnimTime = 0.2f; ///< Seconds before each car of the new league appears.
    /// Added to a row's local y when its scroll position is worked out.
    float ScrollOffset = 0;
    std::vector<engine::Ref<ZoneItem>> zoneItems;
    /// The one pool of milestone views that every row borrows from.
    std::shared_ptr<MilestonePool> milestoneItems = std::make_shared<MilestonePool>();
    /// The next showing plays the promotion animation.
    bool AnimFromPrev = false;

    bool CreateWhileInactive() const override { return true; }
    void Assign(Data conf) override;
    void SetAnimFromPrev() { AnimFromPrev = true; }
    void OnShow();
    void OnClose();
    ZoneItem* GetZoneItem(schema::MetaGame::League league) const;
    /// The scroll position at which `row` is in view: 1 at the top of the list.
    float ScrollPosition(const ZoneItem& row) const;

private:
    static engine::Routine ScrollToZone(engine::Ref<PopupZoneList> list, schema::MetaGame::League league);
    void ApplyScroll(float position);
};
