#include "core/GameSettings.h"

#include "core/Game.h"
#include "core/SettingsAsset.h"
#include "engine/animation/CurveFields.h"
#include "engine/assets/Assets.h"
#include "engine/reflect/Reflect.h"
#include "model/AuctionData.h"
#include "model/CarCaps.h"
#include "model/ChallengeConfig.h"
#include "model/IndividualConfig.h"
#include "model/LuckyWheelConfigs.h"
#include "model/MilestoneConfig.h"
#include "model/PartsConfig.h"
#include "model/SeasonLeagueConfig.h"
#include "model/ShopCarUnlocks.h"
#include "model/SkinData.h"
#include "model/SpecialDealData.h"
#include "model/SpecialOffers.h"
#include "model/TrophyHuntSettings.h"
#include "model/ZoneUnlock.h"
#include "ui/LanguageMapping.h"
#include "ui/PerLanguageSettings.h"

namespace {

/// The shipped asset's name.
constexpr const char* SettingsAssetName = "settings/GameSettings";

// The edition's currency multipliers: the Chinese edition may sell coins and gems at other rates. Both are 1.
constexpr int32_t CoinScale = 1;
constexpr int32_t GemScale = 1;

int32_t ScaledCoins(int32_t coins, bool chineseEdition) {
    return chineseEdition ? coins * CoinScale : coins;
}

int32_t ScaledGems(int32_t gems, bool chineseEdition) {
    return chineseEdition ? gems * GemScale : gems;
}

} // namespace

RECORD(GameSettings,
       FIELDS(CNVersion, CNVersionWithIAP, CNVersionReview, AppStoreId, AppStoreIdIAPDisabled, AttributionToken,
              AttributionTokenIAPDisabled, ServerAddress, HTTPServerAddress, ServerAddressIAPDisabled,
              HTTPServerAddressIAPDisabled, DefaultLanguange, LanguageMap, LanguageSettings, EmptyFont, MainFont,
              AsianFontUnfriendlyLanguages, AsianUnfriendlyFonts, DefaultPlates, TimIconClickCurve, TimIconScaleCurve,
              PopupVerticalAppear, PopupOverlayFadeIn, PopupOverlayFadeOut, UpgradeIconJumping, SinkEffectScale,
              SinkEffectAlpha, DistanceToEndCurve, maxCameraOffset, maxCameraOffsetScale, maxCameraLookahead,
              smoothTime, cameraFlipTreshold, camerDynamicOffsetScale, maxEndCameraAngle, cameraDynamicOffset,
              cameraFlippedOffset, endCameraOffset, endCameraAngleOffset, VSScreenLateTime, fxChangeEnvironmentShake,
              FlickerColor, CurrencyHLColor, OverdriveTrailGradient, Challenges, ChallengeMinTrackLength,
              ChallengeMaxTrackLength, ChallengeProblemRefundSoftCurrency, IndividualChallenges, StylePointsPerSecond,
              StylePoseTreshold, StyleComboTime, StylePoseEffect, StyleSpeedEffect, StyleTimeEffect, DailyChallenge,
              seasonLeagues, TrophyHunt, Milestones, SpecialOffersGlobal, SpecialOffersCN, ZoneUnlocks,
              RaceDropsFirstLeague, GemPickupChance, GemPickupTimeout, GemShopUnlock, RetrySoloChallengeGemPrice,
              RetrySoloChallengeTotalCount, RetrySoloChallengeStageCount, ShopRefreshCount, ShopRefreshGemPrice,
              SpinTokenRaceChance, SpinTokensMaxCount, LuckyWheelConfigs, StartingCar, CommingCarsCount,
              CommingChallengesCount, ReplayRecordingLeague, LeaderboardUnlock, LeaderboardChest, MaxTutorialLeague,
              TutorialChestMaxLeague, RequestReviewLeague, VideoAdReward, AdShortenUnlockSeconds, AdShortenMaxCount,
              AdMinLeague, OverdriveBoostSkins, ShopCars, AuctionUnlock, CarPowerTrophyBalanceWin,
              CarPowerTrophyBalanceLose, NormalizedRaceLengthDistribution, CarCaps, CheatingSaveTime, specialDeals,
              commingSoonSkins, skins, previewSmokeTime, smokes, emojis, SpeedConversion, AccelerationConversion,
              TapRaceButtonDelay, MaxFriendCount, PlateConversionGems, ActiveMapChallenge, Auctions, PartsConfig,
              ProfileHashSalt));

namespace {

const bool registered = [] {
    core::RegisterSettingsAsset<GameSettings>();
    return true;
}();

} // namespace

std::shared_ptr<GameSettings> GameSettings::Prepare() {
    engine::Assets* assets = engine::Assets::OfCurrentWorld();
    std::shared_ptr<GameSettings> shipped = assets ? assets->Load<GameSettings>(SettingsAssetName) : nullptr;
    if (!shipped) throw engine::DataError(fmt::format("the settings asset \"{}\" is missing", SettingsAssetName));
    std::shared_ptr<GameSettings> copy = core::CloneSettings(*shipped);
    // Scaling writes into the nested settings that hold currency amounts: give the copy its own.
    if (copy->LuckyWheelConfigs)
        copy->LuckyWheelConfigs = engine::Asset<::LuckyWheelConfigs>(copy->LuckyWheelConfigs.Name(),
                                                                     core::CloneSettings(*copy->LuckyWheelConfigs));
    if (copy->TrophyHunt)
        copy->TrophyHunt =
            engine::Asset<TrophyHuntSettings>(copy->TrophyHunt.Name(), core::CloneSettings(*copy->TrophyHunt));
    copy->ApplyScale();
    if (Game::isDebugBuild()) copy->ShortenForDebug();
    return copy;
}

void GameSettings::ApplyScale() {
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
        for (const auto& tier : LuckyWheelConfigs->Tiers)
            if (tier) tier->Coins = ScaledCoins(tier->Coins, CNVersion);
        for (const auto& distribution : LuckyWheelConfigs->Distributions) {
            if (!distribution) continue;
            distribution->BaseGems = ScaledGems(distribution->BaseGems, CNVersion);
            distribution->GemIncrease = ScaledGems(distribution->GemIncrease, CNVersion);
        }
    }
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
    if (TrophyHunt) TrophyHunt->ApplyScale(CNVersion);
}

void GameSettings::ShortenForDebug() {
    for (const std::shared_ptr<IndividualConfig>& solo : IndividualChallenges) {
        if (solo) solo->refreshTime /= DebugTimeDivisor;
    }
}
