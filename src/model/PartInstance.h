#pragma once

#include "model/MetaGame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PartDefinition;
class PartsConfig;

/// A car part the player owns (profile lists `Parts` and `OpeningParts`): its definition and rolled modifiers, and
/// where it is installed.
class PartInstance {
public:
    std::string DefID;               ///< The definition id.
    std::vector<std::string> ModIDs; ///< The primary modifier, then the secondary one (fewer when a list was empty).
    schema::MetaGame::ECard Car = schema::MetaGame::ROOKIE; ///< Meaningful while installed.
    int32_t Slot = -1;                                      ///< Part slot 0..3 on `Car`; -1 = not installed.

    /// None when the settings no longer hold the definition (a part saved by another release).
    const PartDefinition* GetDefinition(const PartsConfig& config) const;
    std::string GetDefinitionType() const;
    /// The text key of the kind's name: "Part_" + the definition type.
    std::string GetLocalizationKey() const;
    /// The kind's name in the current language (the key's name while the texts are not loaded).
    std::string GetLocalization() const;

    /// Where installing this part on a car puts it: the slot of an installed part of the same kind, which then
    /// comes off (the screen charges `UninstallGems` for it), or else the lowest open slot the car's parts leave
    /// free. No slot when every open slot is taken.
    struct Fitting {
        schema::MetaGame::ECard car = schema::MetaGame::ROOKIE;
        int32_t slot = -1;
        std::shared_ptr<PartInstance> replaces;

        bool Possible() const { return slot >= 0; }
    };
    Fitting PlanFitting(schema::MetaGame::ECard car, int openSlots,
                        const std::vector<std::shared_ptr<PartInstance>>& parts) const;
    /// Installs the part as planned; a replaced part comes off.
    void Fit(const Fitting& fitting);
    void Uninstall() { Slot = -1; }

    /// Order of the part lists: higher rarity first, then definition types in text order, then type flag names in
    /// reverse text order. A part without a definition sorts after every part with one. Negative: a goes first.
    static int Sorter(const PartInstance& a, const PartInstance& b, const PartsConfig& config);
};
