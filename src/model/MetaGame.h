#pragma once

#include <boost/describe/enum.hpp>

namespace engine {
class Assets;
}
class CardOwner;

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
    /// Indices into an upgrade row's `_Count` (cards) and `_Cost` (coins), named as the level they are read at.
    enum class ECount : int32_t {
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
    enum class ECost : int32_t {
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
    BOOST_DESCRIBE_NESTED_ENUM(ECount, Level0, Level1, Level2, Level3, Level4, Level5, Level6, Level7, Level8, Level9,
                               Level10, Level11, Level12)
    BOOST_DESCRIBE_NESTED_ENUM(ECost, Level0, Level1, Level2, Level3, Level4, Level5, Level6, Level7, Level8, Level9,
                               Level10, Level11, Level12)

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

    // ---- The table's records ----

    /// Shop prices.
    class Shop {
    public:
        /// A gem pack sold in the platform store.
        class HC {
        public:
            int64_t Count = 0;            ///< Gems.
            std::string IosId, AndroidId; ///< Store product identifiers.
        };
        /// A coin pack bought with gems.
        class SC {
        public:
            int64_t Count = 0;   ///< Coins.
            int64_t HCPrice = 0; ///< Gems.
        };
        /// Cards of one rarity in the daily card shop.
        class Card {
        public:
            int64_t FirstPrice = 0;    ///< Coins for the first card of the day.
            int64_t DailyLimit = 0;    ///< Cards a slot sells per day.
            int64_t IncreasePrice = 0; ///< Coins added per card already bought that day.
        };

        std::vector<std::shared_ptr<HC>> _HC;     ///< By `HCTier`, ascending.
        std::vector<std::shared_ptr<SC>> _SC;     ///< By `SCTier`, ascending.
        std::vector<std::shared_ptr<Card>> _Card; ///< By `Rarity`.

        const HC& GetHC(HCTier tier) const { return *_HC.at(size_t(tier)); }
        const SC& GetSC(SCTier tier) const { return *_SC.at(size_t(tier)); }
        const Card& GetCard(Rarity rarity) const { return *_Card.at(size_t(rarity)); }
    };

    /// The car rows and the numbers of the card draw.
    class Cards {
    public:
        /// One car.
        class Card {
        public:
            /// Stats shown on the card screens at one level.
            class Level {
            public:
                int64_t HorsePower = 0;
                int64_t MaxSpeed = 0; ///< Miles per hour.
            };

            MetaGame::Rarity Rarity = Tier1;
            int64_t Levels = 0;         ///< The top card level; levels run from 1.
            League UnlocksAt = League1; ///< First league whose chests drop it; `LeagueMAX`: never by league.
            std::vector<std::shared_ptr<Level>> _Level; ///< By card level, the next level readable too.
            int64_t Durability = 0;                     ///< Points of a fully repaired car.
            MetaGame::Type Type = Super;                ///< Class.
            int64_t UnlockCount = 0;                    ///< Cards that prepare the car.
            std::vector<int64_t> _PartSlotLevel;        ///< By `PartSlots`: card level that opens the slot; 0 = none.

            const Level& GetLevel(int64_t level) const { return *_Level.at(size_t(level)); }
            int64_t GetPartSlotLevel(PartSlots slot) const { return _PartSlotLevel.at(size_t(slot)); }
        };

        /// How many different cars a chest of a given size holds.
        class Diversity {
        public:
            int64_t ChestCount = 0;                     ///< Serves chests of at most this many cards.
            int64_t DiffCountMin = 0, DiffCountMax = 0; ///< Distinct cars, both ends included.
            int64_t MaxTotalLegendaryType = 0, MaxTotalEpicType = 0, MaxTotalRareType = 0;
        };

        std::vector<std::shared_ptr<Card>> _Card;     ///< By `ECard`, `COMINGSOON` included.
        std::vector<double> _MaxAdditionalTypeRatio;  ///< By `Rarity`: extra distinct cars, share of the chest's.
        std::vector<double> _MaxAdditionalCountRatio; ///< By `Rarity`: extra cards, share of the chest's.
        /// Gems per remaining minute to finish a timer at once. Saves and the server files depend on this spelling.
        double SpeecUpHCPerMin = 0;
        std::vector<std::shared_ptr<Diversity>> _Diversity; ///< By `DiversityTier`, ascending `ChestCount`.
        std::vector<double> _DistanceChestDistance;         ///< By `League`.
        std::vector<int64_t> _StreakChestWins;              ///< By `League`.
        std::vector<double> _SpeedChestTime;                ///< By `League`: seconds.

        /// The row of a car, with the number clamped into the table: the lookup of the rules.
        const Card& GetCardSafe(ECard car) const;
        /// The row of a car, unclamped.
        const Card& GetCard(ECard car) const { return *_Card.at(size_t(car)); }
        double GetMaxAdditionalTypeRatio(Rarity rarity) const { return _MaxAdditionalTypeRatio.at(size_t(rarity)); }
        double GetMaxAdditionalCountRatio(Rarity rarity) const { return _MaxAdditionalCountRatio.at(size_t(rarity)); }
        double GetDistanceChestDistance(League league) const { return _DistanceChestDistance.at(size_t(league)); }
        int64_t GetStreakChestWins(League league) const { return _StreakChestWins.at(size_t(league)); }
        double GetSpeedChestTime(League league) const { return _SpeedChestTime.at(size_t(league)); }
    };

    /// The league ladder.
    class Progress {
    public:
        /// Zone weights of one league; carried in the format, no rule reads them.
        class ZoneChance {
        public:
            MetaGame::League League = League1;
            std::vector<double> _Chances; ///< By `Zone`.
        };

        int64_t StartingHC = 0;                              ///< Gems of a new profile.
        int64_t StartingSC = 0;                              ///< Coins of a new profile.
        std::vector<int64_t> _CollectiblesPerKM;             ///< By `League`: rings per kilometre.
        std::vector<int64_t> _MinRaceLength, _MaxRaceLength; ///< By `League`: metres.
        std::vector<int64_t> _Races;                         ///< By `League`; carried, not read.
        std::vector<int64_t> _TrophyReq;    ///< By `League`: trophies from which the player is in it, ascending.
        std::vector<int64_t> _TrophyGain;   ///< By `League`: trophies per league race won.
        std::vector<int64_t> _TrophyLoss;   ///< By `League`: signed change per league race lost (negative costs).
        std::vector<int64_t> _WinsPerChest; ///< By `League`: wins that fill the league chest counter.
        std::vector<std::shared_ptr<ZoneChance>> _ZoneChance; ///< By `EZoneChance`.

        int64_t GetCollectiblesPerKM(League league) const { return _CollectiblesPerKM.at(size_t(league)); }
        int64_t GetMinRaceLength(League league) const { return _MinRaceLength.at(size_t(league)); }
        int64_t GetMaxRaceLength(League league) const { return _MaxRaceLength.at(size_t(league)); }
        int64_t GetTrophyReq(League league) const { return _TrophyReq.at(size_t(league)); }
        int64_t GetTrophyGain(League league) const { return _TrophyGain.at(size_t(league)); }
        int64_t GetTrophyLoss(League league) const { return _TrophyLoss.at(size_t(league)); }
        int64_t GetWinsPerChest(League league) const { return _WinsPerChest.at(size_t(league)); }
    };

    /// Cards and coins to upgrade a card of one rarity from a level to the next.
    class Upgrading {
    public:
        std::vector<int64_t> _Count; ///< By `Level`; entry 0 is read only for a card not yet prepared.
        std::vector<int64_t> _Cost;  ///< By `Level`: coins.

        int64_t GetCount(int64_t level) const { return _Count.at(size_t(level)); }
        int64_t GetCost(int64_t level) const { return _Cost.at(size_t(level)); }
    };

    /// Repair times and prices.
    class Repair {
    public:
        std::vector<int64_t> _Time;  ///< By `Rarity`: seconds per missing durability point.
        std::vector<double> _CostHC; ///< By `Rarity`: gems per remaining minute to finish at once.

        int64_t GetTime(Rarity rarity) const { return _Time.at(size_t(rarity)); }
        double GetCostHC(Rarity rarity) const { return _CostHC.at(size_t(rarity)); }
    };

    /// One chest type.
    class Chest {
    public:
        /// A range drawn with `Max` excluded.
        class SC {
        public:
            int64_t Min = 0, Max = 0;
        };
        class HC {
        public:
            int64_t Min = 0, Max = 0;
        };

        int64_t RefreshTime = 0;              ///< Seconds until a free or the collectible chest is there again.
        int64_t OpenTime = 0;                 ///< Seconds to unlock; 0 opens at once.
        int64_t RequiredCollectibles = 0;     ///< Carried, not read.
        std::vector<int64_t> _Cost;           ///< By `League`: gems.
        std::vector<std::shared_ptr<SC>> _SC; ///< By `League`: coins.
        std::vector<std::shared_ptr<HC>> _HC; ///< By `League`: gems.
        std::vector<int64_t> _Cards;          ///< By `League`: car cards.
        std::vector<int64_t> _Rares, _Epics, _Legendary; ///< By `League`: cards of that rarity at least.
        double Chance = 0;                               ///< Weight when the game grants a random chest.
        /// Above 0: the summary may offer to double this many undoubled items for an advert. Saves and the server
        /// files depend on this spelling.
        int64_t AdDoubligCards = 0;
        int64_t Choice = 0;               ///< Above 0: cards come in pairs of which the player keeps one.
        std::vector<double> _PartChances; ///< By `Rarity`: weights; all 0 = no part.
        int64_t FreeEveryDays = 0;        ///< The shop gives it away once every so many days.

        int64_t GetCost(League league) const { return _Cost.at(size_t(league)); }
        const SC& GetSC(League league) const { return *_SC.at(size_t(league)); }
        const HC& GetHC(League league) const { return *_HC.at(size_t(league)); }
        int64_t GetCards(League league) const { return _Cards.at(size_t(league)); }
        int64_t GetRares(League league) const { return _Rares.at(size_t(league)); }
        int64_t GetEpics(League league) const { return _Epics.at(size_t(league)); }
        int64_t GetLegendary(League league) const { return _Legendary.at(size_t(league)); }
        double GetPartChances(Rarity rarity) const { return _PartChances.at(size_t(rarity)); }
    };

    /// What the edition multiplies currency amounts by; 1 and 1 outside the Chinese edition.
    struct CurrencyScale {
        double Coins = 1.0;
        double Gems = 1.0;
    };

    std::shared_ptr<Shop> _Shop;
    std::shared_ptr<Cards> _Cards;
    std::shared_ptr<Progress> _Progress;
    std::vector<std::shared_ptr<Upgrading>> _Upgrading; ///< By `Rarity`.
    std::shared_ptr<Repair> _Repair;
    std::vector<int64_t> _OverflowConversion;   ///< By `Rarity`: coins per card a car at its top level cannot use.
    int64_t MaxSpeedScale = 0;                  ///< Top of the speed bar of car selection.
    int64_t MaxHorsePowerScale = 0;             ///< Top of the horsepower bar of car selection.
    std::vector<std::shared_ptr<Chest>> _Chest; ///< By `EChest`.
    bool Scaled = false;                        ///< Not stored: `ApplyScale` has run.

    MetaGame();

    /// The resource the table ships as.
    static constexpr const char* ResourceName = "tables/MetaGame";

    /// The table as it ships, unscaled. A missing resource or bad JSON throws `engine::DataError`.
    static std::shared_ptr<MetaGame> LoadDefaultValues(engine::Assets& assets);
    /// The loader every caller uses: `LoadDefaultValues`, then `ApplyScale`.
    static std::shared_ptr<MetaGame> LoadServerOrDefaultValues(engine::Assets& assets, CurrencyScale scale);
    /// Multiplies every coin and gem amount once; a second call does nothing.
    MetaGame& ApplyScale(CurrencyScale scale);
    /// Debug builds: chest timers divided by 60, the speed-up price per minute times 60. Each call divides again.
    void ApplyTimeDebugs(bool debugBuild);

    const Upgrading& GetUpgrading(Rarity rarity) const { return *_Upgrading.at(size_t(rarity)); }
    int64_t GetOverflowConversion(Rarity rarity) const { return _OverflowConversion.at(size_t(rarity)); }
    const Chest& GetChest(EChest type) const { return *_Chest.at(size_t(type)); }

    /// A random car of the rarity unlocked at the league (the shared generator). With unmaxed and an owner, cars
    /// whose card cannot be levelled further are avoided while another exists. `ROOKIE` when there is none.
    ECard GetRandomECard(League league, Rarity rarity, bool unmaxed, CardOwner* owner = nullptr) const;
    /// The same, never a car of skip; the cars of additional are candidates also when not unlocked at the league
    /// (and so count twice when they are).
    ECard GetRandomECard(League league, Rarity rarity, const std::vector<ECard>& skip, bool unmaxed,
                         const std::vector<ECard>& additional, CardOwner* owner = nullptr) const;
};

} // namespace schema
