#include "raceui/debug/DDCarLevel.h"

#include "core/Game.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/canvas/Text.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "model/CarSettings.h"
#include "race/ZoneRace.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <map>

COMPONENT(DDCarLevel, BASE(ui::MPBehaviour<>), FIELDS(Text, Cube));

namespace {

using schema::MetaGame;

/// Materials darker than this (HSV value) are glass, tyres and trim, not paint.
constexpr float PaintBrightness = 0.3f;
/// Vertex colours whose channels lie closer than this (of 255) are grey trim, not paint.
constexpr int PaintSaturation = 40;
/// Handling: top speed costs turning, force buys a little back, around this base.
constexpr float HandlingBase = 50;
constexpr float HandlingPerSpeed = -1.2f;
constexpr float HandlingPerForce = 0.05f;
/// Share of white mixed into a label's car colour.
constexpr float LabelLift = 0.45f;

struct Ratios {
    float power = 1;
    float speed = 1;
};

/// The card's growth from level 1 to `level`; 1 and 1 without a balance table.
Ratios GrowthAt(MetaGame::ECard car, int32_t level) {
    if (!Game::metaGame || !Game::metaGame->_Cards) return {};
    const MetaGame::Cards::Card& row = Game::metaGame->_Cards->GetCardSafe(car);
    const int64_t top = std::max<int64_t>(1, int64_t(row._Level.size()) - 1);
    const int64_t at = std::clamp<int64_t>(level, 1, top);
    if (size_t(at) >= row._Level.size() || !row._Level[size_t(at)] || !row._Level[1]) return {};
    const auto& first = row.GetLevel(1);
    const auto& here = row.GetLevel(at);
    Ratios ratios;
    if (first.HorsePower != 0) ratios.power = float(here.HorsePower) / float(first.HorsePower);
    if (first.MaxSpeed != 0) ratios.speed = float(here.MaxSpeed) / float(first.MaxSpeed);
    return ratios;
}

/// The car's tuning at its lowest level, as its model's car component names it.
const CarSettings* TuningOf(MetaGame::ECard car) {
    engine::Assets* assets = engine::Assets::OfCurrentWorld();
    if (!assets) return nullptr;
    try {
        return assets->Load<CarSettings>("settings/cars/" + ZoneRace::CarName(car) + "_Min").get();
    } catch (const std::exception&) {
        return nullptr;
    }
}

float HSVValue(const engine::Color& colour) {
    return std::max({colour.R, colour.G, colour.B});
}

/// The paint of a mesh painted in its vertices: the average of its bright, coloured vertex colours (the body and
/// its decals, not the grey trim); white for a mesh without them.
engine::Color PaintOf(const engine::Mesh* mesh) {
    if (!mesh) return engine::Color::White();
    float red = 0, green = 0, blue = 0;
    int count = 0;
    for (const engine::Color32& vertex : mesh->Colors()) {
        const int high = std::max({vertex.R, vertex.G, vertex.B});
        const int low = std::min({vertex.R, vertex.G, vertex.B});
        if (float(high) / 255.0f <= PaintBrightness || high - low < PaintSaturation) continue;
        red += float(vertex.R) / 255.0f;
        green += float(vertex.G) / 255.0f;
        blue += float(vertex.B) / 255.0f;
        ++count;
    }
    if (count == 0) return engine::Color::White();
    return engine::Color(red / float(count), green / float(count), blue / float(count), 1.0f);
}

} // namespace

std::string DDCarLevel::LabelFor(const std::string& carName, int32_t level) {
    return level == 1 ? carName : std::string();
}

bool DDCarLevel::HasLabel() const {
    const engine::Text* text = Text.Get();
    return text && text->GetObject().ActiveSelf();
}

void DDCarLevel::JoinLabel(DDCarLevel& other) {
    engine::Text* own = Text.Get();
    engine::Text* theirs = other.Text.Get();
    if (!own || !theirs) return;
    own->SetText(own->Content + " / " + theirs->Content);
    theirs->GetObject().SetActive(false);
}

float DDCarLevel::Handling(float force, float maxSpeed, float powerRatio, float speedRatio) {
    return speedRatio * (maxSpeed * HandlingPerSpeed) + HandlingBase + powerRatio * (force * HandlingPerForce);
}

float DDCarLevel::GetHP(MetaGame::ECard car, int32_t level) {
    const CarSettings* tuning = TuningOf(car);
    return tuning ? HorsePower(tuning->force, GrowthAt(car, level).power) : 0.0f;
}

float DDCarLevel::GetMS(MetaGame::ECard car, int32_t level) {
    const CarSettings* tuning = TuningOf(car);
    return tuning ? MaxSpeed(tuning->MaxSpeed, GrowthAt(car, level).speed) : 0.0f;
}

float DDCarLevel::GetHNDL(MetaGame::ECard car, int32_t level) {
    const CarSettings* tuning = TuningOf(car);
    if (!tuning) return HandlingBase;
    const Ratios ratios = GrowthAt(car, level);
    return Handling(tuning->force, tuning->MaxSpeed, ratios.power, ratios.speed);
}

engine::Color DDCarLevel::GetColor(MetaGame::ECard car) {
    // Each car's model is built once for its colour: the chart asks for every level of the car.
    static std::map<MetaGame::ECard, engine::Color> known;
    if (const auto found = known.find(car); found != known.end()) return found->second;
    engine::Color average = engine::Color::White();
    engine::World& world = engine::World::Current();
    engine::Templates* templates = world.Get<engine::Templates>();
    engine::Object* model = templates ? templates->Spawn("Car/" + ZoneRace::CarName(car)) : nullptr;
    if (model) {
        float red = 0, green = 0, blue = 0;
        int count = 0;
        for (engine::MeshRenderer* renderer : model->GetComponentsInChildren<engine::MeshRenderer>(true))
            for (const std::shared_ptr<engine::Material>& material : renderer->SharedMaterials()) {
                if (!material || !material->HasProperty("_Color")) continue;
                // Car bodies are painted in their vertices under a white paint material.
                const engine::Color colour = material->GetColor("_Color") * PaintOf(renderer->Mesh.Get());
                if (HSVValue(colour) <= PaintBrightness) continue;
                red += colour.R;
                green += colour.G;
                blue += colour.B;
                ++count;
            }
        if (count > 0) average = engine::Color(red / float(count), green / float(count), blue / float(count), 1.0f);
        world.Destroy(*model);
    }
    known[car] = average;
    return average;
}

void DDCarLevel::Assign(std::shared_ptr<Card> card) {
    MPBehaviour::Assign(card);
    if (!card) return;
    const int32_t level = card->level;
    const std::string carName = boost::describe::enum_to_string(card->type, "?");
    GetObject().Name = carName + " Level " + std::to_string(level);
    if (engine::Text* text = Text.Get()) {
        const std::string shown = LabelFor(carName, level);
        text->SetText(shown);
        text->GetObject().SetActive(!shown.empty());
        // Written in the car's colour (read from its model, which needs the renderer), lifted toward white so that
        // dark paints still read on the night sky.
        if (!shown.empty() && engine::RenderWorld::Current()) {
            const engine::Color lifted = engine::Lerp(GetColor(card->type), engine::Color::White(), LabelLift);
            text->SetColor(glm::vec4(lifted.R, lifted.G, lifted.B, 1.0f));
        }
    }
    const float hpFrom = GetHP(card->type, level), hpTo = GetHP(card->type, level + 1);
    const float msFrom = GetMS(card->type, level), msTo = GetMS(card->type, level + 1);
    const float hFrom = GetHNDL(card->type, level), hTo = GetHNDL(card->type, level + 1);
    GetObject().SetLocalPosition(
        {(msFrom + msTo) * 0.5f * MSAxis, (hFrom + hTo) * 0.5f * HNDLAxis, (hpFrom + hpTo) * 0.5f * HPAxis});
    engine::Object* cube = Cube.Get();
    if (!cube) return;
    cube->SetLocalScale({(msTo - msFrom) * MSAxis, (hTo - hFrom) * HNDLAxis, (hpTo - hpFrom) * HPAxis});
    if (engine::MeshRenderer* renderer = cube->GetComponent<engine::MeshRenderer>())
        if (std::shared_ptr<engine::Material> paint = renderer->InstanceMaterial())
            paint->SetColor("_Color", GetColor(card->type));
}
