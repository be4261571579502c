/*
 * Defines how a profile becomes JSON text and is read back, and derives from that text the hash
 * that shows whether a save is needed. The record's field list drives both directions. For change
 * detection the clock mark is set to 0 while the text is made, so its movement alone leaves the
 * hash as it was. A caller that then wants to store the text passes it to `RestoreHighestNow`,
 * which puts the real mark back without writing the whole profile out a second time.
 */
#include "profile/GamePlayer.h"

#include "engine/reflect/Records.h"
#include "engine/reflect/Reflect.h"
#include "model/AdSpecialDealData.h"
#include "model/BBState.h"
#include "model/CarSkinAsignment.h"
#include "model/Card.h"
#include "model/CardPurchase.h"
#include "model/ChallengeData.h"
#include "model/ChallengeTimeLock.h"
#include "model/Chest.h"
#include "model/DailyChallengeData.h"
#include "model/DeadlineState.h"
#include "model/FriendData.h"
#include "model/IDVer.h"
#include "model/IndividualChallengeData.h"
#include "model/LuckyWheelState.h"
#include "model/MapChallenge.h"
#include "model/PartInstance.h"
#include "model/RaceCollection.h"
#include "model/SeasonData.h"
#include "model/ShopFreePack.h"
#include "model/SpecialDealState.h"
#include "model/SpecialEffect.h"
#include "model/SpecialReward.h"
#include "model/TrophyHuntReward.h"
#include "profile/Compression.h"

namespace engine {

// `LastResults` is the one list of truth values; the library's packed vector hands out proxies, not references.
template <>
struct FieldTraits<std::vector<bool>> {
    // Null reads as an empty list, and another non-list value is an error. Items gather in a local
    // list first, so a bad element throws before the target has changed.
    static void Read(const Value& data, std::vector<bool>& target, ReadContext&) {
        std::vector<bool> items;
        if (!data.IsNull()) {
            if (!data.IsArray()) ThrowFieldError(data, "expected a list");
            for (size_t i = 0; i < data.Size(); ++i)
                items.push_back(data[i].AsBool());
        }
        target = std::move(items);
    }
    static Value Write(const std::vector<bool>& source) {
        Value array = Value::MakeArray();
        for (bool item : source)
            array.Push(Value(item));
        return array;
    }
    static void Copy(const std::vector<bool>& source, std::vector<bool>& target, CloneContext&) { target = source; }
};

} // namespace engine

// A member missing from this list is neither written nor read, which is how the save hashes and
// `CheckedCloudKit` stay out of the file and survive a merge in place. `HighestNow` must keep a
// field after it, since the search in `RestoreHighestNow` includes the comma that follows its
// value.
RECORD(GamePlayer,
       FIELDS(HardCurrency, SoftCurrency, Trophies, ChestBars, Spintokens, SpinlessRaces, TrophyHunt, NextTrophyHunt,
              TrophyHuntWeek, TrophyHuntWeekEnd, UndergroundRewardsClaimed, SponsorRewardsClaimed, SponsorRewardsEarned,
              RaceCollection, NextHCDrops, LuckyWheel, LuckyWheelWon, LuckySRs, LuckySRSpins, OwnedCards,
              InCollectionCards, OpeningChest, OpeningCards, OpeningSC, OpeningHC, SummaryCards, SummarySC, SummaryHC,
              CardPurchases, CPRefreshedCount, CPRefreshTime, BoughtSpecialDeals, ProcessingSpecialDeal, Region,
              _HighestLeague, RemoteSeason, ActiveSeason, ClaimedSeasons, AdSpecialDeals, ForcedAdSpecialDeals,
              SeasonSDLevel, SeasonSDAvail, LeaderboardTrophies, Races, NormalChests, FreeChests, CollectibleChest,
              HighestNow, GDPR, SoundOn, MusicOn, VibrationOn, Language, IsUniqueName, Name, Plate, CloudKitID,
              UnlockedPlates, ToUnlockPlates, NumChestOpen, NumChestSG, EverOpenedChest, CurrentChallenge,
              CurrentIndividualChallenge, IndividualChallengeTimes, CurrentDailyChallenges, CurrentMapChallenges,
              ChallengeTimeLocks, ProcessedVersion, LastAppVersion, NeedToSeeLeagueAnimation, SpeedChestsInLeauge,
              MetricSystem, ControlMode, OverdriveControlMode, ShownIAPNotice, ShownReviewNotice, ActionCounter,
              APNPacks, APNChallengeEnd, APNFriendChallenge, APNLostLead, APNMatch, Skins, SkinAssignments, Smokes,
              Emojis, SeenCustoms, GemRefunds, InControl, ReportedInstall, SupportTicket, IAPs, FriendList,
              CreatedFriendList, FriendShareId, FriendIdsAdded, HasUpdatedOwnData, ProfileRequests, SmokeTutorial,
              ABGrp, CurrencyISO, IDVers, bbState, auctionRewards, auctionGems, lastRSDs, UnlimitedSDCounter, Parts,
              OpeningParts, SummaryParts, FSPacks, WelcomeBack, LastWelcomeBack, Deadlines, HiddenNames,
              UnprocessedRewards, AccessToken, AccessTokenConfirmed, DifficultyControlRaw, LastResults, CurrentEffects,
              CurrentSpecialOffers, CurrentSpeciealOfferTime, CurrentSpecialOfferLength, ReportedEvents, WA, FP,
              IAdsCleanR, CollectedMilestones, ProfileCreation));

// Both seasons exist from the start, as two separate objects, so a change to one does not show in
// the other.
GamePlayer::GamePlayer() : RemoteSeason(std::make_shared<SeasonData>()), ActiveSeason(std::make_shared<SeasonData>()) {}

GamePlayer::~GamePlayer() = default;

std::string GamePlayer::ToJson() const {
    return engine::ToJson(*this);
}

std::shared_ptr<GamePlayer> GamePlayer::FromJson(std::string_view text) {
    // Reading fills a freshly constructed profile, so the live one is untouched; if the text does
    // not parse, the exception leaves and the new object is dropped.
    auto profile = std::make_shared<GamePlayer>();
    engine::FromJson(text, *profile);
    return profile;
}

namespace {

/// How the high-water mark reads in the text that the change hash is taken of.
constexpr std::string_view ZeroedHighestNow = "\"HighestNow\":0,";

} // namespace

std::string GamePlayer::ChangeText() {
    // The clock's high-water mark moves with every economy change and alone is no reason to write.
    const int64_t highest = HighestNow;
    // The member itself is changed, not a copy, so it has to be put back before returning. With
    // marks of 500 and 900 and all else equal, both texts carry 0 and hash the same.
    HighestNow = 0;
    std::string text = ToJson();
    HighestNow = highest;
    return text;
}

std::string GamePlayer::ChangeHash() {
    // The text overload adds the salt, so a different salt makes an unchanged profile look
    // changed.
    return Compression::Md5Sum(ChangeText());
}

void GamePlayer::RestoreHighestNow(std::string& changeText) const {
    // The member is written once, at the top level: inside a text every quote is escaped, so it cannot match there.
    const size_t at = changeText.find(ZeroedHighestNow);
    // Without the zeroed member there is nothing to patch, so the text is written anew from the
    // current fields.
    if (at == std::string::npos) {
        changeText = ToJson();
        return;
    }
    // With a mark of 500, "HighestNow":0, becomes "HighestNow":500, and the rest stays. The other
    // fields must not have changed since the text was made, because their newer values would be
    // missing from it.
    changeText.replace(at, ZeroedHighestNow.size(), "\"HighestNow\":" + std::to_string(HighestNow) + ",");
}
