#pragma once

#include "engine/math/Curve.h"
#include "ui/MPBehaviour.h"
#include "ui/MappedResourceMap.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class Graphic;
class RectTransform;
class Text;
} // namespace engine

class EmojiedText;
class NamePlate;

/// A view that shows name plates: it keeps the plate shown at each of its places on screen, so that a plate is
/// reused while its design stays the same.
class IPlateHolder {
public:
    virtual ~IPlateHolder() = default;
    /// Stores `plate` (null for none) as the one shown at `target`.
    virtual void SetPlate(NamePlate* plate, engine::Object& target) = 0;
    /// The plate kept for `target`, or null.
    virtual NamePlate* GetPlate(engine::Object& target) = 0;
};

/// A player's name on a decorative plate, one of many designs ("NamePlate/<design>") that a player can own and
/// choose. The assigned value is the shown name. Some designs animate: an eye that looks about, parts that blink,
/// parts that pulse in size or alpha along `AlphaAnimCurve`. A long press on a reportable plate (the hub detects it)
/// lets the player report the name, which hides it for them from then on. A plate placed in a scene with a name in
/// its text field shows that name as if it had been assigned it.
class NamePlate : public ui::MPBehaviour<std::string> {
public:
    /// The design the plate was spawned as.
    ui::MappedResource Variant;
    /// The field that shows the name (drawn by the phone, so that any emoji shows).
    engine::Ref<EmojiedText> Text;
    /// A long press may report the shown name; cleared for good once the plate shows its design's title.
    bool Reportable = true;
    /// Moved by the eye animation. Optional.
    engine::Ref<engine::RectTransform> Eye;
    /// Parts that blink, one at a time. Optional.
    std::vector<engine::Ref<engine::RectTransform>> Blinks;
    /// Parts whose size follows `AlphaAnimCurve`. Optional.
    std::vector<engine::Ref<engine::RectTransform>> Scalings;
    /// The graphic whose alpha follows `AlphaAnimCurve`. Optional.
    engine::Ref<engine::Graphic> AlphaAnim;
    /// Alpha and scale pulses over game time: one cycle, repeated.
    engine::Curve AlphaAnimCurve;

    /// Shows a plate of design `plateName` with `text` at `target`, reusing what `holder` keeps there when it has
    /// that design and replacing it otherwise. The work runs as a routine on `controller`; calls for one target run
    /// one after another.
    static void SpawnInto(IPlateHolder& holder, engine::Component& controller, engine::Object& target,
                          std::string plateName, std::string text, bool onlyWhenVisible);
    /// A plate is being placed at `target` right now.
    static bool IsBindingBlocked(const engine::Object* target);
    static void SetBindingBlocked(const engine::Object* target, bool blocked);

    /// Shows `name`: the design's title when empty, the name through the profanity filter otherwise.
    void Assign(std::string name) override;
    /// Starts the report of the shown name; a player's own name cannot be reported.
    void OnReport();
    /// The name assigned last ("" before any).
    std::string ShownName() const;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    static engine::Routine SpawnIntoCo(engine::Ref<engine::Object> target, std::string plateName, IPlateHolder* holder,
                                       engine::Ref<engine::Component> holderAlive, std::string text,
                                       bool onlyWhenVisible);
    engine::Routine EyeRoutine();
    engine::Routine BlinkRoutine();
    engine::Routine ScaleRoutine();
    engine::Routine AlphaRoutine();
    /// Runs the text field's routine for as long as the field lives.
    static engine::Routine ShowText(engine::Ref<EmojiedText> field, std::string text);
    float CurveAtNow() const;

    engine::RoutineHandle EffectCo;
};

/// A name with its plate design, as chat lines and messages carry it; two are the same when their JSON texts are.
struct NamePlateSerialization {
    std::string Name;
    std::string Plate;

    NamePlateSerialization() = default;
    NamePlateSerialization(std::string name, std::string plate) : Name(std::move(name)), Plate(std::move(plate)) {}

    /// {"Name":"...","Plate":"..."} without blanks.
    std::string ToSerialized() const;
    /// A missing member reads as "".
    static NamePlateSerialization FromSerialized(std::string_view json);
};

/// A player's record id with their name and plate design (the map challenge's players).
struct NameAndPlate {
    std::string userid;
    std::string name;
    std::string plate;

    NameAndPlate() = default;
    NameAndPlate(std::string userid, std::string name, std::string plate)
        : userid(std::move(userid)), name(std::move(name)), plate(std::move(plate)) {}
};
