#include "model/TrophyHuntReward.h"

#include "engine/reflect/Reflect.h"

RECORD(TrophyHuntReward, FIELDS(GivesChest, Chest, Gems, Coins, CardCount, Card, Skin, Emoji, Smoke, Plate, Spintokens,
                                ConversionCount, ConversionCard, MagnetSeconds, DoubleSeconds));
