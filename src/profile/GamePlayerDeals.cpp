// Deal purchases, the phone's language, A/B groups and the resets a support answer applies.
#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/scene/World.h"
#include "host/Host.h"
#include "model/ChallengeData.h"
#include "model/ChallengeTimeLock.h"
#include "model/DailyChallengeData.h"
#include "model/IndividualChallengeData.h"
#include "model/MapChallenge.h"
#include "model/SeasonData.h"
#include "model/SpecialDealData.h"
#include "model/SpecialDealState.h"
#include "profile/GamePlayer.h"
#include "ui/LanguageMapping.h"

#include <algorithm>

namespace {

// Both splits cut the same stored number, so the two pairs of groups overlap: every value below
// 0.3 is in GROUP_Small and in GROUP_A, while 0.4 is in GROUP_A and GROUP_Big.
constexpr float GroupSplit = 0.5f;
constexpr float SmallGroupSplit = 0.3f;

/// The settings' deal of that id.
std::shared_ptr<SpecialDealData> SettingsDeal(const std::string& id) {
    return SpecialDealData::GetByName(Game::settings().SpecialDeals(), id);
}

// Reset times are kept on the live profile when there is one, whichever profile is asked.
// HasBoughtSpecialDeal makes the same choice; if the two differed, a reset time written here would
// not be found there.
std::vector<std::shared_ptr<ResetingSpecialDeal>>& ResetList(GamePlayer& self) {
    const std::shared_ptr<GamePlayer>& hub = Game::gamePlayer;
    return hub ? hub->lastRSDs : self.lastRSDs;
}

} // namespace

// A processed record makes a deal bought for good, unless the settings say it resets; then it
// counts as bought only until its entry's nextPurchase. An empty id counts as bought.
bool GamePlayer::HasBoughtSpecialDeal(const std::string& recordId) const {
    if (recordId.empty()) return true;
    const auto bought = std::find_if(BoughtSpecialDeals.begin(), BoughtSpecialDeals.end(), [&](const auto& state) {
        return state && state->processed && state->id == recordId;
    });
    if (bought == BoughtSpecialDeals.end()) return false;
    const std::shared_ptr<SpecialDealData> deal = SettingsDeal(recordId);
    if (deal && deal->resetsAfter) {
        const std::shared_ptr<GamePlayer>& hub = Game::gamePlayer;
        const auto& resets = hub ? hub->lastRSDs : lastRSDs;
        const auto reset = std::find_if(resets.begin(), resets.end(),
                                        [&](const auto& entry) { return entry && entry->id == deal->id; });
        // Both sides are binary forms of a Now(true) date, so they compare directly. The deal is
        // still bought at the very moment of nextPurchase and free again just after it.
        if (reset != resets.end()) return Now(true).ToBinary() <= (*reset)->nextPurchase;
    }
    return true;
}

// Looks at neither the processed flag nor the reset time, so it also stays true for a finished
// purchase and for a deal that HasBoughtSpecialDeal has released again.
bool GamePlayer::IsBuyingSpecialDeal(const std::string& recordId) const {
    if (recordId.empty()) return true;
    return std::any_of(BoughtSpecialDeals.begin(), BoughtSpecialDeals.end(),
                       [&](const auto& state) { return state && state->id == recordId; });
}

// Settles one waiting record per call and counts it only then. The reset time below is renewed
// even when no record was waiting.
void GamePlayer::SetSpecialDealProcessed(const std::string& id) {
    const auto waiting = std::find_if(BoughtSpecialDeals.begin(), BoughtSpecialDeals.end(),
                                      [&](const auto& state) { return state && !state->processed && state->id == id; });
    if (waiting != BoughtSpecialDeals.end()) {
        (*waiting)->processed = true;
        ++UnlimitedSDCounter;
    }
    const std::shared_ptr<SpecialDealData> deal = SettingsDeal(id);
    if (!deal || !deal->resetsAfter) return;
    // Debug builds count minutes, so that a tester sees a deal come back.
    const double wait = Game::isDebugBuild() ? deal->resetsAfterDays * 60.0 : deal->resetsAfterDays * 86400.0;
    // With resetsAfterDays at 2 the wait is 172800 seconds, or 120 in a debug build.
    const int64_t next = Now(true).AddSeconds(wait).ToBinary();
    std::vector<std::shared_ptr<ResetingSpecialDeal>>& resets = ResetList(*this);
    // An existing entry is moved on instead of adding a second one, because the lookup in
    // HasBoughtSpecialDeal stops at the first entry of that id.
    for (const auto& entry : resets) {
        if (entry && entry->id == deal->id) {
            entry->nextPurchase = next;
            return;
        }
    }
    auto entry = std::make_shared<ResetingSpecialDeal>();
    entry->id = deal->id;
    entry->nextPurchase = next;
    resets.push_back(entry);
}

schema::Localization::Lang GamePlayer::GetSystemLanguage() {
    const GameSettings& settings = Game::settings();
    if (settings.CNVersion && settings.CNVersionWithIAP) return schema::Localization::Chinese;
    engine::World* world = engine::World::TryCurrent();
    host::Host* phone = world ? world->Get<host::Host>() : nullptr;
    if (!phone) return settings.DefaultLanguange;
    return LanguageMapping::Map(settings.LanguageMap, phone->Device.Language(), phone->Device.Country(),
                                settings.DefaultLanguange);
}

// CNVersion alone forces Chinese here, while GetSystemLanguage wants CNVersionWithIAP as well
// before it stops asking the phone.
void GamePlayer::SetSystemLanguage() {
    Language = Game::settings().CNVersion ? schema::Localization::Chinese : GetSystemLanguage();
}

// Before a profile is live, TempABGroup stands in for its number. With the tests off the answer is
// false for both halves of a pair, so a caller must not read "not GROUP_A" as GROUP_B.
bool GamePlayer::IsABGroup(ABGROUP group) {
    if (Game::ABTestOff) return false;
    const float value = Game::gamePlayer ? Game::gamePlayer->ABGrp : Game::TempABGroup;
    switch (group) {
    case GROUP_A:
        return value < GroupSplit;
    case GROUP_B:
        return value >= GroupSplit;
    case GROUP_Small:
        return value < SmallGroupSplit;
    case GROUP_Big:
        return value >= SmallGroupSplit;
    }
    return false;
}

void GamePlayer::ResetChallenges() {
    CurrentDailyChallenges.clear();
    CurrentChallenge.clear();
    CurrentIndividualChallenge.clear();
    ChallengeTimeLocks.clear();
    CurrentMapChallenges.clear();
}

// Both seasons become fresh objects, not null. Anything still holding the old pointers keeps the
// old data.
void GamePlayer::ResetSeason() {
    ClaimedSeasons.clear();
    ActiveSeason = std::make_shared<SeasonData>();
    RemoteSeason = std::make_shared<SeasonData>();
}
