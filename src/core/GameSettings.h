#pragma once

#include "engine/assets/Asset.h"
#include "engine/math/Color.h"
#include "engine/math/Curve.h"
#include "engine/math/Gradient.h"
#include "model/MetaGame.h"
#include "ui/Localization.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class LanguageMapping;
class PerLanguageSettings;
class ChallengeConfig;
class IndividualConfig;
class DailyChallengeConfig;
class SeasonLeagueConfig;
class TrophyHuntSettings;
class MilestoneConfig;
class AdSpecialDealSettings;
class SpecialOffers;
class InterstitialConfig;
class ZoneUnlock;
class LuckyWheelConfigs;
class ShopCarUnlocks;
class CarCaps;
class SpecialDealData;
class SkinData;
class SmokeData;
class EmojiData;
class MapChallengeSettings;
class AuctionData;
class PartsConfig;

/// The read-only tuning of the whole game: edition flags, languages and fonts, interface and camera curves,
/// challenge, deal, offer, advert, zone, shop and cosmetic settings. Ships as "settings/GameSettings"; nested
/// settings assets are files of their own that it names. Readers take the prepared copy of `Game::settings()`
/// and never write to it.
class GameSettings {
public:
    bool CNVersion = false;        ///< The Chinese edition: regional variants and currency scaling.
    bool CNVersionWithIAP = false; ///< With `CNVersion`: the Chinese edition that sells gem packs.
    bool CNVersionReview = false;  ///< With `CNVersion`: its review build.
    int32_t AppStoreId = 0;
    int32_t AppStoreIdIAPDisabled = 0;
    /// Twelve letters that follow "plt=" in a link or a copied text to grant the community plate; empty for none.
    std::string PromotionCode;
    std::string AttributionToken;
    std::string AttributionTokenIAPDisabled;
    std::string ServerAddress;
    std::string HTTPServerAddress;
    std::string ServerAddressIAPDisabled;
    std::string HTTPServerAddressIAPDisabled;
    /// The team chat's webhook service ("https://host"), to which reports are posted; empty: reports stay here.
    std::string WebhookHost;
    /// Channel tokens of the webhooks: support (32 hexadecimal digits) by edition, with and without the purchase
    /// flag; purchases and special deals (hexadecimal in groups of 8-4-4-4-12). Empty: that channel is not posted to.
    std::string SupportHookToken, SupportHookTokenCN, SupportIAPHookToken, SupportIAPHookTokenCN;
    std::string PurchasesHookToken, SpecialDealsHookToken;
    /// Saves and the server files depend on this spelling.
    schema::Localization::Lang DefaultLanguange = schema::Localization::English;
    std::vector<std::shared_ptr<LanguageMapping>> LanguageMap;
    /// Per-language text fixes; the first entry is the fallback.
    std::vector<std::shared_ptr<PerLanguageSettings>> LanguageSettings;
    std::string EmptyFont; ///< A font without glyphs, for the Asian font fix.
    std::string MainFont;
    std::vector<schema::Localization::Lang> AsianFontUnfriendlyLanguages;
    std::vector<std::string> AsianUnfriendlyFonts;
    /// Plates every player owns; the first is the default plate.
    std::vector<std::string> DefaultPlates;
    engine::Curve TimIconClickCurve, TimIconScaleCurve;
    engine::Curve PopupVerticalAppear, PopupOverlayFadeIn, PopupOverlayFadeOut;
    engine::Curve UpgradeIconJumping;
    engine::Curve SinkEffectScale, SinkEffectAlpha;
    engine::Curve DistanceToEndCurve;
    float maxCameraOffset = 8.0f;
    float maxCameraOffsetScale = 0.5f;
    float maxCameraLookahead = 50.0f;
    float smoothTime = 0.5f;
    float cameraFlipTreshold = 30.0f;
    float camerDynamicOffsetScale = 0.5f;
    float maxEndCameraAngle = 35.0f;
    glm::vec3 cameraDynamicOffset{0.0f}, cameraFlippedOffset{0.0f}, endCameraOffset{0.0f}, endCameraAngleOffset{0.0f};
    float VSScreenLateTime = 2.0f;
    float fxChangeEnvironmentShake = 6.0f;
    engine::Color FlickerColor, CurrencyHLColor;
    engine::Gradient OverdriveTrailGradient;
    std::vector<std::shared_ptr<ChallengeConfig>> Challenges;
    float ChallengeMinTrackLength = 0.0f, ChallengeMaxTrackLength = 0.0f;
    int32_t ChallengeProblemRefundSoftCurrency = 0; ///< Scaled as coins.
    std::vector<std::shared_ptr<IndividualConfig>> IndividualChallenges;
    float StylePointsPerSecond = 0.0f, StylePoseTreshold = 0.0f, StyleComboTime = 0.0f;
    engine::Curve StylePoseEffect, StyleSpeedEffect, StyleTimeEffect;
    std::shared_ptr<DailyChallengeConfig> DailyChallenge;
    std::vector<std::shared_ptr<SeasonLeagueConfig>> seasonLeagues;
    engine::Asset<TrophyHuntSettings> TrophyHunt; ///< Nested asset; copied with the settings.
    engine::Asset<MilestoneConfig> Milestones;
    engine::Asset<AdSpecialDealSettings> AdSpecialDeal, AdSpecialDealCN, AdSpecialDealT2;
    engine::Asset<::SpecialOffers> SpecialOffersGlobal, SpecialOffersCN;
    engine::Asset<::InterstitialConfig> InterstitialConfigGlobal, InterstitialConfigCN;
    /// Which zone each league unlocks, in ascending league order.
    std::vector<std::shared_ptr<ZoneUnlock>> ZoneUnlocks;
    schema::MetaGame::League RaceDropsFirstLeague = schema::MetaGame::League1;
    float GemPickupChance = 0.0f;
    int32_t GemPickupTimeout = 600; ///< Seconds after a gem pickup before the next one counts.
    schema::MetaGame::League GemShopUnlock = schema::MetaGame::League1;
    int32_t RetrySoloChallengeGemPrice = 5; ///< Scaled as gems.
    int32_t RetrySoloChallengeTotalCount = 4;
    std::vector<int32_t> RetrySoloChallengeStageCount;
    int32_t ShopRefreshCount = 0;
    int32_t ShopRefreshGemPrice = 0; ///< Scaled as gems.
    float SpinTokenRaceChance = 0.3f;
    int32_t SpinTokensMaxCount = 12;
    engine::Asset<::LuckyWheelConfigs> LuckyWheelConfigs; ///< Nested asset; copied with the settings.
    schema::MetaGame::ECard StartingCar = schema::MetaGame::ROOKIE;
    int32_t CommingCarsCount = 0;
    int32_t CommingChallengesCount = 2;
    schema::MetaGame::League ReplayRecordingLeague = schema::MetaGame::League1;
    schema::MetaGame::League LeaderboardUnlock = schema::MetaGame::League1;
    schema::MetaGame::EChest LeaderboardChest = schema::MetaGame::Free;
    schema::MetaGame::League MaxTutorialLeague = schema::MetaGame::League1;
    schema::MetaGame::League TutorialChestMaxLeague = schema::MetaGame::League1;
    schema::MetaGame::League RequestReviewLeague = schema::MetaGame::League1;
    int32_t VideoAdReward = -1;          ///< Gems for a watched video ad; scaled as gems; -1 switches it off.
    int32_t AdShortenUnlockSeconds = -1; ///< Seconds an advert takes off a chest timer; -1 or 0 switches it off.
    std::vector<int32_t> AdShortenMaxCount;
    schema::MetaGame::League AdMinLeague = schema::MetaGame::League4;
    std::vector<std::string> OverdriveBoostSkins;
    std::vector<std::shared_ptr<ShopCarUnlocks>> ShopCars;
    schema::MetaGame::League AuctionUnlock = schema::MetaGame::League1;
    engine::Curve CarPowerTrophyBalanceWin, CarPowerTrophyBalanceLose;
    engine::Curve NormalizedRaceLengthDistribution;
    std::vector<std::shared_ptr<::CarCaps>> CarCaps;
    int32_t CheatingSaveTime = 3540; ///< Seconds of clock deviation tolerated.
    /// 15 ASCII characters appended to every hashed profile text. Stored hashes depend on it: never change the
    /// shipped value.
    std::string ProfileHashSalt;
    std::vector<engine::Asset<SpecialDealData>> specialDeals;
    int32_t commingSoonSkins = 2;
    std::vector<std::shared_ptr<SkinData>> skins;
    float previewSmokeTime = 1.5f;
    std::vector<std::shared_ptr<SmokeData>> smokes;
    std::vector<std::shared_ptr<EmojiData>> emojis;
    float SpeedConversion = 2.0f;
    float AccelerationConversion = 15.0f;
    float TapRaceButtonDelay = 5.0f;
    int32_t MaxFriendCount = 30;
    int32_t PlateConversionGems = 0; ///< Scaled as gems.
    /// Start of the links of the game's community chat: a news item with such a link wears the community plate.
    std::string CommunityLinkPrefix;
    int32_t ActiveMapChallenge = 0;
    std::vector<std::shared_ptr<::MapChallengeSettings>> MapChallengeSettings;
    std::vector<engine::Asset<AuctionData>> Auctions;
    engine::Asset<::PartsConfig> PartsConfig;
    /// Mixed into the check code of every friend link: 30 printable characters, the same in every build that
    /// exchanges links, so it never changes.
    std::string FriendLinkSalt;

    /// Not stored: the prepared deal list, built on first use with a profile.
    mutable std::vector<std::shared_ptr<SpecialDealData>> _specialDealsInited;
    mutable bool _specialDealsReady = false;
    /// Not stored: `ApplyScale` has run on this copy.
    bool Scaled = false;

    /// The league index from which the special chest types may drop; above every league.
    static constexpr int SpecialChestLeague = 19;

    /// The regional variants of the edition.
    const engine::Asset<::InterstitialConfig>& InterstitialConfig() const;
    /// The watch-ads deal: the Chinese edition's, the second-tier countries' for a player whose currency is in the
    /// remote list `T2Countries`, else the global one.
    const engine::Asset<AdSpecialDealSettings>& AdSpecialDealFor(const std::string& currencyCode) const;
    const std::string& ServerHost() const { return CNVersion ? ServerAddressIAPDisabled : ServerAddress; }
    const std::string& HTTPServerHost() const { return CNVersion ? HTTPServerAddressIAPDisabled : HTTPServerAddress; }
    const std::string& Attribution() const { return CNVersion ? AttributionTokenIAPDisabled : AttributionToken; }
    /// The Chinese edition's review build.
    bool IsReviewBuild() const { return CNVersion && CNVersionReview; }

    /// 5 in debug builds, else `MaxFriendCount`.
    int32_t GetMaxFriendCount() const;
    /// Seconds before a challenge's end from which it counts as about to end: 60 in debug builds, else 600.
    int32_t ChallengeAboutToEndSeconds() const;
    /// Advert shortenings allowed per chest in a league; 1 for a league outside the list.
    int32_t GetAdShortenMaxCount(int32_t league) const;
    /// The text fixes of the current language; the first entry when no texts are loaded or none matches.
    const PerLanguageSettings* GetPerLanguageSettings() const;
    float GetToastStayModifier() const;
    /// The row of exactly that league; none when that league opens no zone.
    const ZoneUnlock* GetUnlockedZone(schema::MetaGame::League league) const;
    /// The zone of the last row whose league is at most `league`; `Zone1` when none.
    schema::MetaGame::Zone GetHighestUnlockedZone(schema::MetaGame::League league) const;
    /// The trophies a race's result moves by for the power difference of the two cars: the shipped curve for a won
    /// or lost race at (my power - the other's), times the league's scale, rounded half to even; 0 without a league
    /// ladder or a row for the league.
    static int32_t CarPowerBalanceValue(bool win, schema::MetaGame::League myLeague, schema::MetaGame::Rarity myRarity,
                                        int32_t myLevel, schema::MetaGame::Rarity otherRarity, int32_t otherLevel);
    /// The skins and smokes on sale; the Chinese review build leaves out those it must not show.
    std::vector<std::shared_ptr<SkinData>> Skins() const;
    std::vector<std::shared_ptr<SmokeData>> Smokes() const;
    /// The first row of that name; none.
    std::shared_ptr<SkinData> GetSkin(const std::string& name) const;
    std::shared_ptr<SmokeData> GetSmoke(const std::string& name) const;
    std::shared_ptr<EmojiData> GetEmoji(const std::string& name) const;
    /// The timed offers of the edition.
    const engine::Asset<::SpecialOffers>& SpecialOffers() const;
    /// The deals in use: with a profile loaded, each deal replaced by its alternative for players of its A/B
    /// group, prepared once per copy; the raw list while no profile is loaded.
    std::vector<std::shared_ptr<SpecialDealData>> SpecialDeals() const;
    /// The challenge kinds on offer, in order: every kind not archived, and an archived one only while the loaded
    /// player still runs a challenge of its name.
    std::vector<std::shared_ptr<ChallengeConfig>> NonArchivedChallenges() const;

    /// Loads the shipped asset, copies it (with its own copies of the nested assets that scaling changes) and
    /// scales the copy; the shipped asset is never written. Throws `DataError` when the asset is missing.
    static std::shared_ptr<GameSettings> Prepare();
    /// Scales the currency values for the edition, once per copy.
    void ApplyScale();
    /// Debug builds run the solo challenges' refresh timers this many times faster.
    static constexpr int32_t DebugTimeDivisor = 60;
    /// Shortens the timers of this copy for a debug build; `Prepare` calls it once.
    void ShortenForDebug();
};
