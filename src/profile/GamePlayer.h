#pragma once

#include "engine/base/Date.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "model/MetaGame.h"
#include "model/SpecialEffect.h"
#include "profile/ProfileGameData.h"
#include "ui/Localization.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AdSpecialDealData;
class BBState;
class Card;
class CardPurchase;
class CarSkinAsignment;
class ChallengeData;
class ChallengeTimeLock;
class Chest;
class DailyChallengeData;
class DeadlineState;
class FriendData;
class IDVer;
class IndividualChallengeData;
class LastIndividualChallenge;
class LuckyWheelState;
class MapChallenge;
class PartInstance;
class RaceCollection;
class ResetingSpecialDeal;
class SeasonData;
class ShopFreePack;
class SpecialDealState;
class SpecialEffect;
class SpecialReward;
class TrophyHuntReward;

/// The player's whole saved state. Exactly one profile is live, in `Game::gamePlayer`; screens and rules change its
/// fields in place, then call `AddActionCounter` and send a change notice, and the hub saves it. It is stored as the
/// JSON of its stored fields, in declaration order and under their exact names: texts written by one release must
/// read back in every other, so never rename, reorder or retype a stored field. Date values are the 64-bit stored
/// form of `engine::Date`; 0 means never unless a field says otherwise.
class GamePlayer : public std::enable_shared_from_this<GamePlayer> {
public:
    using EChest = schema::MetaGame::EChest;
    using HCTier = schema::MetaGame::HCTier;

    // ---- Stored fields ----

    int64_t HardCurrency = 0; ///< Gems.
    int64_t SoftCurrency = 0; ///< Coins.
    int32_t Trophies = 0;     ///< Decides the league.
    int32_t ChestBars = 0;    ///< League wins counted towards the next normal chest.
    int32_t Spintokens = 0;   ///< Lucky-wheel spin tokens.
    /// Races without a gem pickup since the last race that gave spin tokens; raises the spin-token chance.
    int32_t SpinlessRaces = 0;
    int32_t TrophyHunt = 0;                 ///< Trophy-hunt score of the current week.
    int32_t NextTrophyHunt = 0;             ///< Score earned while the week waits to roll over.
    uint32_t TrophyHuntWeek = 0;            ///< Week the score belongs to.
    int64_t TrophyHuntWeekEnd = 0;          ///< Date value: end of that week.
    uint32_t UndergroundRewardsClaimed = 0; ///< Bit i: the free-track reward of step i was claimed.
    uint32_t SponsorRewardsClaimed = 0;     ///< Bit i: the second-track reward of step i was claimed.
    uint32_t SponsorRewardsEarned = 0;      ///< Bit i: the second-track reward of step i was earned by an advert.
    /// Rewards of the last league race waiting to be collected; none until first read or loaded. The member shares
    /// its record's name, so the record's type is spelt `::RaceCollection` inside this class.
    std::shared_ptr<::RaceCollection> RaceCollection;
    int64_t NextHCDrops = 0; ///< Date value: races drop gems only after it.
    std::vector<std::shared_ptr<LuckyWheelState>> LuckyWheel;
    int32_t LuckyWheelWon = -1;                           ///< Segment won and not yet claimed; -1 none.
    std::vector<int32_t> LuckySRs;                        ///< Special wheel rewards already won.
    int32_t LuckySRSpins = 0;                             ///< Spins towards the next special wheel reward.
    std::vector<std::shared_ptr<Card>> OwnedCards;        ///< Cars the player owns, sorted by car.
    std::vector<std::shared_ptr<Card>> InCollectionCards; ///< Cars still being collected, sorted by car.
    EChest OpeningChest = schema::MetaGame::Free;         ///< Chest whose reveal is in progress.
    std::vector<std::shared_ptr<Card>> OpeningCards;      ///< Cards of that chest not yet shown and credited.
    int64_t OpeningSC = 0;
    int64_t OpeningHC = 0;
    std::vector<std::shared_ptr<Card>> SummaryCards; ///< What the reveal credited, for its summary.
    int64_t SummarySC = 0;
    int64_t SummaryHC = 0;
    std::vector<std::shared_ptr<CardPurchase>> CardPurchases;
    int32_t CPRefreshedCount = 0; ///< Card-shop refreshes used on the day of `CPRefreshTime`.
    int64_t CPRefreshTime = 0;
    std::vector<std::shared_ptr<SpecialDealState>> BoughtSpecialDeals;
    std::string ProcessingSpecialDeal; ///< Record id of the deal whose purchase is under way.
    std::string Region;                ///< Region reported by the server; empty or "?" until then.
    /// Highest league ever reached; saves depend on the leading underscore.
    schema::MetaGame::League _HighestLeague = schema::MetaGame::League1;
    std::shared_ptr<SeasonData> RemoteSeason; ///< The season as the server last reported it.
    std::shared_ptr<SeasonData> ActiveSeason; ///< The season the player plays.
    std::vector<uint32_t> ClaimedSeasons;     ///< Seasons whose season chest was claimed.
    std::vector<std::shared_ptr<AdSpecialDealData>> AdSpecialDeals;
    std::vector<std::string> ForcedAdSpecialDeals; ///< Watch-ads deal configurations already forced once.
    /// Season top league when the last season chest was claimed.
    schema::MetaGame::League SeasonSDLevel = schema::MetaGame::League1;
    uint32_t SeasonSDAvail = 0;                       ///< Season whose season special deal is available.
    int32_t LeaderboardTrophies = 0;                  ///< Trophies last sent with the player's own data.
    std::vector<int32_t> Races;                       ///< Race index within each league, by league.
    std::vector<std::shared_ptr<Chest>> NormalChests; ///< At most `ChestCount`.
    std::vector<std::shared_ptr<Chest>> FreeChests;   ///< `FreeChestCount` of them once filled in.
    std::shared_ptr<Chest> CollectibleChest;          ///< Filled by rings; none until filled in.
    /// Date value: the latest game-clock time this profile has seen; `NeverSeen` until the first economy change or
    /// load.
    int64_t HighestNow = NeverSeen;
    bool GDPR = false; ///< The data-processing consent was given.
    bool SoundOn = true;
    bool MusicOn = true;
    bool VibrationOn = true;
    schema::Localization::Lang Language = schema::Localization::English;
    bool IsUniqueName = false;
    /// What a profile read without a name shows; a new profile takes the localized default name.
    std::string Name = "Plimzy Player";
    std::string Plate = "00_Default";
    /// Platform account id; "" before the first sign-in. Also the suffix of the storage keys.
    std::string CloudKitID;
    std::vector<std::string> UnlockedPlates;
    std::vector<std::string> ToUnlockPlates; ///< Granted but not yet presented.
    int32_t NumChestOpen = 0;                ///< Seeds the chest draw.
    int32_t NumChestSG = 0;                  ///< Normal chests since the last Giant chest.
    bool EverOpenedChest = false;            ///< Local notifications start only after the first unlock.
    std::vector<std::shared_ptr<ChallengeData>> CurrentChallenge;
    std::vector<std::shared_ptr<IndividualChallengeData>> CurrentIndividualChallenge;
    std::vector<std::shared_ptr<LastIndividualChallenge>> IndividualChallengeTimes;
    std::vector<std::shared_ptr<DailyChallengeData>> CurrentDailyChallenges;
    std::vector<std::shared_ptr<MapChallenge>> CurrentMapChallenges;
    std::vector<std::shared_ptr<ChallengeTimeLock>> ChallengeTimeLocks;
    std::string ProcessedVersion; ///< Profile format version the profile was last brought up to.
    std::string LastAppVersion;   ///< Highest app version that has handled this profile.
    schema::MetaGame::League NeedToSeeLeagueAnimation = schema::MetaGame::League1;
    /// Speed chests opened in the current league; saves depend on the spelling.
    int64_t SpeedChestsInLeauge = 0;
    bool MetricSystem = true;
    int32_t ControlMode = 0;
    int32_t OverdriveControlMode = 0; ///< Position of the boost button, 0 to 4.
    bool ShownIAPNotice = false;
    bool ShownReviewNotice = false;
    int64_t ActionCounter = 0; ///< Economy changes, weighted; the copy with more wins a cloud merge.
    bool APNPacks = true;      ///< Local notifications for chests and seasons.
    bool APNChallengeEnd = false;
    bool APNFriendChallenge = false;
    bool APNLostLead = false;
    bool APNMatch = false;
    std::vector<std::string> Skins;
    std::vector<std::shared_ptr<CarSkinAsignment>> SkinAssignments;
    std::vector<std::string> Smokes;
    std::vector<std::string> Emojis;
    std::vector<std::string> SeenCustoms; ///< Cosmetics already looked at.
    std::vector<std::string> GemRefunds;  ///< Support tickets whose result was credited.
    bool InControl = true;                ///< False once an integrity test of the stored profile failed.
    bool ReportedInstall = false;         ///< Nothing sets it.
    std::string SupportTicket;
    std::vector<HCTier> IAPs; ///< Gem-pack tiers bought, one entry per purchase.
    std::vector<std::shared_ptr<FriendData>> FriendList;
    bool CreatedFriendList = false;
    int32_t FriendShareId = 0;
    std::vector<std::string> FriendIdsAdded;
    bool HasUpdatedOwnData = false;
    int32_t ProfileRequests = 0; ///< Highest remote profile request applied.
    int32_t SmokeTutorial = 0;   ///< 1 once the smoke tutorial was shown.
    float ABGrp = -1.0f;         ///< A/B test value in [0, 1); -1 until set.
    std::string CurrencyISO;
    std::vector<std::shared_ptr<IDVer>> IDVers;
    std::vector<std::shared_ptr<BBState>> bbState;
    std::vector<std::shared_ptr<SpecialReward>> auctionRewards; ///< Auction purchases not yet handed out.
    std::vector<int32_t> auctionGems;
    std::vector<std::shared_ptr<ResetingSpecialDeal>> lastRSDs;
    int32_t UnlimitedSDCounter = 0;
    std::vector<std::shared_ptr<PartInstance>> Parts;
    std::vector<std::shared_ptr<PartInstance>> OpeningParts; ///< Parts of an opened chest not yet credited.
    std::vector<std::shared_ptr<PartInstance>> SummaryParts;
    std::vector<std::shared_ptr<ShopFreePack>> FSPacks;
    bool WelcomeBack = false;    ///< The welcome-back popup is due.
    int64_t LastWelcomeBack = 0; ///< Date value.
    std::vector<std::shared_ptr<DeadlineState>> Deadlines;
    std::vector<std::string> HiddenNames; ///< Names the player reported; shown masked.
    std::vector<std::shared_ptr<TrophyHuntReward>> UnprocessedRewards;
    /// The servers' access token of this account. Part of the file format and read by the merge: never log it.
    std::string AccessToken;
    bool AccessTokenConfirmed = false;
    float DifficultyControlRaw = 0.0f;
    std::vector<bool> LastResults; ///< Last league results, oldest first, at most `LastResultCount`.
    std::vector<std::shared_ptr<SpecialEffect>> CurrentEffects;
    std::vector<std::shared_ptr<TrophyHuntReward>> CurrentSpecialOffers;
    /// Date value: start of the current timed offer; saves depend on the spelling.
    int64_t CurrentSpeciealOfferTime = 0;
    int32_t CurrentSpecialOfferLength = 0;
    std::vector<int32_t> ReportedEvents; ///< Milestone analytics events already sent.
    int32_t WA = 0;                      ///< Rewarded adverts watched.
    int64_t FP = 0;                      ///< Date value of the first play.
    int64_t IAdsCleanR = 0;              ///< League races left without interstitial adverts.
    std::vector<int32_t> CollectedMilestones;
    int64_t ProfileCreation = 0; ///< Date value on the device's own clock.

    // ---- Working fields, never stored ----

    std::string LastSaveHash;      ///< Change hash of the last local save or load.
    std::string LastCloudSaveHash; ///< Change hash of the last cloud push or load.
    bool CheckedCloudKit = false;  ///< The cloud copy was compared with this profile in this run; pushes wait for it.

    // ---- Constants ----

    static constexpr int64_t NeverSeen = std::numeric_limits<int64_t>::min();
    static constexpr std::string_view Version = "0.77";
    static constexpr std::string_view ResetAccountIfOlderThan = "0.55";
    static constexpr std::string_view DontRequireCheckIfOlderThan = "0.55";
    static constexpr int ReplayVersionSlot = 1;
    static constexpr int ChestCount = 4;
    static constexpr int FreeChestCount = 2;
    static constexpr int MaxNameLength = 20;
    static constexpr int ReplaySlots = 20;
    static constexpr double LongChestTime = 21600.0; ///< Seconds left above which a chest counts as long.
    static constexpr int MaxReplaySize = 16384;      ///< Bytes.
    static constexpr int LastResultCount = 10;
    static constexpr bool DebugCheating = false;
    static constexpr bool DebugSaveSystem = false;
    static constexpr int32_t OldLeagueTrophyBorders[15] = {0,    30,   80,   150,  260,  380,  550, 750,
                                                           1000, 1300, 1700, 2100, 2600, 3300, 4000};
    static constexpr int32_t NewLeagueTrophyBorders[15] = {20,   120,  210,  480,  660,  1200, 1500, 1800,
                                                           2300, 2800, 3300, 4000, 4700, 5500, 6300};
    static constexpr std::string_view NotificationsChannel = "skarvolenots";
    static inline bool NotificationsInitialized = false;

    /// What the game's data says about new and repaired profiles; filled by the hub once that data is loaded.
    static inline ProfileGameData gameData;

    GamePlayer();
    ~GamePlayer();

    // ---- Game clock and action counter ----

    /// The clock of every timer: the hub's corrected time, pushed back by twice the clock deviation when asked, never
    /// earlier than the live profile's `HighestNow`.
    static engine::Date Now(bool counterCheating);
    /// Midnight of the day of `Now`, without a zone kind.
    static engine::Date Today(bool counterCheating);
    /// Counts n economy changes and raises `HighestNow` to the game clock.
    void AddActionCounter(int64_t n);
    /// Sends the change notice for this profile: its views assign themselves again and the hub saves it.
    void NotifyChanged();

    // ---- Save, load and backups ----

    /// The one way to persist the profile. `ignoreCloudTimer` forces the write through a running race and pushes to
    /// the cloud at once.
    void Save(bool ignoreCloudTimer);
    /// Keeps the coins, gems and rings of a race in progress safe until the next save.
    void FastCollectiblesBackup();
    /// Raises coins, gems and rings to the values of the quick backup, once.
    void FastCollectiblesRestore();
    /// True when `hash` is the hash of `text`; otherwise, with `setControl`, marks `gp` and reports it.
    static bool CheckSensitiveValidity(const std::string& text, const std::string& hash, GamePlayer& gp,
                                       std::string_view context, bool setControl);
    /// The account's local profile (the last saved one for ""), or a new profile.
    static std::shared_ptr<GamePlayer> LoadOrCreate(std::string id);
    /// The account's own local profile or a new one, never the anonymous one: what an account switch takes.
    static std::shared_ptr<GamePlayer> LoadOrCreateAccount(const std::string& id);
    /// A profile from a cloud blob, or a new profile when the blob cannot be read.
    static std::shared_ptr<GamePlayer> LoadOrCreate(const std::vector<uint8_t>& data);
    static bool HasSave();
    static void BackupSave(const GamePlayer& gp);
    static bool IsOldVersion(const GamePlayer& gp);
    static std::string MergeProcessedVersion(const std::string& current);
    static std::string MergeAppVersion(const std::string& current);
    bool IsMonthSinceLastWelcomeBack() const;
    /// The app's version text, as the store shows it.
    static std::string AppVersion();

    /// The profile's JSON text: the stored fields in declaration order, compact.
    std::string ToJson() const;
    /// A profile read from JSON text; throws `engine::DataError` for text that does not parse.
    static std::shared_ptr<GamePlayer> FromJson(std::string_view text);
    /// Keeps a profile's JSON text as the local profile of its account, with its hash, as its save would: the
    /// next start loads it. A text that is no profile stands for a damaged save and is kept as the anonymous
    /// profile, as it stands, so that the start finds it unreadable.
    static void StorePrepared(std::string_view text);
    /// The hash that tells whether anything but `HighestNow` changed since the last save.
    std::string ChangeHash();
    /// The JSON text with `HighestNow` written as 0, which the change hash is taken of.
    std::string ChangeText();
    /// Turns a `ChangeText` into the profile's JSON text, as `ToJson` would write it.
    void RestoreHighestNow(std::string& changeText) const;

    // ---- Cloud copy ----

    /// Takes the other copy over this live profile when it has seen more economy changes (or, equal, a later
    /// clock); a confirmed access token survives either way.
    void MergeIn(GamePlayer& other);

    // ---- Creation and repairs ----

    static std::shared_ptr<GamePlayer> CreateNew();
    /// Repairs what the current game data no longer supports and migrates older profiles, in place.
    void ConsistencyCheck();
    /// Guarantees a first car and the default plates.
    void FillInEmptyData();
    /// Both card lists by ascending car.
    void SortOwnedCards();

    // ---- League and race ladder ----

    /// The highest league whose trophy requirement `trophies` meets; `League1` when none does or no table is loaded.
    static schema::MetaGame::League GetLeague(int32_t trophies);
    /// The league of `Trophies`. Reading it raises `_HighestLeague` and the active season's `MaxLeague`.
    schema::MetaGame::League League();
    /// The larger of `League` and `_HighestLeague`.
    schema::MetaGame::League HighestLeague();
    /// The 1-based league number plus the share of the way to the next league's requirement.
    float LeagueRate() const;
    /// Index of the next race within the current league; pads `Races` to one entry per league.
    int32_t Race();
    void SetRace(int32_t race);
    /// Finishes the current race's slot (moving on when `increase`), wrapping at the league's end, and answers the
    /// zone of the race that is now current.
    schema::MetaGame::Zone NextRace(bool increase);
    /// The zone of the race after the stored one in that league, the league's first past its end.
    schema::MetaGame::Zone GetNextRace(schema::MetaGame::League league);
    /// How many earlier races of the league ladder, up to the current one, were driven in `zone`: repeated visits of
    /// a zone seed different tracks.
    int32_t GetLeagueRaceID(schema::MetaGame::Zone zone);
    /// The same for the race that the loader's request starts: league races count along the ladder of the live
    /// profile; the tutorial and every other race are 0.
    static int32_t GetCurrentModeRaceID();
    /// Adds signed trophies; entering a league without difficulty control records five losses first.
    void AddTrophies(int32_t n);
    void DebugAddLeagueProgress();
    void DebugRemoveLeagueProgress();

    // ---- Race results and difficulty control ----

    /// Settles the pending race as won: trophies by the league's gain (against the computer gain plus the signed
    /// loss; against a replay plus `carPowerBalance` and the remote gain change), at least 1.
    void RaceWon(bool isAgainstAI, int32_t carPowerBalance);
    /// Settles the pending race as lost: the loss booked at the start plus `carPowerBalance`.
    void RaceLost(int32_t carPowerBalance);
    /// Records a result and moves the raw difficulty control a step towards the league's reference win ratio.
    void ResolveDifficultyControl(bool win);
    /// `DifficultyControlRaw` within 0 and the current league's cap. Saves and peers depend on the spelling.
    float DifficultyConrol();
    /// Share of wins in `LastResults`; 0.5 without results.
    float WinRatio() const;
    /// Gem pickups start their timeout; a race without one counts towards the spin-token chance.
    void HandleHCDrops();
    /// Adds spin tokens up to the settings' maximum; a count already above it is kept.
    void AddSpintokens(int32_t n);

    // ---- Chest slots and timers ----

    /// A new normal chest in the lowest free slot, of a type drawn for the league and the hour; none when the
    /// `ChestCount` slots are full.
    std::shared_ptr<Chest> AddRandomChest();
    /// Closes gaps in the slot numbers, orders the normal chests by slot and schedules the reminders again.
    void SortChests();
    /// Tops the free chests up to `FreeChestCount` and creates the collectible chest when missing.
    void FillInEmptyChests();
    bool HasFreeChestReady() const;
    /// Some unlocking normal chest has finished.
    bool HasNormalAnyNormalChestReady() const;
    /// Re-times every queued normal chest after the chests ahead of it changed.
    void ReQueuePacks();
    /// Pulls timers that lie in the future (a clock set forward and back) to the present.
    void FixupLongWaitings();
    /// An unowned chest of a random timed type, for display.
    static std::shared_ptr<Chest> GetMockChest();

    // ---- Cards, cosmetics and account value ----

    /// Credits a card's count to the player's card of that car; a new car is stored as a copy in
    /// `InCollectionCards`. Answers the player's card.
    std::shared_ptr<Card> AddCard(const Card& card);
    /// `AddCard` without touching the opening in progress: for the reveal, which takes the pending entry off itself.
    std::shared_ptr<Card> StoreCard(const Card& card);
    /// Drops one entry of `OpeningCards` that is the same item as `card`: another grant's equal card stays pending.
    void RemoveOpeningCard(const Card& card);
    std::shared_ptr<Card> GetOwnedCard(schema::MetaGame::ECard car) const;
    /// The owned card, else the collecting card, else a new unstored card of the car.
    std::shared_ptr<Card> GetOwnedOrCollectingOrNewCard(schema::MetaGame::ECard car) const;
    /// The live profile owns or collects the car.
    static bool HasCard(schema::MetaGame::ECard car);
    void SetSkin(schema::MetaGame::ECard car, const std::string& name);
    void SetSmoke(schema::MetaGame::ECard car, const std::string& name);
    void SetEmoji(schema::MetaGame::ECard car, const std::string& name);
    /// Queues a granted name plate for presentation, unless owned, queued or unknown.
    void AddPlateToUnlock(const std::string& plate);
    static int64_t Coin2Gem(int64_t coins);
    static int64_t Card2Gem(schema::MetaGame::Rarity rarity, int64_t count);
    /// The account's worth in gems: currencies, plates, cosmetics and every card and upgrade.
    int32_t GetGemValue() const;
    /// Roughly what the account has paid, in whole dollars: each bought gem pack at its tier's price, and 18 for
    /// each special deal handed out.
    int32_t GetAproxIAPValue() const;

    // ---- Local notifications ----

    /// Whether reminders can be posted: the player has started unlocking a chest once, and the phone's service is set
    /// up with the game's channel (done here on first use).
    static bool InitializedNotifications();
    /// Cancels every reminder and schedules the current set: unlocking chests, the soonest free chest, the season's
    /// end. Call it whenever chests, the language or the notification switches change.
    void ReScheduleNotifications();
    /// A reminder that a chest of that type is ready (or the season ended) in `secondsLeft` seconds.
    void ScheduleNotification(EChest type, double secondsLeft, int badge);
    /// A reminder with this text, without the stopwatch.
    void ScheduleNotification(const std::string& text, double secondsLeft, int badge);
    /// Clears the reminders the phone shows, and with them the badge.
    static void ResetBadge();

    // ---- Trophy hunt ----

    /// Counts won trophies for the week's hunt from the settings' unlock league on; early trophies wait in
    /// `NextTrophyHunt` until the week rolls over.
    void AddToTrophyHunt(int32_t trophies);
    /// Moves on to the server's current week, once every reward of the old week's reached steps is claimed.
    void UpdateTrophyHunt();
    /// Clears the stored week, score and claims; advert-earned rewards stay.
    void ResetTrophyHunt();
    /// Bit `step` (mod 32) of `SponsorRewardsEarned`.
    bool GetTHRewardEarned(int step) const;
    void SetTHRewardEarned(int step);
    /// Bit `step` (mod 32) of `SponsorRewardsClaimed` for the second track, else of `UndergroundRewardsClaimed`.
    bool GetTHRewardClaimed(bool sponsor, int step) const;
    void SetTHRewardClaimed(bool sponsor, int step);

    // ---- Deals, timed effects, language, test groups and resets ----

    enum ABGROUP : int32_t { GROUP_A, GROUP_B, GROUP_Small, GROUP_Big };

    /// The deal cannot be bought now: a processed purchase exists and, for a resetting deal, its wait is not over.
    bool HasBoughtSpecialDeal(const std::string& recordId) const;
    /// A purchase of the deal exists, processed or not.
    bool IsBuyingSpecialDeal(const std::string& recordId) const;
    /// Marks the first unprocessed purchase of the id handed out and, for a resetting deal, starts its wait.
    void SetSpecialDealProcessed(const std::string& id);
    /// Date value of the effect's end; 0 without one.
    int64_t GetSpecialEffectEnd(SpecialEffect::Type type) const;
    /// The effect runs from now for that many seconds; a running one is replaced, not extended.
    void SetSpecialEffect(SpecialEffect::Type type, int32_t seconds);
    /// The game language for the phone's language, by the settings' `LanguageMap`.
    static schema::Localization::Lang GetSystemLanguage();
    void SetSystemLanguage();
    /// The hub profile's A/B value (the start-up's temporary one without a profile) falls in the group; always
    /// false while the remote switch `ABTestOff` is on.
    static bool IsABGroup(ABGROUP group);
    /// Answers true whatever `MetricSystem` holds: the game shows metric units only, and the units switch keeps
    /// its metric caption.
    bool IsMetric() const { return true; }
    /// Support answers: forget every challenge record, or every season.
    void ResetChallenges();
    void ResetSeason();

    // ---- Storage keys; saves depend on them ----

    static constexpr std::string_view ProfileKey = "GamePlayer";
    static constexpr std::string_view HashKey = "GamePlayerHash";
    static constexpr std::string_view LastProfileKey = "LastGamePlayer";
    static constexpr std::string_view LocalKey = "GamePlayerLocal";
    static constexpr std::string_view BackupKey = "BackupSave|";
    static constexpr std::string_view FastBackupSCKey = "FastBackupSC";
    static constexpr std::string_view FastBackupHCKey = "FastBackupHC";
    static constexpr std::string_view FastBackupRingsKey = "FastBackupRings";
    static constexpr std::string_view FastBackupHashKey = "FastBackupHash";

private:
    /// Reads stored text into a profile: null, with the text kept under a backup key and an error logged, when it
    /// does not read.
    static std::shared_ptr<GamePlayer> ReadStored(const std::string& text, const std::string& id,
                                                  std::string_view source);
    static void MergeVersions(GamePlayer& profile);
    static engine::Routine DelayedSave(std::weak_ptr<GamePlayer> profile);
    static engine::Routine CloudSaveCo(std::weak_ptr<GamePlayer> profile, uint64_t push, std::string save,
                                       std::string hash);
    void CloudSave(const std::string& save, const std::string& hash);
    void StoreLocally(const std::string& save);
    bool VersionAllowsSaving() const;
    bool DeferForRace();
    void SetWelcomeBack();
    void RescaleTrophies();
    void RepairRaces();
    void RepairPlates();

    engine::RoutineHandle delayedSave;
    int32_t lastCloudSizeSize = 0; ///< Largest cloud blob pushed in this run, in bytes.
};
