#pragma once

#include <boost/describe/enum.hpp>

#include <cstdint>

namespace schema {

/// The balance table of the meta-game: what cards, chests, upgrades, repairs, leagues and shop prices are worth.
/// Read once from the JSON resource "tables/MetaGame" into `Game::metaGame`; afterwards only read. Every array of
/// the table is indexed by one of the enumerations below, whose values are stored and sent as numbers.
class MetaGame {
public:
    /// The cars. The names are also the cars' resource names and part of their text keys. `COMINGSOON` stands for
    /// cars still to come: it has a row like the others, and its `UnlocksAt` of `LeagueMAX` keeps it out of draws.
    enum ECard : int32_t {
        ROOKIE,
        ROAMER,
        REDGHOST,
        HORNET,
        BRUISER,
        PEBBLE,
        HAULER,
        POLLUTER,
        SEVEN,
        RUMBLER,
        SAFARI,
        HAMMER,
        MONSTERCAR,
        TIMEMACHINE,
        TAXI,
        WINGMAN,
        NEON,
        KOI,
        FLOWER,
        FORTRESS,
        OBSERVER,
        FIREARROW,
        ATOMIC,
        AGENT,
        SHARK,
        MILLENNIUM,
        TOURER,
        PREDATOR,
        EMBER,
        KAIJU,
        FANG,
        CONQUEROR,
        MERLIN,
        BRAWLER,
        HOPPER,
        HORIZON,
        LEAP,
        THOR,
        BISON,
        FURY,
        SHENGUANG,
        MAVERICK,
        RONIN,
        ELECTRON,
        CYBER,
        COMINGSOON
    };
    BOOST_DESCRIBE_NESTED_ENUM(ECard, ROOKIE, ROAMER, REDGHOST, HORNET, BRUISER, PEBBLE, HAULER, POLLUTER, SEVEN,
                               RUMBLER, SAFARI, HAMMER, MONSTERCAR, TIMEMACHINE, TAXI, WINGMAN, NEON, KOI, FLOWER,
                               FORTRESS, OBSERVER, FIREARROW, ATOMIC, AGENT, SHARK, MILLENNIUM, TOURER, PREDATOR, EMBER,
                               KAIJU, FANG, CONQUEROR, MERLIN, BRAWLER, HOPPER, HORIZON, LEAP, THOR, BISON, FURY,
                               SHENGUANG, MAVERICK, RONIN, ELECTRON, CYBER, COMINGSOON)
    static constexpr int CarCount = COMINGSOON + 1;

    /// The player's league and the index of every per-league array. `LeagueMAX` as an unlock league means that
    /// league progress never unlocks the car.
    enum League : int32_t {
        League1,
        League2,
        League3,
        League4,
        League5,
        League6,
        League7,
        League8,
        League9,
        League10,
        League11,
        League12,
        League13,
        League14,
        League15,
        League16,
        League17,
        League18,
        League19,
        LeagueMAX
    };
    BOOST_DESCRIBE_NESTED_ENUM(League, League1, League2, League3, League4, League5, League6, League7, League8, League9,
                               League10, League11, League12, League13, League14, League15, League16, League17, League18,
                               League19, LeagueMAX)
    static constexpr int LeagueCount = LeagueMAX;

    /// Rarity of cars and parts: common, rare, epic, legendary.
    enum Rarity : int32_t { Tier1, Tier2, Tier3, Tier4 };
    BOOST_DESCRIBE_NESTED_ENUM(Rarity, Tier1, Tier2, Tier3, Tier4)
    static constexpr int RarityCount = 4;

    enum EChest : int32_t {
        Free,
        Collectible,
        Silver,
        Gold,
        Giant,
        Magical,
        SuperMagical,
        Tutorial,
        Choice,
        Distance,
        Streak,
        Speed,
        Season,
        EpicChoice,
        PartCommon,
        PartRare
    };
    BOOST_DESCRIBE_NESTED_ENUM(EChest, Free, Collectible, Silver, Gold, Giant, Magical, SuperMagical, Tutorial, Choice,
                               Distance, Streak, Speed, Season, EpicChoice, PartCommon, PartRare)
    static constexpr int ChestCount = PartRare + 1;

    /// Card level as an index; `ECount` and `ECost` index the same 13 entries of an upgrade row.
    enum Level : int32_t {
        Level0,
        Level1,
        Level2,
        Level3,
        Level4,
        Level5,
        Level6,
        Level7,
        Level8,
        Level9,
        Level10,
        Level11,
        Level12
    };
    BOOST_DESCRIBE_NESTED_ENUM(Level, Level0, Level1, Level2, Level3, Level4, Level5, Level6, Level7, Level8, Level9,
                               Level10, Level11, Level12)
    static constexpr int LevelCount = 13;

    enum PartSlots : int32_t { Slot0, Slot1, Slot2, Slot3 };
    BOOST_DESCRIBE_NESTED_ENUM(PartSlots, Slot0, Slot1, Slot2, Slot3)
    static constexpr int PartSlotCount = 4;

    /// Rows of the chest diversity table.
    enum class DiversityTier : int32_t {
        Tier1,
        Tier2,
        Tier3,
        Tier4,
        Tier5,
        Tier6,
        Tier7,
        Tier8,
        Tier9,
        Tier10,
        Tier11,
        Tier12,
        Tier13,
        Tier14
    };
    BOOST_DESCRIBE_NESTED_ENUM(DiversityTier, Tier1, Tier2, Tier3, Tier4, Tier5, Tier6, Tier7, Tier8, Tier9, Tier10,
                               Tier11, Tier12, Tier13, Tier14)
    static constexpr int DiversityTierCount = 14;

    /// Car class.
    enum Type : int32_t { Super, Muscle, Street, Offroad, Special };
    BOOST_DESCRIBE_NESTED_ENUM(Type, Super, Muscle, Street, Offroad, Special)
    static constexpr int TypeCount = 5;

    /// Gem packs and coin packs of the shop.
    enum class HCTier : int32_t { Tier1, Tier2, Tier3, Tier4, Tier5, Tier6 };
    BOOST_DESCRIBE_NESTED_ENUM(HCTier, Tier1, Tier2, Tier3, Tier4, Tier5, Tier6)
    enum class SCTier : int32_t { Tier1, Tier2, Tier3 };
    BOOST_DESCRIBE_NESTED_ENUM(SCTier, Tier1, Tier2, Tier3)

    /// Race zones, each a track scene "Scenes/Zone1".."Scenes/Zone8".
    enum Zone : int32_t { Zone1, Zone2, Zone3, Zone4, Zone5, Zone6, Zone7, Zone8 };
    BOOST_DESCRIBE_NESTED_ENUM(Zone, Zone1, Zone2, Zone3, Zone4, Zone5, Zone6, Zone7, Zone8)
    static constexpr int ZoneCount = 8;

    /// Per-league index of the zone chance rows.
    enum class EZoneChance : int32_t {
        L1,
        L2,
        L3,
        L4,
        L5,
        L6,
        L7,
        L8,
        L9,
        L10,
        L11,
        L12,
        L13,
        L14,
        L15,
        L16,
        L17,
        L18,
        L19
    };
    BOOST_DESCRIBE_NESTED_ENUM(EZoneChance, L1, L2, L3, L4, L5, L6, L7, L8, L9, L10, L11, L12, L13, L14, L15, L16, L17,
                               L18, L19)

    // The table's records and fields follow here.
};

} // namespace schema
