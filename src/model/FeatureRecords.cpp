// Records of features still to come, registered so that the profile can list them.
#include "model/AdSpecialDealData.h"
#include "model/DeadlineState.h"
#include "model/IDVer.h"
#include "model/MapChallenge.h"
#include "model/TrophyHuntReward.h"

#include "engine/reflect/Reflect.h"

RECORD(AdSpecialDealData,
       FIELDS(Type, State, SelectedReward, Rewards, CooldownEnd, AdWatchCooldownEnd, MainReward, WatchedAds));
RECORD(DeadlineState, FIELDS(ID, UsedCards, TimeLeft, Stage));
RECORD(MapChallenge);
RECORD(IDVer);
