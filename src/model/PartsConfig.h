#pragma once

#include "engine/assets/Asset.h"
#include "model/MetaGame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PartDefinition;
class PartModifier;
class PartInstance;

/// A gem price for one rarity.
class RarityPrice {
public:
    schema::MetaGame::Rarity Rarity = schema::MetaGame::Tier1;
    int32_t Price = 0; ///< Gems.
};

/// Every kind of car part, and the prices around them: the settings asset "settings/PartsConfig".
class PartsConfig {
public:
    static constexpr const char* ResourceName = "settings/PartsConfig";

    std::vector<engine::Asset<PartDefinition>> Set; ///< Every definition, in the order all searches use.
    int32_t UninstallGems = 0;                      ///< Gems to take a part off a car, or to replace one.
    schema::MetaGame::League UnlocksAt = schema::MetaGame::League1; ///< Highest league that opens parts.
    std::vector<RarityPrice> FusePrices;

    /// The first definition of that id; none when absent.
    const PartDefinition* GetDefinition(const std::string& id) const;
    /// The first modifier of that id, searching each definition's primary then secondary entries in `Set` order.
    const PartModifier* GetModifier(const std::string& id) const;
    /// Gems to fuse four parts of a rarity; 0 when no price is set.
    int32_t GetFusePrice(schema::MetaGame::Rarity rarity) const;
    /// The part that four parts of one kind and rarity fuse into: the same kind and type one rarity up (a legendary
    /// stays legendary). None when no definition fits, or when the drawn part has no definition itself.
    std::shared_ptr<PartInstance> Fuse(const std::vector<std::shared_ptr<PartInstance>>& parts) const;
};
