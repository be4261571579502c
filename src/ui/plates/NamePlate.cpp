/*
 * Puts decorated name plates on screen, fills in their text, animates them and sends reports about
 * names. SpawnInto settles the design and starts SpawnIntoCo, which waits until its target is
 * unblocked, reuses or replaces the plate the holder keeps there, and leaves the handover and the
 * unblocking to PlacingGuard. The blocks sit in one static map, so placings on one target take
 * turns while those on different targets overlap. Assign turns a name into the shown text and
 * passes the drawing to a routine, run by the hub when there is one. The animations are looping
 * routines started at activation and timed by game time.
 */
#include "ui/plates/NamePlate.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/animation/CurveFields.h"
#include "engine/base/Log.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/math/Random.h"
#include "engine/math/Smoothing.h"
#include "engine/reflect/Records.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Time.h"
#include "ui/EmojiedText.h"
#include "ui/WidgetLinks.h"

#include <cmath>

COMPONENT(NamePlate, BASE(ui::MPBehaviour<>),
          FIELDS(Text, Reportable, OPTIONAL(Eye), Blinks, Scalings, OPTIONAL(AlphaAnim), AlphaAnimCurve),
          HANDLERS(OnReport));
// These identifiers become the JSON member names, so after renaming one, texts written earlier
// would read back with that member empty.
RECORD(NamePlateSerialization, FIELDS(Name, Plate));
RECORD(NameAndPlate, FIELDS(userid, name, plate));

namespace {

/// The design shown in place of one the review build must not show.
constexpr const char* ReviewPlate = "03_DefaultBlack";

/// Places on screen where a plate is being placed right now.
std::map<engine::Ref<engine::Object>, bool>& BindingBlocks() {
    // An entry exists only while its target is blocked: unblocking erases it rather than storing
    // false, so the map does not grow with each target ever used.
    static std::map<engine::Ref<engine::Object>, bool> blocks;
    return blocks;
}

/// Lifts the block of a target and hands the holder the plate made so far, however the placing routine ends: at its
/// end, or when its controller is switched off or destroyed while it waits.
struct PlacingGuard {
    engine::Ref<engine::Object> target;
    // A raw pointer, to be used only after HolderAlive has said yes, since the holder may go away
    // while the routine waits.
    IPlateHolder* holder = nullptr;
    engine::Ref<engine::Component> holderAlive;
    engine::Ref<NamePlate> plate;
    // Makes the handover happen once: after an explicit Place the destructor does nothing.
    bool placed = false;

    PlacingGuard(engine::Ref<engine::Object> target, IPlateHolder* holder, engine::Ref<engine::Component> alive)
        : target(std::move(target)), holder(holder), holderAlive(std::move(alive)) {}
    // A copy would run Place a second time and could lift a block that a later placing on the same
    // target has taken by then.
    PlacingGuard(const PlacingGuard&) = delete;
    PlacingGuard& operator=(const PlacingGuard&) = delete;

    // A holder that is a component is followed through its reference. Any other holder can only be
    // tested for null, so it has to outlive the placing.
    bool HolderAlive() const { return holderAlive.IsSet() ? holderAlive.Alive() : holder != nullptr; }

    void Place() {
        if (placed) return;
        placed = true;
        engine::Object* at = target.Get();
        // The holder learns of the plate before the block is lifted, so the next placing in line
        // finds it through GetPlate. If the routine ended before a plate was made, null is stored
        // here, which also clears a kept plate that was destroyed on the way.
        if (at && HolderAlive()) holder->SetPlate(plate.Get(), *at);
        NamePlate::SetBindingBlocked(at, false);
        // A target destroyed meanwhile leaves no entry behind either.
        BindingBlocks().erase(target);
    }
    ~PlacingGuard() { Place(); }
};

} // namespace

bool NamePlate::IsBindingBlocked(const engine::Object* target) {
    if (!target) return false;
    // The map's key type wants a non-const object; the cast serves the lookup only and the target
    // is not changed.
    auto found = BindingBlocks().find(engine::Ref<engine::Object>(const_cast<engine::Object*>(target)));
    return found != BindingBlocks().end() && found->second;
}

void NamePlate::SetBindingBlocked(const engine::Object* target, bool blocked) {
    if (!target) return;
    const engine::Ref<engine::Object> key(const_cast<engine::Object*>(target));
    if (blocked)
        BindingBlocks()[key] = true;
    else
        BindingBlocks().erase(key);
}

void NamePlate::SpawnInto(IPlateHolder& holder, engine::Component& controller, engine::Object& target,
                          std::string plateName, std::string text, bool onlyWhenVisible) {
    // The ban test is an optional hook, so it is checked for being set before it is called. The
    // design is swapped only when both settings are on, and before the routine starts, so the
    // comparison with the kept plate already uses the replacement.
    if (ui::widgetlinks::IsBannedPlate && ui::widgetlinks::IsBannedPlate(plateName)) {
        const GameSettings& settings = Game::settings();
        if (settings.CNVersion && settings.CNVersionReview) plateName = ReviewPlate;
    }
    // Null when the holder is not a component; PlacingGuard then falls back to the plain pointer.
    engine::Ref<engine::Component> holderAlive(dynamic_cast<engine::Component*>(&holder));
    controller.StartRoutine(SpawnIntoCo(engine::Ref<engine::Object>(&target), std::move(plateName), &holder,
                                        std::move(holderAlive), std::move(text), onlyWhenVisible));
}

engine::Routine NamePlate::SpawnIntoCo(engine::Ref<engine::Object> target, std::string plateName, IPlateHolder* holder,
                                       engine::Ref<engine::Component> holderAlive, std::string text,
                                       bool onlyWhenVisible) {
    // A target destroyed during the wait counts as unblocked, so the loop ends and the next test
    // leaves the routine.
    while (IsBindingBlocked(target.Get()))
        co_await engine::NextFrame();
    if (!target) co_return;
    // Nothing suspends between the end of the wait and this call, so of several routines waiting
    // for one target just one gets through. The guard follows directly, so that every later exit
    // lifts the block.
    SetBindingBlocked(target.Get(), true);
    PlacingGuard guard(target, holder, holderAlive);
    if (!guard.HolderAlive()) co_return;

    NamePlate* kept = holder->GetPlate(*target);
    // A kept plate of another design is destroyed here, and clearing the pointer sends the code
    // down the spawning branch.
    if (kept && !IsSameOrFallback<NamePlate>(plateName, kept->Variant.InstanceName)) {
        engine::World::Current().Destroy(kept->GetObject());
        kept = nullptr;
    }
    if (kept) {
        guard.plate = engine::Ref<NamePlate>(kept);
        kept->Assign(text);
    } else {
        // Stepped here rather than awaited, so that a plate is ours in the very step it is made: a placing that
        // ends in the next frame still hands it over instead of leaving it lying about.
        engine::Routine spawn = SpawnResource<NamePlate>(plateName);
        while (spawn.Step()) {
            if (std::optional<engine::Ref<NamePlate>> made = spawn.Value<engine::Ref<NamePlate>>(); made && *made) {
                NamePlate* plate = made->Get();
                guard.plate = *made;
                // Set ahead of Assign, because Assign may start the text's routine straight away.
                if (EmojiedText* field = plate->Text.Get()) field->OnlyWhenVisible = onlyWhenVisible;
                if (engine::Object* at = target.Get())
                    plate->GetObject().SetParent(at, false);
                else
                    engine::World::Current().Destroy(plate->GetObject());
                plate->Assign(text);
                // The plate is all that is wanted from the spawning routine, so it is not stepped
                // any further.
                break;
            }
            co_await engine::NextFrame();
        }
    }
    // The block is held for one more frame, for a reused plate as well as a new one, before the
    // holder is told.
    co_await engine::NextFrame();
    guard.Place();
}

void NamePlate::Assign(std::string name) {
    // The base class keeps the name as given, before filtering. ShownName, and with it the report,
    // therefore works on the raw name and not on the text on screen.
    ui::MPBehaviour<std::string>::Assign(name);
    std::string shown;
    if (name.empty()) {
        Reportable = false;
        // With an InstanceName of "03_DefaultBlack" the text looked up is "PLATE_03_DefaultBlack".
        shown = ui::widgetlinks::LocalizedText("PLATE_" + Variant.InstanceName);
    } else if (name == ui::widgetlinks::LocalizedText("IDENTICALPLAYERNAME")) {
        // This text comes from the game's own localization, so it skips the filter.
        shown = name;
    } else {
        shown = ui::widgetlinks::FilteredName(name);
    }
    // The hub carries the text's routine, so that it completes while the plate is switched off. A plate shown
    // outside the game (a sheet of designs) carries it itself, or sets it at once while it is switched off.
    if (!Text) return;
    engine::Routine showing = ShowText(Text, shown);
    if (Game* hub = ui::Singleton<Game>::Instance().Get()) {
        hub->StartRoutine(std::move(showing));
    } else if (IsActiveAndEnabled()) {
        StartRoutine(std::move(showing));
    } else {
        showing.Step();
    }
}

// The field is held by reference and tested again after each wait, since the hub can keep this
// routine running after the plate and its field are gone.
engine::Routine NamePlate::ShowText(engine::Ref<EmojiedText> field, std::string text) {
    if (!field) co_return;
    engine::Routine rendering = field->SetText(std::move(text));
    while (rendering.Step()) {
        co_await engine::NextFrame();
        if (!field) co_return;
    }
}

std::string NamePlate::ShownName() const {
    return AssignedTo().value_or(std::string());
}

void NamePlate::OnReport() {
    const std::string name = ShownName();
    if (ui::widgetlinks::ProfileExists() && ui::widgetlinks::ProfileName() == name) return;
    ui::widgetlinks::DialogRequest request;
    request.Title = ui::widgetlinks::LocalizedText("REPORTNAME");
    request.Message = ui::widgetlinks::LocalizedText("REPORTNAMEDESC");
    // Only the first "{0}" is filled in; 3 is the length of that marker. "Report {0}?" with the
    // name Bob becomes "Report Bob?".
    if (const size_t slot = request.Message.find("{0}"); slot != std::string::npos)
        request.Message.replace(slot, 3, name);
    request.Confirm = ui::widgetlinks::LocalizedText("REPORTNAMEACTION");
    request.Cancel = ui::widgetlinks::LocalizedText("POPUP_CANCEL");
    // The callback holds its own copy of the name and nothing of the plate, so the plate may
    // vanish while the dialog is open. On confirmation the name is hidden for the player even when
    // no support hook is set.
    ui::widgetlinks::ShowSystemDialog(request, [name](bool confirmed) {
        if (!confirmed) return;
        ui::widgetlinks::HideNameInProfile(name);
        const std::string reporter = ui::widgetlinks::ProfileCloudId();
        if (ui::widgetlinks::ReportToSupport)
            ui::widgetlinks::ReportToSupport("Bad name report: " + name + " Reporter:" + reporter);
    });
}

void NamePlate::OnCreate() {
    ui::MPBehaviour<std::string>::OnCreate();
    // The pulse curve is authored as one cycle and plays round and round.
    AlphaAnimCurve.PreWrap = engine::CurveWrap::Loop;
    AlphaAnimCurve.PostWrap = engine::CurveWrap::Loop;
}

// A name assigned before the first frame wins over the authored one, even if it was empty, because
// an assigned "" still counts as assigned.
void NamePlate::OnFirstFrame() {
    // A plate placed in a scene with a name written into its text shows that name as if it had been assigned; by
    // now its text field has set itself up.
    if (!AssignedTo() && Text && Text->fallback && !Text->fallback->Content.empty()) Assign(Text->fallback->Content);
}

void NamePlate::OnActivate() {
    EffectCo.Stop();
    if (Eye) EffectCo = StartRoutine(EyeRoutine());
    if (!Blinks.empty()) EffectCo = StartRoutine(BlinkRoutine());
    if (!Scalings.empty()) EffectCo = StartRoutine(ScaleRoutine());
    if (AlphaAnim) EffectCo = StartRoutine(AlphaRoutine());
}

void NamePlate::OnDeactivate() {
    // The owner's routines end with it; the handle only forgets them.
    EffectCo = engine::RoutineHandle();
}

// Looping lets the ever-growing game time serve as the input: with keys from 0 to 2 seconds, time
// 5 reads the value at 1. As no start time is subtracted, plates with equal curves pulse in step.
float NamePlate::CurveAtNow() const {
    return AlphaAnimCurve.Evaluate(engine::Time::GameTime());
}

engine::Routine NamePlate::EyeRoutine() {
    auto& random = engine::Random::Global();
    while (true) {
        engine::RectTransform* eye = Eye.Get();
        if (!eye) co_return;
        const float target = random.Value();
        float current = eye->Pivot.x;
        float velocity = 0;
        const float distance = std::abs(target - current);
        // The time grows with the distance: a move from 0.2 to 0.8 covers 0.6 and takes between
        // 0.15 and 0.3 seconds.
        const float duration = random.Range(0.25f * distance, 0.5f * distance);
        const float start = engine::Time::GameTime();
        while (engine::Time::GameTime() - start < duration) {
            // The pointer is fetched anew after each wait, as the eye may have been destroyed in
            // between.
            eye = Eye.Get();
            if (!eye) co_return;
            current = engine::SmoothDamp(current, target, velocity, duration, engine::Time::DeltaTime());
            eye->SetPivot({current, 0.5f});
            // The eye narrows towards the sides: its width is 1 at pivot 0.5 and 0.75 at pivot 0
            // or 1.
            eye->GetObject().SetLocalScale({1.0f - (0.5f - current) * (0.5f - current), 1.0f, 1.0f});
            co_await engine::NextFrame();
        }
        co_await engine::Seconds(random.Range(0.3f, 3.0f));
    }
}

engine::Routine NamePlate::BlinkRoutine() {
    auto& random = engine::Random::Global();
    while (true) {
        // A copy, because `part` refers into it across several waits and must stay valid if Blinks
        // changes meanwhile.
        std::vector<engine::Ref<engine::RectTransform>> parts = Blinks;
        if (parts.empty()) co_return;
        const engine::Ref<engine::RectTransform>& part = parts[size_t(random.Range(0, int32_t(parts.size())))];
        if (!part) {
            // Waiting a frame before drawing again keeps this from spinning forever within one
            // frame when all parts are gone.
            co_await engine::NextFrame();
            continue;
        }
        const glm::vec3 rest = part->GetObject().LocalScale();
        const float start = engine::Time::GameTime();
        const float closing = random.Range(0.1f, 0.25f);
        float current = 1;
        float velocity = 0;
        while (engine::Time::GameTime() - start < closing && part) {
            current = engine::SmoothDamp(current, 0.0f, velocity, closing, engine::Time::DeltaTime());
            part->GetObject().SetLocalScale({rest.x, current, rest.z});
            co_await engine::NextFrame();
        }
        // Both phases count from the one start, so a long close leaves a short opening.
        const float opening = random.Range(0.1f, 0.25f);
        // With a closing time of 0.12 and an opening time of 0.22, about 0.1 seconds remain for
        // opening. If the opening time is the smaller one, this loop is skipped and the part
        // springs open below.
        while (engine::Time::GameTime() - start < opening && part) {
            current = engine::SmoothDamp(current, 1.0f, velocity, opening, engine::Time::DeltaTime());
            part->GetObject().SetLocalScale({rest.x, current, rest.z});
            co_await engine::NextFrame();
        }
        // The smoothing only approaches 1, so the exact height is set at the end.
        if (part) part->GetObject().SetLocalScale({rest.x, 1.0f, rest.z});
        co_await engine::Seconds(random.Range(0.3f, 2.0f));
    }
}

engine::Routine NamePlate::ScaleRoutine() {
    while (true) {
        // Read once per frame so that all parts share one size, which replaces their authored
        // scale on all three axes.
        const float size = CurveAtNow();
        for (const engine::Ref<engine::RectTransform>& part : Scalings)
            if (part) part->GetObject().SetLocalScale(glm::vec3(size));
        co_await engine::NextFrame();
    }
}

engine::Routine NamePlate::AlphaRoutine() {
    while (true) {
        engine::Graphic* graphic = AlphaAnim.Get();
        if (!graphic) co_return;
        // The colour is read afresh each frame and only its alpha replaced, so a tint set
        // elsewhere survives.
        glm::vec4 colour = graphic->Color;
        colour.a = CurveAtNow();
        graphic->SetColor(colour);
        co_await engine::NextFrame();
    }
}

std::string NamePlateSerialization::ToSerialized() const {
    return engine::ToJson(*this);
}

NamePlateSerialization NamePlateSerialization::FromSerialized(std::string_view json) {
    NamePlateSerialization record;
    engine::FromJson(json, record);
    return record;
}
