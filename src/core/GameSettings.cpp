/*
 * Builds the settings copy that the game reads and answers the questions whose result depends on
 * edition, build type, language, currency or league. `Prepare` loads the shipped asset, clones it,
 * applies the edition, gives the copy its own nested currency records, scales the amounts and, in
 * debug builds, shortens timers. That order matters, because scaling reads the edition flag and
 * writes into the nested records. The getters then choose between stored variants or look up a
 * row, with fallbacks for missing data. Some also use state of the hub: the remote country list,
 * the loaded texts and the league ladder.
 */
#include "core/GameSettings.h"

#include "core/Edition.h"
#include "core/Game.h"
#include "core/SettingsAsset.h"
#include "engine/animation/CurveFields.h"
#include "engine/assets/Assets.h"
#include "engine/reflect/Reflect.h"
#include "host/Platform.h"
#include "model/AdSpecialDealSettings.h"
#include "model/AuctionData.h"
#include "model/CarCaps.h"
#include "model/Card.h"
#include "model/ChallengeConfig.h"
#include "model/IndividualConfig.h"
#include "model/LeagueProgress.h"
#include "model/LuckyWheelConfigs.h"
#include "model/MapChallengeSettings.h"
#include "model/MilestoneConfig.h"
#include "model/PartsConfig.h"
#include "model/SeasonLeagueConfig.h"
#include "model/ShopCarUnlocks.h"
#include "model/SkinData.h"
#include "model/SpecialDealData.h"
#include "model/SpecialOffers.h"
#include "model/TrophyHuntSettings.h"
#include "model/ZoneUnlock.h"
#include "net/InterstitialConfig.h"
#include "ui/LHelp.h"
#include "ui/LanguageMapping.h"
#include "ui/PerLanguageSettings.h"

#include <algorithm>
#include <cmath>

// Nested records whose classes belong to other parts of the game; their getters and scaling apply once the class
// is part of the build, and until then the lists stay as loaded.
#if __has_include("model/DailyChallengeConfig.h") && __has_include("model/IndividualConfig.h")
#include "model/DailyChallengeConfig.h"
#include "model/IndividualConfig.h"
#define SKARVOLE_HAS_CHALLENGE_CONFIGS 1
#endif

namespace {

/// The shipped asset's name.
constexpr const char* SettingsAssetName = "settings/GameSettings";

// The edition's currency multipliers are the formatting helpers'; they are applied here with the copy's own
// edition flag, since asking the hub's settings while they are being prepared would prepare them again.
int32_t ScaledCoins(int32_t coins, bool chineseEdition) {
    // Outside the Chinese edition the amount passes through unchanged. The flag is a parameter so
    // that the helper works on a copy that is not yet published.
    return chineseEdition ? coins * LHelp::SCScaleUp : coins;
}

int32_t ScaledGems(int32_t gems, bool chineseEdition) {
    return chineseEdition ? gems * LHelp::HCScaleUp : gems;
}

/// Debug builds shorten the challenge timers, so their warnings come sooner too.
constexpr int32_t DebugMaxFriendCount = 5;
constexpr int32_t ChallengeAboutToEndSeconds = 600;
constexpr int32_t DebugChallengeAboutToEndSeconds = 60;

} // namespace

// This list decides which members belong to the stored record. `Scaled` and the two
// `_specialDeals` members are left out on purpose, as they are working state of one copy. A new
// stored setting has to be added both to the class and here. The misspelt names are part of the
// stored format and must match the files.
RECORD(GameSettings,
       FIELDS(CNVersion, CNVersionWithIAP, CNVersionReview, AppStoreId, AppStoreIdIAPDisabled, PromotionCode,
              AttributionToken, AttributionTokenIAPDisabled, ServerAddress, HTTPServerAddress, ServerAddressIAPDisabled,
              HTTPServerAddressIAPDisabled, WebhookHost, SupportHookToken, SupportHookTokenCN, SupportIAPHookToken,
              SupportIAPHookTokenCN, PurchasesHookToken, SpecialDealsHookToken, DefaultLanguange, LanguageMap,
              LanguageSettings, EmptyFont, MainFont, AsianFontUnfriendlyLanguages, AsianUnfriendlyFonts, DefaultPlates,
              TimIconClickCurve, TimIconScaleCurve, PopupVerticalAppear, PopupOverlayFadeIn, PopupOverlayFadeOut,
              UpgradeIconJumping, SinkEffectScale, SinkEffectAlpha, DistanceToEndCurve, maxCameraOffset,
              maxCameraOffsetScale, maxCameraLookahead, smoothTime, cameraFlipTreshold, camerDynamicOffsetScale,
              maxEndCameraAngle, cameraDynamicOffset, cameraFlippedOffset, endCameraOffset, endCameraAngleOffset,
              VSScreenLateTime, fxChangeEnvironmentShake, FlickerColor, CurrencyHLColor, OverdriveTrailGradient,
              Challenges, ChallengeMinTrackLength, ChallengeMaxTrackLength, ChallengeProblemRefundSoftCurrency,
              IndividualChallenges, StylePointsPerSecond, StylePoseTreshold, StyleComboTime, StylePoseEffect,
              StyleSpeedEffect, StyleTimeEffect, DailyChallenge, seasonLeagues, TrophyHunt, Milestones, AdSpecialDeal,
              AdSpecialDealCN, AdSpecialDealT2, SpecialOffersGlobal, SpecialOffersCN, InterstitialConfigGlobal,
              InterstitialConfigCN, ZoneUnlocks, RaceDropsFirstLeague, GemPickupChance, GemPickupTimeout, GemShopUnlock,
              RetrySoloChallengeGemPrice, RetrySoloChallengeTotalCount, RetrySoloChallengeStageCount, ShopRefreshCount,
              ShopRefreshGemPrice, SpinTokenRaceChance, SpinTokensMaxCount, LuckyWheelConfigs, StartingCar,
              CommingCarsCount, CommingChallengesCount, ReplayRecordingLeague, LeaderboardUnlock, LeaderboardChest,
              MaxTutorialLeague, TutorialChestMaxLeague, RequestReviewLeague, VideoAdReward, AdShortenUnlockSeconds,
              AdShortenMaxCount, AdMinLeague, OverdriveBoostSkins, ShopCars, AuctionUnlock, CarPowerTrophyBalanceWin,
              CarPowerTrophyBalanceLose, NormalizedRaceLengthDistribution, CarCaps, CheatingSaveTime, specialDeals,
              commingSoonSkins, skins, previewSmokeTime, smokes, emojis, SpeedConversion, AccelerationConversion,
              TapRaceButtonDelay, MaxFriendCount, PlateConversionGems, OPTIONAL(CommunityLinkPrefix),
              ActiveMapChallenge, MapChallengeSettings, Auctions, PartsConfig, ProfileHashSalt, FriendLinkSalt));

namespace {

// The variable exists for its initializer: the registration runs during static initialization,
// before any code asks for the asset by type.
const bool registered = [] {
    core::RegisterSettingsAsset<GameSettings>();
    return true;
}();

} // namespace

std::shared_ptr<GameSettings> GameSettings::Prepare() {
    engine::Assets* assets = engine::Assets::OfCurrentWorld();
    std::shared_ptr<GameSettings> shipped = assets ? assets->Load<GameSettings>(SettingsAssetName) : nullptr;
    // Having no asset store and having no such asset end in the same error, so callers get either
    // a usable copy or an exception, never null.
    if (!shipped) throw engine::DataError(fmt::format("the settings asset \"{}\" is missing", SettingsAssetName));
    std::shared_ptr<GameSettings> copy = core::CloneSettings(*shipped);
    // The edition decides the scaling below, so it is chosen first.
    Edition::Apply(*copy);
    // Scaling writes into the nested settings that hold currency amounts: give the copy its own.
    if (copy->LuckyWheelConfigs)
        copy->LuckyWheelConfigs = engine::Asset<::LuckyWheelConfigs>(copy->LuckyWheelConfigs.Name(),
                                                                     core::CloneSettings(*copy->LuckyWheelConfigs));
    if (copy->TrophyHunt)
        copy->TrophyHunt =
            engine::Asset<TrophyHuntSettings>(copy->TrophyHunt.Name(), core::CloneSettings(*copy->TrophyHunt));
    // This must follow the nested clones above. Run earlier, it would multiply the amounts inside
    // the shipped wheel and trophy assets, and a later `Prepare` would start from amounts already
    // scaled.
    copy->ApplyScale();
    if (Game::isDebugBuild()) copy->ShortenForDebug();
    return copy;
}

void GameSettings::ApplyScale() {
    // Scaling multiplies in place, so a second call on the same copy would compound the factor:
    // with a factor of 10, a price of 5 would become 50 and then 500. The flag makes later calls
    // return at once.
    if (Scaled) return;
    Scaled = true;
    ChallengeProblemRefundSoftCurrency = ScaledCoins(ChallengeProblemRefundSoftCurrency, CNVersion);
    PlateConversionGems = ScaledGems(PlateConversionGems, CNVersion);
    RetrySoloChallengeGemPrice = ScaledGems(RetrySoloChallengeGemPrice, CNVersion);
    ShopRefreshGemPrice = ScaledGems(ShopRefreshGemPrice, CNVersion);
    VideoAdReward = ScaledGems(VideoAdReward, CNVersion);
    if (DailyChallenge) {
        for (int32_t& coins : DailyChallenge->DailyChallengeSCBasePerPosition)
            coins = ScaledCoins(coins, CNVersion);
        DailyChallenge->DailyChallengeSCPerPlayer = ScaledCoins(DailyChallenge->DailyChallengeSCPerPlayer, CNVersion);
    }
    if (LuckyWheelConfigs) {
        // The loop variable is a const reference to a pointer, which still allows writing to the
        // tier it points to. Those writes stay out of the shipped asset because `Prepare` has
        // replaced the wheel settings with a clone. Null tiers are skipped.
        for (const auto& tier : LuckyWheelConfigs->Tiers)
            if (tier) tier->Coins = ScaledCoins(tier->Coins, CNVersion);
        for (const auto& distribution : LuckyWheelConfigs->Distributions) {
            if (!distribution) continue;
            distribution->BaseGems = ScaledGems(distribution->BaseGems, CNVersion);
            distribution->GemIncrease = ScaledGems(distribution->GemIncrease, CNVersion);
        }
    }
    // The three lists hold different row types that share the members `CostSC` and `CostHC`, so
    // one generic lambda serves them all. `CostSC` takes the coin factor and `CostHC` the gem
    // factor; null rows are skipped.
    auto scalePrices = [this](auto& rows) {
        for (const auto& row : rows) {
            if (!row) continue;
            row->CostSC = ScaledCoins(row->CostSC, CNVersion);
            row->CostHC = ScaledGems(row->CostHC, CNVersion);
        }
    };
    scalePrices(skins);
    scalePrices(smokes);
    scalePrices(emojis);
    // The trophy settings scale their own amounts and are handed the flag of this copy, for the
    // same reason as the helpers above.
    if (TrophyHunt) TrophyHunt->ApplyScale(CNVersion);
#ifdef SKARVOLE_HAS_CHALLENGE_CONFIGS
    if (DailyChallenge) {
        DailyChallenge->DailyChallengeSCPerPlayer = ScaledCoins(DailyChallenge->DailyChallengeSCPerPlayer, CNVersion);
        for (auto& coins : DailyChallenge->DailyChallengeSCBasePerPosition)
            coins = ScaledCoins(coins, CNVersion);
    }
    for (const auto& challenge : IndividualChallenges)
        if (challenge)
            for (auto& step : challenge->Steps)
                if (step) step->scReward = ScaledCoins(step->scReward, CNVersion);
#endif
}

const engine::Asset<InterstitialConfig>& GameSettings::InterstitialConfig() const {
    return CNVersion ? InterstitialConfigCN : InterstitialConfigGlobal;
}

const engine::Asset<AdSpecialDealSettings>& GameSettings::AdSpecialDealFor(const std::string& currencyCode) const {
    // The edition is tested first, so in the Chinese edition the currency has no influence on the
    // deal.
    if (CNVersion) return AdSpecialDealCN;
    const std::vector<std::string>& secondTier = Game::T2Countries;
    // The code must equal a list entry exactly, blanks and case included, because the remote list
    // is split at commas without trimming: served as "AAA, BBB", it matches "AAA" but not "BBB".
    // An unknown, empty currency gets the global deal, as does every currency while the list is
    // empty.
    const bool isSecondTier =
        !currencyCode.empty() && std::find(secondTier.begin(), secondTier.end(), currencyCode) != secondTier.end();
    return isSecondTier ? AdSpecialDealT2 : AdSpecialDeal;
}

int32_t GameSettings::GetMaxFriendCount() const {
    return host::Platform::IsDebugBuild() ? DebugMaxFriendCount : MaxFriendCount;
}

int32_t GameSettings::ChallengeAboutToEndSeconds() const {
    // The `::` picks the constant of this file; without it the name would mean this member
    // function.
    return host::Platform::IsDebugBuild() ? DebugChallengeAboutToEndSeconds : ::ChallengeAboutToEndSeconds;
}

int32_t GameSettings::GetAdShortenMaxCount(int32_t league) const {
    // The range is checked before indexing. With three entries, league 2 reads the last one and
    // league 3 gets 1; an empty list gives 1 for every league.
    if (league < 0 || size_t(league) >= AdShortenMaxCount.size()) return 1;
    return AdShortenMaxCount[size_t(league)];
}

const PerLanguageSettings* GameSettings::GetPerLanguageSettings() const {
    // Without texts no language matches, and the first entry answers.
    const schema::Localization::Lang language =
        Game::localization ? Game::localization->Language() : schema::Localization::Lang(-1);
    // The choice is made anew at each call, so a change of language takes effect without preparing
    // the settings again.
    return PerLanguageSettings::For(*this, language);
}

float GameSettings::GetToastStayModifier() const {
    const PerLanguageSettings* language = GetPerLanguageSettings();
    // A factor of 1 leaves the duration as it is when there is no language entry at all.
    return language ? language->ToastStayModifier : 1.0f;
}

int32_t GameSettings::CarPowerBalanceValue(bool win, schema::MetaGame::League myLeague,
                                           schema::MetaGame::Rarity myRarity, int32_t myLevel,
                                           schema::MetaGame::Rarity otherRarity, int32_t otherLevel) {
    // The method is static and reads the ladder and the settings from the hub. Without a ladder
    // there is no scale to apply, so the result is 0.
    if (!Game::leagueProgress) return 0;
    // Positive when my car is the stronger one. The sign matters, since the curve is evaluated at
    // this value and not at its magnitude.
    const float difference = Card::GetPower(myRarity, myLevel) - Card::GetPower(otherRarity, otherLevel);
    int32_t scale = 0;
    // The first row of the league decides, and its scale depends on whether the race was won. If
    // no row matches, the scale stays 0 and so does the result.
    for (const std::shared_ptr<LeagueProgressSet>& set : Game::leagueProgress->Leagues)
        if (set && set->League == myLeague) {
            scale = win ? set->CarPowerTrophyBalanceScaleWin : set->CarPowerTrophyBalanceScaleLose;
            break;
        }
    const GameSettings& settings = Game::settings();
    const engine::Curve& curve = win ? settings.CarPowerTrophyBalanceWin : settings.CarPowerTrophyBalanceLose;
    // With the default rounding mode, halves go to the even neighbour: a curve value of 0.25 and a
    // scale of 10 give 2.5 and thus 2, while 0.75 and 10 give 7.5 and thus 8. A plain cast would
    // cut both towards zero.
    return int32_t(std::nearbyint(curve.Evaluate(difference) * float(scale)));
}

const ZoneUnlock* GameSettings::GetUnlockedZone(schema::MetaGame::League league) const {
    return ZoneUnlock::Find(ZoneUnlocks, league);
}

schema::MetaGame::Zone GameSettings::GetHighestUnlockedZone(schema::MetaGame::League league) const {
    return ZoneUnlock::Highest(ZoneUnlocks, league);
}

// The timers are divided in place and no flag records it, unlike in `ApplyScale`. It must run once
// per copy: 3600 becomes 60, and a second run would make it 1.
void GameSettings::ShortenForDebug() {
    for (const std::shared_ptr<IndividualConfig>& solo : IndividualChallenges) {
        if (solo) solo->refreshTime /= DebugTimeDivisor;
    }
}
