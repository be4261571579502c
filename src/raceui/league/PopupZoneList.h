#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/MetaGame.h"
#include "model/ZoneUnlock.h"
#include "ui/MPBehaviour.h"
#include "ui/MultiAssignment.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

#include <vector>

namespace engine {
class Image;
class Object;
class RectTransform;
class ScrollArea;
class Text;
} // namespace engine

class ZoneCardItem;

/// One row of the league list: the league's name, number, emblem and trophy requirement, the zone whose track it
/// opens, and the separator below it (where lost races start to cost trophies, or where a season resets them).
class ZoneItem : public ui::MPBehaviour<ZoneWrapperData> {
public:
    engine::Ref<engine::Text> NameText;
    engine::Ref<engine::Text> NumberText; ///< From 1.
    std::vector<engine::Ref<engine::Image>> Banner;
    engine::Ref<engine::Image> BannerGlow; ///< Lit behind the player's own league.
    std::vector<engine::Ref<engine::Image>> LeagueIcon;
    std::vector<engine::Ref<engine::Object>> UnlockedTrackGroup;
    engine::Ref<engine::Object> SeparatorBasic;
    engine::Ref<engine::Object> SeparatorSafe; ///< Below the last league whose lost races cost no trophies.
    engine::Ref<engine::Object> SeparatorNoUnlocks;
    engine::Ref<engine::Object> SeparatorSeason; ///< Where a season resets the trophies.
    engine::Ref<engine::Text> SeperatorSeasonText;
    std::vector<engine::Ref<engine::Object>> LockedObjects; ///< Shown while the row looks locked.
    engine::Ref<engine::Image> TrackIcon;
    engine::Ref<engine::Text> TrophyText;
    std::vector<engine::Ref<engine::Object>> UnlockedCarsGroup; ///< Shown when cars are first found here.
    /// The car views, in the row's car list.
    std::vector<engine::Ref<ZoneCardItem>> cardItems;

    void Assign(Data conf) override;
    void SetLocked(bool locked);
};

/// A car first found in a league, on that league's row: its card picture in its rarity's frame.
class ZoneCardItem : public ui::MPBehaviour<ui::MultiAssignment<schema::MetaGame::Cards::Card, ZoneItem>> {
public:
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Image> Frame;
    engine::Ref<engine::Image> Decoration;

    void Assign(Data conf) override;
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
