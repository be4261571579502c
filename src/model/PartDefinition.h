#pragma once

#include "engine/assets/Asset.h"
#include "model/MetaGame.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
struct Sprite;
}
class PartModifier;
class PartInstance;

/// The car classes a part fits, as flags.
enum class PartType : int32_t { Super = 1, Muscle = 2, Street = 4, Offroad = 8, Any = 16777215 };
BOOST_DESCRIBE_ENUM(PartType, Super, Muscle, Street, Offroad, Any)

/// A weighted modifier that a part may roll.
class PartModifierChance {
public:
    float Chance = 0;
    engine::Asset<PartModifier> Modifier; ///< Optional: an entry without one rolls nothing.
};

/// One kind of car part at one rarity: a settings asset whose name is the definition id. The id without its last
/// two characters is the definition type (fuse type), shared by the same kind at every rarity.
class PartDefinition {
public:
    std::string Name; ///< Not stored: the asset name, the id.
    PartType Type = PartType::Any;
    schema::MetaGame::Rarity Rarity = schema::MetaGame::Tier1;
    schema::MetaGame::League UnlocksAt = schema::MetaGame::League1; ///< First league whose chests hand it out.
    std::vector<PartModifierChance> Primary;
    std::vector<PartModifierChance> Secondary;
    engine::Asset<engine::Sprite> Icon;

    /// A new part with its modifiers rolled (the shared generator).
    std::shared_ptr<PartInstance> CreateInstance() const;
    /// The result of fusing these parts. A legendary result never rolls a modifier weaker than the fused parts'.
    std::shared_ptr<PartInstance> CreateInstance(const std::vector<std::shared_ptr<PartInstance>>& fromFusing,
                                                 const class PartsConfig& config) const;
    /// `Any`, or exactly the one flag of that class.
    bool MatchesType(schema::MetaGame::Type carClass) const;
    /// The class of a single flag; `Special` otherwise.
    schema::MetaGame::Type GetCarType() const;
    std::string GetFuseType() const;

    /// The id without its last two characters.
    static std::string FuseTypeOf(const std::string& id);
    /// The flag names of a type ("Super", "Any", "Super, Muscle").
    static std::string TypeName(PartType type);
};
