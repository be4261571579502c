/*
 * Turns the YAML data of a particle effect into a ParticleEffect and registers the loader that
 * does so for the asset system. Read first rejects unknown keys, then fills a new effect field by
 * field through small helpers that leave the default in place when a key is absent. Bad values go
 * through Fail, which does not return, so a caller gets either a complete effect or an error.
 * Checks on single values sit beside their reads, while some limits are tested at the end, once
 * defaults and data are merged.
 */
#include "engine/particles/ParticleEffect.h"

#include "engine/reflect/DataChecks.h"

#include "engine/animation/KeyData.h"
#include "engine/assets/Assets.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/Value.h"

#include <fmt/format.h>

#include <algorithm>
#include <initializer_list>

namespace engine {
namespace {

[[noreturn]] void Fail(const Value& data, std::string_view message) {
    FailAt(data, message);
}

/// A number, or [min, max].
void ReadRange(const Value* data, ParticleRange& target) {
    // The helpers take the pointer from Find directly; null means the key is absent and the
    // default stands.
    if (!data) return;
    if (data->IsArray()) {
        if (data->Size() != 2) Fail(*data, "expected a number or [min, max]");
        target = {float((*data)[0].AsDouble()), float((*data)[1].AsDouble())};
    } else {
        float value = float(data->AsDouble());
        // A single number becomes a range of no width: 2 gives {2, 2}, while [1, 3] gives {1, 3}.
        target = {value, value};
    }
    // Equal bounds pass and so do negative ones: [-90, 90] is accepted, [3, 1] is not. Later
    // checks rely on this order and look at Min alone.
    if (target.Max < target.Min) Fail(*data, "the maximum is below the minimum");
}

void ReadFloat(const Value* data, float& target) {
    if (data) target = float(data->AsDouble());
}

void ReadBool(const Value* data, bool& target) {
    if (data) target = data->AsBool();
}

// Reads types that have no helper of their own, such as vectors, integers and colour lists, by
// picking FieldTraits from the target's type. Each call uses a fresh ReadContext, so nothing
// carries over from one field to the next.
template <class T>
void ReadField(const Value* data, T& target) {
    if (!data) return;
    ReadContext plain;
    FieldTraits<T>::Read(*data, target, plain);
}

// Accepts every shape key whatever the type, so a radius given for a box is stored without
// complaint. Without a type the shape stays a cone.
EmitterShape ReadShape(const Value& data) {
    CheckKeys(data, {"type", "angle", "radius", "size", "length"});
    EmitterShape shape;
    // The names accepted in data. A new kind needs an entry here and a mention in the error text
    // below.
    static constexpr std::pair<std::string_view, EmitterShape::Kind> kinds[] = {
        {"point", EmitterShape::Kind::Point},   {"cone", EmitterShape::Kind::Cone},
        {"sphere", EmitterShape::Kind::Sphere}, {"box", EmitterShape::Kind::Box},
        {"edge", EmitterShape::Kind::Edge},     {"circle", EmitterShape::Kind::Circle},
    };
    if (const Value* type = data.Find("type")) {
        auto found = std::find_if(std::begin(kinds), std::end(kinds),
                                  [&](const auto& kind) { return kind.first == type->AsString(); });
        if (found == std::end(kinds))
            Fail(*type,
                 fmt::format("unknown shape \"{}\": use point, cone, sphere, box, edge or circle", type->AsString()));
        shape.Type = found->second;
    }
    ReadFloat(data.Find("angle"), shape.Angle);
    ReadFloat(data.Find("radius"), shape.Radius);
    ReadField(data.Find("size"), shape.Size);
    ReadFloat(data.Find("length"), shape.Length);
    // Tested for all shapes, not just cones; the default of 25 passes when the key is absent.
    if (shape.Angle < 0 || shape.Angle > 90) Fail(data, "a cone's angle is 0 to 90 degrees");
    return shape;
}

// Exists for its side effect: initialising this constant registers the loader during the program's
// static initialisation, without a call from elsewhere.
const bool registered = [] {
    Assets::RegisterLoader<ParticleEffect>(
        [](Assets& assets, std::string_view name) -> std::shared_ptr<ParticleEffect> {
            // A missing file yields null, whereas a file with bad content fails inside Read.
            if (!assets.Exists(name, ".yaml")) return nullptr;
            return ParticleEffect::Read(std::string(name), assets.Yaml(name));
        });
    return true;
}();

} // namespace

std::shared_ptr<ParticleEffect> ParticleEffect::Read(std::string name, const Value& data) {
    // Each key read below must also be listed here, or data that uses it is rejected.
    CheckKeys(data, {"duration",       "looping",      "maxParticles", "rate",     "bursts",   "shape",
                     "simulation",     "lifetime",     "speed",        "size",     "sizeAxes", "rotation",
                     "spin",           "colour",       "palette",      "gravity",  "drag",     "inheritVelocity",
                     "colourOverLife", "sizeOverLife", "texture",      "additive", "soft",     "lit",
                     "stretch"});
    auto effect = std::make_shared<ParticleEffect>();
    effect->Name = std::move(name);
    ReadFloat(data.Find("duration"), effect->Duration);
    // Zero is refused as well as negative values, since this is the length of one emission cycle.
    if (effect->Duration <= 0) Fail(data, "duration must be above 0");
    ReadBool(data.Find("looping"), effect->Looping);
    ReadField(data.Find("maxParticles"), effect->MaxParticles);
    ReadFloat(data.Find("rate"), effect->Rate);
    if (const Value* bursts = data.Find("bursts")) {
        if (!bursts->IsArray()) Fail(*bursts, "expected a list of { time, count }");
        for (const Value& entry : bursts->Items()) {
            CheckKeys(entry, {"time", "count"});
            ParticleBurst burst;
            ReadFloat(entry.Find("time"), burst.Time);
            ReadField(entry.Find("count"), burst.Count);
            // Compared with the last burst stored, so equal times are allowed: 0, 0.5, 0.5 passes,
            // but 0.2 after 0.5 fails. The first burst has nothing to compare with.
            if (!effect->Bursts.empty() && burst.Time < effect->Bursts.back().Time) Fail(entry, "bursts in time order");
            effect->Bursts.push_back(burst);
        }
    }
    if (const Value* shape = data.Find("shape")) effect->Shape = ReadShape(*shape);
    if (const Value* space = data.Find("simulation")) {
        // The match is exact, and any other word is an error rather than a fall back to local.
        if (space->AsString() == "world")
            effect->Simulation = Space::World;
        else if (space->AsString() == "local")
            effect->Simulation = Space::Local;
        else
            Fail(*space, "simulation is local or world");
    }
    ReadRange(data.Find("lifetime"), effect->Lifetime);
    ReadRange(data.Find("speed"), effect->Speed);
    ReadRange(data.Find("size"), effect->Size);
    ReadField(data.Find("sizeAxes"), effect->SizeAxes);
    ReadRange(data.Find("rotation"), effect->Rotation);
    ReadRange(data.Find("spin"), effect->Spin);
    if (const Value* colour = data.Find("colour")) {
        // A list can mean one colour or two. Only a list of exactly two whose first item is not a
        // number is read as a pair; a list of numbers such as [1, 0.5, 0] goes to the other branch
        // as one colour.
        if (colour->IsArray() && colour->Size() == 2 && !(*colour)[0].IsNumber()) {
            ReadField(&(*colour)[0], effect->ColourA);
            ReadField(&(*colour)[1], effect->ColourB);
        } else {
            ReadField(colour, effect->ColourA);
            // Both ends must match for a plain colour. Otherwise ColourB would stay white and
            // particles would take random blends toward white.
            effect->ColourB = effect->ColourA;
        }
    }
    ReadField(data.Find("palette"), effect->Palette);
    ReadFloat(data.Find("gravity"), effect->Gravity);
    ReadFloat(data.Find("drag"), effect->Drag);
    ReadFloat(data.Find("inheritVelocity"), effect->InheritVelocity);
    // Read only when the key is present, so an effect without it keeps its default gradient; the
    // size curve below works the same way.
    if (const Value* gradient = data.Find("colourOverLife")) effect->ColourOverLife = ReadGradient(*gradient);
    if (const Value* curve = data.Find("sizeOverLife")) effect->SizeOverLife = ReadCurve(*curve);
    if (const Value* texture = data.Find("texture")) effect->Texture = texture->AsString();
    ReadBool(data.Find("additive"), effect->Additive);
    ReadBool(data.Find("soft"), effect->Soft);
    ReadBool(data.Find("lit"), effect->Lit);
    ReadFloat(data.Find("stretch"), effect->Stretch);
    // Checking Min is enough because ReadRange has ensured that Max is not below it. [0, 2] fails
    // here even though its maximum is positive.
    if (effect->Lifetime.Min <= 0) Fail(data, "lifetime must be above 0");
    // Zero is allowed for both: a rate of 0 suits an effect that emits through bursts alone.
    if (effect->MaxParticles < 0 || effect->Rate < 0) Fail(data, "counts and rates cannot be negative");
    return effect;
}

} // namespace engine
