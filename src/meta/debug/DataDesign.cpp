/*
 * Builds a chart of the balance table, giving each step from one car level to the next its own
 * card and view. The two frame hooks draw only with the developer switch on; both hand a table to
 * Assign, which turns it into cards through Steps, binds them to the views in cars and then merges
 * labels that clash. A reload also replaces Game::metaGame, so code that reads it afterwards gets
 * the new table as well.
 */
#include "meta/debug/DataDesign.h"

#include "core/DeveloperTools.h"
#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/assets/Assets.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/math/Vector.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "model/Card.h"
#include "raceui/debug/DDCarLevel.h"
#include "ui/LHelp.h"

#include <algorithm>

COMPONENT(DataDesign, BASE(ui::MPBehaviour<>), FIELDS(cars));

namespace {
/// World units within which two rows start on the same spot.
constexpr float LabelClashDistance = 0.5f;
} // namespace

using schema::MetaGame;

std::vector<std::shared_ptr<Card>> DataDesign::Steps(const MetaGame& table) {
    std::vector<std::shared_ptr<Card>> steps;
    if (!table._Cards) return steps;
    for (int car = 0; car < MetaGame::CarCount; ++car) {
        const MetaGame::ECard type = MetaGame::ECard(car);
        const MetaGame::Cards::Card& row = table._Cards->GetCardSafe(type);
        // The last level has no next step, so it gets no card: Levels of 4 yields levels 1, 2 and
        // 3, and Levels of 1 yields none.
        for (int64_t level = 1; level < row.Levels; ++level) {
            auto card = std::make_shared<Card>(type, table);
            card->level = int32_t(level);
            steps.push_back(card);
        }
    }
    return steps;
}

std::shared_ptr<MetaGame> DataDesign::LoadTable() {
    engine::Assets* assets = engine::Assets::OfCurrentWorld();
    if (!assets || !assets->Exists(MetaGame::ResourceName, ".json")) return nullptr;
    const bool regional = Game::settings().CNVersion;
    const MetaGame::CurrencyScale scale{regional ? double(LHelp::SCScaleUp) : 1.0,
                                        regional ? double(LHelp::HCScaleUp) : 1.0};
    return MetaGame::LoadServerOrDefaultValues(*assets, scale);
}

void DataDesign::OnFirstFrame() {
    if (!DeveloperTools::Enabled()) {
        engine::Log::Info("designer", "The designer chart needs the developer switch");
        return;
    }
    Assign(Game::metaGame);
}

void DataDesign::OnFrame() {
    if (!DeveloperTools::Enabled()) return;
    if (!engine::Input::Of(engine::World::Current()).KeyUp(engine::Key::Space)) return;
    std::shared_ptr<MetaGame> table = LoadTable();
    // When no table can be loaded, both Game::metaGame and the drawn chart stay as they were.
    if (!table) return;
    Game::metaGame = table;
    Assign(table);
    engine::Log::Info("designer", "Refreshed");
}

void DataDesign::Assign(std::shared_ptr<MetaGame> table) {
    MPBehaviour::Assign(table);
    std::vector<std::shared_ptr<Card>> steps;
    if (table)
        for (const std::shared_ptr<Card>& card : Steps(*table))
            steps.push_back(card);
    // A null table arrives here as an empty list, so the views are still updated, with no cards to
    // show.
    AssignSubArray<Card, DDCarLevel>(std::move(steps), cars, 0);
    // Has to follow the binding, because it reads which views are active, whether they have a
    // label and where they stand.
    StackLabels();
}

void DataDesign::StackLabels() {
    // Cars of one tuning start their rows on the same spot: one label names them all.
    std::vector<DDCarLevel*> labelled;
    for (const engine::Ref<DDCarLevel>& view : cars) {
        DDCarLevel* step = view.Get();
        if (!step || !step->GetObject().ActiveSelf() || !step->HasLabel()) continue;
        const engine::Vec3 at = step->GetObject().WorldPosition();
        // Compares with the view that keeps each label, not with views that joined it, so labels
        // don't chain: of rows at 0, 0.4 and 0.8, the second joins the first, while the third is
        // 0.8 away and keeps its own.
        const auto same = std::find_if(labelled.begin(), labelled.end(), [&](const DDCarLevel* other) {
            return glm::distance(other->GetObject().WorldPosition(), at) < LabelClashDistance;
        });
        if (same == labelled.end()) {
            labelled.push_back(step);
            continue;
        }
        (*same)->JoinLabel(*step);
    }
}
