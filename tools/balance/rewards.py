#!/usr/bin/env python3
"""Writes the reward ladders of the meta-game from the design profiles below: the lucky wheel, the weekly trophy
hunt, the trophy milestones, the timed special offers (global and Chinese edition) and the watch-ads deals (global,
Chinese edition and second-tier countries).

The game reads only the files this writes (under assets/settings/); edit the profiles here and run
    tools/balance/rewards.py
then commit the profiles and the files together. The script checks the rules the reward code relies on and refuses
to write settings that break them.
"""

import json
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SETTINGS = os.path.join(ROOT, "assets", "settings")
LEAGUES = 19
TIERS = ["Tier1", "Tier2", "Tier3", "Tier4"]


def car_rows():
    """The cars of the shipped balance table: (name index, rarity index, unlock league)."""
    with open(os.path.join(ROOT, "assets", "tables", "MetaGame.json"), encoding="utf-8") as table:
        cars = json.load(table)["_Cards"]["_Card"]
    return [(index, car["Rarity"], car["UnlocksAt"]) for index, car in enumerate(cars)]


CAR_NAMES = ("ROOKIE ROAMER REDGHOST HORNET BRUISER PEBBLE HAULER POLLUTER SEVEN RUMBLER SAFARI HAMMER MONSTERCAR "
             "TIMEMACHINE TAXI WINGMAN NEON KOI FLOWER FORTRESS OBSERVER FIREARROW ATOMIC AGENT SHARK MILLENNIUM "
             "TOURER PREDATOR EMBER KAIJU FANG CONQUEROR MERLIN BRAWLER HOPPER HORIZON LEAP THOR BISON FURY "
             "SHENGUANG MAVERICK RONIN ELECTRON CYBER COMINGSOON").split()

# ---- Lucky wheel ----
# Tiers from a pocketful of coins to a legendary car; a league's distribution picks the band it draws from. Every
# tier keeps a coin option, so a segment can always be drawn.
WHEEL_TIERS = [
    dict(Name="Pocket", Coins=150, Commons=8),
    dict(Name="Handful", Coins=400, Commons=20, Rares=4),
    dict(Name="Stack", Coins=1000, Rares=10, Epics=2),
    dict(Name="Crate", Coins=2500, Rares=25, Epics=5),
    dict(Name="Vault", Coins=6000, Epics=12, SpecialCars=["HAMMER", "TIMEMACHINE", "ATOMIC", "KAIJU"], Specials=2),
    dict(Name="Legend", Coins=15000, Epics=25, SpecialCars=["THOR", "SHENGUANG", "ELECTRON", "CYBER"], Specials=4),
]


def wheel_counts(league):
    """How many of the seven reward segments each tier may fill in a league: the band slides up with the league."""
    if league < 3:
        return [4, 3, 1, 0, 0, 0]
    if league < 6:
        return [2, 3, 2, 1, 0, 0]
    if league < 10:
        return [1, 2, 3, 2, 1, 0]
    if league < 14:
        return [0, 2, 2, 3, 2, 1]
    return [0, 1, 2, 3, 2, 2]


WHEEL_SPECIALS = [
    dict(SpecialRewardID=1, SpecialRewardSpinsLive=60, SpecialRewardSpinsDebug=3,
         SpecialWheelReward=dict(Plate="61_Lucky")),
    dict(SpecialRewardID=2, SpecialRewardSpinsLive=100, SpecialRewardSpinsDebug=3,
         SpecialWheelReward=dict(Skin="HORNET_sk1")),
    # The edition without gem packs has no other way to a gem jackpot of this size.
    dict(SpecialRewardID=3, SpecialRewardSpinsLive=150, SpecialRewardSpinsDebug=3, OnlyInNoIAPVersion=True,
         SpecialWheelReward=dict(Gems=300)),
    dict(SpecialRewardID=4, SpecialRewardSpinsLive=200, SpecialRewardSpinsDebug=3,
         SpecialWheelReward=dict(GivesChest=True, Chest="SuperMagical")),
]


def wheel():
    distributions = []
    for league in range(LEAGUES):
        distributions.append(dict(League=f"League{league + 1}", PerTierCounts=wheel_counts(league),
                                  BaseGems=5 + league // 2, GemIncrease=1 + league // 6))
    return dict(Tiers=WHEEL_TIERS, Distributions=distributions, SpecialWheelRewards=WHEEL_SPECIALS)


# ---- Trophy hunt ----
# Three weekly ladders take turns over the server's season ids (year x 100 + week); a debug ladder with low steps
# lets a tester climb one in a few races.
HUNT_YEARS = range(2024, 2041)
HUNT_WEEKS = range(1, 54)


def hunt_ladder(requirements, free, second):
    return [dict(Requirement=req, Underground=free[index], Sponsor=second[index])
            for index, req in enumerate(requirements)]


def coins(amount):
    return dict(Coins=amount)


def gems(amount):
    return dict(Gems=amount)


def tokens(amount):
    return dict(Spintokens=amount)


def chest(kind):
    return dict(GivesChest=True, Chest=kind)


SPRINT = hunt_ladder(
    [20, 50, 90, 140, 200, 270, 350, 440, 540, 650, 770, 900],
    [coins(200), tokens(1), coins(400), chest("Silver"), coins(700), tokens(2), coins(1000), chest("Gold"),
     coins(1500), tokens(3), coins(2200), chest("Giant")],
    [gems(5), chest("Silver"), gems(10), tokens(2), chest("Gold"), gems(15), chest("Gold"), gems(25),
     chest("Magical"), gems(40), chest("Magical"), dict(Plate="47_Hairpin")])
MARATHON = hunt_ladder(
    [25, 60, 100, 150, 210, 280, 360, 450, 550, 660, 780, 910, 1050, 1200, 1360, 1530],
    [coins(250), tokens(1), coins(500), chest("Silver"), coins(800), tokens(2), coins(1200), chest("Gold"),
     coins(1600), tokens(2), coins(2200), chest("Gold"), coins(3000), tokens(3), coins(4000), chest("Giant")],
    [gems(5), chest("Silver"), gems(10), tokens(1), chest("Gold"), gems(15), tokens(2), chest("Gold"), gems(20),
     chest("Magical"), gems(30), tokens(3), chest("Magical"), gems(50), chest("SuperMagical"),
     dict(Plate="76_GrandTour")])
WEEKEND = hunt_ladder(
    [30, 80, 150, 240, 350, 480, 630, 800],
    [coins(300), tokens(1), chest("Silver"), coins(900), tokens(2), chest("Gold"), coins(2500), chest("Giant")],
    [gems(10), chest("Gold"), gems(20), tokens(3), chest("Magical"), gems(40), chest("Magical"),
     dict(Plate="79_Dash")])
DEBUG_LADDER = hunt_ladder([5, 10, 20, 40], [coins(100), tokens(1), chest("Silver"), coins(500)],
                           [gems(2), chest("Silver"), tokens(2), gems(10)])


def hunt():
    ladders = [SPRINT, MARATHON, WEEKEND]
    weeks = [[] for _ in ladders]
    for year in HUNT_YEARS:
        for week in HUNT_WEEKS:
            weeks[(year * 100 + week) % len(ladders)].append(year * 100 + week)
    return dict(UnlocksAt="League3", Weeks=[dict(ForWeeks=weeks[index], Steps=steps)
                                             for index, steps in enumerate(ladders)],
                UseDebugWeek=True, TestWeek=0, DebugWeek=dict(ForWeeks=[], Steps=DEBUG_LADDER))


# ---- Milestones over total trophies ----
MILESTONES = [
    (50, coins(300)), (150, tokens(2)), (300, chest("Silver")), (500, gems(20)), (750, dict(Smoke="BlueSmoke")),
    (1000, chest("Gold")), (1300, coins(3000)), (1650, dict(Emoji="Robots")), (2000, chest("Magical")),
    (2500, gems(50)), (3000, dict(Skin="TAXI_sk1")), (3600, tokens(5)), (4200, chest("Giant")),
    (4900, dict(Plate="88_Extreme")), (5600, gems(100)), (6400, chest("SuperMagical")),
    (7200, dict(Smoke="GoldSmoke")), (8000, coins(25000)), (8900, dict(Skin="CYBER_sk1")),
    (9800, chest("SuperMagical")), (11000, gems(250)),
]


def milestones():
    return dict(Steps=[dict(Requirement=req, Reward=reward) for req, reward in MILESTONES])


# ---- Timed special offers ----
OFFER_SKINS = ["ROAMER_sk1", "PEBBLE_sk1", "TAXI_sk1", "NEON_sk1", "TOURER_sk1", "HOPPER_sk1", "REDGHOST_sk1",
               "WINGMAN_sk1", "KOI_sk1", "FIREARROW_sk1", "MAVERICK_sk1", "FLOWER_sk1", "PREDATOR_sk1",
               "MERLIN_sk1", "HORIZON_sk1", "KAIJU_sk1", "ELECTRON_sk1"]
OFFER_PLATES = ["05_Ocean", "06_Sky", "07_Orange", "08_Disco", "09_Racer", "12_Beach", "14_Arcade", "33_Oasis",
                "34_RiverPeak", "38_Muscle", "39_Street", "42_Offroad", "43_Super", "69_Nightown", "77_Voltage",
                "80_Oxygen", "86_Aurora"]
OFFER_SMOKES = ["BlueSmoke", "RedSmoke", "GreenSmoke", "PurpleSmoke", "PinkSmoke", "BlackSmoke"]
OFFER_EMOJIS = ["Cats", "Robots", "Monsters", "Food"]


def offer_row(league):
    """Newcomers see no offers; conversions from common cards fade out as the commons are maxed."""
    rarity = 0 if league < 5 else 1 if league < 10 else 2 if league < 15 else 3
    return dict(league=f"League{league + 1}", skinRarity=TIERS[rarity], skinChance=1.0, smokeChance=1.0,
                emojiChance=0.8, plateChance=1.0, magnetSeconds=900, magnetChance=1.5, doubleSeconds=1200,
                doubleChance=1.0 if league >= 2 else 0.0,
                specialCar=["HAMMER", "TIMEMACHINE", "ATOMIC", "KAIJU"] if league >= 6 else [],
                specialCarCount=3, specialCarChance=0.5 if league >= 6 else 0.0,
                commonConversionChance=1.0 if league < 12 else 0.3,
                rareConversionChance=1.0 if league >= 5 else 0.0)


def offers(chinese):
    rows = [offer_row(league) for league in range(1, LEAGUES)]
    return dict(offers=rows, allowedSkins=OFFER_SKINS, allowedPlates=OFFER_PLATES, allowedSmokes=OFFER_SMOKES,
                allowedEmojis=OFFER_EMOJIS,
                SecondsForNextOffers=dict(x=3600, y=7200) if chinese else dict(x=1800, y=5400),
                SecondsUntilExpired=dict(x=1800, y=3600),
                GemPriceEffects=30 if chinese else 20, GemPriceVanity=90 if chinese else 60,
                CommonConversion=dict(x=20, y=4), RareConversion=dict(x=20, y=3))


# ---- Watch-ads deals ----
# Slot 0 is the big prize (rare and epic cars, a few videos, a long rest); slot 1 the quick one (commons and rares,
# two videos, a short rest). A new player's first offer in a league may be scripted: a paint job or a car that fits
# the league. Each league lists its own offers, so the draw stays in the player's league; League19's come last and
# serve any league without offers of its own.
ADS_SCRIPTED = [
    dict(Name="WelcomePaint", Group=0, Forced=True, League="League2", Ads=3, Skin="PEBBLE_sk1", Card="PEBBLE"),
    dict(Name="FirstSafari", Group=1, Forced=True, League="League3", Ads=2, Card="SAFARI", CardCount=6),
    dict(Name="NeonNights", Group=0, Forced=True, League="League6", Ads=4, Skin="NEON_sk1", Card="NEON"),
]


def ads_band(league):
    """The rarities and card counts of a league's offers: epics come at League 5, legendaries never."""
    if league < 4:
        return [("Tier1", 12), ("Tier2", 4)]
    if league < 10:
        return [("Tier2", 10), ("Tier3", 3)]
    return [("Tier2", 20), ("Tier3", 6)]


def ads_offers(extra_ads):
    deals = [dict(row, Ads=row["Ads"] + extra_ads) for row in ADS_SCRIPTED]
    for league in range(LEAGUES):
        name = f"League{league + 1}"
        plain, rarer = ads_band(league)
        deals.append(dict(Name=f"Prize{league + 1}", Group=0, League=name, Ads=3 + extra_ads, Rarity=rarer[0],
                          CardCount=rarer[1], MaxCarLeague=name))
        deals.append(dict(Name=f"Quick{league + 1}", Group=1, League=name, Ads=2 + extra_ads, Rarity=plain[0],
                          CardCount=plain[1], MaxCarLeague=name))
    return deals


def ads_small_rewards(league, quick):
    """The three small rewards to pick from after a video: a car's cards, gems or tokens, and coins."""
    grow = 1 + league // 3
    row = dict(Name=f"League{league + 1}", Coins=(60 if quick else 120) * grow, Commons=2 * grow)
    if league >= 2:
        row["Rares"] = grow
    if quick:
        row["Tokens"] = 1
    else:
        row["Gems"] = 2 + league // 4
    return row


def ads_deals(chinese, second_tier):
    groups = 1 if chinese else 2
    extra_ads = 1 if second_tier else 0
    deals = [deal for deal in ads_offers(extra_ads) if deal["Group"] < groups]
    return dict(GroupCooldownSecs=[8 * 3600, 3 * 3600][:groups], GroupAdWatchCooldownSecs=[600, 300][:groups],
                Deals=deals,
                PerLeagueRewards=[dict(Rewards=[ads_small_rewards(league, group == 1) for league in range(LEAGUES)])
                                  for group in range(groups)])


# ---- Checks ----
def check(wheel_settings, hunt_settings, milestone_settings, offer_settings, ads_settings=()):
    cars = car_rows()
    problems = []
    for settings in ads_settings:
        groups = len(settings["GroupCooldownSecs"])
        if len(settings["GroupAdWatchCooldownSecs"]) != groups or len(settings["PerLeagueRewards"]) != groups:
            problems.append("watch-ads deals: every group needs both rests and its reward rows")
        for group in range(groups):
            listed = [deal for deal in settings["Deals"] if deal["Group"] == group]
            if not listed or listed[-1].get("Forced"):
                problems.append(f"watch-ads group {group}: the last offer listed must be unforced")
            for row in settings["PerLeagueRewards"][group]["Rewards"]:
                kinds = int(any(row.get(k, 0) > 0 for k in ("Commons", "Rares", "Epics"))) + sum(
                    row.get(k, 0) > 0 for k in ("Gems", "Coins", "Tokens"))
                if kinds < 3:
                    problems.append(f"watch-ads group {group} {row['Name']}: fewer than three rewards")
        for deal in settings["Deals"]:
            if deal.get("Skin") and not deal.get("Forced"):
                problems.append(f"watch-ads offer {deal['Name']}: a paint job needs a scripted offer")
    tiers = wheel_settings["Tiers"]
    for row in wheel_settings["Distributions"]:
        counts = row["PerTierCounts"]
        if len(counts) != len(tiers) or sum(counts) < 7:
            problems.append(f"wheel {row['League']}: {len(counts)} counts summing to {sum(counts)}")
        league = int(row["League"][6:]) - 1
        for index, count in enumerate(counts):
            tier = tiers[index]
            ordinary = tier.get("Coins", 0) > 0 or any(
                tier.get(field, 0) > 0 and any(rarity == r and unlock <= league for _, rarity, unlock in cars)
                for field, r in (("Commons", 0), ("Rares", 1), ("Epics", 2)))
            if count > 0 and not ordinary:
                problems.append(f"wheel tier {tier['Name']} has no ordinary option in {row['League']}")
    ids = [special["SpecialRewardID"] for special in wheel_settings["SpecialWheelRewards"]]
    if len(set(ids)) != len(ids):
        problems.append("special wheel reward ids repeat")
    served = set()
    for ladder in hunt_settings["Weeks"] + [hunt_settings["DebugWeek"]]:
        requirements = [step["Requirement"] for step in ladder["Steps"]]
        if not 2 <= len(requirements) <= 32 or requirements != sorted(set(requirements)):
            problems.append(f"hunt ladder of {len(requirements)} steps is not 2 to 32 ascending steps")
        for step in ladder["Steps"]:
            for track in ("Underground", "Sponsor"):
                if any(key in step[track] for key in ("MagnetSeconds", "DoubleSeconds")):
                    problems.append("hunt rewards carry no timed effects")
        served.update(ladder["ForWeeks"])
    missing = [y * 100 + w for y in HUNT_YEARS for w in HUNT_WEEKS if y * 100 + w not in served]
    if missing:
        problems.append(f"season ids without a ladder: {missing[:5]}")
    requirements = [step["Requirement"] for step in milestone_settings["Steps"]]
    if len(set(requirements)) != len(requirements):
        problems.append("milestone requirements repeat")
    for settings in offer_settings:
        for pair in ("SecondsForNextOffers", "SecondsUntilExpired"):
            if settings[pair]["x"] >= settings[pair]["y"]:
                problems.append(f"offers: {pair} min is not below max")
    if cars[0][1] != 0:
        problems.append("car 0 must be common: it is never a trade target")
    return problems


def write(name, header, fields):
    with open(os.path.join(SETTINGS, name), "w", encoding="utf-8") as out:
        out.write(header)
        out.write("# Written by tools/balance/rewards.py; edit the profiles there.\n")
        for key, value in fields.items():
            out.write(f"{key}: {json.dumps(value, separators=(', ', ': '))}\n")


def main():
    wheel_settings, hunt_settings, milestone_settings = wheel(), hunt(), milestones()
    offer_settings = [offers(False), offers(True)]
    ads_settings = [ads_deals(False, False), ads_deals(True, False), ads_deals(False, True)]
    problems = check(wheel_settings, hunt_settings, milestone_settings, offer_settings, ads_settings)
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    write("LuckyWheelConfigs.yaml", "# The lucky wheel: reward tiers, one distribution per league, special rewards.\n",
          wheel_settings)
    write("TrophyHunt.yaml", "# The weekly trophy hunt: ladders for the season ids the server hands out. Debug builds\n"
          "# climb the short debug ladder unless TestWeek names a week that a ladder serves.\n", hunt_settings)
    write("Milestones.yaml", "# One-time rewards at total trophy counts.\n", milestone_settings)
    write("SpecialOffers.yaml", "# Timed special offers of the global edition.\n", offer_settings[0])
    write("SpecialOffersCN.yaml", "# Timed special offers of the Chinese edition: fewer, and dearer in gems.\n",
          offer_settings[1])
    write("AdSpecialDeal.yaml", "# Watch-ads deals of the global edition: one slot per group.\n", ads_settings[0])
    write("AdSpecialDealCN.yaml", "# Watch-ads deals of the Chinese edition: one slot.\n", ads_settings[1])
    write("AdSpecialDealT2.yaml", "# Watch-ads deals of second-tier countries: a video more per prize.\n",
          ads_settings[2])
    return 0


if __name__ == "__main__":
    sys.exit(main())
