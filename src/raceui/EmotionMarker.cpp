/*
 * Keeps a marker over its car and picks the reaction it shows. SetCars arms it; from then on
 * OnLateFrame places it on the canvas and counts `showing` down through display, pause and
 * testing, and in the last stage TestConditions may call SetEmotion and start a new round.
 * SetEmotion and SetStylePoint share one animator, arrow and timer, so each switches off the
 * other's picture and overwrites the time left. In the replay viewer's name mode a name plate
 * stands in for the emoji, whose image then stays disabled.
 */
#include "raceui/EmotionMarker.h"

#include "core/Game.h"
#include "core/LoadingUI.h"
#include "engine/animation/Animator.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "garage/EmojiItemUI.h"
#include "meta/PopupDebugs.h"
#include "race/ZoneRace.h"
#include "race/audio/CarAudio.h"
#include "race/car/Car.h"
#include "race/finish/RaceEndTrigger.h"
#include "race/track/Track.h"
#include "race/track/ZoneTrackProps.h"
#include "raceui/RaceRecordingUI.h"
#include "ui/Localization.h"
#include "ui/SpriteSet.h"
#include "ui/UiSounds.h"
#include "ui/WidgetLinks.h"

#include <boost/describe/enum_to_string.hpp>
#include <glm/geometric.hpp>

#include <array>

COMPONENT(EmotionMarker, BASE(ui::MPBehaviour<>),
          FIELDS(IsOpponent, Icon, OPTIONAL(Arrow), OPTIONAL(Text), animator, OPTIONAL(StylePoints),
                 OPTIONAL(StylePointsText), StyleBGs, StyleColors, Height));

namespace {

/// The replay viewer's presentation mode in which markers show made-up drivers instead of emojis.
constexpr int NameMode = 1;
constexpr float NameModeIconScale = 1.5f;
constexpr const char* NamePlateDesign = "00_Default";
/// Seconds of a reaction, of the "YOU" caption and of the near-the-line anger.
constexpr float ReactionSeconds = 1.5f;
constexpr float LongReactionSeconds = 3.0f;
/// A nice drift within this many seconds of the last one continues the series; its third one is HAPPY.
constexpr float NiceDriftSeriesSeconds = 3.0f;
constexpr int NiceDriftsForHappy = 3;

// Flag and name are drawn independently of each other, which gives 10 * 20 = 200 possible plates.
const std::array<const char*, 10> Flags = {"🇳🇴", "🇫🇷", "🇯🇵", "🇧🇷", "🇨🇦", "🇮🇹", "🇰🇷", "🇲🇽", "🇩🇪", "🇦🇺"};
const std::array<const char*, 20> GivenNames = {"Emma",  "Liam",   "Olivia", "Noah",  "Ava", "Lucas", "Mia",
                                                "Ethan", "Sophia", "Mason",  "Chloe", "Leo", "Grace", "Oscar",
                                                "Ella",  "Jack",   "Ruby",   "Henry", "Zoe", "Felix"};

bool InChallenge() {
    return LoadingUI::Mode == LoadingUI::GameMode::CHALLENGE;
}

// SpecialMode is static and keeps its value after the viewer is left, so the game mode has to be
// checked as well.
bool InNameMode() {
    return LoadingUI::Mode == LoadingUI::GameMode::RACEREPLAY && RaceRecordingUI::SpecialMode == NameMode;
}

// A car without a rigid body counts as standing still.
float Speed(const Car& car) {
    const engine::Rigidbody* body = car.body.Get();
    return body ? glm::length(body->Velocity()) : 0.0f;
}

glm::vec3 Position(const Car& car) {
    return car.GetObject().WorldPosition();
}

/// The finish area of the running race, if there is one.
const engine::Object* TrackEnd() {
    const ZoneRace* race = ui::Singleton<ZoneRace>::Instance().Get();
    const ZoneTrackProps* props = race ? race->Props.Get() : nullptr;
    return props ? props->TrackEnd.Get() : nullptr;
}

/// Whether the car is on the stretch before its finish. A loop's line is also its start, so there it is the last lap
/// only, once the car has been round the far side: cars waiting side by side at the start are not "near the line".
bool OnTheRunIn(const Car& car) {
    // Without a track, or on one that is no loop, this test always passes and the caller's
    // distance limits decide alone.
    const Track* track = car.track.Get();
    if (!track || !track->Loop) return true;
    const ZoneRace* race = ui::Singleton<ZoneRace>::Instance().Get();
    const ZoneTrackProps* props = race ? race->Props.Get() : nullptr;
    const RaceEndTrigger* line = props ? props->TrackEndTrigger.Get() : nullptr;
    // `idx` indexes the two per-car arrays below, so anything but 0 or 1 is turned away first.
    if (!line || (car.idx != 0 && car.idx != 1)) return false;
    return line->LapsLeft[size_t(car.idx)] <= 1 && line->ReadyToFinish[size_t(car.idx)];
}

// A car that holds no card is treated like a missing one: its own marker switches off, and an
// opponent's marker skips the rows that compare two cars.
bool HasCard(const Car* car) {
    return car && car->AssignedTo();
}

} // namespace

// The object stays inactive until SetCars. The images and the caption are disabled too, so that
// activating the object shows nothing before the first reaction.
void EmotionMarker::OnCreate() {
    MPBehaviour::OnCreate();
    GetObject().SetActive(false);
    if (engine::Image* points = StylePoints.Get()) points->GetObject().SetActive(false);
    if (engine::Image* arrow = Arrow.Get()) arrow->SetEnabled(false);
    if (engine::Image* icon = Icon.Get()) icon->SetEnabled(false);
    if (engine::Text* caption = Text.Get()) caption->SetEnabled(false);
}

// The emoji set is looked up while `mine` still holds the car, since it is moved into `thisCar`
// further down. With no emoji sets loaded the marker switches itself off, which also makes the
// front() fallback valid. Enabling again is needed for a marker that OnLateFrame disabled when its
// car lost its card.
void EmotionMarker::SetCars(engine::Ref<Car> mine, engine::Ref<Car> other) {
    if (const Car* car = mine.Get()) Emojis = EmojiItemUI::GetEmojiSet(car->uad.emoji);
    if (Game::emojis.empty()) {
        GetObject().SetActive(false);
        SetEnabled(false);
        return;
    }
    if (!Emojis) Emojis = Game::emojis.front();
    thisCar = std::move(mine);
    otherCar = std::move(other);
    SetEnabled(true);
    GetObject().SetActive(true);
    if (InNameMode()) ShowNameInstead();
}

void EmotionMarker::ShowNameInstead() {
    engine::Image* icon = Icon.Get();
    if (!icon) return;
    icon->GetObject().SetLocalScale(icon->GetObject().LocalScale() * NameModeIconScale);
    // Only the image is disabled, not its object, because that object is handed to SpawnInto for
    // the plate.
    icon->SetEnabled(false);
    if (engine::Animator* popIn = animator.Get()) popIn->SetEnabled(false);
    if (engine::Text* caption = Text.Get()) caption->SetEnabled(false);
    // The index relies on Range leaving out its upper bound: with ten flags it runs from 0 to 9.
    const std::string flag = Flags[size_t(engine::Random::Range(0, int32_t(Flags.size())))];
    const std::string name = GivenNames[size_t(engine::Random::Range(0, int32_t(GivenNames.size())))];
    NamePlate::SpawnInto(*this, *this, icon->GetObject(), NamePlateDesign, flag + " " + name, true);
}

// When reactions are barred the call returns before touching any state, so `showing` keeps its
// value and the marker goes on testing. Otherwise a call replaces whatever is on display, style
// points included.
void EmotionMarker::SetEmotion(Emotion emotion, const std::string& text, float duration, bool sound) {
    if (InChallenge() || !PopupDebugs::EmojiShown) return;
    YouMarkerAlphaInternal = 1;
    engine::Image* icon = Icon.Get();
    if (icon) icon->GetObject().SetActive(true);
    if (engine::Image* points = StylePoints.Get()) points->GetObject().SetActive(false);
    if (engine::Image* arrow = Arrow.Get()) arrow->SetEnabled(true);
    if (icon) {
        // The enumerator's name is the key into the sprite set, so renaming one in Emotion loses
        // its picture. A name the set lacks clears the sprite instead of leaving the previous
        // emoji.
        const char* name = boost::describe::enum_to_string(emotion, "NONE");
        std::shared_ptr<engine::Sprite> sprite = Emojis ? Emojis->Get(name) : nullptr;
        icon->SetSprite(sprite ? engine::Asset<engine::Sprite>(name, sprite) : engine::Asset<engine::Sprite>{});
        icon->SetEnabled(!InNameMode());
    }
    if (engine::Animator* popIn = animator.Get()) popIn->SetBool("Show", true);
    if (sound) ui::sounds::Play("Emoji", 1.0f);
    if (engine::Text* caption = Text.Get()) {
        caption->SetEnabled(!text.empty());
        if (!text.empty()) caption->SetText(text);
    }
    // `sound` governs only the shared sound above; the car's audio is told of the emotion either
    // way.
    if (Car* car = thisCar.Get())
        if (CarAudio* audio = car->Audio.Get()) audio->PlaySpecialSound(emotion);
    showing = duration;
}

void EmotionMarker::SetEmotion(const std::vector<Emotion>& emotions, const std::string& text, float duration) {
    if (emotions.empty()) return;
    const int32_t pick = engine::Random::Range(0, int32_t(emotions.size()));
    SetEmotion(emotions[size_t(pick)], text, duration, true);
}

// Unlike reactions, style points are not barred in challenges; they depend on a display switch of
// their own.
void EmotionMarker::SetStylePoint(int val, int state) {
    if (!PopupDebugs::ControlsUIShown) return;
    YouMarkerAlphaInternal = 1;
    if (engine::Image* icon = Icon.Get()) {
        icon->GetObject().SetActive(false);
        icon->SetEnabled(false);
    }
    engine::Image* points = StylePoints.Get();
    if (points) points->GetObject().SetActive(true);
    engine::Text* label = StylePointsText.Get();
    if (label) {
        const std::string failed =
            Game::localization ? Game::localization->Get("CHALLENGEDRIFTFAILED") : "CHALLENGEDRIFTFAILED";
        label->SetText(val < 0 ? failed : std::to_string(val));
    }
    if (engine::Image* arrow = Arrow.Get()) arrow->SetEnabled(false);
    // States outside the configured lists keep the previous look: with three colours only 0, 1 and
    // 2 apply. The sign is tested before the cast, which would turn -1 into a huge index.
    if (state >= 0 && size_t(state) < StyleColors.size() && label) label->SetColor(StyleColors[size_t(state)]);
    if (state >= 0 && size_t(state) < StyleBGs.size() && points) points->SetSprite(StyleBGs[size_t(state)]);
    if (engine::Animator* popIn = animator.Get()) popIn->SetBool("Show", true);
    // Each call restarts the one second, so points that are updated more often than that stay
    // visible.
    showing = 1;
}

// Only the animator is told to close; the pictures stay enabled so that it can play out. With the
// internal alpha at 0, the HUD's value alone decides how the arrow shows.
void EmotionMarker::Hide() {
    if (engine::Animator* popIn = animator.Get()) popIn->SetBool("Show", false);
    YouMarkerAlphaInternal = 0;
}

void EmotionMarker::OnLateFrame() {
    const Car* car = thisCar.Get();
    if (!HasCard(car)) {
        SetEnabled(false);
        return;
    }
    FollowCar(*car);
    if (engine::Image* arrow = Arrow.Get()) {
        if (!PopupDebugs::DrivingUIShown) YouMarkerAlpha = 0;
        glm::vec4 colour = arrow->Color;
        // The stronger source wins: a HUD value of 0.4 with the internal 1 gives a full arrow, and
        // after Hide it falls back to 0.4.
        colour.a = std::max(YouMarkerAlpha, YouMarkerAlphaInternal);
        arrow->SetColor(colour);
    }
    // A reaction of 1.5 seconds counts down to 0, stays hidden while the timer runs on to -1, and
    // only then are the conditions tested again, so about 2.5 seconds lie between two reactions
    // from the table.
    if (showing > 0) {
        showing -= engine::Time::DeltaTime();
    } else if (showing > -1) {
        Hide();
        showing -= engine::Time::DeltaTime();
    } else {
        // Hide has to come first: a reaction found by TestConditions sets "Show" and the internal
        // alpha again, and hiding afterwards would undo it.
        Hide();
        TestConditions();
    }
}

void EmotionMarker::FollowCar(const Car& car) {
    // The markers sit on the HUD's canvas: the car's smoothed position is brought to the screen through the camera
    // the race is seen from.
    const engine::Object* anchor = car.AntiStutter ? car.AntiStutter.Get() : &car.GetObject();
    engine::Camera* camera = ui::widgetlinks::GetMainCamera();
    auto* rect = GetObject().GetComponent<engine::RectTransform>();
    auto* parent = GetObject().Parent() ? GetObject().Parent()->GetComponent<engine::RectTransform>() : nullptr;
    if (!camera || !rect || !parent) return;
    const glm::vec3 onTarget = camera->WorldToScreenPoint(anchor->WorldPosition() + glm::vec3(0.0f, Height, 0.0f));
    // A point behind the camera has no usable screen position, so the marker stays where it last
    // was.
    if (onTarget.z <= 0) return;
    // The race camera may draw into a smaller picture that is then stretched over the screen.
    glm::vec2 screen(onTarget);
    const engine::RenderWorld* renderer = engine::RenderWorld::Current();
    const glm::vec2 target(camera->TargetSize());
    // With a 960x540 target on a 1920x1080 screen, the point (480, 270) becomes (960, 540). The
    // size check avoids a division by zero.
    if (renderer && target.x > 0 && target.y > 0) screen *= glm::vec2(renderer->ScreenSize()) / target;
    if (std::optional<glm::vec2> local = parent->ScreenToLocal(screen)) rect->SetAnchoredPosition(*local);
}

Emotion EmotionMarker::NiceDriftEmotion(float now) {
    Emotion emotion = Emotion::COOL;
    if (now - LastNiceDriftTime > NiceDriftSeriesSeconds) {
        LastNiceDriftCount = 1;
    } else {
        ++LastNiceDriftCount;
        if (LastNiceDriftCount >= NiceDriftsForHappy) emotion = Emotion::HAPPY;
    }
    LastNiceDriftTime = now;
    return emotion;
}

void EmotionMarker::TestConditions() {
    if (InChallenge()) return;
    const Car* self = thisCar.Get();
    if (!self) return;
    const float now = engine::Time::GameTime();
    // Until its car has started, the player's own marker repeats the caption without a sound.
    if (!self->started && !IsOpponent) {
        const std::string you = Game::localization ? Game::localization->Get("YOU") : "YOU";
        SetEmotion(Emotion::DEFAULT, you, LongReactionSeconds, false);
    }
    const Car* other = otherCar.Get();
    // The rows below compare two cars, so a solo race ends here.
    if (!HasCard(other)) return;
    const engine::Object* end = TrackEnd();
    const glm::vec3 here = Position(*self);
    const glm::vec3 there = Position(*other);
    const float apart = glm::distance(here, there);
    // Without a finish area both distances are 0; the rows that use them therefore test `end` too.
    const float toEnd = end ? glm::distance(end->WorldPosition(), here) : 0.0f;
    const float otherToEnd = end ? glm::distance(end->WorldPosition(), there) : 0.0f;
    const float speed = Speed(*self);
    const float otherSpeed = Speed(*other);

    // In the first four seconds, being more than 5 closer to the finish counts: 300 against 306
    // gives -6 and holds.
    if (now - self->RaceStartTime < 4 && end && toEnd - otherToEnd < -5)
        SetEmotion(Emotion::COOL, "", ReactionSeconds, true);
    if (self->EnvSlowdownTime > 3) SetEmotion(Emotion::TEARS, "", ReactionSeconds, true);
    // The drift must have kept more than 70% of its starting speed: begun at 20, it needs more
    // than 14. Only car 0 reacts, and only while leading.
    if (self->idx == 0 && self->CorrectDriftTime > 1 && speed / self->StartDriftVelocity > 0.7f &&
        self->LeadingTime > 0)
        SetEmotion(NiceDriftEmotion(now), "", ReactionSeconds, true);
    if (apart < 40 && now - other->LastHitTime < 1) SetEmotion(Emotion::DISDAIN, "", ReactionSeconds, true);
    if (now - self->LastHitToBackTime < 0.5f) SetEmotion(Emotion::ANGRY, "", ReactionSeconds, true);
    if (self->LeadingTime > 2 && self->LeadingTime < 3 && speed > 2 * otherSpeed)
        SetEmotion(Emotion::KISS, "", ReactionSeconds, true);
    // Counterpart of the row above, for the car that fell behind. It is left out when the leader
    // is more than twice as fast: at 30 against 20 it shows, at 30 against 10 it does not.
    if (other->LeadingTime > 2 && other->LeadingTime < 3 && !(otherSpeed > 2 * speed))
        SetEmotion(Emotion::SHAME, "", ReactionSeconds, true);
    if (self->finished == 0 && end && toEnd < 100 && apart < 10 && OnTheRunIn(*self))
        SetEmotion(Emotion::ANGRY, "", LongReactionSeconds, true);
    // Positive when this car finished later: 61.35 against 61.20 gives 0.15, a narrow loss. End
    // times are compared only once both cars have finished.
    const float behind = self->RaceEndTime - other->RaceEndTime;
    if (self->finished != 0 && other->finished != 0 && behind > 0 && behind < 0.2f)
        SetEmotion(Emotion::DESPAIR, "", ReactionSeconds, true);
    if (self->finished == 1 && now - self->RaceEndTime < 0.5f && apart > 50)
        SetEmotion(Emotion::COOL, "", ReactionSeconds, true);
    if (!(self->InSmokeTime > 5) && other->InSmokeTime > 5) SetEmotion(Emotion::DISDAIN, "", ReactionSeconds, true);
}

// A marker holds a single plate, so the target object is ignored and a new plate replaces the
// reference to the old one.
void EmotionMarker::SetPlate(NamePlate* newPlate, engine::Object&) {
    plate = engine::Ref<NamePlate>(newPlate);
}

NamePlate* EmotionMarker::GetPlate(engine::Object&) {
    return plate.Get();
}
