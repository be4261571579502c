/*
 * Builds part modifiers and definitions in memory and wraps them in asset handles, so a test can
 * assemble a parts configuration without loading files. Modifiers are made first, then passed to
 * Definition with their weights.
 */
#pragma once

#include "model/PartDefinition.h"
#include "model/PartModifier.h"
#include "model/PartsConfig.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace modeltest {

/// A modifier asset made in code.
inline engine::Asset<PartModifier> Modifier(const std::string& id, int32_t value, float topSpeed = 0) {
    auto modifier = std::make_shared<PartModifier>();
    modifier->Name = id;
    // The kind is fixed and does not follow the id: a modifier made as SD2 also has TypeID TS.
    modifier->TypeID = "TS";
    modifier->Value = value;
    modifier->AdditionalMaxSpeed = topSpeed;
    return engine::Asset<PartModifier>(id, modifier);
}

/// A definition asset made in code, with its weighted modifiers.
inline engine::Asset<PartDefinition>
Definition(const std::string& id, schema::MetaGame::Rarity rarity, PartType type,
           std::initializer_list<std::pair<float, engine::Asset<PartModifier>>> primary,
           std::initializer_list<std::pair<float, engine::Asset<PartModifier>>> secondary = {}) {
    auto definition = std::make_shared<PartDefinition>();
    definition->Name = id;
    definition->Rarity = rarity;
    definition->Type = type;
    // Entries keep the caller's order, which decides what counts as the first one.
    for (const auto& [chance, modifier] : primary)
        definition->Primary.push_back({chance, modifier});
    for (const auto& [chance, modifier] : secondary)
        definition->Secondary.push_back({chance, modifier});
    return engine::Asset<PartDefinition>(id, definition);
}

} // namespace modeltest
