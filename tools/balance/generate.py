#!/usr/bin/env python3
"""Writes the balance table, the league ladder, the cars' tuning and the car parts from the design profiles below.

The game reads only the files this writes (under assets/); edit the profiles here and run
    tools/balance/generate.py
then commit the profiles and the files together. The script checks the rules the chest draw relies on and refuses to
write a table that breaks them.
"""

import json
import math
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

LEAGUES = 19
# League race sections, metres. The fastest car at its top level averages about 40 m/s and the slowest at level 1
# about 19 m/s on a bad run (traffic, walls): these keep every league race between 25 s and 70 s for both, so the
# leagues grow harder by their opponents rather than by longer roads.
RACE_LENGTH_MIN = 1050
RACE_LENGTH_MIN_STEP = 5
RACE_LENGTH_MAX = 1250
RACE_LENGTH_MAX_STEP = 8
LEAGUE_MAX = 19
COMMON, RARE, EPIC, LEGENDARY = range(4)
SUPER, MUSCLE, STREET, OFFROAD, SPECIAL = range(5)
RARITY_NAMES = ["Tier1", "Tier2", "Tier3", "Tier4"]
CLASS_NAMES = ["Super", "Muscle", "Street", "Offroad", "Special"]

# ---- Cars: name, class, rarity, league index that unlocks it ----
CARS = [
    ("ROOKIE", STREET, COMMON, 0), ("ROAMER", OFFROAD, COMMON, 0), ("REDGHOST", SUPER, RARE, 0),
    ("HORNET", SUPER, EPIC, 0), ("BRUISER", MUSCLE, COMMON, 1), ("PEBBLE", STREET, COMMON, 0),
    ("HAULER", OFFROAD, COMMON, 1), ("POLLUTER", MUSCLE, RARE, 1), ("SEVEN", SUPER, COMMON, 2),
    ("RUMBLER", MUSCLE, COMMON, 2), ("SAFARI", OFFROAD, RARE, 2), ("HAMMER", MUSCLE, LEGENDARY, 2),
    ("MONSTERCAR", OFFROAD, EPIC, 3), ("TIMEMACHINE", SPECIAL, LEGENDARY, 3), ("TAXI", STREET, COMMON, 3),
    ("WINGMAN", SUPER, RARE, 4), ("NEON", STREET, COMMON, 4), ("KOI", STREET, RARE, 5),
    ("FLOWER", STREET, EPIC, 5), ("FORTRESS", OFFROAD, COMMON, 5), ("OBSERVER", SPECIAL, EPIC, 6),
    ("FIREARROW", SUPER, RARE, 6), ("ATOMIC", SPECIAL, LEGENDARY, 7), ("AGENT", SUPER, COMMON, 7),
    ("SHARK", SUPER, RARE, 8), ("MILLENNIUM", SPECIAL, EPIC, 8), ("TOURER", STREET, COMMON, 9),
    ("PREDATOR", SUPER, EPIC, 9), ("EMBER", MUSCLE, RARE, 10), ("KAIJU", OFFROAD, LEGENDARY, 10),
    ("FANG", MUSCLE, COMMON, 11), ("CONQUEROR", OFFROAD, RARE, 11), ("MERLIN", SPECIAL, EPIC, 12),
    ("BRAWLER", MUSCLE, RARE, 12), ("HOPPER", OFFROAD, COMMON, 13), ("HORIZON", STREET, EPIC, 13),
    ("LEAP", STREET, RARE, 14), ("THOR", MUSCLE, LEGENDARY, 14), ("BISON", OFFROAD, RARE, 15),
    ("FURY", MUSCLE, EPIC, 15), ("SHENGUANG", SUPER, LEGENDARY, 16), ("MAVERICK", MUSCLE, RARE, 16),
    ("RONIN", STREET, EPIC, 17), ("ELECTRON", SUPER, LEGENDARY, 17), ("CYBER", SPECIAL, LEGENDARY, 18),
]
COMING_SOON = ("COMINGSOON", SPECIAL, LEGENDARY, LEAGUE_MAX)

# Per rarity: top level, cards that prepare the car, repair seconds per point, gems per repair minute, coins per
# surplus card, daily card-shop price, daily limit and price step, part slot levels.
TOP_LEVEL = [12, 11, 9, 7]
UNLOCK_COUNT = [8, 4, 2, 1]
FIRST_LEAGUE_UNLOCK_COUNT = 2  # The first league's commons prepare quickly: a second car within the first chests.
REPAIR_SECONDS = [240, 480, 720, 960]
REPAIR_GEMS_PER_MINUTE = [0.1, 0.15, 0.2, 0.25]
OVERFLOW_COINS = [5, 25, 250, 1500]
CARD_SHOP = [(20, 20, 20), (200, 10, 200), (2000, 2, 2000), (20000, 1, 20000)]
PART_SLOTS = [[3, 6, 9, 12], [2, 5, 8, 11], [2, 4, 6, 8], [1, 3, 5, 7]]
SPECIAL_PART_SLOTS = [[2, 5, 0, 0], [2, 5, 0, 0], [2, 4, 0, 0], [1, 3, 0, 0]]
# Special cars are showpieces: fewer levels than the rarity's usual.
SPECIAL_LEVELS_LESS = 1

# Per class: durability points and horsepower of the card screens.
DURABILITY = [6, 10, 8, 12, 7]
HORSEPOWER = [240, 300, 200, 260, 280]
RARITY_HORSEPOWER = [1.0, 1.2, 1.45, 1.75]
HORSEPOWER_PER_LEVEL = 0.05
# The card screens show a car's top speed in the race speedometer's unit: the game settings' speed conversion times
# the metres a second of the car's own tuning at that level, so a card never promises more than the car reaches.
SPEED_CONVERSION = 2

# Upgrade cards and coins from each level to the next; entry 0 is a card not yet prepared.
UPGRADE_COUNTS = [
    [0, 2, 4, 10, 20, 50, 100, 200, 400, 800, 1000, 1500, 2000],
    [0, 2, 4, 10, 20, 50, 100, 200, 400, 600, 800, 1000, 1200],
    [0, 2, 4, 6, 10, 20, 50, 100, 200, 300, 400, 500, 600],
    [0, 1, 2, 4, 6, 10, 20, 40, 60, 80, 100, 120, 140],
]
UPGRADE_COSTS = [
    [0, 5, 20, 50, 150, 400, 1000, 2000, 4000, 8000, 15000, 25000, 40000],
    [0, 50, 150, 400, 1000, 2000, 4000, 8000, 15000, 25000, 40000, 60000, 80000],
    [0, 400, 1000, 2000, 4000, 8000, 15000, 25000, 40000, 60000, 80000, 100000, 120000],
    [0, 2000, 4000, 8000, 15000, 25000, 40000, 60000, 80000, 100000, 120000, 150000, 200000],
]

# ---- Leagues ----
# Trophies won per win and the signed change per loss; a win against the computer pays both, so at the reference
# win ratio every league must still move the player up.
TROPHY_GAIN = [20, 24, 26, 28, 30, 30, 32, 32, 34, 34, 36, 36, 38, 38, 40, 40, 40, 40, 40]
# The requirement and loss lists run one entry past the last league: the top league reads the entry after its own
# (the trophies of a league beyond it), so both have LEAGUES + 1 entries.
TROPHY_LOSS = [0, 0, -4, -5, -6, -7, -8, -9, -10, -10, -11, -11, -12, -12, -13, -13, -14, -14, -14, -14]
# Trophies from one league to the next.
LEAGUE_SPAN = [100, 150, 300, 400, 450, 500, 500, 550, 550, 600, 600, 650, 650, 700, 700, 750, 750, 800, 900]
WINS_PER_CHEST = [1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4]
REFERENCE_WIN_RATIO = [0.8, 0.75, 0.7, 0.65, 0.62, 0.6, 0.6, 0.58, 0.58, 0.56, 0.56, 0.55, 0.55, 0.55, 0.55, 0.55,
                       0.55, 0.55, 0.55]
# The zone each league opens; a league's races visit its newest zone first and then the ones before it.
ZONE_UNLOCKS = [(0, 0), (1, 1), (3, 2), (5, 3), (7, 4), (9, 5), (12, 6), (15, 7)]
RACES_PER_LEAGUE = [3, 4, 4, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8, 8]
SIMULATED_WIN_RATIO = 0.6
# Seasons pay from this league index on. Each league is a band of its own: the season chest trades the trophies
# gained inside the league for coins and keeps the player in it.
SEASON_FIRST_LEAGUE = 4


def league_growth(league, rate=0.14):
    return (1 + rate) ** league


# ---- Chests ----
# Each chest: open and refresh seconds, gem price, coin and gem ranges and cards in the first league (they grow by
# league), guaranteed rares/epics/legendaries in the first league, random-grant weight, advert doubling, choice, part
# chances, free-in-shop days. A chest with a price is sold in the shop; the race chests (distance, streak, speed)
# are only ever earned.
H = 3600
CHESTS = [
    # name           refresh  open  cost  coins        gems    cards rare epic leg  chance doubling choice parts                    free
    ("Free",          4 * H,  0,      0, (10, 25),   (0, 2),    3,  0,   0,   0,  0.00,  0,  0, [0, 0, 0, 0],            0),
    ("Collectible",   1 * H,  0,      0, (20, 40),   (0, 3),    4,  0,   0,   0,  0.00,  0,  0, [0, 0, 0, 0],            0),
    ("Silver",        0,  3 * H,     18, (30, 60),   (0, 2),    6,  0,   0,   0,  0.47,  3,  0, [0, 0, 0, 0],            1),
    ("Gold",          0,  8 * H,     60, (100, 200), (1, 4),   18,  2,   0,   0,  0.30,  5,  0, [0, 0, 0, 0],            0),
    ("Giant",         0, 12 * H,    200, (400, 800), (2, 6),   60,  6,   0,   0,  0.05,  8,  0, [0.7, 0.3, 0, 0],        0),
    ("Magical",       0, 12 * H,    300, (300, 500), (2, 6),   30,  6,   1,   0,  0.07,  8,  0, [0.6, 0.3, 0.1, 0],      0),
    ("SuperMagical",  0, 24 * H,   1000, (1000, 2000), (10, 20), 90, 18,  3,   0,  0.03, 12,  0, [0.3, 0.4, 0.25, 0.05], 0),
    ("Tutorial",      0,   120,       0, (40, 60),   (0, 2),   10,  1,   0,   0,  0.00,  0,  0, [0, 0, 0, 0],            0),
    ("Choice",        0,  8 * H,    100, (80, 160),  (1, 3),   16,  2,   0,   0,  0.02,  0,  1, [0, 0, 0, 0],            0),
    ("Distance",      0,  3 * H,     40, (60, 120),  (0, 3),   20,  2,   0,   0,  0.02,  5,  0, [0, 0, 0, 0],            0),
    ("Streak",        0,  3 * H,      0, (30, 60),   (0, 2),    8,  1,   0,   0,  0.02,  5,  0, [0, 0, 0, 0],            0),
    ("Speed",         0,  3 * H,     40, (60, 120),  (0, 3),   20,  2,   0,   0,  0.02,  5,  0, [0, 0, 0, 0],            0),
    ("Season",        0,  0,          0, (0, 0),     (5, 15),  40,  4,   1,   0,  0.00,  8,  0, [0.5, 0.35, 0.15, 0],    0),
    ("EpicChoice",    0,  0,        500, (200, 400), (2, 6),   10,  4,   2,   0,  0.00,  0,  1, [0, 0, 0, 0],            0),
    ("PartCommon",    0,  0,         40, (0, 0),     (0, 0),    0,  0,   0,   0,  0.00,  0,  0, [0.8, 0.2, 0, 0],        0),
    ("PartRare",      0,  0,        150, (0, 0),     (0, 0),    0,  0,   0,   0,  0.00,  0,  0, [0, 0.75, 0.22, 0.03],   0),
]
# Chests that also guarantee a legendary once one is unlocked.
LEGENDARY_FROM_LEAGUE = {"SuperMagical": 1, "Season": 0}
CARD_GROWTH = 0.06     # Cards per chest grow 6% a league.
COIN_GROWTH = 0.11
GEM_PRICE_GROWTH = 0.04

MAX_ADDITIONAL_TYPE_RATIO = [0.3, 0.1, 0.05, 0.02]
MAX_ADDITIONAL_COUNT_RATIO = [0.0, 0.12, 0.04, 0.01]
# Chest size, distinct cars min and max, most distinct legendaries, epics, rares.
DIVERSITY = [
    (2, 4, 4, 1, 1, 1), (4, 4, 4, 1, 1, 1), (6, 4, 5, 1, 1, 1), (8, 4, 5, 1, 1, 1), (10, 5, 6, 1, 1, 2),
    (15, 5, 7, 1, 1, 2), (20, 6, 8, 1, 2, 2), (30, 7, 9, 1, 2, 3), (40, 8, 10, 1, 2, 3), (60, 9, 12, 2, 3, 3),
    (80, 10, 13, 2, 3, 4), (120, 11, 15, 2, 3, 4), (200, 12, 16, 2, 4, 5), (400, 14, 18, 3, 4, 6),
]

GEM_PACKS = [80, 500, 1200, 2500, 6500, 14000]
# The first coin pack is within reach of a new player's gems; bigger packs give more coins per gem.
COIN_PACKS = [(500, 30), (10000, 500), (100000, 4500)]
# A race drives well under a kilometre of a distance chest: the first takes some seven races.
SPEED_UP_GEMS_PER_MINUTE = 0.1
STARTING_HC = 50
STARTING_SC = 100


def nearest_even(value):
    return int(round(value))  # Python rounds a half to the even neighbour, as the game does.


def car_levels(car):
    name, car_class, rarity, unlock = car
    if unlock == LEAGUE_MAX:
        return -1
    return TOP_LEVEL[rarity] - (SPECIAL_LEVELS_LESS if car_class == SPECIAL else 0)


def car_row(car):
    name, car_class, rarity, unlock = car
    levels = car_levels(car)
    rows = max(levels, 1) + 2
    horsepower = HORSEPOWER[car_class] * RARITY_HORSEPOWER[rarity]
    lowest, highest = tuning(car, False)["MaxSpeed"], tuning(car, True)["MaxSpeed"]
    level_rows = []
    for level in range(rows):
        step = max(level - 1, 0)
        # As the race interpolates the tuning between the car's two ends by card level.
        share = min(step / (levels - 1), 1.0) if levels > 1 else 0.0
        top_speed = SPEED_CONVERSION * (lowest + (highest - lowest) * share)
        level_rows.append({"HorsePower": int(round(horsepower * (1 + HORSEPOWER_PER_LEVEL * step))),
                           "MaxSpeed": int(round(top_speed))})
    slots = (SPECIAL_PART_SLOTS if car_class == SPECIAL else PART_SLOTS)[rarity]
    unlock_count = FIRST_LEAGUE_UNLOCK_COUNT if unlock == 0 and rarity == COMMON else UNLOCK_COUNT[rarity]
    return {"Rarity": rarity, "Levels": levels, "UnlocksAt": unlock, "_Level": level_rows,
            "Durability": DURABILITY[car_class] + rarity, "Type": car_class, "UnlockCount": unlock_count,
            "_PartSlotLevel": [slot if levels < 0 or slot <= levels else 0 for slot in slots]}


def unlocked(rarity, league):
    return any(c[2] == rarity and c[3] <= league for c in CARS)


def chest_row(design):
    (name, refresh, open_time, cost, coins, gems, cards, rares, epics, legendaries, chance, doubling, choice,
     parts, free_days) = design
    row = {"RefreshTime": refresh, "OpenTime": open_time, "RequiredCollectibles": 0, "_Cost": [], "_SC": [],
           "_HC": [], "_Cards": [], "_Rares": [], "_Epics": [], "_Legendary": [], "Chance": chance,
           "AdDoubligCards": doubling, "Choice": choice, "_PartChances": parts, "FreeEveryDays": free_days}
    for league in range(LEAGUES):
        coin_growth = league_growth(league, COIN_GROWTH)
        card_growth = league_growth(league, CARD_GROWTH)
        row["_Cost"].append(int(round(cost * league_growth(league, GEM_PRICE_GROWTH))))
        row["_SC"].append({"Min": int(round(coins[0] * coin_growth)), "Max": int(round(coins[1] * coin_growth))})
        row["_HC"].append({"Min": gems[0], "Max": gems[1]})
        n = int(round(cards * card_growth))
        row["_Cards"].append(n)
        row["_Rares"].append(int(round(rares * card_growth)) if n and unlocked(RARE, league) else 0)
        row["_Epics"].append(int(round(epics * card_growth)) if n and unlocked(EPIC, league) else 0)
        legendary = LEGENDARY_FROM_LEAGUE.get(name, 0) if n and unlocked(LEGENDARY, league) else 0
        row["_Legendary"].append(legendary)
    return row


def league_progress():
    trophies = [0]
    for span in LEAGUE_SPAN:
        trophies.append(trophies[-1] + span)
    zones_open = []
    for league in range(LEAGUES):
        zones_open.append([zone for (unlock, zone) in ZONE_UNLOCKS if unlock <= league])
    races = []
    for league in range(LEAGUES):
        open_zones = zones_open[league]
        newest_first = list(reversed(open_zones))
        races.append([newest_first[i % len(newest_first)] for i in range(RACES_PER_LEAGUE[league])])
    return trophies, races


def build_table():
    trophies, races = league_progress()
    cars = [car_row(car) for car in CARS] + [car_row(COMING_SOON)]
    zone_chances = []
    for league in range(LEAGUES):
        weights = [0.0] * 8
        for zone in races[league]:
            weights[zone] += 1.0 / len(races[league])
        zone_chances.append({"League": league, "_Chances": [round(w, 4) for w in weights]})
    return {
        "_Shop": {
            "_HC": [{"Count": count, "IosId": f"skarvole.gems.tier{i + 1}", "AndroidId": f"skarvole_gems_tier{i + 1}"}
                    for i, count in enumerate(GEM_PACKS)],
            "_SC": [{"Count": count, "HCPrice": price} for count, price in COIN_PACKS],
            "_Card": [{"FirstPrice": first, "DailyLimit": limit, "IncreasePrice": step}
                      for first, limit, step in CARD_SHOP],
        },
        "_Cards": {
            "_Card": cars,
            "_MaxAdditionalTypeRatio": MAX_ADDITIONAL_TYPE_RATIO,
            "_MaxAdditionalCountRatio": MAX_ADDITIONAL_COUNT_RATIO,
            "SpeecUpHCPerMin": SPEED_UP_GEMS_PER_MINUTE,
            "_Diversity": [{"ChestCount": c, "DiffCountMin": lo, "DiffCountMax": hi, "MaxTotalLegendaryType": leg,
                            "MaxTotalEpicType": epic, "MaxTotalRareType": rare}
                           for c, lo, hi, leg, epic, rare in DIVERSITY],
            "_DistanceChestDistance": [round(5.0 + 0.5 * league, 1) for league in range(LEAGUES)],
            "_StreakChestWins": [3 + league // 5 for league in range(LEAGUES)],
            "_SpeedChestTime": [round(70.0 - 1.5 * league, 1) for league in range(LEAGUES)],
        },
        "_Progress": {
            "StartingHC": STARTING_HC,
            "StartingSC": STARTING_SC,
            "_CollectiblesPerKM": [20 + league for league in range(LEAGUES)],
            "_MinRaceLength": [RACE_LENGTH_MIN + RACE_LENGTH_MIN_STEP * league for league in range(LEAGUES)],
            "_MaxRaceLength": [RACE_LENGTH_MAX + RACE_LENGTH_MAX_STEP * league for league in range(LEAGUES)],
            "_Races": RACES_PER_LEAGUE,
            "_TrophyReq": trophies,
            "_TrophyGain": TROPHY_GAIN,
            "_TrophyLoss": TROPHY_LOSS,
            "_WinsPerChest": WINS_PER_CHEST,
            "_ZoneChance": zone_chances,
        },
        "_Upgrading": [{"_Count": counts, "_Cost": costs} for counts, costs in zip(UPGRADE_COUNTS, UPGRADE_COSTS)],
        "_Repair": {"_Time": REPAIR_SECONDS, "_CostHC": REPAIR_GEMS_PER_MINUTE},
        "_OverflowConversion": OVERFLOW_COINS,
        "MaxSpeedScale": 100,
        "MaxHorsePowerScale": 700,
        "_Chest": [chest_row(design) for design in CHESTS],
    }, races


def check_table(table):
    """The rules the chest draw relies on; a broken rule loses cards or logs errors in play."""
    problems = []
    cards = table["_Cards"]["_Card"]
    diversity = table["_Cards"]["_Diversity"]
    count_ratio = table["_Cards"]["_MaxAdditionalCountRatio"]
    type_ratio = table["_Cards"]["_MaxAdditionalTypeRatio"]
    for row in diversity:
        non_common = 0
        for rarity, cap in ((RARE, row["MaxTotalRareType"]), (EPIC, row["MaxTotalEpicType"]),
                            (LEGENDARY, row["MaxTotalLegendaryType"])):
            if cap < 1:
                problems.append(f"diversity row {row['ChestCount']} keeps out rarity {rarity}")
            non_common += min(cap, max(1, nearest_even(type_ratio[rarity] * row["DiffCountMax"])))
        if row["DiffCountMin"] <= non_common:
            problems.append(f"diversity row {row['ChestCount']} leaves no room for a common")
    for index, chest in enumerate(table["_Chest"]):
        name = CHESTS[index][0]
        if chest["_Cards"][0] == 0 and not any(chest["_PartChances"]):
            problems.append(f"{name} yields neither cards nor parts")
        for league in range(LEAGUES):
            n = chest["_Cards"][league]
            for rarity, guarantee in ((RARE, chest["_Rares"][league]), (EPIC, chest["_Epics"][league]),
                                      (LEGENDARY, chest["_Legendary"][league])):
                has_car = any(c["Rarity"] == rarity and c["UnlocksAt"] <= league for c in cards)
                extra = nearest_even(count_ratio[rarity] * n)
                if not has_car and (guarantee > 0 or extra > 1):
                    problems.append(f"{name} in league {league + 1} can hold rarity {rarity} that is not unlocked")
            if chest["_SC"][league]["Min"] > chest["_SC"][league]["Max"]:
                problems.append(f"{name} coin range reversed in league {league + 1}")
    if cards[0]["Rarity"] != COMMON or cards[0]["UnlocksAt"] != 0:
        problems.append("car 0 must be a first-league common")
    if cards[45]["UnlocksAt"] != LEAGUE_MAX or cards[45]["Levels"] != -1:
        problems.append("the coming-soon row must stay out of every draw")
    return problems


def estimate_days(table):
    progress = table["_Progress"]
    races = 0.0
    for league in range(LEAGUES - 1):
        per_race = SIMULATED_WIN_RATIO * progress["_TrophyGain"][league] + progress["_TrophyLoss"][league]
        at_reference = REFERENCE_WIN_RATIO[league] * progress["_TrophyGain"][league] + progress["_TrophyLoss"][league]
        if per_race <= 0 or at_reference <= 0:
            raise SystemExit(f"league {league + 1} is a dead end at the reference win ratio")
        races += LEAGUE_SPAN[league] / per_race
    return races


# ---- Car tuning ----
# Per class, the lowest-level tuning; the highest level scales it by the rarity's gains. `force` is the class's push
# relative to the street car: the engine force itself follows from mass, drag and the launch ramp (see `tuning`).
# `SideFriction` brakes a slide (it grows with mass, so every class loses a few m/s in a hard corner);
# `DriftRate` is the rate (1/s) at which the heading swings in a slide, and `TRAVEL_RATE_PER_SPEED` times the top speed
# the rate at which the direction of travel catches up with the heading: the further the first is above the grip
# rate, the deeper a hard turn slides, and the slide is about the corner's turn rate over the travel rate. A corner of
# 25 to 40 m radius slides a level-1 car by about 20 to 30 degrees. The slide holds the travel back in turn (the
# deeper it is, the slower the travel follows), so a corner turning faster than about 0.6 times the travel rate runs
# away into a spin: the travel rate grows with the top speed, so that a faster car, which turns quicker through the
# same corner, slides about as far instead of spinning. The off-road car's 1.6 at 28 m/s slides it 20 degrees through
# the wide sweepers of a loop and holds up in the tightest corners at every class's top speed; what looked like
# spins at a higher rate were blind runs into traffic (traffic cars now stand on the walls' layer).
TRAVEL_RATE_PER_SPEED = 1.6 / 28
CLASS_TUNING = {
    SUPER: dict(force=1.05, MaxSpeed=34, SideFriction=156, ThrottleSideFrictionLoss=55, GripGainTime=0.55,
                Mass=9, Drag=0.09, DriftBoostModifier=1.22, RotationDriftModifier=1.05, IgnoreEnvSlowDown=0.0,
                DriftRate=14),
    MUSCLE: dict(force=1.15, MaxSpeed=31, SideFriction=192, ThrottleSideFrictionLoss=65, GripGainTime=0.6,
                 Mass=12, Drag=0.11, DriftBoostModifier=1.28, RotationDriftModifier=1.15, IgnoreEnvSlowDown=0.05,
                 DriftRate=17),
    STREET: dict(force=1.0, MaxSpeed=30, SideFriction=200, ThrottleSideFrictionLoss=50, GripGainTime=0.45,
                 Mass=10, Drag=0.1, DriftBoostModifier=1.2, RotationDriftModifier=1.0, IgnoreEnvSlowDown=0.0,
                 DriftRate=15),
    OFFROAD: dict(force=1.1, MaxSpeed=28, SideFriction=278, ThrottleSideFrictionLoss=45, GripGainTime=0.5,
                  Mass=13, Drag=0.12, DriftBoostModifier=1.18, RotationDriftModifier=0.95, IgnoreEnvSlowDown=0.35,
                  DriftRate=13),
    SPECIAL: dict(force=1.08, MaxSpeed=32, SideFriction=205, ThrottleSideFrictionLoss=52, GripGainTime=0.5,
                  Mass=11, Drag=0.1, DriftBoostModifier=1.25, RotationDriftModifier=1.1, IgnoreEnvSlowDown=0.15,
                  DriftRate=16),
}
# Per rarity: the lowest level's gain over a common, and the top level's gain over the lowest.
RARITY_BASE_GAIN = [1.0, 1.04, 1.08, 1.12]
RARITY_TOP_GAIN = [1.3, 1.28, 1.25, 1.22]


def straight(points):
    return [[round(t, 4), round(v, 4)] for t, v in points]


# The street car is the baseline the class profiles are factors of.
BASELINE = CLASS_TUNING[STREET]
# Braking (N per kg) that the front assist applies before a wall it cannot steer round.
BRAKES_SIDE_FRICTION_PER_KG = 10.0
DRIFT_BOOST_TIME = 0.5
OVERSTEER_MAXIMUM = 1.0
# The launch ramp of a common street car (m/s per second at a standstill).
BASE_ACCELERATION = 9.0
# Engine force over what holding the launch ramp against drag at top speed takes: the speed cap, not the engine,
# sets the pace, so the car keeps up with its ramp out of every corner.
FORCE_MARGIN = 1.25
# Rate (1/s) at which the heading turns toward the steering target while gripping. Every rotation curve is read at
# the car's speed over its top speed (0 to about 1.2); the computer driver reads them at 0.
GRIP_RATE = 3.0
# Seconds to the obstacle ahead -> throttle share: full above 1.2 s, none at 0.4 s and braking below it.
FRONT_ASSIST = [(0, -1), (0.4, 0), (1.2, 1), (10, 1)]
# Seconds until the wall along the travel is reached -> m/s per second turned from the travel to the heading.
WALL_ASSIST = [(0, 40), (1, 15), (3, 0)]


def factor_profile(car_class):
    """How a class departs from the street car: factors on push and frictions, and its own drift and terrain values."""
    base = CLASS_TUNING[car_class]
    return {
        "ForceFactor": round(base["force"] / BASELINE["force"], 6),
        "SideFrictionFactor": round(base["SideFriction"] / BASELINE["SideFriction"], 6),
        "ThrottleSideFrictionLossFactor": round(base["ThrottleSideFrictionLoss"] / BASELINE["ThrottleSideFrictionLoss"], 6),
        "BrakesSideFrictionFactor": 1.0,
        "DriftBoostTime": DRIFT_BOOST_TIME,
        "DriftBoostModifier": base["DriftBoostModifier"],
        "DriftBoostModifierMaxSpeed": base["DriftBoostModifier"],
        "IgnoreEnvSlowDown": base["IgnoreEnvSlowDown"],
        "IgnoreEnvGripLoss": round(base["IgnoreEnvSlowDown"] * 0.8, 4),
        "OversteercurveMaximum": OVERSTEER_MAXIMUM,
    }


def performance_profile(rarity, highest):
    """What a rarity's cars pull and run at one end of their levels, as multiples of their class's tuning."""
    gain = RARITY_BASE_GAIN[rarity] * (RARITY_TOP_GAIN[rarity] if highest else 1.0)
    return {"Acceleration": round(gain, 6), "MaxSpeed": round(gain, 6)}


def profile_name(rarity, highest):
    return f"{RARITY_NAMES[rarity]}_{'Max' if highest else 'Min'}"


def tuning(car, highest):
    name, car_class, rarity, unlock = car
    base = CLASS_TUNING[car_class]
    factors = factor_profile(car_class)
    performance = performance_profile(rarity, highest)
    gain = performance["Acceleration"]
    grip_gain = 1 + (gain - 1) * 0.4  # Grip grows slower than power, so top-level cars still drift.
    top_speed = base["MaxSpeed"] * performance["MaxSpeed"]
    acceleration = BASE_ACCELERATION * factors["ForceFactor"] * gain
    force = base["Mass"] * (acceleration + base["Drag"] * top_speed) * FORCE_MARGIN
    env_slow = factors["IgnoreEnvSlowDown"]
    grip_rate = GRIP_RATE * grip_gain
    travel_rate = TRAVEL_RATE_PER_SPEED * top_speed
    return {
        "StuckTime": 5.0,
        "SuspensionAngle": 15.0 if car_class != OFFROAD else 20.0,
        "SuspensionAngleFB": 5.0,
        "force": round(force, 4),
        "MaxSpeed": round(top_speed, 4),
        "SideFriction": round(BASELINE["SideFriction"] * factors["SideFrictionFactor"] * grip_gain, 4),
        "ThrottleSideFrictionLoss": round(BASELINE["ThrottleSideFrictionLoss"] *
                                          factors["ThrottleSideFrictionLossFactor"], 4),
        "BrakesSideFriction": round(BRAKES_SIDE_FRICTION_PER_KG * base["Mass"] * factors["BrakesSideFrictionFactor"], 4),
        "PoseVsFullDriftSideFriction": 0.8,
        "GripLooseTime": 0.1,
        "GripGainTime": round(base["GripGainTime"] / grip_gain, 4),
        # Slide amount (0..1) -> share of the full side friction: a slide costs speed from its start.
        "DriftAmountCurve": straight([(0, 0), (0.15, 0.6), (0.5, 1)]),
        # Drift amount (0..1) -> how far the push turns from the heading toward the travel, and the push it costs.
        "OverSteerCurve": straight([(0, 0), (1, 0.5 * factors["OversteercurveMaximum"])]),
        "OverSteerSlowdown": straight([(0, 0), (1, 0.25)]),
        "SpeedToRotationCurveGrip": straight([(0, grip_rate), (1.2, grip_rate)]),
        "SpeedToRotationCurveDrift": straight([(0, base["DriftRate"]), (1.2, base["DriftRate"])]),
        "SpeedToSpeedRotationCurveGrip": straight([(0, travel_rate), (1.2, travel_rate)]),
        "FrontAssistTimeToAssist": straight(FRONT_ASSIST),
        "RotationDriftModifier": base["RotationDriftModifier"],
        "PoseRotationModifier": 0.2,
        "Noobility": straight(WALL_ASSIST),
        "NoobilitySpeedLoss": 0.1,
        "Acceleration": straight([(0, acceleration), (top_speed * 0.75, acceleration * 0.55),
                                  (top_speed, acceleration * 0.05)]),
        "DriftBoostTime": factors["DriftBoostTime"],
        "DriftBoostModifier": round(factors["DriftBoostModifier"] + (0.04 if highest else 0), 4),
        "DriftBoostModifierMaxSpeed": round(factors["DriftBoostModifierMaxSpeed"], 4),
        "OverdriveBoostDuration": 1.5 if highest else 1.0,
        "Mass": base["Mass"],
        "Drag": base["Drag"],
        "AngularDrag": 5.0,
        "IgnoreEnvSlowDown": env_slow,
        "IgnoreEnvGripLoss": factors["IgnoreEnvGripLoss"],
        "PerformanceProfile": f"settings/cars/performance/{profile_name(rarity, highest)}",
        "PerformanceAccelerationOffset": 0.0,
        "PerfromanceMaxSpeedOffset": 0.0,
        "FactorProfile": f"settings/cars/factors/{CLASS_NAMES[car_class]}",
    }


# ---- Parts ----
# Modifier kinds by their text-key suffix ("PartMod_" + kind), each a tuning effect at strength s (1 to STRENGTHS).
MODIFIER_KINDS = {
    # Acceleration: a steeper launch ramp and more push.
    "AC": lambda s: {"AccelerationCurveOffset": 0.6 * s, "AdditionalForce": 2.0 * s},
    # Top speed, in display units.
    "TS": lambda s: {"AdditionalMaxSpeed": 2.0 * s},
    # Speed: pace kept where it would be lost, on slowing and slippery patches and when the car oversteers.
    "SP": lambda s: {"AdditionalIgnoreEnvSlowDown": 0.08 * s, "AdditionalIgnoreEnvGripLoss": 0.08 * s,
                     "AdditionalOverSteerSlowdown": straight([(0, -0.01 * s), (1, -0.02 * s)])},
    # Slide: the car turns harder in a drift, and the boost a drift earns lasts longer.
    "SD": lambda s: {"AdditionalDriftBoostTime": 0.1 * s,
                     "AdditionalSpeedToRotationCurveDrift": straight([(0, 0.5 * s), (1.2, 0.5 * s)])},
    # Boost: a stronger drift boost and a longer overdrive.
    "BO": lambda s: {"AdditionalDriftBoostModifier": 0.03 * s, "AdditionalDriftBoostModifierMaxSpeed": 0.03 * s,
                     "AdditionalOverdriveBoostDuration": 0.25 * s},
    # Handling: more grip, caught sooner after a slide, and a car that holds its line under the brakes.
    "HD": lambda s: {"AdditionalSideFriction": 6.0 * s, "AdditionalGripGainTime": -0.03 * s,
                     "AdditionalBrakesSideFriction": 0.5 * s,
                     "AdditionalSpeedToRotationCurveGrip": straight([(0, 0.1 * s), (1.2, 0.1 * s)])},
}
STRENGTHS = 4
# Kind (its text key is "Part_" + kind), type flag, primary and secondary modifier kinds, the league whose chests
# first hand it out. Every modifier kind is primary somewhere and turns up three times in all. Three kinds for every
# car come with the first parts; the clutch follows, then each class's own kind, all four in the same league so that
# no class waits longer, and the fuel tank keeps the late chests fresh. The list's order is the order the game
# searches.
PART_KINDS = [
    ("TURBO", "Any", "TS", "BO", 0),
    ("TIRE", "Any", "HD", "SD", 0),
    ("GEAR", "Any", "AC", "TS", 0),     # gearbox
    ("CLU", "Any", "SD", "AC", 4),      # clutch: kicked to start a slide
    ("ECU", "Street", "AC", "BO", 6),   # engine control, the tuner's remap
    ("DAM", "Offroad", "HD", "SP", 6),  # dampers for rough ground
    ("DIFF", "Muscle", "SD", "HD", 6),  # differential that lets the tail out
    ("WEI", "Super", "SP", "TS", 6),    # weight saving
    ("TANK", "Any", "BO", "SP", 9),     # fuel tank
]
# Per rarity: primary strengths with chances, secondary strengths with chances (none for commons).
PART_ROLLS = [
    ([(1, 0.8), (2, 0.2)], []),
    ([(2, 0.7), (3, 0.3)], [(1, 1.0)]),
    ([(3, 0.7), (4, 0.3)], [(1, 0.5), (2, 0.5)]),
    ([(3, 0.4), (4, 0.6)], [(2, 0.5), (3, 0.5)]),
]
FUSE_PRICES = [10, 40, 150, 400]
UNINSTALL_GEMS = 10
PARTS_UNLOCK_LEAGUE = 3


def modifier_id(kind, strength):
    return f"{kind}{strength}"


def yaml_value(value):
    return json.dumps(value, separators=(", ", ": "))


def write_yaml(path, header, fields):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.write(f"# {header}\n# Written by tools/balance/generate.py; edit the profiles there.\n")
        for key, value in fields.items():
            out.write(f"{key}: {yaml_value(value)}\n")


def write_json(path, data):
    with open(path, "w") as out:
        json.dump(data, out, indent=1)
        out.write("\n")


SETTINGS_BEGIN = "# ---- Rows that follow the league ladder, written by tools/balance/generate.py ----\n"
SETTINGS_END = "# ---- End of the generated rows ----\n"


def write_settings_block(fields):
    """Replaces the generated block of the settings asset, or appends one, leaving the rest of the file alone."""
    path = os.path.join(ASSETS, "settings", "GameSettings.yaml")
    with open(path) as source:
        text = source.read()
    block = SETTINGS_BEGIN + "".join(f"{key}: {yaml_value(value)}\n" for key, value in fields.items()) + SETTINGS_END
    if SETTINGS_BEGIN in text:
        start = text.index(SETTINGS_BEGIN)
        end = text.index(SETTINGS_END) + len(SETTINGS_END)
        text = text[:start] + block + text[end:]
    else:
        text = text + block
    with open(path, "w") as out:
        out.write(text)


def main():
    table, races = build_table()
    problems = check_table(table)
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    write_json(os.path.join(ASSETS, "tables", "MetaGame.json"), table)

    progress = {"StartingDifficultyControl": 0.0, "Leagues": []}
    for league in range(LEAGUES):
        progress["Leagues"].append({
            "League": league, "ReferenceWinRatio": REFERENCE_WIN_RATIO[league],
            "MaxDifficultyControl": 0.0 if league == 0 else round(min(0.2 + 0.05 * league, 1.0), 2),
            "DifficultyControlStep": 0.05, "CarPowerTrophyBalanceScaleWin": 4 + league // 3,
            "CarPowerTrophyBalanceScaleLose": 3 + league // 3, "Races": races[league]})
    write_yaml(os.path.join(ASSETS, "settings", "LeagueProgress.yaml"),
               "The league ladder: per league the zone of each race and the difficulty steering.", progress)

    for car_class, class_name in enumerate(CLASS_NAMES):
        write_yaml(os.path.join(ASSETS, "settings", "cars", "factors", f"{class_name}.yaml"),
                   f"How {class_name} cars depart from the street car's tuning.", factor_profile(car_class))
    for rarity in range(len(RARITY_NAMES)):
        for highest in (False, True):
            write_yaml(os.path.join(ASSETS, "settings", "cars", "performance", f"{profile_name(rarity, highest)}.yaml"),
                       f"The performance of {RARITY_NAMES[rarity]} cars at their "
                       f"{'highest' if highest else 'lowest'} card level.", performance_profile(rarity, highest))
    for car in CARS:
        for highest in (False, True):
            suffix = "Max" if highest else "Min"
            write_yaml(os.path.join(ASSETS, "settings", "cars", f"{car[0]}_{suffix}.yaml"),
                       f"{car[0]} at its {'highest' if highest else 'lowest'} card level.", tuning(car, highest))

    # A kind or modifier that left the profiles must not linger as an asset nothing lists.
    for folder in (os.path.join(ASSETS, "settings", "parts"), os.path.join(ASSETS, "settings", "parts", "modifiers")):
        for name in os.listdir(folder) if os.path.isdir(folder) else []:
            if name.endswith(".yaml"):
                os.remove(os.path.join(folder, name))
    for kind, effect in MODIFIER_KINDS.items():
        for strength in range(1, STRENGTHS + 1):
            fields = {"TypeID": kind, "Value": strength}
            fields.update({k: (round(v, 4) if isinstance(v, float) else v) for k, v in effect(strength).items()})
            write_yaml(os.path.join(ASSETS, "settings", "parts", "modifiers", modifier_id(kind, strength) + ".yaml"),
                       f"Part modifier {kind} of strength {strength}.", fields)
    definitions = []
    for kind, flag, primary, secondary, league in PART_KINDS:
        for rarity, (primary_rolls, secondary_rolls) in enumerate(PART_ROLLS):
            part_id = f"{kind}_{rarity + 1}"
            definitions.append(f"settings/parts/{part_id}")
            fields = {
                "Type": flag, "Rarity": RARITY_NAMES[rarity], "UnlocksAt": league,
                "Primary": [{"Chance": c, "Modifier": f"settings/parts/modifiers/{modifier_id(primary, s)}"}
                            for s, c in primary_rolls],
                "Secondary": [{"Chance": c, "Modifier": f"settings/parts/modifiers/{modifier_id(secondary, s)}"}
                              for s, c in secondary_rolls],
                "Icon": f"ui/parts/{kind.lower()}",
            }
            write_yaml(os.path.join(ASSETS, "settings", "parts", part_id + ".yaml"),
                       f"Car part {kind}, rarity {rarity + 1}.", fields)
    write_yaml(os.path.join(ASSETS, "settings", "PartsConfig.yaml"), "Every kind of car part and its prices.", {
        "Set": definitions, "UninstallGems": UNINSTALL_GEMS, "UnlocksAt": PARTS_UNLOCK_LEAGUE,
        "FusePrices": [{"Rarity": RARITY_NAMES[r], "Price": p} for r, p in enumerate(FUSE_PRICES)]})

    caps = []
    for league in range(LEAGUES):
        row = {"League": league}
        for rarity, name in enumerate(["Common", "Rare", "Epic", "Legendary"]):
            top = TOP_LEVEL[rarity]
            low = max(1, min(top - 1, 1 + (league * (top - 1)) // (LEAGUES + 2)))
            high = max(low, min(top, 3 + (league * top) // (LEAGUES - 4)))
            row[f"MinLevel{name}"] = low
            row[f"MaxLevel{name}"] = high if unlocked(rarity, league) else 0
        caps.append(row)
    shop_cars = [{"League": 0, "Rarity": "Tier1"}, {"League": 0, "Rarity": "Tier1"}, {"League": 2, "Rarity": "Tier2"},
                 {"League": 4, "Rarity": "Tier2"}, {"League": 6, "Rarity": "Tier3"}, {"League": 9, "Rarity": "Tier4"}]
    trophies, _ = league_progress()
    season_leagues = [{"Name": f"League{league + 1}", "Min": league, "Max": league, "Reward": "Season",
                       "ResetTrophiesTo": trophies[league]} for league in range(SEASON_FIRST_LEAGUE, LEAGUES)]
    write_settings_block({"CarCaps": caps, "ShopCars": shop_cars, "seasonLeagues": season_leagues,
                          "ZoneUnlocks": [{"League": league, "Zone": f"Zone{zone + 1}"}
                                          for league, zone in ZONE_UNLOCKS],
                          "PartsConfig": "settings/PartsConfig"})

    print(f"about {estimate_days(table) / 20:.0f} days to the last league at 20 races a day, "
          f"{SIMULATED_WIN_RATIO:.0%} won")
    return 0


if __name__ == "__main__":
    sys.exit(main())
