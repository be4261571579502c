/*
 * Lays collectibles along a ring path and shows only those the camera can see. Generate clears the
 * old layout, picks or joins a path, splits the count into groups and clones a template for each
 * place; a tutorial can use LaySceneCoins instead. StartCulling must run before FinishCulling,
 * which hands over the spheres gathered while placing. From then on OnLateFrame updates the
 * visibility group, whose events switch models on and off. Rings and spheres share their indices,
 * so each placed ring must add exactly one sphere, in the same order.
 */
#include "race/rings/CoreRingPlacer.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "engine/graphics/VisibilityGroup.h"
#include "engine/graphics/components/Camera.h"
#include "engine/math/Random.h"
#include "engine/math/Scalar.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"
#include "model/RaceCollection.h"
#include "profile/GamePlayer.h"
#include "race/rings/CoreRing.h"
#include "race/track/Track.h"
#include "raceui/CoreDrivingUI.h"
#include "raceui/RaceRecordingUI.h"

#include <algorithm>
#include <cmath>
#include <numbers>

COMPONENT(CoreRingPlacer, FIELDS(CashTemplate, GemTemplate, SpintokenTemplate, OPTIONAL(RingPaths), OPTIONAL(Segments),
                                 OPTIONAL(AverageGroupSize), OPTIONAL(DeviationGroupSize), OPTIONAL(RingOffset),
                                 OPTIONAL(RingRotationOffset), OPTIONAL(CountModifier), OPTIONAL(SceneCoins)));

namespace {

/// Metres past the section start of the point that anchors the first group on open courses.
constexpr float FirstGroupAnchor = 20;
/// On a loop no collectible lies within this many metres of the start line.
constexpr float LoopStartClearance = 20;
/// Culling sphere radius over the x extent of a collectible's collider.
constexpr float CullRadiusFactor = 5;

/// The replay viewer's layouts (`RaceRecordingUI::CoinMode`): 4 lays nothing out; 1 and 3 put single coins 15
/// times as densely, 2 and 5 three times, 2 and 3 with show coins round each.
constexpr int32_t NoCoins = 4;
constexpr int32_t DenseFactor = 15;
constexpr int32_t SparseFactor = 3;
constexpr float ShowCoinSpacing = 2;

// The -1 values match no group or place, so a default token means that none is laid.
struct SpinToken {
    int32_t group = -1;
    int32_t place = -1;
};

} // namespace

// The constructor and destructor are defined here, where VisibilityGroup is a complete type, as
// its owning pointer needs in order to destroy it.
CoreRingPlacer::CoreRingPlacer() = default;
CoreRingPlacer::~CoreRingPlacer() = default;

// Collected rings are only inactive, so they are destroyed here with the rest. Dropping the group
// as well stops events that carry indices into the old list. The joined path is left for
// RingPathFor to replace.
void CoreRingPlacer::Clear() {
    for (const engine::Ref<engine::Object>& coin : showCoins)
        if (engine::Object* alive = coin.Get()) engine::World::Current().Destroy(*alive);
    showCoins.clear();
    for (const engine::Ref<CoreRing>& ring : Rings)
        if (CoreRing* alive = ring.Get()) engine::World::Current().Destroy(alive->GetObject());
    Rings.clear();
    cull.reset();
}

std::vector<int32_t> CoreRingPlacer::DrawGroupSizes(int32_t count, int32_t average, int32_t deviation) {
    std::vector<int32_t> sizes;
    // An average of 0 would divide by zero, so it makes a single draw. With count 10 and average 3
    // there are 3 draws; a count of 2 still gets one.
    const int32_t draws = average == 0 ? 1 : std::max(1, count / average);
    int32_t left = count;
    for (int32_t draw = 0; draw < draws; ++draw) {
        const int32_t drawn = engine::Random::Range(average - deviation, average + deviation);
        // A group cannot take more than is left, and sizes below 1 are dropped though their draw
        // is spent. The sizes can therefore add up to less than the count, but never to more than
        // a positive one.
        const int32_t size = std::min(left, drawn);
        if (size < 1) continue;
        sizes.push_back(size);
        left -= size;
    }
    return sizes;
}

// A track number of 0 or more picks a ready path, or null when it is out of range. A negative
// number joins the listed segments into a new path, owned by the world and remembered so that the
// next join can destroy it.
Track* CoreRingPlacer::RingPathFor(int32_t trackNum, const std::optional<std::vector<int32_t>>& segments) {
    if (trackNum >= 0) return trackNum < int32_t(RingPaths.size()) ? RingPaths[size_t(trackNum)].Get() : nullptr;
    if (!segments || segments->empty()) return nullptr;
    if (Track* old = joinedPath.Get()) engine::World::Current().Destroy(old->GetObject());
    engine::World& world = engine::World::Current();
    // Each index must lie within Segments and refer to a live track.
    const Track* first = Segments.at(size_t(segments->front())).Get();
    engine::Object* joined = world.Clone(first->GetObject(), &GetObject());
    joined->SetLocalPosition(first->GetObject().LocalPosition());
    joined->SetLocalRotation(first->GetObject().LocalRotation());
    for (size_t index = 1; index < segments->size(); ++index) {
        const Track* next = Segments.at(size_t((*segments)[index])).Get();
        for (engine::Object* child : next->GetObject().Children()) {
            engine::Object* copy = world.Clone(*child, joined);
            // Local poses are carried over unchanged, so the pieces fit together only if the
            // segment objects share the pose of the first one.
            copy->SetLocalPosition(child->LocalPosition());
            copy->SetLocalRotation(child->LocalRotation());
        }
    }
    Track* path = joined->GetComponent<Track>();
    // The waypoints are loaded only now, when the children of every segment are in place.
    path->LoadWaypoints();
    joinedPath = engine::Ref<Track>(path);
    return path;
}

void CoreRingPlacer::Generate(int32_t trackNum, const engine::Ref<Track>& driveTrack, int32_t count,
                              const std::optional<std::vector<int32_t>>& segments) {
    // Halves round to the even number: 2.5 gives 2 and 3.5 gives 4.
    int32_t left = int32_t(engine::RoundHalfEven(CountModifier * float(count)));
    // Clearing comes before the early returns, so a race that gets no collectibles does not keep
    // those of the last layout.
    Clear();
    GamePlayer* profile = Game::gamePlayer.get();
    const bool tooEarly = profile && profile->League() < Game::settings().RaceDropsFirstLeague;
    const bool tutorial = LoadingUI::Mode == LoadingUI::GameMode::TUTORIAL;
    // Below the first league with drops, and in the tutorial, the HUD counter is switched off and
    // no random layout is made.
    if (tooEarly || tutorial) {
        if (CoreDrivingUI* hud = CoreDrivingUI::Instance()) hud->DisableCollectible();
        if (tutorial && !SceneCoins.empty()) LaySceneCoins(trackNum, driveTrack, segments);
        return;
    }
    int32_t average = AverageGroupSize;
    int32_t deviation = DeviationGroupSize;
    coinMode = LoadingUI::Mode == LoadingUI::GameMode::RACEREPLAY ? RaceRecordingUI::CoinMode : 0;
    if (coinMode == NoCoins) return;
    // Mode 4 has already returned. Groups of exactly one spread the coins evenly: a count of 10
    // becomes 150 in modes 1 and 3, and 30 in modes 2 and 5.
    if (coinMode >= 1 && coinMode <= 5) {
        average = 1;
        deviation = 0;
        left *= (coinMode == 1 || coinMode == 3) ? DenseFactor : SparseFactor;
    }
    StartCulling();

    Track* ringPath = RingPathFor(trackNum, segments);
    if (!ringPath || !driveTrack) return;
    const Track& drive = *driveTrack;
    ringPath->Generate(nullptr, drive.StartT, drive.EndT);

    const engine::Vec3 startLine = drive.GetPathPoint(ZPathPoint(0, 0));
    // Dividing metres by the path length turns them into a path parameter: 20 m on a 1000 m course
    // is 0.02. The anchor is then looked up on the ring path, whose parameter can differ from the
    // drive path's.
    const engine::Vec3 anchor = drive.GetPathPoint(ZPathPoint(drive.StartT + FirstGroupAnchor / drive.PathLength, 0));
    float from = ringPath->EstimatePoint(anchor).t;
    float to = drive.EndT;
    if (ringPath->Loop) {
        from = 0;
        to = 1;
    }

    const std::vector<int32_t> groups = DrawGroupSizes(left, average, deviation);
    const GameSettings& settings = Game::settings();
    // No random number from 0 to 1 lies below -1, so gems stay out unless the branch below sets a
    // chance.
    float gemChance = -1;
    SpinToken token;
    const RaceCollection* pending = profile ? profile->RaceCollection.get() : nullptr;
    // A race offers either gems or a spin token, never both: the token is drawn only when the gem
    // conditions fail.
    if (LoadingUI::Mode == LoadingUI::GameMode::NORMAL && pending && pending->HCDrops && settings.GemPickupChance > 0) {
        gemChance = settings.GemPickupChance;
    } else if (!groups.empty()) {
        const int32_t spinless = profile ? profile->SpinlessRaces : 0;
        // The chance grows with the races since the last token, counted as at least 1. A base
        // chance of 0.05 after 4 such races gives 0.2.
        if (Game::RandomRange(0.0f, 1.0f) < settings.SpinTokenRaceChance * float(std::max(1, spinless))) {
            token.group = Game::RandomRange(0, int32_t(groups.size()));
            token.place = Game::RandomRange(0, groups[size_t(token.group)] - 1);
        }
    }

    std::vector<engine::BoundingSphere> spheres;
    float phase = 0;
    const float groupCount = float(groups.size());
    for (int32_t group = 0; group < int32_t(groups.size()); ++group) {
        // Dividing by one more than the number of groups keeps them off both ends: three groups
        // from 0 to 1 start at 0.25, 0.5 and 0.75.
        const float start = from + (to - from) * float(group + 1) / (groupCount + 1);
        for (int32_t place = 0; place < groups[size_t(group)]; ++place) {
            // RingOffset is in metres along the path, so 5 on a 1000 m path steps t by 0.005.
            // Places beyond the end all land on the end point.
            const float t = std::min(1.0f, start + float(place) * RingOffset / ringPath->PathLength);
            const engine::Vec3 position = ringPath->GetPathPoint(ZPathPoint(t, 0));
            // A skipped place is not made up for elsewhere. If it was the token's place, the race
            // has no token.
            if (ringPath->Loop && glm::distance(position, startLine) < LoopStartClearance) continue;
            CoreRing* prototype = nullptr;
            if (group == token.group && place == token.place) {
                prototype = SpintokenTemplate.Get();
            } else if (Game::RandomRange(0.0f, 1.0f) < gemChance) {
                prototype = GemTemplate.Get();
            } else {
                prototype = CashTemplate.Get();
                if (CoreDrivingUI* hud = CoreDrivingUI::Instance()) hud->SetCollectible(CoreRing::Type::CASH);
            }
            if (!prototype) continue;
            // The phase advances only for rings that are laid and carries on from group to group,
            // so neighbours spin at a steady lag.
            spheres.push_back(Place(*prototype, position, phase));
            PlaceShowCoins(position);
            phase += RingRotationOffset;
        }
    }
    FinishCulling(std::move(spheres));
}

// Lays cash at the fixed distances in SceneCoins, in metres from the drive path's start.
void CoreRingPlacer::LaySceneCoins(int32_t trackNum, const engine::Ref<Track>& driveTrack,
                                   const std::optional<std::vector<int32_t>>& segments) {
    CoreRing* prototype = CashTemplate.Get();
    Track* ringPath = RingPathFor(trackNum, segments);
    if (!prototype || !ringPath || !driveTrack) return;
    StartCulling();
    const Track& drive = *driveTrack;
    ringPath->Generate(nullptr, drive.StartT, drive.EndT);
    const float from = ringPath->EstimatePoint(drive.GetPathPoint(ZPathPoint(drive.StartT, 0))).t;
    std::vector<engine::BoundingSphere> spheres;
    float phase = 0;
    for (float metres : SceneCoins) {
        const float t = from + metres / ringPath->PathLength;
        // A distance beyond the end is left out, not moved back to the end. From 0.1 on a 1000 m
        // path, 50 m gives 0.15 and is laid, while 950 m gives 1.05 and is not.
        if (t > 1) continue;
        spheres.push_back(Place(*prototype, ringPath->GetPathPoint(ZPathPoint(t, 0)), phase));
        phase += RingRotationOffset;
    }
    FinishCulling(std::move(spheres));
}

void CoreRingPlacer::StartCulling() {
    cull = std::make_unique<engine::VisibilityGroup>();
    // The callback holds a Ref in place of a bare pointer, so an event that arrives after the
    // placer is gone does nothing.
    cull->OnStateChanged = [self = engine::Ref<CoreRingPlacer>(this)](const engine::VisibilityEvent& event) {
        if (CoreRingPlacer* placer = self.Get()) placer->StateChangedMethod(event);
    };
    // Layouts can be made repeatedly, but the placer must be registered only once.
    if (!listening) {
        Game::RegisterForMainCameraChange(this);
        listening = true;
    }
    // Camera notices tell only of changes, so the new group is given the current camera here.
    MainCameraChanged(Game::MainCamera());
}

// Needs the group made by StartCulling. The number of spheres in use is the number of rings, which
// keeps event indices within the list.
void CoreRingPlacer::FinishCulling(std::vector<engine::BoundingSphere> spheres) {
    cull->SetSpheres(std::move(spheres));
    cull->SetSphereCount(int(Rings.size()));
}

// Adds the copy to Rings and returns its sphere, which the caller must append to its list to keep
// the indices matched. The sphere stays where the ring was laid, even if the magnet later moves
// the ring.
engine::BoundingSphere CoreRingPlacer::Place(CoreRing& prototype, engine::Vec3 position, float phase) {
    engine::Object* copy = engine::World::Current().Clone(prototype.GetObject(), &GetObject());
    copy->SetActive(true);
    copy->SetWorldPosition(position);
    CoreRing* ring = copy->GetComponent<CoreRing>();
    ring->RotationOffset = phase;
    const engine::Collider* collider = ring->OwnCollider.Get();
    // An x extent of 0.8 m gives a radius of 4 m; without a collider the radius is 5 m.
    const float radius = collider ? CullRadiusFactor * collider->WorldBounds().Extents.x : CullRadiusFactor;
    // The model starts hidden and waits for the group to report its sphere visible.
    if (engine::Object* model = ring->MainObject.Get()) model->SetActive(false);
    Rings.emplace_back(ring);
    return {position, radius};
}

// Mode 2 puts 4 coins at 3 m and 12 at 6 m around each collectible, level with it. Mode 3 puts one
// on either side along the world x axis. Other modes add nothing.
void CoreRingPlacer::PlaceShowCoins(engine::Vec3 around) {
    auto circle = [&](int count, float radius) {
        for (int index = 0; index < count; ++index) {
            const float angle = 2 * std::numbers::pi_v<float> * float(index) / float(count);
            PlaceShowCoin(around + engine::Vec3(std::cos(angle), 0, std::sin(angle)) * radius);
        }
    };
    if (coinMode == 2) {
        circle(4, 3);
        circle(12, 6);
    } else if (coinMode == 3) {
        PlaceShowCoin(around + engine::Vec3(ShowCoinSpacing, 0, 0));
        PlaceShowCoin(around - engine::Vec3(ShowCoinSpacing, 0, 0));
    }
}

void CoreRingPlacer::PlaceShowCoin(engine::Vec3 position) {
    const CoreRing* prototype = CashTemplate.Get();
    if (!prototype) return;
    engine::Object* copy = engine::World::Current().Clone(prototype->GetObject(), &GetObject());
    copy->SetActive(true);
    copy->SetWorldPosition(position);
    // Show coins are not in Rings and get no visibility events, so the model is switched on here
    // and stays on until a pickup.
    if (engine::Object* model = copy->GetComponent<CoreRing>()->MainObject.Get()) model->SetActive(true);
    showCoins.emplace_back(copy);
}

void CoreRingPlacer::MainCameraChanged(engine::Camera* camera) {
    // Without a group there is nothing to tell; StartCulling asks for the camera itself.
    if (cull) cull->SetCamera(camera ? &camera->Description() : nullptr);
}

void CoreRingPlacer::StateChangedMethod(const engine::VisibilityEvent& event) {
    // The index is checked against the current list, and the ring may have been destroyed since it
    // was laid.
    if (event.Index < 0 || event.Index >= int(Rings.size())) return;
    CoreRing* ring = Rings[size_t(event.Index)].Get();
    engine::Object* model = ring ? ring->MainObject.Get() : nullptr;
    if (!model) return;
    // A taken ring must not reappear when its sphere comes back into view, hence the Collected
    // test. Hiding needs no such test.
    if (event.IsVisible && !ring->Collected) model->SetActive(true);
    if (!event.IsVisible) model->SetActive(false);
}

void CoreRingPlacer::OnLateFrame() {
    if (!cull || !cull->Camera()) return;
    engine::Camera* camera = Game::MainCamera();
    if (camera) cull->Update(camera->TargetSize());
}

// The registration was made with this object's own pointer, so it has to end before the object
// goes. Clearing the flag lets a later StartCulling register again.
void CoreRingPlacer::OnRemoved() {
    cull.reset();
    if (listening) Game::UnregisterForMainCameraChange(this);
    listening = false;
}
