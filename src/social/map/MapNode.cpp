/*
 * Runs one spot of the board: its tint, its pack with a countdown, its attack mark, and the
 * travels that start from it. Travel records or renews an entry in the travel list, and the frame
 * update places each marker on its road from the time left. When the own player arrives, the frame
 * update also drops the entry, clears the road's progress and shortens the route in the profile.
 * Times are derived afresh from stored end dates, so a skipped frame causes no drift.
 */
#include "social/map/MapNode.h"

#include "core/Game.h"
#include "engine/base/Text.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "model/MapChallengeSettings.h"
#include "profile/GamePlayer.h"
#include "social/MapChallengeUI.h"
#include "social/map/MapChallengePlayerIndicator.h"
#include "social/map/MapRoad.h"
#include "ui/LHelp.h"
#include "ui/ViewRefs.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

COMPONENT(MapNode,
          FIELDS(Blue, Red, Icon, StateColors, ChestIconNormal, ChestIconUpdgraded, ChestIconComming, ChestCountDown,
                 AttackIndicator, AttackIndicatorRotationSpeed),
          HANDLERS(Click));

namespace {

double SecondsLeft(int64_t end) {
    return LHelp::GetTimeLeft(end, 0);
}

} // namespace

int32_t MapNode::ID() const {
    // A valid id is kept after the first read, so renaming the object later has no effect. A name
    // that is no number gives -1 and is parsed again on the next call.
    if (id < 0) id = engine::ParseInt32(GetObject().Name).value_or(-1);
    return id;
}

void MapNode::SetStateColor(int32_t state) {
    if (Icon && state >= 0 && size_t(state) < StateColors.size()) Icon->SetColor(StateColors[size_t(state)]);
}

// Shows at most one of the three pack icons, hiding the others in each handled case. Null means no
// pack. A chestAppearTime of 0 is what stops the countdown, so the cases without one must reset
// it. A type not listed here leaves the spot's view unchanged.
void MapNode::SetChest(const MapChallenge::ChestInfo* chest, const MapChallengeSettings& settings) {
    if (!chest) {
        ui::Show(ChestIconNormal, false);
        ui::Show(ChestIconUpdgraded, false);
        ui::Show(ChestIconComming, false);
        chestAppearTime = 0;
        return;
    }
    switch (chest->type) {
    case MapChallenge::ChestInfo::Claimable:
    case MapChallenge::ChestInfo::Upgraded:
        ui::Show(ChestIconNormal, chest->type == MapChallenge::ChestInfo::Claimable);
        ui::Show(ChestIconUpdgraded, chest->type == MapChallenge::ChestInfo::Upgraded);
        ui::Show(ChestIconComming, false);
        chestAppearTime = 0;
        break;
    case MapChallenge::ChestInfo::Coming:
        ui::Show(ChestIconComming, true);
        ui::Show(ChestIconNormal, false);
        ui::Show(ChestIconUpdgraded, false);
        chestAppearTime = settings.ChestAppearTime;
        chestEndTime = chest->EndTime;
        // Sets the fill at once, so the icon doesn't show an old countdown until the next frame.
        UpdateCountDown();
        break;
    default:
        break;
    }
}

void MapNode::UpdateCountDown() {
    if (chestAppearTime == 0 || !ChestCountDown) return;
    // The fill is the share of time left: 30 seconds of 120 give 0.25.
    ChestCountDown->SetFillAmount(float(SecondsLeft(chestEndTime) / double(chestAppearTime)));
}

void MapNode::AttachPlayerIndicator(MapChallengePlayerIndicator& indicator) {
    const std::vector<engine::Ref<engine::RectTransform>>& places = indicator.Side() == 1 ? Red : Blue;
    engine::Object& marker = indicator.GetObject();
    for (const engine::Ref<engine::RectTransform>& place : places) {
        if (!place) continue;
        const std::vector<engine::Object*> children = place->GetObject().Children();
        // A place is free when it is empty or its first child is this same marker, so attaching
        // again doesn't push a marker out of its own place. With every place taken, the marker
        // stays where it was.
        if (!children.empty() && children.front() != &marker) continue;
        indicator.PlaceAtCentre(place->GetObject());
        return;
    }
}

void MapNode::Travel(MapChallengePlayerIndicator& indicator, MapNode& target, int64_t endTime,
                     const MapChallengeSettings& settings, MapRoad* road, bool isMe) {
    // A marker has at most one entry here, so a repeated call renews it instead of making two
    // entries move the same marker.
    for (TravelData& travel : travels) {
        if (travel.PlayerIndicator.Get() != &indicator) continue;
        travel.EndTime = endTime;
        travel.Target = engine::Ref<MapNode>(&target);
        travel.Road = engine::Ref<MapRoad>(road);
        return;
    }
    TravelData travel;
    travel.Target = engine::Ref<MapNode>(&target);
    travel.PlayerIndicator = engine::Ref<MapChallengePlayerIndicator>(&indicator);
    travel.EndTime = endTime;
    travel.TravelTime = settings.GetRoadDistance(ID(), target.ID());
    travel.Road = engine::Ref<MapRoad>(road);
    travel.IsMe = isMe;
    travels.push_back(std::move(travel));
}

void MapNode::ClearTravel(const MapChallengePlayerIndicator& indicator) {
    const auto found = std::find_if(travels.begin(), travels.end(), [&](const TravelData& travel) {
        return travel.PlayerIndicator.Get() == &indicator;
    });
    if (found != travels.end()) travels.erase(found);
}

void MapNode::ClearTravels() {
    travels.clear();
}

void MapNode::UpdateTravels(bool writeResults) {
    // Arrivals erase from the travel list inside this loop, which would invalidate iterators over
    // the list itself; hence the copy.
    const std::vector<TravelData> copy = travels;
    for (const TravelData& travel : copy) {
        MapChallengePlayerIndicator* marker = travel.PlayerIndicator.Get();
        MapRoad* road = travel.Road.Get();
        MapNode* target = travel.Target.Get();
        // A travel between spots that no road joins has no time to divide by: the refresh never starts one, and a
        // road view gone since is no place to draw it.
        if (!marker || !road || !target || travel.TravelTime <= 0) continue;
        const bool towardsHigher = ID() < target->ID();
        const float left = float(SecondsLeft(travel.EndTime) / double(travel.TravelTime));
        // A road's path starts at the lower spot id, so a travel towards the lower id runs it
        // backwards. With 15 of 60 seconds left, going from 2 to 5 gives 0.75 and going from 5 to
        // 2 gives 0.25.
        const float along = towardsHigher ? 1 - left : left;
        marker->PlaceOnRoad(*road, road->GetOffset(std::clamp(along, 0.0f, 1.0f)));

        // With writeResults false an arrived marker is still drawn at the road's end, but its
        // entry stays until a call that passes true, as OnFrame does.
        if (left <= 0 && writeResults) {
            ClearTravel(*marker);
            if (travel.IsMe) {
                MapChallengeUI::GetState();
                road->SetProgress(-1, road->direction);
                const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
                if (player && !player->CurrentMapChallenges.empty()) {
                    std::vector<int32_t>& route = player->CurrentMapChallenges.front()->MyRoute;
                    // The route is shortened only while it still starts at this spot, so one
                    // already moved on isn't cut twice. At spot 3, a route of 3, 5, 8 becomes 5,
                    // 8.
                    if (!route.empty() && route.front() == ID()) {
                        route.erase(route.begin());
                        ui::MPBehaviour<GamePlayer>::NotifyChange(player);
                    }
                }
            }
        } else if (left > 0 && travel.IsMe) {
            // Progress is the share of the travel done whichever way it goes; the direction is
            // passed beside it.
            road->SetProgress(1 - left, towardsHigher);
        }
    }
}

void MapNode::Click() {
    engine::Ref<MapNode> self(this);
    ui::Singleton<MapChallengeUI>::DoIfNotNull([self](MapChallengeUI& screen) {
        if (self) screen.SetContext(self.Get());
    });
}

void MapNode::OnFrame() {
    UpdateTravels(true);
    UpdateCountDown();
    if (AttackIndicator && AttackIndicator->GetObject().ActiveInHierarchy()) {
        engine::Object& mark = AttackIndicator->GetObject();
        const float degrees = AttackIndicatorRotationSpeed * engine::Time::DeltaTime();
        // Scaling by the frame time keeps the speed independent of the frame rate: 45 degrees per
        // second over 0.02 seconds turns 0.9 degrees.
        mark.SetLocalRotation(mark.LocalRotation() * glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)));
    }
}
