// Records of features still to come, registered so that the profile can list them.
#include "model/AdSpecialDealData.h"
#include "model/DeadlineState.h"
#include "model/IDVer.h"
#include "model/SMSVer.h"
#include "model/SpecialDealLog.h"
#include "model/TrophyHuntReward.h"

#include "engine/reflect/Reflect.h"

RECORD(AdSpecialDealData,
       FIELDS(Type, State, SelectedReward, Rewards, CooldownEnd, AdWatchCooldownEnd, MainReward, WatchedAds));
RECORD(DeadlineState, FIELDS(ID, UsedCards, TimeLeft, Stage));
RECORD(IDVer,
       FIELDS(status, msg, idCard, name, sex, area, province, city, prefecture, birthday, addrCode, lastCode, telnum));
RECORD(SMSVer, FIELDS(Code));
RECORD(SDLog, FIELDS(id, v, lth, l, p, cl));
RECORD(SpecialDealLog, FIELDS(logs, totalLogs, uid));
