#pragma once

#include "ui/Localization.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Card;
class GamePlayer;
class LowImportantData;
class LeagueProgress;
class SpriteSet;
class ColorSet;

namespace schema {
class MetaGame;
}

/// What the hub asks of the profile, the statistics, the balance table, the texts, the art sets and the screens,
/// each in one line. The hub's own rules call these and nothing else of those classes, so that the hub reads as
/// its steps and each neighbour's interface is visible in one place. Screens that are not loaded answer as absent.
namespace neighbours {

// The profile.
void SaveProfile(GamePlayer& player, bool forceCloud);
bool SoundOn(const GamePlayer& player);
bool MusicOn(const GamePlayer& player);
std::optional<schema::Localization::Lang> ProfileLanguage(const GamePlayer& player);
std::vector<std::shared_ptr<Card>> OwnedCards(const GamePlayer& player);
/// The league index (0 to 18) and the race index within it.
int32_t League(GamePlayer& player);
int32_t RaceInLeague(GamePlayer& player);
/// The latest game-clock date value the profile has seen.
std::optional<int64_t> HighestNow(const GamePlayer& player);
bool ShownIAPNotice(const GamePlayer& player);
void MarkIAPNoticeShown(GamePlayer& player);
void RescheduleNotifications(GamePlayer& player);
/// Hands the profile the game data it creates and repairs profiles from, once the table and ladder are loaded.
void FillProfileGameData();
/// A saved profile exists on this device.
bool HasSavedProfile();
/// The game language that the phone's language maps to.
schema::Localization::Lang SystemLanguage();

// Cards.
/// Finishes the card's repair when its time is over.
void CheckDurability(Card& card);
/// Seconds until the card's running repair ends; none when it is not under repair.
std::optional<float> RepairSecondsLeft(const Card& card);

// The low-importance statistics.
std::shared_ptr<LowImportantData> LoadStatistics();
void SaveStatistics(LowImportantData& statistics);
void ResetChestsOpenSinceLastCloudSave(LowImportantData& statistics);
/// The economy totals of the progression event, in event order.
struct ProgressionTotals {
    int64_t TotalRaceWins = 0, TotalRaceLosses = 0, TotalCoinsOnUpgrade = 0, TotalCoinsOnCards = 0,
            TotalGemsOnSpeedUp = 0, TotalGemsOnRepair = 0, TotalGemsOnCoins = 0, TotalGemsOnChests = 0;
};
ProgressionTotals Totals(const LowImportantData& statistics);

// The balance table and the texts.
std::shared_ptr<schema::MetaGame> LoadBalanceTable();
/// Sends a change notice for the table's shop record.
void NotifyShopChanged(schema::MetaGame& table);
std::shared_ptr<schema::Localization> LoadTexts();
void SetCurrentLanguage(schema::Localization& texts, schema::Localization::Lang language);
/// The text of a key in the current language; the key's name when the texts are not loaded.
std::string Text(std::string_view keyName);

// Art sets.
std::shared_ptr<const SpriteSet> LoadSpriteSet(const std::string& resource);
std::shared_ptr<const ColorSet> LoadColorSet(const std::string& resource);
std::shared_ptr<const LeagueProgress> LoadLeagueProgress();
/// The emoji names of the settings, in order.
std::vector<std::string> EmojiNames();

// Screens and flows of other parts of the game.
/// Prepares the animation chains' shared state.
void PrepareAnimationChains();
void StopAllAnimationChains();
bool ShowingPopup();
bool InTutorialMode();
bool InChallengeMode();
/// The league race is under way: the driving HUD shows it as running.
bool IsRacing();
/// Car selection has finished and the player's car has not crossed the line.
bool IsInRace();
void LoadMetaScene();
void UpdateSeasonInfo();

} // namespace neighbours
