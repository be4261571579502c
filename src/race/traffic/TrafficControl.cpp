#include "race/traffic/TrafficControl.h"

#include "core/Game.h"
#include "core/LoadingUI.h"
#include "engine/animation/CurveFields.h"
#include "engine/base/Log.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/math/Random.h"
#include "engine/math/Rotation.h"
#include "engine/math/Scalar.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "profile/GamePlayer.h"
#include "race/ZoneRace.h"
#include "race/car/Car.h"
#include "race/track/Track.h"

#include <algorithm>
#include <cmath>
#include <utility>

COMPONENT(TrafficControl, BASE(ui::MPBehaviour<>),
          FIELDS(TrafficTemplates, OPTIONAL(PoolCount), OPTIONAL(lanes), OPTIONAL(laneOffset), OPTIONAL(minLaneSpeed),
                 OPTIONAL(maxLaneSpeed), OPTIONAL(sideLanesSpeedDiff), OPTIONAL(trafficDistanceAtStart),
                 OPTIONAL(minSameLenghtDistance), OPTIONAL(minNextCarOffset), OPTIONAL(maxNextCarOffset),
                 LaneSpeedupPerLeague, NextCarOffsetModifier));

namespace {

constexpr std::string_view LogCategory = "Traffic";
/// Within this depth (metres) a car counts as in view up to a whole screen beyond the edges.
constexpr float NearViewDepth = 25;

float LaneMiddle(int32_t lanes) {
    return float(lanes - 1) / 2;
}

/// Joins a traffic car's parts that wear only its body's material (the body and its wheels, which never turn) into
/// one mesh on a child of their own, so that a car in view costs one draw and one shadow draw for them instead of
/// one per part.
void MergePaintedParts(engine::Object& car) {
    std::vector<engine::MeshRenderer*> parts;
    std::shared_ptr<engine::Material> paint;
    for (engine::MeshRenderer* renderer : car.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        const auto& materials = renderer->SharedMaterials();
        if (!renderer->Enabled() || !renderer->Mesh.Get() || materials.size() != 1 ||
            renderer->Mesh->SubMeshCount() != 1 || renderer->ShadowCasting != engine::ShadowMode::On)
            continue;
        if (!paint) paint = materials.front();
        if (materials.front() == paint) parts.push_back(renderer);
    }
    if (parts.size() < 2) return;
    const glm::mat4 toCar = car.WorldToLocal();
    std::vector<engine::MeshPiece> pieces;
    for (engine::MeshRenderer* part : parts) {
        pieces.push_back({part->Mesh.Shared(), 0, toCar * part->GetObject().LocalToWorld(), 0});
        part->SetEnabled(false);
    }
    engine::Object& merged = *engine::World::Current().CreateObject("Painted", &car);
    merged.Layer = car.Layer;
    auto* renderer = merged.AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(paint);
    renderer->SetMesh(engine::MergeMeshes(pieces).Mesh);
}

} // namespace

void TrafficControl::Init(engine::Ref<Track> currentTrack) {
    if (LoadingUI::Mode == LoadingUI::GameMode::CHALLENGE &&
        LoadingUI::SubMode == LoadingUI::GameSubmode::BOWLINGCHALLENGE) {
        GetObject().SetActive(false);
        return;
    }
    Inited = true;
    OutOfPoolFrames = 0;
    for (const std::vector<engine::Ref<TrafficCar>>& type : TrafficPool)
        for (const engine::Ref<TrafficCar>& car : type)
            if (TrafficCar* alive = car.Get()) engine::World::Current().Destroy(alive->GetObject());
    TrafficPoolFree.assign(TrafficTemplates.size(), std::vector<bool>(size_t(std::max(0, PoolCount)), true));
    track = std::move(currentTrack);
    BuildPool();
    Traffic.assign(size_t(std::max(0, lanes)), {});
    laneSpeed.assign(size_t(std::max(0, lanes)), 0.0f);

    float speedup = 1;
    float gapFactor = 1;
    const bool leagueRace =
        LoadingUI::Mode == LoadingUI::GameMode::NORMAL || LoadingUI::Mode == LoadingUI::GameMode::RACEREPLAY;
    if (Game::gamePlayer && leagueRace) {
        const float league = float(Game::gamePlayer->League());
        speedup = LaneSpeedupPerLeague.Evaluate(league);
        gapFactor = NextCarOffsetModifier.Evaluate(league);
    }
    LayOut(speedup, gapFactor);
    for (const std::vector<engine::Ref<TrafficCar>>& type : TrafficPool)
        for (const engine::Ref<TrafficCar>& car : type)
            if (TrafficCar* alive = car.Get()) alive->GetObject().SetActive(false);
}

void TrafficControl::BuildPool() {
    TrafficPool.clear();
    for (const TrafficTemplateColliderType& type : TrafficTemplates)
        for (const engine::Ref<TrafficCar>& variant : type.TrafficTemplate)
            if (TrafficCar* alive = variant.Get()) alive->GetObject().SetActive(false);
    for (const TrafficTemplateColliderType& type : TrafficTemplates) {
        std::vector<engine::Ref<TrafficCar>>& pool = TrafficPool.emplace_back();
        const int32_t variants = int32_t(type.TrafficTemplate.size());
        for (int32_t index = 0; index < PoolCount; ++index) {
            const int32_t drawn = engine::Random::Range(0, variants);
            TrafficCar* variant = variants > 0 ? type.TrafficTemplate[size_t(drawn)].Get() : nullptr;
            if (!variant) {
                pool.emplace_back();
                continue;
            }

            engine::Object* copy = engine::World::Current().Clone(variant->GetObject(), &GetObject());
            pool.emplace_back(copy->GetComponent<TrafficCar>());
        }
    }
}

void TrafficControl::LayOut(float speedup, float gapFactor) {
    const float length = track->PathLength;
    const float middle = LaneMiddle(lanes);
    for (int32_t lane = 0; lane < lanes; ++lane) {
        const float side = std::abs(float(lane) - middle) * sideLanesSpeedDiff;
        laneSpeed[size_t(lane)] = speedup * engine::Random::Range(side + minLaneSpeed, side + maxLaneSpeed) / length;
    }
    // With one lane the rule that two cars in a row never share a lane can never be met.
    if (lanes < 2) {
        engine::Log::Warning(LogCategory, "Traffic needs two lanes or more, has {}: no traffic", lanes);
        return;
    }
    if (TrafficTemplates.empty()) {
        engine::Log::Warning(LogCategory, "Traffic has no car types: no traffic");
        return;
    }
    float position = track->StartT + trafficDistanceAtStart / length;
    int32_t previousLane = 0;
    int32_t count = 0;
    while (position < track->EndT) {
        int32_t lane = previousLane;
        while (lane == previousLane)
            lane = engine::Random::Range(0, lanes);
        position += gapFactor * engine::Lerp(minNextCarOffset / length, maxNextCarOffset / length,
                                             engine::Random::Range(0.0f, 1.0f));
        for (const TrafficInfo& ahead : Traffic[size_t(lane)])
            position = std::max(position, ahead.position + minSameLenghtDistance / length);
        const int32_t type = engine::Random::Range(0, int32_t(TrafficTemplates.size()));
        Traffic[size_t(lane)].emplace_back(position, type, -1);
        previousLane = lane;
        ++count;
    }
    engine::Log::Info(LogCategory, "Cars generated: {}", count);
}

float TrafficControl::PositionAt(int32_t lane, const TrafficInfo& car, float seconds) const {
    const float speed = laneSpeed[size_t(lane)];
    const float t = std::max(0.0f, speed * seconds + car.position - CollisionTime * speed);
    // A circuit's main path ends where it starts: a car that has done a lap goes round again. Held at the end it
    // would stand on the start line with every other car that has, more than the pool can show, and be drawn
    // driving straight off the circuit.
    return track && track->Loop ? engine::Repeat(t, 1.0f) : t;
}

bool TrafficControl::InView(engine::Vec3 point) const {
    const engine::Camera* camera = cam.Get();
    if (!camera) return false;
    const engine::Vec3 view = camera->WorldToViewportPoint(point);
    const float margin = NearViewDepth / std::max(NearViewDepth, view.z);
    return -margin < view.x && view.x < 1 + margin && -margin < view.y && view.y < 1 + margin &&
           camera->NearClip < view.z && view.z < camera->FarClip;
}

engine::Vec3 TrafficControl::DirectionAt(float t) const {
    const Track& course = *track;
    const float metre = 1 / course.PathLength;
    const engine::Vec3 point = course.GetPathPoint(ZPathPoint(t, 0));
    const engine::Vec3 ahead = course.GetPathPoint(ZPathPoint(t + metre, 0));
    if (ahead != point) return ahead - point;
    // Past the end the point a metre on is the end itself: the car drives on the way the path's last metre runs. A
    // pool car left facing wherever it was shown last would drive off across the scenery that way.
    return point - course.GetPathPoint(ZPathPoint(1 - metre, 0));
}

engine::Vec3 TrafficControl::PlaceBeyondEnd(int32_t lane, float t) const {
    const engine::Quat rotation = engine::LookRotation(DirectionAt(t));
    const float sideways = laneOffset * (float(lane) - LaneMiddle(lanes));
    return track->GetPathPoint(ZPathPoint(1, 0)) + engine::Right(rotation) * sideways +
           engine::Forward(rotation) * ((t - 1) * track->PathLength);
}

void TrafficControl::Show(TrafficCar& car, int32_t lane, float t) {
    const Track& course = *track;
    const float beyondEnd = t > 1 ? (t - 1) * course.PathLength : 0.0f;
    engine::Object& object = car.GetObject();
    if (!object.ActiveSelf()) object.SetActive(true);
    // Renderers take their materials on activation: a pool car is merged the first time it shows.
    if (!car.Merged) {
        MergePaintedParts(object);
        car.Merged = true;
    }
    car.Visible = true;
    car.SetColliders(lane == 0, lane == lanes - 1);
    const engine::Vec3 point = course.GetPathPoint(ZPathPoint(t, 0));
    const engine::Vec3 direction = DirectionAt(t);
    object.SetWorldPosition(point);
    if (direction != engine::Vec3(0)) object.SetWorldRotation(engine::LookRotation(direction));
    const float sideways = laneOffset * (float(lane) - LaneMiddle(lanes));
    object.SetWorldPosition(point + object.Right() * sideways + object.Forward() * beyondEnd);
}

void TrafficControl::OnLateFrame() {
    if (!Inited || !track) return;
    const float now = engine::Time::GameTime();
    ZoneRace* race = ui::Singleton<ZoneRace>::Instance().Get();
    Car* player = race ? race->playerCar.Get() : nullptr;
    if (!player || !player->started) {
        startTime = now;
        return;
    }
    cam = engine::Ref<engine::Camera>(Game::MainCamera());
    for (std::vector<engine::Ref<TrafficCar>>& type : TrafficPool)
        for (engine::Ref<TrafficCar>& car : type)
            if (TrafficCar* alive = car.Get()) alive->Visible = false;

    int32_t cars = 0;
    int32_t outOfPool = 0;
    int32_t outOfPoolPastEnd = 0;
    for (int32_t lane = 0; lane < int32_t(Traffic.size()); ++lane) {
        for (TrafficInfo& info : Traffic[size_t(lane)]) {
            ++cars;
            const float t = PositionAt(lane, info, now - startTime);
            // A car past a plain course's end is looked for where it drives on. At the end point, where the path
            // holds it, every car that has left the path would be in view at once as the camera nears the end:
            // more than the pool has, though nearly all of them are far beyond it.
            const engine::Vec3 point = t < 1 ? track->GetPathPoint(ZPathPoint(t, 0)) : PlaceBeyondEnd(lane, t);
            std::vector<bool>& free = TrafficPoolFree[size_t(info.poolType)];
            if (!InView(point)) {
                if (info.poolIdx >= 0) free[size_t(info.poolIdx)] = true;
                info.poolIdx = -1;
                continue;
            }
            if (info.poolIdx < 0) {
                const auto found = std::ranges::find(free, true);
                if (found == free.end()) {
                    ++outOfPool;
                    if (t >= 1) ++outOfPoolPastEnd;
                    continue;
                }
                *found = false;
                info.poolIdx = int32_t(found - free.begin());
            }
            if (TrafficCar* car = TrafficPool[size_t(info.poolType)][size_t(info.poolIdx)].Get()) Show(*car, lane, t);
        }
    }
    for (std::vector<engine::Ref<TrafficCar>>& type : TrafficPool)
        for (engine::Ref<TrafficCar>& car : type)
            if (TrafficCar* alive = car.Get(); alive && !alive->Visible && alive->GetObject().ActiveSelf())
                alive->GetObject().SetActive(false);
    // Once a race: a pool too small for the view stays too small, and a line per frame buries every other message.
    if (outOfPool > 0 && OutOfPoolFrames++ == 0)
        engine::Log::Warning(LogCategory, "Out of pool: {}/{} ({} past the end of the main path)", outOfPool, cars,
                             outOfPoolPastEnd);
}
